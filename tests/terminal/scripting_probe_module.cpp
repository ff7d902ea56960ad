// Loaded privately by the probe program, the way a module loads the scripting bootstrap.
#include <Python.h>

#include <python_scripting.h>

/// Starts the interpreter and imports aModule; 0 on success.
extern "C" __attribute__( ( visibility( "default" ) ) ) int ProbeImport( const char* aModule )
{
    if( !InitPythonScripting( "", "" ) )
        return 3;

    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject*        module = PyImport_ImportModule( aModule );
    int              result = module ? 0 : 4;

    if( !module )
        PyErr_Print();

    Py_XDECREF( module );
    PyGILState_Release( gil );
    return result;
}
