#include <app/app_orvil.h>

#include <exception>

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <pgm_base.h>
#include <qoplatform/app.h>
#include <qoplatform/environment.h>

#include <app/pgm_orvil.h>
#include <app/startup.h>

namespace
{
void programAssertHandler( const wxString& aFile, int aLine, const wxString& aFunc, const wxString& aCond,
                           const wxString& aMsg )
{
    Pgm().HandleAssert( aFile, aLine, aFunc, aCond, aMsg );
}
} // namespace


wxAppConsole* CreateOrvilApp()
{
    APP_ORVIL* app = new APP_ORVIL();
    SetPgm( &ManagerProgram() );
    QOPLATFORM::ENV::SetupGtkEnvironment();
    return app;
}


bool APP_ORVIL::OnInit()
{
    wxSizerFlags::DisableConsistencyChecks();

    wxLog::SetLogLevel( wxLOG_Info );
    wxSetAssertHandler( programAssertHandler );

    if( !QOPLATFORM::APP::Init() )
        return false;

    wxString trace;

    if( wxGetEnv( wxS( "ORVIL_ENABLE_WXTRACE" ), &trace ) )
    {
        wxLog::EnableLogging( true );
        wxLog::SetLogLevel( wxLOG_Trace );
    }

    if( ManagerProgram().OnPgmInit() )
        return true;

    ManagerProgram().OnPgmExit();
    return false;
}


int APP_ORVIL::OnRun()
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


int APP_ORVIL::OnExit()
{
    ManagerProgram().OnPgmExit();

    // For the calling thread alone when it is not the main one.
    wxLog::EnableLogging( false );

    return wxApp::OnExit();
}


int APP_ORVIL::FilterEvent( wxEvent& aEvent )
{
    if( aEvent.GetEventType() == wxEVT_SHOW )
    {
        if( wxDialog* dialog = dynamic_cast<wxDialog*>( aEvent.GetEventObject() ) )
        {
            ORVIL_STARTUP::UpdateModalDialogList( Pgm().m_ModalDialogs, dialog,
                                                  static_cast<wxShowEvent&>( aEvent ).IsShown(), dialog->IsModal() );
        }
    }

    return -1;
}


void APP_ORVIL::OnUnhandledException()
{
    Pgm().HandleException( std::current_exception(), true );
}
