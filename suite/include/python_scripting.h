#ifndef PYTHON_SCRIPTING_H
#define PYTHON_SCRIPTING_H

#include <wx/string.h>

/// The suite's scripting bootstrap: brings up the one embedded interpreter of the process.
namespace SCRIPTING
{
enum PATH_KIND
{
    STOCK = 0, ///< the scripting folder shipped with the suite
    USER = 1   ///< the user's own scripting folder
};

/// True once the embedded interpreter runs and other threads may take its lock.
bool IsWxAvailable();

/// Folder of scripting files of aKind (0 stock, 1 user).
wxString PyScriptingPath( int aKind );
} // namespace SCRIPTING

/// Starts the embedded interpreter once (later calls only answer): its symbols are made visible
/// to extension modules, both folders go onto its module path and the calling thread releases
/// its lock. True when the interpreter runs afterwards.
bool InitPythonScripting( const char* aStockScriptingPath, const char* aUserScriptingPath );

/// Told when a headless Python run starts (true) and ends (false).
void SetIPCShellBlocking( bool aBlocking );

/// The last value given to SetIPCShellBlocking.
bool IsIPCShellBlocking();

#endif
