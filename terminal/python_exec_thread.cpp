#include <Python.h>

#include "python_exec_thread.h"

#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <wx/log.h>

#include "python_text.h"

wxDEFINE_EVENT( wxEVT_PYTHON_OUTPUT, wxThreadEvent );
wxDEFINE_EVENT( wxEVT_PYTHON_COMPLETE, wxThreadEvent );

namespace
{
std::atomic<unsigned long> s_nextRunId{ 1 };
std::mutex                 s_folderLock;
std::string                s_temporaryFolder = "/tmp";

const char STREAMS_MODULE[] = "_orvil_term_streams";

// Installed once as sys.stdout and sys.stderr: each thread that runs a capture writes into its
// own buffer, every other thread into the stream that was there before.
const char STREAMS_SOURCE[] =
        "import sys\n"
        "import threading\n"
        "_buffers = {}\n"
        "class _Stream:\n"
        "    def __init__(self, fallback):\n"
        "        self._fallback = fallback\n"
        "    def _target(self):\n"
        "        buffer = _buffers.get(threading.get_ident())\n"
        "        return self._fallback if buffer is None else buffer\n"
        "    def write(self, text):\n"
        "        target = self._target()\n"
        "        return len(text) if target is None else target.write(text)\n"
        "    def flush(self):\n"
        "        target = self._target()\n"
        "        if target is not None:\n"
        "            target.flush()\n"
        "    def __getattr__(self, name):\n"
        "        return getattr(self._target(), name)\n"
        "def begin(buffer):\n"
        "    for name in ('stdout', 'stderr'):\n"
        "        if not isinstance(getattr(sys, name), _Stream):\n"
        "            setattr(sys, name, _Stream(getattr(sys, name)))\n"
        "    _buffers[threading.get_ident()] = buffer\n"
        "def end(buffer):\n"
        "    if _buffers.get(threading.get_ident()) is buffer:\n"
        "        del _buffers[threading.get_ident()]\n"
        "def release():\n"
        "    _buffers.pop(threading.get_ident(), None)\n";

// The capture program runs with __main__'s dictionary as globals and a dictionary of its own as
// locals; the script itself runs in the globals, so its names stay for later runs.
const char CAPTURE_PREFIX[] =
        "global sys, StringIO\n"
        "import sys\n"
        "from io import StringIO\n"
        "import _orvil_term_streams\n"
        "_term_capture = StringIO()\n"
        "_orvil_term_streams.begin(_term_capture)\n";

const char CAPTURE_RUN_FILE[] =
        "try:\n"
        "    with open(_term_code_file, 'r', encoding='utf-8') as f:\n"
        "        _term_code = f.read()\n"
        "    exec(compile(_term_code, _term_code_file, 'exec'), globals())\n";

const char CAPTURE_RUN_INLINE[] =
        "try:\n"
        "    exec(compile(_term_code, '<string>', 'exec'), globals())\n";

const char CAPTURE_HANDLERS[] =
        "except SystemExit as e:\n"
        "    print(f'Script exited (code={e.code})')\n"
        "except KeyboardInterrupt:\n"
        "    print('KeyboardInterrupt')\n"
        "except Exception as e:\n"
        "    import traceback\n"
        "    traceback.print_exc()\n"
        "finally:\n"
        "    _orvil_term_streams.end(_term_capture)\n";

const char CAPTURE_REMOVE_FILE[] =
        "    import os\n"
        "    try:\n"
        "        os.remove(_term_code_file)\n"
        "    except:\n"
        "        pass\n";

const char CAPTURE_SUFFIX[] = "_term_result = _term_capture.getvalue()\n";


/// The streams module, created on first use; null when that failed. Needs the interpreter lock.
PyObject* streamsModule()
{
    PyObject* modules = PyImport_GetModuleDict();   // borrowed
    PyObject* module = PyDict_GetItemString( modules, STREAMS_MODULE );

    if( module )
        return module;

    module = PyImport_AddModule( STREAMS_MODULE );   // borrowed, registered in sys.modules

    if( !module )
        return nullptr;

    PyObject* dict = PyModule_GetDict( module );

    if( PyDict_GetItemString( dict, "__builtins__" ) == nullptr )
        PyDict_SetItemString( dict, "__builtins__", PyEval_GetBuiltins() );

    PyObject* result = PyRun_String( STREAMS_SOURCE, Py_file_input, dict, dict );

    if( !result )
    {
        PyErr_Print();
        PyDict_DelItemString( modules, STREAMS_MODULE );
        PyErr_Clear();
        return nullptr;
    }

    Py_DECREF( result );
    return module;
}


/// Writes aCode to a new private file in the temporary folder; its path, or empty.
std::string writeCodeFile( const std::string& aCode )
{
    std::string folder;

    {
        std::lock_guard<std::mutex> guard( s_folderLock );
        folder = s_temporaryFolder;
    }

    std::string pattern = folder + "/orvil_agent_XXXXXX.py";
    int         fd = mkstemps( pattern.data(), 3 );

    if( fd < 0 )
        return std::string();

    bool written = true;
    size_t done = 0;

    while( done < aCode.size() )
    {
        ssize_t n = write( fd, aCode.data() + done, aCode.size() - done );

        if( n <= 0 )
        {
            written = false;
            break;
        }

        done += static_cast<size_t>( n );
    }

    close( fd );

    if( !written )
    {
        unlink( pattern.c_str() );
        return std::string();
    }

    return pattern;
}
} // namespace


PYTHON_EXEC_THREAD::PYTHON_EXEC_THREAD( wxEvtHandler* aHandler, const std::string& aCode ) :
        wxThread( wxTHREAD_JOINABLE ),
        m_handler( aHandler ),
        m_code( aCode ),
        m_runId( s_nextRunId++ ),
        m_pythonThreadId( std::make_shared<std::atomic<unsigned long>>( 0 ) )
{
}


PYTHON_EXEC_THREAD::~PYTHON_EXEC_THREAD()
{
}


void PYTHON_EXEC_THREAD::SetTemporaryFolder( const std::string& aFolder )
{
    std::lock_guard<std::mutex> guard( s_folderLock );
    s_temporaryFolder = aFolder;
}


wxThread::ExitCode PYTHON_EXEC_THREAD::Entry()
{
    {
        std::lock_guard<std::mutex> guard( m_handlerLock );

        if( !m_handler )
        {
            m_done = true;
            return 0;
        }
    }

    PyGILState_STATE gil = PyGILState_Ensure();
    unsigned long    threadId = PyThread_get_thread_ident();

    m_pythonThreadId->store( threadId );
    wxLogInfo( wxS( "HEADLESS_EXEC: Python thread acquired GIL, thread_id=%lu" ), threadId );

    std::string result;

    // Read after the identifier is published: a give-up either sees the identifier or is seen.
    if( !m_stopRequested.load() )
    {
        try
        {
            result = runCaptured();
        }
        catch( ... )
        {
            result = "Exception during Python execution\n";
        }
    }

    m_pythonThreadId->store( 0 );
    // An interrupt that came too late must not reach anything else on this thread state.
    PyThreadState_SetAsyncExc( threadId, nullptr );
    PyErr_Clear();
    PyGILState_Release( gil );

    if( TestDestroy() || m_stopRequested.load() )
    {
        wxLogInfo( wxS( "HEADLESS_EXEC: Python thread completed but NOT posting event (TestDestroy=%d, stopRequested=%d)" ),
                   TestDestroy() ? 1 : 0, m_stopRequested.load() ? 1 : 0 );
    }
    else
    {
        post( result );
    }

    m_done = true;
    return 0;
}


std::string PYTHON_EXEC_THREAD::runCaptured()
{
    PyObject* streams = streamsModule();
    PyObject* main = PyImport_AddModule( "__main__" );   // borrowed
    PyObject* globals = main ? PyModule_GetDict( main ) : nullptr;

    if( !streams || !globals )
    {
        if( PyErr_Occurred() )
            PyErr_Print();

        return "Python execution error\n";
    }

    std::string path = writeCodeFile( m_code );
    PyObject*   locals = PyDict_New();
    std::string program = CAPTURE_PREFIX;

    if( !path.empty() )
    {
        PyObject* file = PyUnicode_DecodeFSDefault( path.c_str() );
        PyDict_SetItemString( locals, "_term_code_file", file );
        Py_XDECREF( file );
        program += CAPTURE_RUN_FILE;
        program += CAPTURE_HANDLERS;
        program += CAPTURE_REMOVE_FILE;
    }
    else
    {
        // The code goes in as a string object: nothing in it can change the program around it.
        PyObject* code = PyUnicode_DecodeUTF8( m_code.data(), static_cast<Py_ssize_t>( m_code.size() ),
                                               "replace" );
        PyDict_SetItemString( locals, "_term_code", code );
        Py_XDECREF( code );
        program += CAPTURE_RUN_INLINE;
        program += CAPTURE_HANDLERS;
    }

    program += CAPTURE_SUFFIX;

    PyObject*   ran = PyRun_StringFlags( program.c_str(), Py_file_input, globals, locals, nullptr );
    std::string result;

    // Whatever happened, this thread's capture is over.
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch( &type, &value, &traceback );
    PyObject* released = PyObject_CallMethod( streams, "release", nullptr );
    Py_XDECREF( released );
    PyErr_Clear();
    PyErr_Restore( type, value, traceback );

    if( !ran )
    {
        if( PyErr_Occurred() )
        {
            if( PyErr_ExceptionMatches( PyExc_SystemExit ) )
                PyErr_Clear();
            else
                PyErr_Print();
        }

        result = "Python execution error\n";
    }
    else
    {
        Py_DECREF( ran );
        PyObject* text = PyDict_GetItemString( locals, "_term_result" );   // borrowed

        if( text && PyUnicode_Check( text ) )
        {
            Py_ssize_t  size = 0;
            const char* utf8 = PyUnicode_AsUTF8AndSize( text, &size );

            if( utf8 )
                result.assign( utf8, static_cast<size_t>( size ) );
            else
                PyErr_Clear();
        }
    }

    // The run's own names are left in __main__, as they always were.
    if( PyDict_Update( globals, locals ) != 0 )
        PyErr_Clear();

    Py_DECREF( locals );

    if( !path.empty() )
        unlink( path.c_str() );

    return result;
}


void PYTHON_EXEC_THREAD::post( const std::string& aResult )
{
    std::lock_guard<std::mutex> guard( m_handlerLock );

    if( !m_handler )
        return;

    wxLogInfo( wxS( "HEADLESS_EXEC: Python thread completed, posting wxEVT_PYTHON_COMPLETE event" ) );

    wxThreadEvent* event = new wxThreadEvent( wxEVT_PYTHON_COMPLETE, -1 );
    event->SetString( wxString::FromUTF8( ValidUtf8( aResult ) ) );
    event->SetExtraLong( static_cast<long>( m_runId ) );
    wxQueueEvent( m_handler, event );

    wxLogInfo( wxS( "HEADLESS_EXEC: wxQueueEvent called, event posted to handler %p" ), m_handler );
}


bool PYTHON_EXEC_THREAD::InterruptPython()
{
    unsigned long threadId = m_pythonThreadId->load();

    if( threadId == 0 )
    {
        wxLogInfo( wxS( "HEADLESS_EXEC: InterruptPython called but no Python thread ID — thread may not have started yet" ) );
        return false;
    }

    wxLogInfo( wxS( "HEADLESS_EXEC: InterruptPython — setting stop flag for thread %lu" ), threadId );
    m_stopRequested = true;
    interruptOnce();
    wxLogInfo( wxS( "HEADLESS_EXEC: InterruptPython — stop requested" ) );
    return true;
}


void PYTHON_EXEC_THREAD::Abandon()
{
    m_stopRequested = true;

    {
        std::lock_guard<std::mutex> guard( m_handlerLock );
        m_handler = nullptr;
    }

    if( m_pythonThreadId->load() != 0 )
        interruptOnce();
}


void PYTHON_EXEC_THREAD::interruptOnce()
{
    // A second interrupt could cut short the script's own clean-up after the first.
    if( !m_interruptRaised.exchange( true ) )
        raiseInterrupt( m_pythonThreadId );
}


void PYTHON_EXEC_THREAD::raiseInterrupt( std::shared_ptr<std::atomic<unsigned long>> aThreadId )
{
    std::thread(
            [aThreadId]()
            {
                PyGILState_STATE gil = PyGILState_Ensure();

                // Under the lock the identifier is exact: 0 once the run has ended.
                if( unsigned long threadId = aThreadId->load() )
                    PyThreadState_SetAsyncExc( threadId, PyExc_KeyboardInterrupt );

                PyGILState_Release( gil );
            } )
            .detach();
}
