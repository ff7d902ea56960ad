/*
 * Ties the toolkit's application life cycle to the program object: start-up, main loop, event
 * filter and exit, with assertions and exceptions handed to Pgm(). The event filter turns the show
 * events of dialogs into changes of the modal dialog stack that Pgm() holds. The remaining
 * functions are small helpers for the environment, the theme choice and paths, and keep no state.
 */
#include <host_app/host_app.h>

#include <algorithm>
#include <exception>

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <qoplatform/app.h>


void HostAssertHandler( const wxString& aFile, int aLine, const wxString& aFunc, const wxString& aCond,
                        const wxString& aMsg )
{
    Pgm().HandleAssert( aFile, aLine, aFunc, aCond, aMsg );
}


// aModal counts only when a dialog is shown. On hiding, the pointer alone decides, so a modeless
// dialog, which was not added, is not found and changes nothing.
void UpdateModalDialogList( std::vector<void*>& aList, void* aDialog, bool aShown, bool aModal )
{
    if( aShown )
    {
        if( aModal )
            aList.push_back( aDialog );

        return;
    }

    if( aList.empty() )
        return;

    // Dialogs usually close innermost first, so the last entry is tried before the search.
    if( aList.back() == aDialog )
    {
        aList.pop_back();
        return;
    }

    auto it = std::find( aList.begin(), aList.end(), aDialog );

    // With A, B and C listed, hiding B erases B and C and leaves A.
    if( it != aList.end() )
        aList.erase( it, aList.end() );
}


void TrackModalDialog( wxEvent& aEvent )
{
    if( aEvent.GetEventType() != wxEVT_SHOW )
        return;

    // Other windows send show events too; the cast yields null for them.
    if( wxDialog* dialog = dynamic_cast<wxDialog*>( aEvent.GetEventObject() ) )
    {
        UpdateModalDialogList( Pgm().m_ModalDialogs, dialog, static_cast<wxShowEvent&>( aEvent ).IsShown(),
                               dialog->IsModal() );
    }
}


bool HostTraceRequested()
{
    wxString value;
    return wxGetEnv( wxS( "ORVIL_ENABLE_WXTRACE" ), &value );
}


void ApplyAppearanceChoice( const COMMON_SETTINGS* aCommon, const std::function<void( bool )>& aApply )
{
    if( !aCommon )
        return;

    if( aCommon->m_AppTheme == 1 )
        aApply( true );
    else if( aCommon->m_AppTheme == 2 )
        aApply( false );
}


wxString MakeAbsolutePath( const wxString& aPath )
{
    wxFileName fn( aPath );
    fn.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );
    return fn.GetFullPath();
}


bool HOST_APP::StartHost()
{
    wxSizerFlags::DisableConsistencyChecks();

    wxLog::SetLogLevel( wxLOG_Info );
    // Installed before Init, so that an assertion failing during the platform's start already
    // reaches the program object.
    wxSetAssertHandler( HostAssertHandler );

    if( !QOPLATFORM::APP::Init() )
        return false;

    // Comes after Init, so that the trace level replaces the Info level set above.
    if( HostTraceRequested() )
    {
        wxLog::EnableLogging( true );
        wxLog::SetLogLevel( wxLOG_Trace );
    }

    return true;
}


int HOST_APP::OnRun()
{
    try
    {
        return wxApp::OnRun();
    }
    catch( ... )
    {
        Pgm().HandleException( std::current_exception(), false );
    }

    return -1;
}


int HOST_APP::FilterEvent( wxEvent& aEvent )
{
    TrackModalDialog( aEvent );
    // -1 lets wxWidgets process the event as usual; 0 or 1 would end its handling here.
    return -1;
}


int HOST_APP::OnExit()
{
    // For the calling thread alone when it is not the main one.
    wxLog::EnableLogging( false );

    return wxApp::OnExit();
}


void HOST_APP::OnUnhandledException()
{
    Pgm().HandleException( std::current_exception(), true );
}
