#include "jobset_window_fixture.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <dialogs/panel_jobset.h>
#include <jobsets/jobset_frame.h>


int DIALOG_DRIVER::Enter( wxDialog* aDialog )
{
    if( wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
    {
        m_messages.push_back( box->GetMessage() );

        if( !m_answer )
            return m_messageAnswer;
    }
    else
    {
        m_titles.push_back( aDialog->GetTitle() );
    }

    return m_answer ? m_answer( aDialog ) : wxID_CANCEL;
}


void GuiJobsetWindowFixture::SetUp()
{
    GuiOpenFixture::SetUp();
    m_frame->SetQoway( &m_jobs );

    JOB_REGISTRY::Add( "pcb_test", { wxS( "Board job" ), false, FACE_PCB, [] { return new JOB( "pcb_test" ); } } );
    JOB_REGISTRY::Add( "sch_test", { wxS( "Schematic job" ), false, FACE_SCH, [] { return new JOB( "sch_test" ); } } );
    JOB_REGISTRY::Add( "hidden_test", { wxS( "Hidden job" ), true, FACE_PCB, [] { return new JOB( "hidden_test" ); } } );

    m_projectFile = project( wxS( "prj/amp.orvil_pro" ) );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( m_projectFile ) ) );

    m_jobsetFile = m_dir.File( wxS( "prj/fab.orvil_jobset" ) );
    m_jobsetPtr = new JOBSET( m_jobsetFile );

    for( const char* type : { "pcb_test", "special_execute", "sch_test" } )
        m_jobsetPtr->AddNewJob( wxString( type ), nullptr );

    m_jobsetPtr->GetJobs()[0].SetDescription( wxS( "Gerbers" ) );
    m_jobsetPtr->GetJobs()[2].SetDescription( wxS( "Schematic PDF" ) );

    JOBSET_DESTINATION* dest = m_jobsetPtr->AddNewDestination( JOBSET_DESTINATION_T::FOLDER );
    dest->m_handler->SetOutputPath( wxS( "out" ) );
    dest->SetDescription( wxS( "Fab files" ) );
    m_jobsetPtr->SetDirty( false );
}


void GuiJobsetWindowFixture::openWindow()
{
    m_window = new JOBSET_FRAME( m_frame.get(), m_jobsetPtr );
    m_windowRef = m_window;
    m_handedOver = true;
    m_panel = m_window->GetPanel();
}


void GuiJobsetWindowFixture::runQueued()
{
    wxTheApp->ProcessPendingEvents();
}


void GuiJobsetWindowFixture::TearDown()
{
    if( !m_handedOver )
        delete m_jobsetPtr;

    if( JOBSET_FRAME* window = dynamic_cast<JOBSET_FRAME*>( m_windowRef.get() ) )
    {
        m_frame->OnJobsetFrameClosed( window );
        window->Destroy();
    }

    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();

    for( const char* type : { "pcb_test", "sch_test", "hidden_test" } )
        JOB_REGISTRY::getRegistry().erase( type );

    GuiOpenFixture::TearDown();
}
