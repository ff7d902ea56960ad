/*
 * Defines the strings that name trace categories, and a function that renders a key event as one
 * line of text for diagnostics.
 */
#include <trace_helpers.h>

#include <wx/event.h>
#include <wx/string.h>

// A const at namespace scope has internal linkage unless an extern declaration comes first, so the
// header must stay included above these definitions if other files are to use them.
const wxChar* const orvilTraceToolStack = wxT( "ORVIL_TOOLSTACK" );
const wxChar* const orvilTraceKeyEvent = wxT( "ORVIL_KEY_EVENTS" );
const wxChar* const orvilTraceCoroutineStack = wxT( "ORVIL_TRACE_COROUTINE_STACK" );
const wxChar* const traceDisplayLocation = wxT( "ORVIL_DISPLAY_LOCATION" );
const wxChar* const traceAutoSave = wxT( "ORVIL_AUTOSAVE" );
const wxChar* const traceSettings = wxT( "ORVIL_SETTINGS" );
const wxChar* const traceQoway = wxT( "ORVIL_QOWAY" );
const wxChar* const traceGit = wxT( "ORVIL_GIT" );
const wxChar* const tracePathsAndFiles = wxT( "ORVIL_PATHS_AND_FILES" );
const wxChar* const traceGalProfile = wxT( "ORVIL_GAL_PROFILE" );
const wxChar* const traceZoomScroll = wxT( "ORVIL_ZOOM_SCROLL" );


// A key-down event with key code 65 and Unicode value 65, with Control and Shift held, gives:
// KEY_DOWN key 65 unicode 65 mods [CS]. Event types without a name here are shown by number.
wxString dump( const wxKeyEvent& aEvent )
{
    wxString type;

    if( aEvent.GetEventType() == wxEVT_KEY_DOWN )
        type = wxS( "KEY_DOWN" );
    else if( aEvent.GetEventType() == wxEVT_KEY_UP )
        type = wxS( "KEY_UP" );
    else if( aEvent.GetEventType() == wxEVT_CHAR )
        type = wxS( "CHAR" );
    else if( aEvent.GetEventType() == wxEVT_CHAR_HOOK )
        type = wxS( "CHAR_HOOK" );
    else
        type = wxString::Format( wxS( "type %d" ), aEvent.GetEventType() );

    // Letters are added in the fixed order C, A, S, M, and the brackets stay empty if no modifier
    // is held.
    wxString mods;

    if( aEvent.ControlDown() )
        mods += wxS( "C" );

    if( aEvent.AltDown() )
        mods += wxS( "A" );

    if( aEvent.ShiftDown() )
        mods += wxS( "S" );

    if( aEvent.MetaDown() )
        mods += wxS( "M" );

    return wxString::Format( wxS( "%s key %d unicode %d mods [%s]" ), type, aEvent.GetKeyCode(),
                             static_cast<int>( aEvent.GetUnicodeKey() ), mods );
}
