/*
 * Drives one destination row of the jobset window and checks its status icon, buttons, context
 * menu and effect on the job set. The fixture opens the window and takes the first row; ROW_ACCESS
 * then reaches the row's controls, which the tests press, or passes menu ids to its handler. Tests
 * that edit the destination's data by hand call UpdateStatus before they look at the row. Where an
 * output path is opened, LAUNCH_RECORDER replaces the external launcher, so the request is
 * recorded instead of carried out.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <jobset.h>
#include <launch_external.h>
#include <std_bitmap_button.h>

#include <dialogs/dialog_destination.h>
#include <dialogs/panel_destination.h>
#include <dialogs/panel_jobset.h>
#include <jobsets/jobset_frame.h>

#include "assert_recorder.h"
#include "jobset_window_fixture.h"

namespace
{
/// Reaches the row's controls and handlers.
struct ROW_ACCESS : public PANEL_DESTINATION
{
    // Naming a protected member through ROW_ACCESS is allowed, and the pointer to member gets the
    // type of the class that declares it. It can therefore be applied to a plain PANEL_DESTINATION
    // without casting the object.
    static wxStaticBitmap* Status( PANEL_DESTINATION* r ) { return r->*( &ROW_ACCESS::m_statusIcon ); }
    static wxWindow*       Generate( PANEL_DESTINATION* r ) { return r->*( &ROW_ACCESS::m_generateButton ); }
    static wxWindow*       Properties( PANEL_DESTINATION* r ) { return r->*( &ROW_ACCESS::m_propertiesButton ); }
    static wxWindow*       Delete( PANEL_DESTINATION* r ) { return r->*( &ROW_ACCESS::m_deleteButton ); }
    static wxWindow*       OpenOutput( PANEL_DESTINATION* r ) { return r->*( &ROW_ACCESS::m_openOutputButton ); }
    static wxStaticText*   Description( PANEL_DESTINATION* r ) { return r->*( &ROW_ACCESS::m_descriptionLabel ); }

    static void Menu( PANEL_DESTINATION* r, int aId )
    {
        // Calls the handler directly, so no popup has to open and an id that the menu lacks can be
        // sent too.
        wxCommandEvent event( wxEVT_MENU, aId );
        ( r->*( &ROW_ACCESS::onMenu ) )( event );
    }
};


/// Records the paths LaunchExternal is asked to open and answers as told.
class LAUNCH_RECORDER
{
public:
    LAUNCH_RECORDER()
    {
        // The launcher captures this, so the recorder must outlive its installation; the
        // destructor puts the former launcher back. Recorders that overlap must end in reverse
        // order, as objects on the stack do.
        m_previous = SetExternalLauncher(
                [this]( const wxString& aPath )
                {
                    m_paths.push_back( aPath );
                    // Read at the time of the call, so a test can set m_result after the recorder
                    // is made.
                    return m_result;
                } );
    }

    ~LAUNCH_RECORDER() { SetExternalLauncher( m_previous ); }

    std::vector<wxString> m_paths;
    bool                  m_result = true;

private:
    EXTERNAL_LAUNCHER m_previous;
};


class GuiDestinationRow : public GuiJobsetWindowFixture
{
protected:
    void SetUp() override
    {
        GuiJobsetWindowFixture::SetUp();
        openWindow();
        m_row = m_panel->GetDestinationRows()[0];
    }

    // Looks the destination up on each call, since clearing or growing the list would leave a kept
    // reference dangling.
    JOBSET_DESTINATION& dest() { return m_jobsetPtr->GetDestinations()[0]; }

    PANEL_DESTINATION* m_row = nullptr;
};
} // namespace


TEST_F( GuiDestinationRow, StatusIconShowsTheLastRun )
{
    EXPECT_EQ( ROW_ACCESS::Description( m_row )->GetLabel(), wxS( "Fab files" ) );

    // The optional has three states: a good run, a failed run and no run at all. The last shows
    // neither icon nor tooltip.
    const struct
    {
        std::optional<bool> result;
        const char*         tooltip;
    } cases[] = { { true, "Last run successful" }, { false, "Last run failed" }, { std::nullopt, "" } };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.tooltip );
        dest().m_lastRunResult = c.result;
        m_row->UpdateStatus();

        EXPECT_EQ( ROW_ACCESS::Status( m_row )->GetBitmap().IsOk(), c.result.has_value() );
        EXPECT_EQ( ROW_ACCESS::Status( m_row )->GetToolTipText(), wxString( c.tooltip ) );

        std::vector<PANEL_DESTINATION::MENU_ENTRY> entries = m_row->ContextMenuEntries();
        ASSERT_EQ( entries.size(), 5u );
        EXPECT_EQ( entries[3].text, wxS( "View Last Run Log..." ) );
        // The log entry follows the same condition as the icon: a failed run has a log to view
        // just as a good one has.
        EXPECT_EQ( entries[3].enabled, c.result.has_value() );
    }
}


TEST_F( GuiDestinationRow, GenerateIsEnabledOnlyWithJobs )
{
    EXPECT_TRUE( ROW_ACCESS::Generate( m_row )->IsEnabled() );

    // The job list is edited directly here, so the row has to be told through UpdateStatus.
    m_jobsetPtr->GetJobs().clear();
    m_row->UpdateStatus();
    EXPECT_FALSE( ROW_ACCESS::Generate( m_row )->IsEnabled() );

    // The grid's rebuild updates the rows.
    m_jobsetPtr->AddNewJob( wxS( "pcb_test" ), nullptr );
    m_row->UpdateStatus();
    EXPECT_TRUE( ROW_ACCESS::Generate( m_row )->IsEnabled() );
}


TEST_F( GuiDestinationRow, GenerateClearsTheStatusThenRunsTheDestination )
{
    TEMP_DIR   work;
    SCOPED_ENV tmp( wxS( "TMPDIR" ), work.Path() );
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    wxString   cwd = wxGetCwd();

    dest().m_handler->SetOutputPath( work.File( wxS( "out" ) ) );
    // Limits the run to the first job, which is why m_ran must hold just that one afterwards.
    dest().m_onlyJobs = { m_jobsetPtr->GetJobs()[0].m_id };
    // Leftovers of an earlier run, which the press has to clear before the new run starts.
    dest().m_lastRunResult = false;
    dest().m_resolvedOutputPath = wxS( "/old" );
    m_row->UpdateStatus();

    // The press clears the old result and only queues the run, so m_ran stays empty until
    // runQueued.
    press( ROW_ACCESS::Generate( m_row ) );
    EXPECT_FALSE( dest().m_lastRunResult.has_value() );
    EXPECT_FALSE( dest().m_resolvedOutputPath.has_value() );
    EXPECT_FALSE( ROW_ACCESS::Status( m_row )->GetBitmap().IsOk() );
    EXPECT_TRUE( m_jobs.m_pcb.m_ran.empty() );

    runQueued();
    EXPECT_EQ( m_jobs.m_pcb.m_ran, std::vector<JOB*>{ job( 0 ).m_job.get() } );
    EXPECT_EQ( ROW_ACCESS::Status( m_row )->GetToolTipText(), wxS( "Last run successful" ) );
    // The configured path contains no variables, so it resolves to itself and replaces the cleared
    // "/old".
    EXPECT_EQ( dest().m_resolvedOutputPath, std::optional<wxString>( work.File( wxS( "out" ) ) ) );
    wxSetWorkingDirectory( cwd );
}


TEST_F( GuiDestinationRow, AcceptedOptionsClearTheStatusAndMarkTheJobSet )
{
    dest().m_lastRunResult = true;
    m_row->UpdateStatus();

    {
        DIALOG_DRIVER driver;
        // Cancelling must leave both the stored result and the dirty flag alone.
        driver.m_answer = []( wxDialog* ) { return wxID_CANCEL; };
        press( ROW_ACCESS::Properties( m_row ) );
        EXPECT_EQ( dest().m_lastRunResult, std::optional<bool>( true ) );
        EXPECT_FALSE( m_jobsetPtr->GetDirty() );
    }

    DIALOG_DRIVER driver;
    driver.m_answer = [this]( wxDialog* aDialog )
    {
        EXPECT_NE( dynamic_cast<DIALOG_DESTINATION*>( aDialog ), nullptr );
        // The fields are loaded while the description is still "Fab files". Accepting then writes
        // that text over "ignored", which shows that the dialog's own fields are what gets stored.
        aDialog->TransferDataToWindow();
        dest().SetDescription( wxS( "ignored" ) ); // the dialog writes its fields back
        return aDialog->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
    };
    // Takes the menu's way to the dialog; the cancelled round above used the button.
    ROW_ACCESS::Menu( m_row, wxID_EDIT );

    EXPECT_FALSE( dest().m_lastRunResult.has_value() );
    EXPECT_FALSE( ROW_ACCESS::Status( m_row )->GetBitmap().IsOk() );
    EXPECT_FALSE( m_row->ContextMenuEntries()[3].enabled );
    EXPECT_EQ( ROW_ACCESS::Description( m_row )->GetLabel(), wxS( "Fab files" ) );
    EXPECT_TRUE( m_jobsetPtr->GetDirty() );
    // The leading asterisk is how the window title shows unsaved changes.
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );
}


TEST_F( GuiDestinationRow, OpenOutputUsesTheResolvedElseTheExpandedPath )
{
    SCOPED_ENV env( wxS( "I57_SUB" ), wxS( "sub" ) );
    const wxString home = wxGetHomeDir();
    const wxString prj = m_dir.File( wxS( "prj" ) );
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE( wxSetWorkingDirectory( prj ) );

    // A path resolved by the last run wins over the configured one. Otherwise a leading tilde
    // becomes the home directory and variables are expanded, so "~/a~b/${PROJECTNAME}" gives home
    // + "/a~b/amp" with the inner tilde kept. In "x~/${I57_SUB}" the tilde does not lead, so it
    // stays, and the relative path ends up as prj + "/x~/sub".
    const struct
    {
        const char*             name;
        std::optional<wxString> resolved;
        wxString                path;
        wxString                opened;
    } cases[] = {
        { "resolved by the last run", wxS( "/tmp/done/fab.zip" ), wxS( "~/ignored" ), wxS( "/tmp/done/fab.zip" ) },
        { "leading tilde only", std::nullopt, wxS( "~/a~b/${PROJECTNAME}" ), home + wxS( "/a~b/amp" ) },
        { "variables, relative", std::nullopt, wxS( "x~/${I57_SUB}" ), prj + wxS( "/x~/sub" ) },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        dest().m_resolvedOutputPath = c.resolved;
        dest().m_handler->SetOutputPath( c.path );

        // Made anew for each case, so the list holds only this case's path.
        LAUNCH_RECORDER launches;
        DIALOG_DRIVER   driver;
        press( ROW_ACCESS::OpenOutput( m_row ) );

        EXPECT_EQ( launches.m_paths, std::vector<wxString>{ c.opened } );
        EXPECT_TRUE( driver.m_messages.empty() );
    }

    // A path that cannot be opened is reported with its full path.
    LAUNCH_RECORDER launches;
    launches.m_result = false;
    DIALOG_DRIVER driver;
    // The last case's path is still configured and unresolved, so the message must name prj +
    // "/x~/sub" in full.
    ROW_ACCESS::Menu( m_row, wxID_OPEN );
    EXPECT_EQ( driver.m_messages, std::vector<wxString>{ wxS( "Failed to open '" ) + prj + wxS( "/x~/sub'." ) } );

    // An empty path opens nothing.
    dest().m_handler->SetOutputPath( wxEmptyString );
    // The failed attempt was recorded as well, so the list is emptied before checking that nothing
    // is added.
    launches.m_paths.clear();
    press( ROW_ACCESS::OpenOutput( m_row ) );
    EXPECT_TRUE( launches.m_paths.empty() );

    wxSetWorkingDirectory( cwd );
}


TEST_F( GuiDestinationRow, UnknownMenuIdAndStaleDestinationChangeNothing )
{
    {
        ASSERT_RECORDER recorder;
        ROW_ACCESS::Menu( m_row, wxID_HIGHEST + 57 );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Unknown ID in context menu event" ) ) )
                << recorder.Describe();
    }

    // The destination goes away behind the row's back.
    dest().m_lastRunResult = true;
    m_row->UpdateStatus();
    // Copied before the list is cleared, since dest() has nothing to return afterwards.
    JOBSET_DESTINATION copy = dest();
    m_jobsetPtr->GetDestinations().clear();

    ASSERT_RECORDER recorder;
    LAUNCH_RECORDER launches;
    DIALOG_DRIVER   driver;

    // Six calls in a row need the missing destination: the two status calls, the two presses, the
    // menu id and ContextMenuEntries. Together they must raise at least six asserts, and none may
    // open a path or a dialog.
    m_row->ClearStatus();
    m_row->UpdateStatus();
    press( ROW_ACCESS::OpenOutput( m_row ) );
    press( ROW_ACCESS::Properties( m_row ) );
    ROW_ACCESS::Menu( m_row, wxID_VIEW_DETAILS );
    EXPECT_TRUE( m_row->ContextMenuEntries().empty() );

    EXPECT_GE( recorder.Count(), 6u );
    EXPECT_TRUE( launches.m_paths.empty() );
    EXPECT_TRUE( driver.m_titles.empty() );
    // Neither ClearStatus nor UpdateStatus touched the icon, which still shows the state from
    // before the destination went away.
    EXPECT_EQ( ROW_ACCESS::Status( m_row )->GetToolTipText(), wxS( "Last run successful" ) );
    EXPECT_TRUE( m_jobsetPtr->GetDestinations().empty() );

    // Deleting the stale row only takes the row away.
    m_jobsetPtr->GetDestinations().push_back( copy );
    // With a different id the copy is no longer the row's destination, so the delete must not take
    // it from the list.
    m_jobsetPtr->GetDestinations()[0].m_id = wxS( "another" );
    // Reset here so that a dirty flag seen below could only come from the delete.
    m_jobsetPtr->SetDirty( false );
    press( ROW_ACCESS::Delete( m_row ) );
    EXPECT_TRUE( m_panel->GetDestinationRows().empty() );
    EXPECT_EQ( m_jobsetPtr->GetDestinations().size(), 1u );
    EXPECT_FALSE( m_jobsetPtr->GetDirty() );
}


TEST_F( GuiDestinationRow, DeletingTheDestinationIsAnUnsavedChange )
{
    ROW_ACCESS::Menu( m_row, wxID_DELETE );

    EXPECT_TRUE( m_panel->GetDestinationRows().empty() );
    EXPECT_TRUE( m_jobsetPtr->GetDestinations().empty() );
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );
}


TEST_F( GuiDestinationRow, StatusClickShowsTheRunLogAndUnknownTypesKeepTheForm )
{
    DIALOG_DRIVER driver;
    wxMouseEvent  click( wxEVT_LEFT_DOWN );
    // Names the icon as the event's source, as a real click on it would.
    click.SetEventObject( ROW_ACCESS::Status( m_row ) );
    ROW_ACCESS::Status( m_row )->GetEventHandler()->ProcessEvent( click );
    EXPECT_EQ( driver.m_titles, std::vector<wxString>{ wxS( "Jobset Run Log" ) } );

    // A destination type the table lacks keeps the form's description and no type icon.
    JOBSET_DESTINATION* odd = m_jobsetPtr->AddNewDestination( static_cast<JOBSET_DESTINATION_T>( 7 ) );
    // The row lives on the stack; a wxWidgets child window takes itself off its parent's list when
    // it is destroyed.
    PANEL_DESTINATION   row( m_frame.get(), m_panel, m_frame.get(), m_jobsetPtr, odd );
    EXPECT_EQ( ROW_ACCESS::Description( &row )->GetLabel(), wxS( "dummy" ) );
}
