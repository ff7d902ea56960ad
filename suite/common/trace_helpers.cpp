#include <trace_helpers.h>

#include <wx/string.h>

const wxChar* const orvilTraceToolStack = wxT( "ORVIL_TOOLSTACK" );
const wxChar* const orvilTraceKeyEvent = wxT( "ORVIL_KEY_EVENTS" );
const wxChar* const orvilTraceCoroutineStack = wxT( "ORVIL_TRACE_COROUTINE_STACK" );
const wxChar* const traceDisplayLocation = wxT( "ORVIL_DISPLAY_LOCATION" );
const wxChar* const traceAutoSave = wxT( "ORVIL_AUTOSAVE" );
const wxChar* const traceSettings = wxT( "ORVIL_SETTINGS" );
const wxChar* const traceQoway = wxT( "ORVIL_QOWAY" );
