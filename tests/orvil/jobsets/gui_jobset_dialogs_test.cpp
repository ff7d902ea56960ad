/*
 * Checks the run log dialog, the destination options dialog and the progress reporter against one
 * job set of three jobs. The fixture builds that set and a folder destination; tests then fill in
 * results or run the jobs, open a dialog on the destination and compare what it shows or stores.
 * The derived dialog classes reach protected controls and send events by hand, as no modal loop
 * runs. File and folder choosers are answered by hooks instead of a user.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <job.h>
#include <jobset.h>
#include <reporter.h>
#include <std_bitmap_button.h>

#include <dialogs/dialog_destination.h>
#include <dialogs/dialog_jobset_run_log.h>
#include <jobsets/jobs_runner.h>

#include "assert_recorder.h"
#include "modal_capture.h"
#include "test_env.h"

namespace
{
class TEST_RUN_LOG : public DIALOG_JOBSET_RUN_LOG
{
public:
    using DIALOG_JOBSET_RUN_LOG::DIALOG_JOBSET_RUN_LOG;

    wxListCtrl*   List() const { return m_jobList; }
    wxTextCtrl*   Output() const { return m_outputText; }
    wxStaticText* Label() const { return m_destinationLabel; }

    // GetItem fills in only what the mask asks for, so the row and the image mask must be set
    // first. A result of -1 means the row has no icon.
    int Image( long aRow ) const
    {
        wxListItem item;
        item.SetId( aRow );
        item.SetMask( wxLIST_MASK_IMAGE );
        m_jobList->GetItem( item );
        return item.GetImage();
    }

    // Only sends the event and leaves the list's visible selection alone. This also allows a row
    // that does not exist, to test the handler's range check.
    void Select( long aRow )
    {
        wxListEvent event( wxEVT_LIST_ITEM_SELECTED, m_jobList->GetId() );
        event.SetEventObject( m_jobList );
        event.m_itemIndex = aRow;
        m_jobList->GetEventHandler()->ProcessEvent( event );
    }

    // The column widths are adjusted in an update event, which normally comes from an idle event
    // loop. None runs here, so tests call this after each resize.
    void UpdateUI()
    {
        wxUpdateUIEvent event( GetId() );
        event.SetEventObject( this );
        GetEventHandler()->ProcessEvent( event );
    }
};


class TEST_DESTINATION_DIALOG : public DIALOG_DESTINATION
{
public:
    using DIALOG_DESTINATION::DIALOG_DESTINATION;

    wxTextCtrl*     Description() const { return m_textDescription; }
    wxTextCtrl*     OutputPath() const { return m_textOutputPath; }
    wxCheckListBox* Jobs() const { return m_listJobs; }
    wxChoice*       Format() const { return m_choiceFormat; }

    void Press( int aId )
    {
        wxCommandEvent event( wxEVT_BUTTON, aId );
        event.SetEventObject( FindWindow( aId ) );
        FindWindow( aId )->GetEventHandler()->ProcessEvent( event );
    }

    // Press needs a known id, but the browse button's id is taken from the control itself.
    void PressBrowse()
    {
        wxCommandEvent event( wxEVT_BUTTON, m_buttonBrowse->GetId() );
        event.SetEventObject( m_buttonBrowse );
        m_buttonBrowse->GetEventHandler()->ProcessEvent( event );
    }
};


/// Records what the file chooser offers, then cancels it.
class CHOOSER_HOOK : public wxModalDialogHook
{
public:
    // Hooks see each modal dialog of the process while registered, so the object must unregister
    // before it goes away.
    CHOOSER_HOOK() { Register(); }
    ~CHOOSER_HOOK() override { Unregister(); }

    int Enter( wxDialog* aDialog ) override
    {
        // Other kinds of dialog are cancelled too, but leave both strings empty. A filled m_file
        // therefore proves that a file chooser came up and not a folder chooser.
        if( auto* chooser = dynamic_cast<wxFileDialog*>( aDialog ) )
        {
            m_wildcard = chooser->GetWildcard();
            m_file = chooser->GetFilename();
        }

        // Any result but wxID_NONE keeps the dialog from being shown and becomes the return value
        // of its ShowModal.
        return wxID_CANCEL;
    }

    void Exit( wxDialog* ) override {}

    wxString m_wildcard;
    wxString m_file;
};


class GuiJobsetDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test types are registered before AddNewJob looks them up by name. The
        // "special_execute" type is not added here and must already be known.
        JOB_REGISTRY::Add( "pcb_test", { wxS( "Board job" ), false, FACE_PCB, [] { return new JOB( "pcb_test" ); } } );
        JOB_REGISTRY::Add( "sch_test", { wxS( "Schematic job" ), false, FACE_SCH, [] { return new JOB( "sch_test" ); } } );

        for( const char* type : { "pcb_test", "special_execute", "sch_test" } )
            m_jobset.AddNewJob( wxString( type ), nullptr );

        // The middle job is left without a description, so the dialogs show "Execute Command" for
        // it.
        m_jobset.GetJobs()[0].SetDescription( wxS( "Gerbers" ) );
        m_jobset.GetJobs()[2].SetDescription( wxS( "Schematic PDF" ) );
        m_dest = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::FOLDER );
        m_dest->m_handler->SetOutputPath( wxS( "out" ) );
        m_dest->SetDescription( wxS( "Fab files" ) );
    }

    wxString id( int aIndex ) { return m_jobset.GetJobs()[aIndex].m_id; }

    template <typename DIALOG>
    std::unique_ptr<DIALOG, void ( * )( DIALOG* )> make()
    {
        // Reads m_dest at the time of the call, so a test can point it at another destination
        // before making the next dialog. The template argument picks which of the dialogs is
        // built.
        return { new DIALOG( nullptr, &m_jobset, m_dest ), []( DIALOG* d ) { d->Destroy(); } };
    }

    JOBSET              m_jobset{ wxS( "/nowhere/fab.orvil_jobset" ) };
    JOBSET_DESTINATION* m_dest = nullptr;
};
} // namespace


TEST_F( GuiJobsetDialogs, RunLogRowsFollowThePresentJobsAndStoredResults )
{
    // The last run saw the first two jobs; the third came later.
    m_dest->m_jobResults[id( 0 )] = true;
    m_dest->m_jobResults[id( 1 )] = false;
    // The reporter is given the run's working directory and cuts it from messages: "plotted
    // /tmp/w/top.gbr" is shown as "plotted top.gbr", with a line break added.
    auto collector = std::make_shared<JOBSET_OUTPUT_REPORTER>( wxS( "/tmp/w/" ), nullptr );
    collector->Report( wxS( "plotted /tmp/w/top.gbr" ), RPT_SEVERITY_WARNING );
    m_dest->m_jobReporters[id( 0 )] = collector;
    // A reporter that received nothing gives an empty text. The third job has no reporter at all,
    // and that gives "No output messages".
    m_dest->m_jobReporters[id( 1 )] = std::make_shared<JOBSET_OUTPUT_REPORTER>( wxS( "/tmp/w/" ), nullptr );

    auto dialog = make<TEST_RUN_LOG>();

    EXPECT_EQ( dialog->GetTitle(), wxS( "Jobset Run Log" ) );
    EXPECT_EQ( dialog->Label()->GetLabel(), wxS( "Destination: Fab files" ) );
    ASSERT_EQ( dialog->List()->GetItemCount(), 3 );

    // Image 1 marks a successful job, 0 a failed one and -1 a job without a stored result. The
    // source column is empty for the execute job, which belongs to neither editor.
    const struct
    {
        int         image;
        const char* number;
        const char* description;
        const char* source;
        const char* messages;
    } rows[] = {
        { 1, "1", "Gerbers", "PCB", "plotted top.gbr\n" },
        { 0, "2", "Execute Command", "", "" },
        { -1, "3", "Schematic PDF", "SCH", "No output messages" },
    };

    for( long row = 0; row < 3; ++row )
    {
        SCOPED_TRACE( row );
        EXPECT_EQ( dialog->Image( row ), rows[row].image );
        EXPECT_EQ( dialog->List()->GetItemText( row, 1 ), rows[row].number );
        EXPECT_EQ( dialog->List()->GetItemText( row, 2 ), rows[row].description );
        EXPECT_EQ( dialog->List()->GetItemText( row, 3 ), rows[row].source );

        dialog->Select( row );
        EXPECT_EQ( dialog->Output()->GetValue(), rows[row].messages );
    }

    // Only the included jobs are rows.
    m_dest->m_onlyJobs = { id( 2 ) };
    // The rows are built with the dialog, so a changed include list needs a new one.
    auto only = make<TEST_RUN_LOG>();
    ASSERT_EQ( only->List()->GetItemCount(), 1 );
    EXPECT_EQ( only->List()->GetItemText( 0, 2 ), wxS( "Schematic PDF" ) );
    only->Select( 1 ); // past the end: nothing changes
    EXPECT_EQ( only->Output()->GetValue(), wxEmptyString );
}


TEST_F( GuiJobsetDialogs, RunLogOfARunWithItsOwnReporterHasNoMessages )
{
    WX_STRING_REPORTER report;
    m_jobset.GetJobs().erase( m_jobset.GetJobs().begin() ); // no modules here
    // The first erase moves the others down, so index 1 is now the schematic job. Only the execute
    // job stays, at index 0.
    m_jobset.GetJobs().erase( m_jobset.GetJobs().begin() + 1 );
    static_cast<JOB_SPECIAL_EXECUTE*>( m_jobset.GetJobs()[0].m_job.get() )->m_command = wxS( "echo hi" );

    TEMP_DIR   dir;
    SCOPED_ENV tmp( wxS( "TMPDIR" ), dir.Path() );
    m_dest->m_handler->SetOutputPath( dir.File( wxS( "out" ) ) );

    // With a reporter passed in, the job's output goes there and no messages are kept for the log.
    // The result is still stored, so the row below has its success icon.
    JOBS_RUNNER own( nullptr, &m_jobset, nullptr, &report, nullptr );
    ASSERT_TRUE( own.RunJobsForDestination( m_dest, false ) );

    auto dialog = make<TEST_RUN_LOG>();
    ASSERT_EQ( dialog->List()->GetItemCount(), 1 );
    EXPECT_EQ( dialog->Image( 0 ), 1 );
    dialog->Select( 0 );
    EXPECT_EQ( dialog->Output()->GetValue(), wxS( "No output messages" ) );
    // The line breaks on both sides make sure that "hi" stands as a line of its own, as the
    // command's output and not as part of the echoed command.
    EXPECT_TRUE( report.GetMessages().Contains( wxS( "\nhi\n" ) ) );
}


TEST_F( GuiJobsetDialogs, ProgressShowsTheRunningJobAndItsLatestMessage )
{
    static_cast<JOB_SPECIAL_EXECUTE*>( m_jobset.GetJobs()[1].m_job.get() )->m_command = wxS( "echo first; echo last" );
    // Only the second job of the set is run, yet the title below calls it job 1: the count follows
    // the jobs that run, not their place in the set.
    m_dest->m_onlyJobs = { id( 1 ) };

    TEMP_DIR   dir;
    SCOPED_ENV tmp( wxS( "TMPDIR" ), dir.Path() );
    m_dest->m_handler->SetOutputPath( dir.File( wxS( "out" ) ) );

    JOBS_PROGRESS_REPORTER progress( nullptr, wxS( "Running Jobs" ), 1000, 0, true );
    JOBS_RUNNER            runner( nullptr, &m_jobset, nullptr, &NULL_REPORTER::GetInstance(), &progress );
    ASSERT_TRUE( runner.RunJobsForDestination( m_dest, false ) );

    EXPECT_EQ( progress.m_jobTitle, wxS( "Running job 1: Execute Command" ) );
    // The message is the title plus the latest output line; "last" has taken the place of "first"
    // instead of being added to it.
    EXPECT_EQ( progress.GetMessage(), wxS( "Running job 1: Execute Command\nlast" ) );

    // A new phase starts its progress from zero.
    progress.AdvancePhase();
    EXPECT_EQ( progress.CurrentProgress(), 0 );
}


TEST_F( GuiJobsetDialogs, RunLogWidensOnlyTheDescription )
{
    auto dialog = make<TEST_RUN_LOG>();
    dialog->SetSize( wxSize( 1100, 500 ) );
    // Settles the columns at this size, so the widths read next are a fair starting point.
    dialog->UpdateUI();

    // Columns 0, 1 and 3, which must keep their widths. Note that fixed[2] stands for column 3.
    int fixed[] = { dialog->List()->GetColumnWidth( 0 ), dialog->List()->GetColumnWidth( 1 ),
                    dialog->List()->GetColumnWidth( 3 ) };
    int before = dialog->List()->GetColumnWidth( 2 );

    dialog->SetSize( wxSize( 1100, 700 ) ); // height only
    dialog->UpdateUI();
    EXPECT_EQ( dialog->List()->GetColumnWidth( 2 ), before );

    // The dialog grows by 1300 - 1100 = 200, of which the description column is expected to take
    // 100. The other three must not move.
    dialog->SetSize( wxSize( 1300, 700 ) );
    dialog->UpdateUI();

    EXPECT_EQ( dialog->List()->GetColumnWidth( 2 ), before + 100 );
    EXPECT_EQ( dialog->List()->GetColumnWidth( 0 ), fixed[0] );
    EXPECT_EQ( dialog->List()->GetColumnWidth( 1 ), fixed[1] );
    EXPECT_EQ( dialog->List()->GetColumnWidth( 3 ), fixed[2] );
    EXPECT_EQ( fixed[0], 26 );
}


TEST_F( GuiJobsetDialogs, DestinationDialogShowsTheDestination )
{
    // Listed against the job order on purpose: the ticks depend on the ids alone.
    m_dest->m_onlyJobs = { id( 2 ), id( 0 ) };
    auto dialog = make<TEST_DESTINATION_DIALOG>();
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    EXPECT_EQ( dialog->GetTitle(), wxS( "Folder Destination" ) );
    EXPECT_FALSE( dialog->Format()->IsShown() );
    EXPECT_EQ( dialog->Description()->GetValue(), wxS( "Fab files" ) );
    EXPECT_EQ( dialog->OutputPath()->GetValue(), wxS( "out" ) );
    ASSERT_EQ( dialog->Jobs()->GetCount(), 3u );
    // A label is the job's place in the set plus its description, or the type's title when it has
    // none.
    EXPECT_EQ( dialog->Jobs()->GetString( 0 ), wxS( "1.  Gerbers" ) );
    EXPECT_EQ( dialog->Jobs()->GetString( 1 ), wxS( "2.  Execute Command" ) );
    EXPECT_TRUE( dialog->Jobs()->IsChecked( 0 ) );
    EXPECT_FALSE( dialog->Jobs()->IsChecked( 1 ) );
    EXPECT_TRUE( dialog->Jobs()->IsChecked( 2 ) );

    // Every job ticked for an empty include list, or one naming only jobs that are gone.
    for( std::vector<wxString> only : { std::vector<wxString>{}, std::vector<wxString>{ wxS( "gone" ) } } )
    {
        // A list that matches no present job is treated like an empty one, which stands for every
        // job. Otherwise the dialog would open with nothing ticked, a state it refuses to accept.
        m_dest->m_onlyJobs = only;
        auto all = make<TEST_DESTINATION_DIALOG>();
        ASSERT_TRUE( all->TransferDataToWindow() );

        for( unsigned int i = 0; i < 3; ++i )
            EXPECT_TRUE( all->Jobs()->IsChecked( i ) );
    }

    JOBSET_DESTINATION* zip = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::ARCHIVE );
    // The dialogs made from here on edit the archive destination.
    m_dest = zip;
    auto archive = make<TEST_DESTINATION_DIALOG>();
    ASSERT_TRUE( archive->TransferDataToWindow() );
    EXPECT_EQ( archive->GetTitle(), wxS( "Archive Destination" ) );
    EXPECT_TRUE( archive->Format()->IsShown() );
    // The format choice matters only to archives and is hidden for the folder above. Its single
    // entry comes up selected.
    ASSERT_EQ( archive->Format()->GetCount(), 1u );
    EXPECT_EQ( archive->Format()->GetString( 0 ), wxS( "Zip" ) );
    EXPECT_EQ( archive->Format()->GetSelection(), 0 );
}


TEST_F( GuiJobsetDialogs, DestinationDialogStoresOnlyAcceptedInput )
{
    // For a refused case storedPath and storedJobs are not looked at, since the loop moves on
    // after checking that nothing changed.
    struct CASE
    {
        const char*           name;
        const char*           path;
        std::vector<int>      ticked;
        const char*           error; ///< the refusal shown, or null when OK is accepted
        const char*           storedPath;
        std::vector<int>      storedJobs;
    };

    // The path is trimmed, so three blanks count as empty while " \tout/fab \n" is stored as
    // "out/fab". Ticking all three jobs stores an empty list, which means every job, and the ticks
    // { 2, 0 } are stored in job order as { 0, 2 }.
    const CASE cases[] = {
        { "blank path", "   ", { 0, 1, 2 }, "Output path cannot be empty", nullptr, {} },
        { "nothing ticked", "out", {}, "Select at least one job to include", nullptr, {} },
        { "every job ticked", " \tout/fab \n", { 0, 1, 2 }, nullptr, "out/fab", {} },
        { "some ticked", "x", { 2, 0 }, nullptr, "x", { 0, 2 } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Starting values that differ from what the cases enter, so that a refused OK writing any
        // one of them would be noticed.
        m_dest->m_onlyJobs = { id( 1 ) };
        m_dest->m_handler->SetOutputPath( wxS( "before" ) );
        m_dest->SetDescription( wxS( "old" ) );

        auto dialog = make<TEST_DESTINATION_DIALOG>();
        ASSERT_TRUE( dialog->TransferDataToWindow() );
        dialog->Description()->SetValue( wxS( "  New name " ) );
        dialog->OutputPath()->SetValue( wxString( c.path ) );

        // Each box is set either way, because the dialog opens with only the second job ticked.
        for( unsigned int i = 0; i < 3; ++i )
            dialog->Jobs()->Check( i, std::find( c.ticked.begin(), c.ticked.end(), (int) i ) != c.ticked.end() );

        MODAL_CAPTURE capture;
        dialog->Press( wxID_OK );

        if( c.error )
        {
            ASSERT_EQ( capture.Messages().size(), 1u );
            EXPECT_EQ( capture.Messages()[0].message, wxString( c.error ) );
            // The new description was valid in these cases, but it must not be stored while
            // another field is refused.
            EXPECT_EQ( m_dest->m_onlyJobs, std::vector<wxString>{ id( 1 ) } );
            EXPECT_EQ( m_dest->m_handler->GetOutputPath(), wxS( "before" ) );
            EXPECT_EQ( m_dest->GetDescription(), wxS( "old" ) );
            continue;
        }

        EXPECT_TRUE( capture.Messages().empty() );
        std::vector<wxString> jobs;

        for( int row : c.storedJobs )
            jobs.push_back( id( row ) );

        EXPECT_EQ( m_dest->m_onlyJobs, jobs );
        EXPECT_EQ( m_dest->m_handler->GetOutputPath(), wxString( c.storedPath ) );
        // Unlike the path, the description keeps its outer blanks.
        EXPECT_EQ( m_dest->GetDescription(), wxS( "  New name " ) );
    }

    // A job set without jobs stores an empty include list.
    m_jobset.GetJobs().clear();
    m_dest->m_onlyJobs = { wxS( "gone" ) };
    auto empty = make<TEST_DESTINATION_DIALOG>();
    ASSERT_TRUE( empty->TransferDataToWindow() );
    EXPECT_EQ( empty->Jobs()->GetCount(), 0u );
    // With no jobs there is nothing to tick, so the demand for at least one job must not block the
    // dialog. The stale "gone" id is dropped as well.
    EXPECT_TRUE( empty->TransferDataFromWindow() );
    EXPECT_TRUE( m_dest->m_onlyJobs.empty() );
}


TEST_F( GuiJobsetDialogs, DestinationDialogCancelChangesNothing )
{
    m_dest->m_onlyJobs = { id( 1 ) };
    auto dialog = make<TEST_DESTINATION_DIALOG>();
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    dialog->Description()->SetValue( wxS( "edited" ) );
    dialog->OutputPath()->SetValue( wxS( "elsewhere" ) );
    dialog->Jobs()->Check( 0 );

    {
        MODAL_CAPTURE capture; // the folder chooser is cancelled
        dialog->PressBrowse();
        EXPECT_EQ( dialog->OutputPath()->GetValue(), wxS( "elsewhere" ) );
    }

    // Description, path and ticks all differ from the stored values by now, so a write of any of
    // them on cancel would show.
    dialog->Press( wxID_CANCEL );

    EXPECT_EQ( m_dest->m_onlyJobs, std::vector<wxString>{ id( 1 ) } );
    EXPECT_EQ( m_dest->m_handler->GetOutputPath(), wxS( "out" ) );
    EXPECT_EQ( m_dest->GetDescription(), wxS( "Fab files" ) );
}


TEST_F( GuiJobsetDialogs, ArchiveNamesGetTheArchiveExtension )
{
    // ".zip" is added only to a name that has no extension: "fab.tar" stays as it is. The dot in
    // the directory "o.d" does not count, so "/tmp/o.d/fab" becomes "/tmp/o.d/fab.zip".
    const std::pair<const char*, const char*> cases[] = {
        { "/tmp/out/fab", "/tmp/out/fab.zip" },
        { "/tmp/out/fab.tar", "/tmp/out/fab.tar" },
        { "/tmp/o.d/fab", "/tmp/o.d/fab.zip" },
    };

    for( const auto& [chosen, expected] : cases )
        EXPECT_EQ( WithArchiveExtension( wxString( chosen ) ), wxString( expected ) ) << chosen;

    m_dest = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::ARCHIVE );
    auto dialog = make<TEST_DESTINATION_DIALOG>();
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    dialog->OutputPath()->SetValue( wxS( "/tmp/out/fab" ) );
    // Made before the press, since the chooser opens and is cancelled while the press is handled.
    CHOOSER_HOOK hook;
    dialog->PressBrowse();
    EXPECT_EQ( hook.m_wildcard, wxS( "Zip archives (*.zip)|*.zip" ) );
    // The chooser is offered the bare file name, without directory or added extension.
    EXPECT_EQ( hook.m_file, wxS( "fab" ) );
    EXPECT_EQ( dialog->OutputPath()->GetValue(), wxS( "/tmp/out/fab" ) ); // cancelled
}


TEST_F( GuiJobsetDialogs, UnknownDestinationTypeIsReportedAndBrowsesForAnyFile )
{
    m_dest->m_type = static_cast<JOBSET_DESTINATION_T>( 7 );

    // Must exist before the dialog, whose construction raises the assert.
    ASSERT_RECORDER recorder;
    auto            dialog = make<TEST_DESTINATION_DIALOG>();
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "JobsetDestinationTypeInfos.contains( m_destination->m_type )" ) ) )
            << recorder.Describe();

    ASSERT_TRUE( dialog->TransferDataToWindow() );
    CHOOSER_HOOK hook;
    // Even with an unknown type the press has to open a chooser, with the configured "out" as its
    // file name and no filter.
    dialog->PressBrowse();
    EXPECT_EQ( hook.m_file, wxS( "out" ) ); // the file chooser, not the folder one
    EXPECT_EQ( hook.m_wildcard, wxEmptyString );
}
