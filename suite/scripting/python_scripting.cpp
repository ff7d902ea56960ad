#include <Python.h>

#include <python_scripting.h>

#include <atomic>
#include <mutex>

#include <dlfcn.h>

#include <wx/filename.h>

#include <paths.h>

namespace
{
std::mutex        s_startLock;
std::atomic<bool> s_running{ false };
std::atomic<bool> s_ipcBlocking{ false };


/// Extension modules of the distribution do not link the interpreter library: its symbols must
/// be global even when this library was loaded privately by a module.
void promoteInterpreterSymbols()
{
    Dl_info info;

    if( dladdr( reinterpret_cast<void*>( &Py_InitializeFromConfig ), &info ) && info.dli_fname )
        dlopen( info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD );
}


void appendToModulePath( const char* aPath )
{
    if( !aPath || !*aPath )
        return;

    PyObject* sysPath = PySys_GetObject( "path" );   // borrowed
    PyObject* entry = PyUnicode_DecodeFSDefault( aPath );

    if( sysPath && entry && PySequence_Contains( sysPath, entry ) == 0 )
        PyList_Append( sysPath, entry );

    Py_XDECREF( entry );
    PyErr_Clear();
}
} // namespace


bool SCRIPTING::IsWxAvailable()
{
    return s_running.load();
}


wxString SCRIPTING::PyScriptingPath( int aKind )
{
    wxString base = aKind == SCRIPTING::USER ? PATHS::GetUserSettingsPath() : PATHS::GetStockDataPath();
    return base + wxFileName::GetPathSeparator() + wxS( "scripting" );
}


bool InitPythonScripting( const char* aStockScriptingPath, const char* aUserScriptingPath )
{
    std::lock_guard<std::mutex> guard( s_startLock );

    if( s_running.load() )
        return true;

    if( Py_IsInitialized() )
    {
        // Started by someone else: it is theirs to share.
        s_running = true;
        return true;
    }

    promoteInterpreterSymbols();

    PyPreConfig preConfig;
    PyPreConfig_InitPythonConfig( &preConfig );
    preConfig.utf8_mode = 1;
    // The host's locale and environment are the host's.
    preConfig.configure_locale = 0;
    preConfig.coerce_c_locale = 0;

    if( PyStatus_Exception( Py_PreInitialize( &preConfig ) ) )
        return false;

    PyConfig config;
    PyConfig_InitPythonConfig( &config );
    config.install_signal_handlers = 0;
    config.parse_argv = 0;
    PyConfig_SetBytesString( &config, &config.program_name, "orvil" );

    PyStatus status = Py_InitializeFromConfig( &config );
    PyConfig_Clear( &config );

    if( PyStatus_Exception( status ) )
        return false;

    appendToModulePath( aStockScriptingPath );
    appendToModulePath( aUserScriptingPath );

    // Workers take the lock through PyGILState_Ensure; this thread keeps none.
    PyEval_SaveThread();
    s_running = true;
    return true;
}


void SetIPCShellBlocking( bool aBlocking )
{
    s_ipcBlocking = aBlocking;
}


bool IsIPCShellBlocking()
{
    return s_ipcBlocking.load();
}
