/*
 * Drives the job-set window through its own buttons, grid and context menu and checks that the
 * grid, the job set in memory, the window title and the file on disk agree afterwards. A test may
 * first change m_jobsetPtr, then opens the window, presses a control reached through PANEL_ACCESS
 * and compares descriptions(), read from the job set, with gridColumn(), read from the screen.
 * Dialogs opened on the way are answered by a DIALOG_DRIVER, which has to exist before the press
 * and keeps the titles and messages it met. Work that the panel puts off until the click has
 * returned happens in runQueued, so its effects can be checked only after that call.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <dialogs/eda_list_dialog.h>
#include <dialog_shim.h>
#include <job.h>
#include <jobset.h>
#include <std_bitmap_button.h>
#include <wx_grid.h>

#include <dialogs/panel_destination.h>
#include <dialogs/panel_jobset.h>
#include <jobsets/jobset_frame.h>
#include <tree/project_tree_pane.h>

#include "jobset_window_fixture.h"

namespace
{
/// Reaches the panel's controls and handlers.
struct PANEL_ACCESS : public PANEL_JOBSET
{
    // Naming the member through the derived class satisfies the protected access check, while the
    // resulting member pointer still belongs to the class that declares the button. It can
    // therefore be applied to a plain PANEL_JOBSET without a cast, and no PANEL_ACCESS object is
    // ever needed.
    static wxWindow* AddJob( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_addJobButton ); }
    static wxWindow* Up( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_moveUpButton ); }
    static wxWindow* Down( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_moveDownButton ); }
    static wxWindow* Delete( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_deleteJobButton ); }
    static wxWindow* AddDestination( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_addDestinationButton ); }
    static wxWindow* Save( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_saveButton ); }
    static wxWindow* GenerateAll( PANEL_JOBSET* p ) { return p->*( &PANEL_ACCESS::m_generateAllButton ); }
};


/// Answers the job-type chooser with the row showing aTitle, and every settings dialog with OK.
std::function<int( wxDialog* )> choose( const wxString& aTitle, std::vector<wxString>* aRows = nullptr )
{
    // The title is captured by value, so the returned function can outlive the caller's string.
    // aRows is captured as a bare pointer and must stay alive as long as the function may be
    // called.
    return [aTitle, aRows]( wxDialog* aDialog ) -> int
    {
        // The chooser is told apart from a settings dialog by its type, so one function can serve
        // the whole chain of dialogs that a single press opens.
        if( auto* list = dynamic_cast<EDA_LIST_DIALOG*>( aDialog ) )
        {
            for( long row = 0; row < list->GetList()->GetItemCount(); ++row )
            {
                // Rows are recorded before the comparison and the loop does not stop at a match,
                // so aRows receives the complete list in the order shown, including the rows after
                // the chosen one.
                if( aRows )
                    aRows->push_back( list->GetList()->GetItemText( row ) );

                // A title that matches no row selects nothing here, yet the answer is still OK.
                // CancelledNewJobLeavesNoTrace uses this to accept the chooser without a choice.
                if( list->GetList()->GetItemText( row ) == aTitle )
                    list->SelectRow( row );
            }

            return wxID_OK;
        }

        // These are the transfers that wxWidgets makes when a dialog is initialised and when OK is
        // pressed, done here by hand. If validation or the transfer back refuses the values, the
        // answer becomes Cancel, since a dialog holding refused values could not be closed with
        // OK.
        aDialog->TransferDataToWindow();
        return aDialog->Validate() && aDialog->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
    };
}


class GuiJobsetWindow : public GuiJobsetWindowFixture
{
protected:
    WX_GRID* grid() { return m_panel->GetJobsGrid(); }

    // Reads the job set and not the grid, so that comparing it with gridColumn( 2 ) shows whether
    // the two have drifted apart.
    std::vector<wxString> descriptions()
    {
        std::vector<wxString> texts;

        for( JOBSET_JOB& j : m_jobsetPtr->GetJobs() )
            texts.push_back( j.GetDescription() );

        return texts;
    }

    std::vector<wxString> gridColumn( int aCol )
    {
        std::vector<wxString> texts;

        for( int row = 0; row < grid()->GetNumberRows(); ++row )
            texts.push_back( grid()->GetCellValue( row, aCol ) );

        return texts;
    }

    /// Types aText into the description cell of aRow and commits it, as a user would.
    void typeDescription( int aRow, const wxString& aText )
    {
        // EnableCellEditControl opens the editor at the grid cursor, so the cursor has to be on
        // the description cell, column 2, first.
        grid()->SetGridCursor( aRow, 2 );
        grid()->EnableCellEditControl();
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE( grid()->IsCellEditControlEnabled() );
        // GetCellEditor hands out a counted reference, which DecRef below gives back; the open
        // editor keeps its own reference, so it is still there for CommitPendingChanges.
        wxGridCellEditor* editor = grid()->GetCellEditor( aRow, 2 );
        static_cast<wxTextCtrl*>( editor->GetControl() )->SetValue( aText );
        editor->DecRef();
        ASSERT_TRUE( grid()->CommitPendingChanges() );
    }
};
} // namespace


// Relies on the three jobs the fixture provides: a board job, a command and a schematic job. The
// command belongs to no editor, hence the empty text in the second column.
TEST_F( GuiJobsetWindow, WindowFloatsOverTheManagerWithTheFileNameAsTitle )
{
    openWindow();

    EXPECT_EQ( m_window->GetParent(), m_frame.get() );
    EXPECT_EQ( m_window->GetSize(), wxSize( 760, 620 ) );
    EXPECT_TRUE( m_window->HasFlag( wxFRAME_FLOAT_ON_PARENT ) );
    EXPECT_EQ( m_window->GetTitle(), wxS( "fab.orvil_jobset" ) );
    EXPECT_EQ( m_window->GetJobsetFileName(), m_jobsetFile );

    EXPECT_EQ( gridColumn( 0 ), ( std::vector<wxString>{ "1", "2", "3" } ) );
    EXPECT_EQ( gridColumn( 1 ), ( std::vector<wxString>{ "PCB", "", "SCH" } ) );
    EXPECT_EQ( gridColumn( 2 ), ( std::vector<wxString>{ "Gerbers", "Execute Command", "Schematic PDF" } ) );
    // Number and editor follow from the job and its place in the list, so only the description
    // cell accepts typing.
    EXPECT_TRUE( grid()->IsReadOnly( 0, 0 ) );
    EXPECT_TRUE( grid()->IsReadOnly( 0, 1 ) );
    EXPECT_FALSE( grid()->IsReadOnly( 0, 2 ) );
    ASSERT_EQ( m_panel->GetDestinationRows().size(), 1u );

    // Saving clears the mark.
    m_jobsetPtr->SetDirty();
    // The job set was marked directly, behind the window's back, so the window has to be told to
    // work out its title again. An asterisk before the file name is the mark for unsaved changes.
    m_window->RefreshJobsetTitle();
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );
    press( PANEL_ACCESS::Save( m_panel ) );
    EXPECT_EQ( m_window->GetTitle(), wxS( "fab.orvil_jobset" ) );
    EXPECT_TRUE( wxFileExists( m_jobsetFile ) );
}


// Follows one edit from the cell into the job, the dirty flag and the title, then uses the unsaved
// state to try both kinds of close on the same window.
TEST_F( GuiJobsetWindow, AnEditedDescriptionIsAnUnsavedChange )
{
    openWindow();
    typeDescription( 1, wxS( "Fab notes" ) );

    EXPECT_EQ( job( 1 ).GetDescription(), wxS( "Fab notes" ) );
    EXPECT_TRUE( m_jobsetPtr->GetDirty() );
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );

    // So closing asks; Cancel keeps the window open with the edit.
    DIALOG_DRIVER driver;
    driver.m_messageAnswer = wxID_CANCEL;
    EXPECT_FALSE( m_window->Close( false ) );
    ASSERT_EQ( driver.m_messages.size(), 1u );
    EXPECT_EQ( driver.m_messages[0], wxS( "Save changes to 'fab.orvil_jobset' before closing?" ) );
    // wxPendingDelete is the wxWidgets list of top-level windows waiting to be destroyed at idle
    // time. Being in it is what closed means here, because the object itself still exists directly
    // after Close.
    EXPECT_FALSE( wxPendingDelete.Member( m_window ) );

    // A close that cannot be vetoed still asks, then closes whatever the answer.
    EXPECT_TRUE( m_window->Close( true ) );
    // The driver is the one from the first close, so the count goes from one to two. Its answer is
    // still Cancel, which is why no file is written although the window goes.
    EXPECT_EQ( driver.m_messages.size(), 2u );
    EXPECT_TRUE( wxPendingDelete.Member( m_window ) );
    EXPECT_FALSE( wxFileExists( m_jobsetFile ) );
}


TEST_F( GuiJobsetWindow, ClosingAsksOnlyAboutUnsavedChanges )
{
    openWindow();

    {
        // The block ends this driver before the second half sets up its own, so the messages
        // counted there start from none.
        DIALOG_DRIVER driver;
        EXPECT_TRUE( m_window->Close( false ) );
        EXPECT_TRUE( driver.m_messages.empty() );
        EXPECT_TRUE( wxPendingDelete.Member( m_window ) );
    }

    // Save answers the question by writing the file.
    m_window = nullptr;
    // The closed window was only queued for deletion; idle processing is what destroys it. The
    // second half then starts over with a new job set under the same file name.
    wxTheApp->ProcessIdle();
    m_jobsetPtr = new JOBSET( m_jobsetFile );
    // No SetDirty call is needed: the new set with its added job already counts as unsaved, so the
    // question is expected below.
    m_jobsetPtr->AddNewJob( wxS( "pcb_test" ), nullptr );
    openWindow();

    DIALOG_DRIVER driver;
    driver.m_messageAnswer = wxID_YES;
    EXPECT_TRUE( m_window->Close( false ) );
    EXPECT_EQ( driver.m_messages.size(), 1u );
    EXPECT_TRUE( wxFileExists( m_jobsetFile ) );
}


// Covers the whole chain behind one press: the chooser, the new job, its settings in the editor
// module, the new grid row and finally the open description editor.
TEST_F( GuiJobsetWindow, AcceptedNewJobIsTheLastRowWithItsDescriptionOpen )
{
    openWindow();

    DIALOG_DRIVER         driver;
    std::vector<wxString> offered;
    driver.m_answer = choose( wxS( "Board job" ), &offered );

    press( PANEL_ACCESS::AddJob( m_panel ) );

    // Hidden types are not offered; titles come in natural order.
    EXPECT_EQ( std::count( offered.begin(), offered.end(), wxS( "Hidden job" ) ), 0 );
    EXPECT_TRUE( std::is_sorted( offered.begin(), offered.end(), NaturalLess ) );
    EXPECT_EQ( driver.m_titles.front(), wxS( "Add New Job" ) );

    // The fixture's jobs have the indices 0 to 2, so an added job is found at index 3, in the job
    // set and in the grid alike.
    ASSERT_EQ( m_jobsetPtr->GetJobs().size(), 4u );
    EXPECT_EQ( job( 3 ).m_type, wxS( "pcb_test" ) );
    ASSERT_EQ( grid()->GetNumberRows(), 4 );
    // The description starts out as the title of the job type, which the user can then overtype in
    // the open editor.
    EXPECT_EQ( grid()->GetCellValue( 3, 2 ), wxS( "Board job" ) );
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );
    EXPECT_EQ( grid()->GetGridCursorRow(), 3 );
    EXPECT_EQ( grid()->GetGridCursorCol(), 2 );
    EXPECT_TRUE( grid()->IsCellEditControlEnabled() );

    // The board module showed the settings, with the project's board opened first.
    ASSERT_EQ( m_jobs.m_pcb.m_configured.size(), 1u );
    // Compares addresses: the module was given the very job object that the set holds, so what is
    // accepted in its dialog needs no copying back.
    EXPECT_EQ( m_jobs.m_pcb.m_configured[0], job( 3 ).m_job.get() );
    ASSERT_EQ( m_jobs.m_pcb.m_created.size(), 1u );
    EXPECT_EQ( m_jobs.m_pcb.m_created[0]->m_opened,
               std::vector<wxString>{ m_dir.File( wxS( "prj/amp.orvil_pcb" ) ) } );
    EXPECT_EQ( m_jobs.m_sch.m_created.size(), 1u );
}


TEST_F( GuiJobsetWindow, CancelledNewJobLeavesNoTrace )
{
    // Both starting states are needed. With false a cancelled job that marked the set would show;
    // with true so would one that restored the flag by simply clearing it.
    for( bool dirty : { false, true } )
    {
        SCOPED_TRACE( dirty );
        m_jobsetPtr->SetDirty( dirty );

        // The window opened in the first pass is used again in the second.
        if( !m_window )
            openWindow();

        // For a board job the module's answer decides, not the driver's, so the refusal has to be
        // set on the module.
        m_jobs.m_pcb.m_acceptConfig = false;
        DIALOG_DRIVER driver;
        driver.m_answer = choose( wxS( "Board job" ) );
        press( PANEL_ACCESS::AddJob( m_panel ) );

        EXPECT_EQ( m_jobsetPtr->GetJobs().size(), 3u );
        EXPECT_EQ( grid()->GetNumberRows(), 3 );
        EXPECT_EQ( m_jobsetPtr->GetDirty(), dirty );
    }

    // Cancelling the chooser, or choosing nothing, adds nothing either.
    for( wxString title : { wxS( "" ), wxS( "no such type" ) } )
    {
        // The chooser is accepted in both rounds, but choose() finds no row with such a title, so
        // OK arrives without a selection made by the test.
        DIALOG_DRIVER driver;
        driver.m_answer = choose( title );
        press( PANEL_ACCESS::AddJob( m_panel ) );
        EXPECT_EQ( m_jobsetPtr->GetJobs().size(), 3u );
    }

    // This driver gets no m_answer, which is the case of the cancelled chooser.
    DIALOG_DRIVER driver;
    press( PANEL_ACCESS::AddJob( m_panel ) );
    EXPECT_EQ( m_jobsetPtr->GetJobs().size(), 3u );
}


// Starts from Gerbers, Execute Command, Schematic PDF. Moving row 1 up makes Execute Command the
// first row, and selection and cursor must go with it to row 0 while the cursor keeps its column.
TEST_F( GuiJobsetWindow, MovingKeepsTheSelectionOnTheMovedJob )
{
    openWindow();

    grid()->SetGridCursor( 1, 0 );
    press( PANEL_ACCESS::Up( m_panel ) );
    EXPECT_EQ( descriptions(), ( std::vector<wxString>{ "Execute Command", "Gerbers", "Schematic PDF" } ) );
    EXPECT_EQ( gridColumn( 2 ), descriptions() );
    // The array constructor takes a count and a value: this is one element equal to 0, so row 0
    // alone is selected, not rows 1 and 0.
    EXPECT_EQ( grid()->GetSelectedRows(), wxArrayInt( 1, 0 ) );
    EXPECT_EQ( grid()->GetGridCursorRow(), 0 );
    EXPECT_EQ( grid()->GetGridCursorCol(), 0 );

    // At the ends only the bell sounds.
    m_jobsetPtr->SetDirty( false );
    // The moved job is already in row 0, and row 2 below is the last one, so neither press has
    // anywhere to go. The flag was cleared first so that a refused move which still marked the set
    // would be noticed.
    press( PANEL_ACCESS::Up( m_panel ) );
    grid()->SetGridCursor( 2, 2 );
    press( PANEL_ACCESS::Down( m_panel ) );
    EXPECT_EQ( descriptions(), ( std::vector<wxString>{ "Execute Command", "Gerbers", "Schematic PDF" } ) );
    EXPECT_FALSE( m_jobsetPtr->GetDirty() );

    // Moving row 0 down undoes the first move. Column 2 is used this time to show that the cursor
    // column is kept, not reset to 0.
    grid()->SetGridCursor( 0, 2 );
    press( PANEL_ACCESS::Down( m_panel ) );
    EXPECT_EQ( descriptions(), ( std::vector<wxString>{ "Gerbers", "Execute Command", "Schematic PDF" } ) );
    EXPECT_EQ( grid()->GetGridCursorRow(), 1 );
    EXPECT_EQ( grid()->GetGridCursorCol(), 2 );
}


// Removes rows 0 and 2 out of Gerbers, Execute Command, Schematic PDF, BOM. Indices shift with
// each removal: taking out 0 and then 2 without allowing for that would hit BOM in place of
// Schematic PDF. The expected rest is therefore Execute Command and BOM.
TEST_F( GuiJobsetWindow, DeletingSeveralRowsKeepsGridAndJobSetInStep )
{
    m_jobsetPtr->AddNewJob( wxS( "sch_test" ), nullptr );
    m_jobsetPtr->GetJobs()[3].SetDescription( wxS( "BOM" ) );
    m_jobsetPtr->SetDirty( false );
    openWindow();

    grid()->SelectRow( 0 );
    // The second argument adds to the selection; without it this call would replace row 0.
    grid()->SelectRow( 2, true );
    press( PANEL_ACCESS::Delete( m_panel ) );

    EXPECT_EQ( descriptions(), ( std::vector<wxString>{ "Execute Command", "BOM" } ) );
    EXPECT_EQ( gridColumn( 2 ), descriptions() );
    // The numbers are counted anew from the remaining rows; the survivors do not keep their former
    // 2 and 4.
    EXPECT_EQ( gridColumn( 0 ), ( std::vector<wxString>{ "1", "2" } ) );
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );

    // The context menu's Delete does the same with the cursor row.
    grid()->ClearSelection();
    // With nothing selected the command falls back on the cursor row, which is BOM after the first
    // deletion.
    grid()->SetGridCursor( 1, 2 );
    m_panel->GetGridTricks()->RunPopupCommand( GRIDTRICKS_ID_DELETE );
    EXPECT_EQ( descriptions(), std::vector<wxString>{ "Execute Command" } );
    EXPECT_EQ( grid()->GetNumberRows(), 1 );
}


TEST_F( GuiJobsetWindow, ContextMenuFollowsTheSelection )
{
    openWindow();

    // The two edit commands need exactly one row, Delete needs at least one. With rows 0 and 2
    // selected, for instance, editing is off while Delete stays on.
    const struct
    {
        std::vector<int> selected;
        bool             single;
        bool             any;
    } cases[] = { { {}, false, false }, { { 1 }, true, true }, { { 0, 2 }, false, true } };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.selected.size() );
        grid()->ClearSelection();

        for( int row : c.selected )
            grid()->SelectRow( row, true );

        // A new menu in each round keeps the items and enabled states of the round before out of
        // the checks.
        wxMenu menu;
        m_panel->GetGridTricks()->FillPopupMenu( menu );

        EXPECT_EQ( menu.FindItem( JOBS_GRID_EDIT_DESCRIPTION )->GetItemLabelText(), wxS( "Edit Job Description" ) );
        EXPECT_EQ( menu.FindItem( JOBS_GRID_EDIT_SETTINGS )->GetItemLabelText(), wxS( "Edit Job Settings..." ) );
        EXPECT_EQ( menu.IsEnabled( JOBS_GRID_EDIT_DESCRIPTION ), c.single );
        EXPECT_EQ( menu.IsEnabled( JOBS_GRID_EDIT_SETTINGS ), c.single );
        EXPECT_EQ( menu.IsEnabled( GRIDTRICKS_ID_DELETE ), c.any );
        // Copy and Select do not depend on selected rows and stay enabled in all three cases.
        EXPECT_TRUE( menu.IsEnabled( GRIDTRICKS_ID_COPY ) );
        EXPECT_TRUE( menu.IsEnabled( GRIDTRICKS_ID_SELECT ) );
        EXPECT_EQ( menu.FindItem( GRIDTRICKS_ID_DELETE )->GetHelp(), wxS( "Delete selected jobs" ) );
    }

    // With one row: its description opens for editing, its settings go to its module.
    grid()->ClearSelection();
    grid()->SelectRow( 2 );
    m_panel->GetGridTricks()->RunPopupCommand( JOBS_GRID_EDIT_DESCRIPTION );
    EXPECT_EQ( grid()->GetGridCursorRow(), 2 );
    EXPECT_EQ( grid()->GetGridCursorCol(), 2 );
    EXPECT_TRUE( grid()->IsCellEditControlEnabled() );
    // Closes the editor without taking over its text, so that the settings command starts from a
    // grid that is not in the middle of an edit.
    grid()->CancelPendingChanges();

    m_panel->GetGridTricks()->RunPopupCommand( JOBS_GRID_EDIT_SETTINGS );
    ASSERT_EQ( m_jobs.m_sch.m_configured.size(), 1u );
    EXPECT_EQ( m_jobs.m_sch.m_configured[0], job( 2 ).m_job.get() );
    EXPECT_TRUE( m_jobsetPtr->GetDirty() );
}


TEST_F( GuiJobsetWindow, DoubleClickOnAnyColumnOpensTheSettings )
{
    openWindow();

    for( int col : { 0, 1, 2 } )
    {
        SCOPED_TRACE( col );
        // Emptied in each round, so the count of one below belongs to this column alone.
        m_jobs.m_pcb.m_configured.clear();

        // The event is built by hand for row 0 and given straight to the grid's handlers, so the
        // test needs no mouse position.
        wxGridEvent event( grid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid(), 0, col );
        grid()->GetEventHandler()->ProcessEvent( event );
        EXPECT_TRUE( m_jobs.m_pcb.m_configured.empty() ); // after the click has returned
        runQueued();

        ASSERT_EQ( m_jobs.m_pcb.m_configured.size(), 1u );
        EXPECT_EQ( m_jobs.m_pcb.m_configured[0], job( 0 ).m_job.get() );
    }

    // A type without a settings dialog changes nothing.
    m_jobs.m_pcb.m_acceptConfig = false;
    m_jobsetPtr->SetDirty( false );
    // Called directly, without the queue that a double click goes through, so that its return
    // value can be checked as well.
    EXPECT_FALSE( m_panel->EditJobSettings( 0 ) );
    EXPECT_FALSE( m_jobsetPtr->GetDirty() );
}


TEST_F( GuiJobsetWindow, GenerateAllNeedsADestination )
{
    // This is the fixture's only destination, and it is taken out before the window is built.
    m_jobsetPtr->RemoveDestination( &m_jobsetPtr->GetDestinations()[0] );
    openWindow();

    DIALOG_DRIVER driver;
    press( PANEL_ACCESS::GenerateAll( m_panel ) );
    runQueued();

    EXPECT_EQ( driver.m_messages, std::vector<wxString>{ wxS( "No destinations defined" ) } );
    EXPECT_TRUE( m_jobs.m_pcb.m_ran.empty() );
}


TEST_F( GuiJobsetWindow, GenerateAllRunsTheJobSetAsItIsInMemory )
{
    // The folder is declared before the environment change that uses it, so it is destroyed after
    // it. TMPDIR makes the run place its work folder in here.
    TEMP_DIR   work;
    SCOPED_ENV tmp( wxS( "TMPDIR" ), work.Path() );
    wxString   cwd = wxGetCwd();

    JOBSET_DESTINATION& dest = m_jobsetPtr->GetDestinations()[0];
    dest.m_handler->SetOutputPath( work.File( wxS( "out" ) ) );
    // Starts with a result from an earlier run, so that its disappearance directly after the press
    // can be seen.
    dest.m_lastRunResult = false;
    openWindow();

    // Unsaved: the job set was never written, and this job exists only here.
    static_cast<JOB_SPECIAL_EXECUTE*>( job( 1 ).m_job.get() )->m_command = wxS( "true" );
    m_jobsetPtr->AddNewJob( wxS( "pcb_test" ), nullptr );
    // Leaves the project folder on purpose: only then does the check near the end prove that the
    // run itself changes into it.
    ASSERT_TRUE( wxSetWorkingDirectory( work.Path() ) );

    press( PANEL_ACCESS::GenerateAll( m_panel ) );

    // The rows are cleared at once; the run waits for the click to return.
    EXPECT_FALSE( dest.m_lastRunResult.has_value() );
    EXPECT_TRUE( m_jobs.m_pcb.m_ran.empty() );
    runQueued();

    // The two board jobs are the fixture's first one and the one added above at index 3; the
    // schematic job and the command do not come to this module.
    ASSERT_EQ( m_jobs.m_pcb.m_ran.size(), 2u );
    EXPECT_EQ( m_jobs.m_pcb.m_ran[1], job( 3 ).m_job.get() );
    EXPECT_FALSE( wxFileExists( m_jobsetFile ) );
    EXPECT_EQ( dest.m_lastRunResult, std::optional<bool>( true ) );
    // Both sides go through DirName and GetFullPath, so a trailing separator on just one of them
    // makes no difference.
    EXPECT_EQ( wxFileName::DirName( wxGetCwd() ).GetFullPath(), wxFileName::DirName( m_dir.File( wxS( "prj" ) ) ).GetFullPath() );

    wxSetWorkingDirectory( cwd );
}


// The tree pane is given only a path, so unlike in the test before, the job set must be on disk
// before the call.
TEST_F( GuiJobsetWindow, RunJobsFromTheProjectTreeOpensTheWindowAndGenerates )
{
    TEMP_DIR   work;
    SCOPED_ENV tmp( wxS( "TMPDIR" ), work.Path() );
    wxString   cwd = wxGetCwd();

    m_jobsetPtr->GetJobs().erase( m_jobsetPtr->GetJobs().begin() + 1 ); // no command to run
    m_jobsetPtr->GetDestinations()[0].m_handler->SetOutputPath( work.File( wxS( "out" ) ) );
    ASSERT_TRUE( m_jobsetPtr->SaveToFile( wxEmptyString, true ) );

    m_frame->GetProjectTreePane()->RunJobs( m_jobsetFile );
    ASSERT_EQ( m_frame->GetJobsetFrames().size(), 1u );
    // The window was opened by the frame and not by openWindow, so the test has to note it in the
    // fixture itself.
    m_windowRef = m_frame->GetJobsetFrames()[0];
    runQueued();

    EXPECT_EQ( m_jobs.m_pcb.m_ran.size(), 1u );
    EXPECT_EQ( m_jobs.m_sch.m_ran.size(), 1u );
    wxSetWorkingDirectory( cwd );
}


// The first pass cancels the options dialog and the second accepts it. One destination existed
// before, so two at the end means that only the accepted one stayed.
TEST_F( GuiJobsetWindow, AddedDestinationIsKeptOnlyWhenItsOptionsAreAccepted )
{
    openWindow();

    for( int answer : { wxID_CANCEL, wxID_OK } )
    {
        SCOPED_TRACE( answer );
        DIALOG_DRIVER         driver;
        std::vector<wxString> offered;
        // Starts as true so that the check for false also proves that the callback met a chooser.
        bool                  filterShown = true;

        driver.m_answer = [&]( wxDialog* aDialog ) -> int
        {
            if( auto* list = dynamic_cast<EDA_LIST_DIALOG*>( aDialog ) )
            {
                filterShown = list->GetFilter()->IsShown();
                // The function from choose() is called on the spot, for its selecting and
                // recording; its result is not needed because the chooser is always accepted.
                choose( wxS( "Archive" ), &offered )( aDialog );
                return wxID_OK;
            }

            // What is not the chooser is the options dialog, and it gets the answer of this pass.
            return answer;
        };

        press( PANEL_ACCESS::AddDestination( m_panel ) );

        EXPECT_FALSE( filterShown );
        EXPECT_EQ( offered, ( std::vector<wxString>{ "Archive", "Folder" } ) );
        EXPECT_EQ( driver.m_titles.front(), wxS( "Add New Destination" ) );
    }

    ASSERT_EQ( m_jobsetPtr->GetDestinations().size(), 2u );
    EXPECT_EQ( m_jobsetPtr->GetDestinations()[1].m_type, JOBSET_DESTINATION_T::ARCHIVE );
    ASSERT_EQ( m_panel->GetDestinationRows().size(), 2u );
    // A row is tied to its destination by id, and rows and destinations are expected in the same
    // order.
    EXPECT_EQ( m_panel->GetDestinationRows()[1]->GetDestinationId(), m_jobsetPtr->GetDestinations()[1].m_id );
    EXPECT_EQ( m_window->GetTitle(), wxS( "*fab.orvil_jobset" ) );
}


// Gives the grid a width of 400 and then 500. The description column has to take the whole
// difference of 100 and fill what the other two leave: if those were 30 and 50 wide, it would get
// 420 at the second size.
TEST_F( GuiJobsetWindow, WideningWidensOnlyTheDescription )
{
    openWindow();

    int fixed[] = { grid()->GetColSize( 0 ), grid()->GetColSize( 1 ) };
    int widths[2] = {};

    for( int i : { 0, 1 } )
    {
        grid()->SetSize( wxSize( 400 + 100 * i, 200 ) );
        // The size event is sent by hand so that the panel's handler has run before the column
        // width is read, without waiting for the event loop.
        wxSizeEvent event( grid()->GetSize(), grid()->GetId() );
        event.SetEventObject( grid() );
        grid()->ProcessWindowEvent( event );
        widths[i] = grid()->GetColSize( 2 );
    }

    EXPECT_EQ( widths[1], widths[0] + 100 );
    EXPECT_EQ( widths[1], 500 - fixed[0] - fixed[1] );
    EXPECT_EQ( grid()->GetColSize( 0 ), fixed[0] );
    EXPECT_EQ( grid()->GetColSize( 1 ), fixed[1] );
    // The number column is sized by measuring a sample text, so the expected width follows the
    // font in use.
    EXPECT_EQ( fixed[0], m_panel->GetTextExtent( wxS( "99m" ) ).x );
}


// Copy and command jobs are configured by dialogs of the manager itself, so the driver meets them
// directly and no editor module is involved.
TEST_F( GuiJobsetWindow, TheManagersOwnJobsUseTheirOwnDialogs )
{
    openWindow();

    // Copy files: an empty source is refused, so the new job is dropped again.
    {
        DIALOG_DRIVER driver;
        driver.m_answer = [&]( wxDialog* aDialog ) -> int
        {
            // Tested first because the refusal opens a message box on top of the settings dialog,
            // and a message box needs a plain OK in place of the data transfer below.
            if( dynamic_cast<wxMessageDialogBase*>( aDialog ) )
                return wxID_OK;

            if( dynamic_cast<EDA_LIST_DIALOG*>( aDialog ) )
                return choose( wxS( "Copy Files" ) )( aDialog );

            // The new job has no source yet, so this ends in Cancel and the panel takes the job
            // out again, without leaving the set marked as changed.
            aDialog->TransferDataToWindow();
            return aDialog->Validate() && aDialog->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
        };

        press( PANEL_ACCESS::AddJob( m_panel ) );

        EXPECT_EQ( driver.m_titles, ( std::vector<wxString>{ "Add New Job", "Copy Files Job Settings" } ) );
        EXPECT_EQ( driver.m_messages.size(), 1u ); // the refusal of the empty source
        EXPECT_EQ( m_jobsetPtr->GetJobs().size(), 3u );
        EXPECT_FALSE( m_jobsetPtr->GetDirty() );
    }

    // Execute command: accepted as it is.
    DIALOG_DRIVER driver;
    driver.m_answer = choose( wxS( "Execute Command" ) );
    press( PANEL_ACCESS::AddJob( m_panel ) );

    EXPECT_EQ( driver.m_titles, ( std::vector<wxString>{ "Add New Job", "Execute Command Job Settings" } ) );
    ASSERT_EQ( m_jobsetPtr->GetJobs().size(), 4u );
    EXPECT_EQ( job( 3 ).m_type, wxS( "special_execute" ) );
    EXPECT_EQ( grid()->GetNumberRows(), 4 );
    EXPECT_TRUE( m_jobs.m_pcb.m_created.empty() ); // no editor is needed for these
}
