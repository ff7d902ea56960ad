// The manager frame's work after a project load and its closing.

#include <frame/orvil_manager_frame.h>

#include <exception>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/app.h>
#include <wx/intl.h>

#include <common_settings.h>
#include <mail_type.h>
#include <notifications_manager.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoway.h>
#include <settings_manager.h>
#include <shared_handles.h>

#include <qoplatform/policy.h>

#include <panel_notebook_base.h>
#include <progress/app_progress_dialog.h>
#include <tool/tool_manager.h>

#include <nuv/agent_auth.h>
#include <account/session_manager.h>
#include <frame/manager_frame_plans.h>
#include <pcm/plugin_content_manager.h>
#include <tools/orvil_manager_actions.h>
#include <tree/project_tree_pane.h>


void ORVIL_MANAGER_FRAME::OnIdle( wxIdleEvent& aEvent )
{
    aEvent.Skip();

    if( !m_openSavedWindows )
        return;

    m_openSavedWindows = false;

    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

    if( common && common->m_System.restore_last_session )
        restoreSession();

    if( !Prj().IsNullProject() )
        Prj().GetLocalSettings().ClearFileState();

    if( m_restoredFromHistory )
    {
        m_restoredFromHistory = false;

        for( FRAME_T type : { FRAME_SCH, FRAME_PCB_EDITOR } )
        {
            if( auto* editor = dynamic_cast<EDA_BASE_FRAME*>( Qoway().Player( type, false ) ) )
                editor->MarkContentModified();
        }
    }

    ORVIL_SETTINGS* settings = dynamic_cast<ORVIL_SETTINGS*>( config() );

    if( QOPLATFORM::POLICY::QueryPolicy( wxS( "PluginAndContentManager" ) ) != QOPLATFORM::POLICY::DISABLED
        && settings && settings->m_PcmUpdateCheck )
    {
        EnsurePCM();
        m_pcm->RunBackgroundUpdate();
    }

    if( settings && settings->m_UpdateCheck )
        CheckForUpdates( false );

    handOverSignIn();

    Raise();
}


void ORVIL_MANAGER_FRAME::restoreSession()
{
    if( Prj().IsNullProject() )
        return;

    SESSION_RESTORE_PLAN plan = PlanSessionRestore( Prj().GetLocalSettings().m_files );

    if( plan.count == 0 )
        return;

    APP_PROGRESS_DIALOG progress( _( "Restoring session" ), wxEmptyString, plan.count, this,
                                  wxPD_APP_MODAL | wxPD_AUTO_HIDE );
    int                 step = 0;

    for( const SESSION_RESTORE_PLAN::STEP& entry : plan.steps )
    {
        progress.Update( step++, wxString::Format( _( "Restoring '%s'" ), entry.fileName ) );

        // The editor actions carry their frame type and open the project's own file.
        if( !m_toolManager )
            break;

        if( entry.editor == SESSION_RESTORE_PLAN::EDITOR::SCHEMATIC )
            m_toolManager->RunAction( ORVIL_MANAGER_ACTIONS::editSchematic );
        else if( entry.editor == SESSION_RESTORE_PLAN::EDITOR::BOARD )
            m_toolManager->RunAction( ORVIL_MANAGER_ACTIONS::editPCB );

        wxYield();
    }
}


void ORVIL_MANAGER_FRAME::runFileAction( const TOOL_ACTION& aAction, wxString aPath )
{
    if( m_toolManager )
        m_toolManager->RunAction<wxString*>( aAction, &aPath );
}


void ORVIL_MANAGER_FRAME::handOverSignIn()
{
    try
    {
        Qoway().Player( FRAME_AGENT, true, nullptr );

        if( m_sessionManager && m_sessionManager->GetAuth() )
        {
            // The agent gets a handle, not an address: it resolves to the shared sign-in while the
            // manager keeps it and to nothing after, so no window holds a dangling pointer.
            SHARED_HANDLES::Withdraw( m_sharedAuthHandle );
            m_sharedAuthHandle = SHARED_HANDLES::Publish( m_sessionManager->GetAuth() );

            std::string payload = std::to_string( m_sharedAuthHandle );
            Qoway().SendMail( FRAME_AGENT, MAIL_AGENT_SHARED_AUTH, payload, this );
        }
    }
    catch( ... )
    {
        // Without the agent window the manager goes on as before.
    }
}


void ORVIL_MANAGER_FRAME::OnPcmUpdateCount( int aCount )
{
    if( PgmOrNull() && Pgm().m_Quitting )
        return;

    m_pcmUpdateCount = aCount;

    if( aCount < 1 )
    {
        GetNotificationsManager().Remove( wxS( "pcm" ) );
    }
    else
    {
        GetNotificationsManager().CreateOrUpdate( wxS( "pcm" ), _( "PCM Updates Available" ),
                                                  wxString::Format( _( "%d package update(s) available" ), aCount ),
                                                  wxEmptyString );
    }

    CallAfter(
            [this]()
            {
                UpdatePcmButtonBadge();
            } );
}


bool ORVIL_MANAGER_FRAME::canCloseWindow( wxCloseEvent& aEvent )
{
    // Taken while the projects are still open: the next start reopens this list.
    if( ORVIL_SETTINGS* settings = dynamic_cast<ORVIL_SETTINGS*>( config() ) )
    {
        if( PgmOrNull() )
            settings->m_OpenProjects = Pgm().GetSettingsManager().GetOpenProjects();
    }

    for( size_t i = 0; m_notebook && i < m_notebook->GetPageCount(); ++i )
    {
        auto* page = dynamic_cast<PANEL_NOTEBOOK_BASE*>( m_notebook->GetPage( i ) );

        if( page && !page->GetCanClose() )
            return false;
    }

    if( !CloseJobsetFrames() )
        return false;

    if( CloseProject( true ) )
    {
        aEvent.StopPropagation();
        return true;
    }

    if( aEvent.CanVeto() )
        aEvent.Veto();

    return false;
}


void ORVIL_MANAGER_FRAME::PerformClose()
{
    // A window that only hid itself when the project closed (the agent window keeps its session)
    // would keep the program running unseen: now it is told to go.
    if( HasQoway() )
        Qoway().CloseAllPlayers( true );

    m_leftWin->Hide();

    if( PgmOrNull() )
        Pgm().m_Quitting = true;

    Destroy();
}
