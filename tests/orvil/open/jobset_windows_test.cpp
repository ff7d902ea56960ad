/*
 * Drives the manager frame's job set windows against real files in a temporary folder. The fixture
 * first opens prj/amp.orvil_pro, so each test starts with an active project whose local settings
 * hold m_OpenJobSets, the list of job sets to reopen. The tests open windows through
 * OpenJobsetFile and compare the frame's window list with that remembered list and with the files
 * on disk. Closing a window rewrites the list, so a test that needs a certain list on disk has to
 * write it after the windows are gone.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>

#include <jobset.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>

#include <jobsets/jobset_frame.h>

#include "modal_capture.h"
#include "open_fixture.h"

namespace
{
// Looks the settings up through the active project on every call. A reference kept across
// CloseProject or OpenProject would still point at the former project's settings.
PROJECT_LOCAL_SETTINGS& localSettings()
{
    return Pgm().GetSettingsManager().Prj().GetLocalSettings();
}


class GuiJobsetWindows : public GuiOpenFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp makes m_frame, so it has to run before the project is opened. A failed
        // assertion in SetUp makes gtest skip the test body.
        GuiOpenFixture::SetUp();
        m_projectFile = project( wxS( "prj/amp.orvil_pro" ) );
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( m_projectFile ) ) );
    }

    // Missing subfolders are made by project(), so "out/fab.orvil_jobset" needs no preparation.
    // The default content, an empty JSON object, opens as a job set without an error.
    wxString jobset( const wxString& aRelative, const std::string& aJson = "{}\n" )
    {
        return project( wxS( "prj/" ) + aRelative, aJson );
    }

    wxString m_projectFile;
};
} // namespace


TEST_F( GuiJobsetWindows, SameFileReusesItsWindow )
{
    wxString file = jobset( wxS( "out/fab.orvil_jobset" ) );

    // The second argument asks for the file to be created, the third for the window to be
    // remembered in m_OpenJobSets. Both calls pass the same file, so the second has to find the
    // first window or the list would grow to two.
    m_frame->OpenJobsetFile( wxFileName( file ), false, true );
    m_frame->OpenJobsetFile( wxFileName( file ), false, true );

    ASSERT_EQ( m_frame->GetJobsetFrames().size(), 1u );
    EXPECT_EQ( m_frame->GetJobsetFrames()[0]->GetJobsetFileName(), file );
    EXPECT_TRUE( m_frame->GetJobsetFrames()[0]->IsShown() );
    // The remembered path is relative to the project folder prj, while the frame itself keeps the
    // full path.
    EXPECT_EQ( localSettings().m_OpenJobSets, std::vector<wxString>{ wxS( "out/fab.orvil_jobset" ) } );
}


TEST_F( GuiJobsetWindows, CreatingWritesOneDestinationAtOnce )
{
    // Only the path is built here. Using jobset() would write the file, and creation would then
    // meet an existing one, as in the second half of this test.
    wxString file = m_dir.File( wxS( "prj/new.orvil_jobset" ) );

    m_frame->OpenJobsetFile( wxFileName( file ), true, false );

    ASSERT_EQ( m_frame->GetJobsetFrames().size(), 1u );
    // No save is requested between opening and reading, so the file must have been written by
    // OpenJobsetFile itself.
    nlohmann::json written = nlohmann::json::parse( ReadTextFile( file ) );
    ASSERT_EQ( written["destinations"].size(), 1u );
    EXPECT_EQ( written["destinations"][0]["type"], 0 );
    // The output path is the job set's file name without folder and extension:
    // prj/new.orvil_jobset gives "new".
    EXPECT_EQ( written["destinations"][0]["output_path"], "new" );
    EXPECT_TRUE( localSettings().m_OpenJobSets.empty() ); // not remembered

    // An existing file is opened as it is.
    wxString existing = jobset( wxS( "kept.orvil_jobset" ), "{\"destinations\": []}\n" );
    m_frame->OpenJobsetFile( wxFileName( existing ), true, false );
    // The raw text is compared, so even a rewrite with the same meaning but other formatting would
    // show.
    EXPECT_EQ( ReadTextFile( existing ), "{\"destinations\": []}\n" );
    EXPECT_EQ( m_frame->GetJobsetFrames().size(), 2u );
}


TEST_F( GuiJobsetWindows, RememberedPathsAreRelativeAndFollowClosing )
{
    wxString first = jobset( wxS( "a.orvil_jobset" ) );
    wxString second = jobset( wxS( "jobs/b.orvil_jobset" ) );

    m_frame->OpenJobsetFile( wxFileName( first ), false, true );
    m_frame->OpenJobsetFile( wxFileName( second ), false, true );
    // Entries follow the order in which the windows were opened.
    EXPECT_EQ( localSettings().m_OpenJobSets,
               ( std::vector<wxString>{ wxS( "a.orvil_jobset" ), wxS( "jobs/b.orvil_jobset" ) } ) );

    // Saved into the project's local settings file.
    std::string saved = ReadTextFile( m_dir.File( wxS( "prj/amp.orvil_prl" ) ) );
    EXPECT_NE( saved.find( "jobs/b.orvil_jobset" ), std::string::npos );

    // This close may be refused, and true means it was not. The list then holds only what is still
    // open, here jobs/b.orvil_jobset.
    ASSERT_TRUE( m_frame->GetJobsetFrames()[0]->Close( false ) );
    EXPECT_EQ( localSettings().m_OpenJobSets, std::vector<wxString>{ wxS( "jobs/b.orvil_jobset" ) } );

    // A window that is not in the list still rewrites it.
    localSettings().m_OpenJobSets.push_back( wxS( "stale" ) );
    // Null matches no window, so none is removed, but the list is still built anew from the open
    // windows, which drops "stale".
    m_frame->OnJobsetFrameClosed( nullptr );
    EXPECT_EQ( localSettings().m_OpenJobSets, std::vector<wxString>{ wxS( "jobs/b.orvil_jobset" ) } );

    // A moved project reopens its job sets; a missing one is skipped without a message.
    MODAL_CAPTURE modal;
    localSettings().m_OpenJobSets.push_back( wxS( "gone.orvil_jobset" ) );
    localSettings().SaveToFile( m_dir.File( wxS( "prj" ) ) );
    ASSERT_TRUE( m_frame->CloseProject( true ) );
    EXPECT_TRUE( m_frame->GetJobsetFrames().empty() );

    // Closing the windows rewrote the list, so put it back as a previous session left it.
    ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "prj/amp.orvil_prl" ) ),
                                "{\"project\": {\"open_jobsets\": [\"jobs/b.orvil_jobset\", \"gone.orvil_jobset\"]}}" ) );
    // The project is closed before its folder is renamed, so no window or lock refers to the old
    // place. The entry jobs/b.orvil_jobset is relative and now leads to moved/jobs/b.orvil_jobset.
    ASSERT_TRUE( wxRenameFile( m_dir.File( wxS( "prj" ) ), m_dir.File( wxS( "moved" ) ) ) );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( m_dir.File( wxS( "moved/amp.orvil_pro" ) ) ) ) );

    ASSERT_EQ( m_frame->GetJobsetFrames().size(), 1u );
    EXPECT_EQ( m_frame->GetJobsetFrames()[0]->GetJobsetFileName(), m_dir.File( wxS( "moved/jobs/b.orvil_jobset" ) ) );
    EXPECT_TRUE( modal.Messages().empty() );
}


TEST_F( GuiJobsetWindows, UnreadableOrUnwritableJobSetsAreReported )
{
    // A plain file in the place of a folder makes creation below it fail whatever rights the user
    // has.
    ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "prj/blocker" ) ), "a file where a folder should be" ) );

    // The jobset() calls in this table write their files before the loop starts. Only the last
    // case asks for creation, because its failure lies in writing rather than reading.
    const struct
    {
        const char* name;
        wxString    file;
        bool        create;
    } cases[] = {
        { "not JSON", jobset( wxS( "broken.orvil_jobset" ), "{ not json" ), false },
        { "jobs not a list", jobset( wxS( "shape.orvil_jobset" ), "{\"jobs\": 3}" ), false },
        { "a folder", m_dir.File( wxS( "prj" ) ), false },
        { "unwritable folder", m_dir.File( wxS( "prj/blocker/new.orvil_jobset" ) ), true },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new capture in each pass starts empty, so the single message expected below belongs to
        // this case alone.
        MODAL_CAPTURE modal;
        wxLogNull     quiet; // a folder that cannot be made is also reported through the log

        m_frame->OpenJobsetFile( wxFileName( c.file ), c.create, true );

        ASSERT_EQ( modal.Messages().size(), 1u );
        EXPECT_EQ( modal.Messages()[0].message, wxS( "Error opening jobs file" ) );
        EXPECT_EQ( modal.Messages()[0].extendedMessage, wxEmptyString );
        // A failed open must leave no window, although remembering was asked for.
        EXPECT_TRUE( m_frame->GetJobsetFrames().empty() );
    }
}


TEST_F( GuiJobsetWindows, GuardedListAndVetoedClose )
{
    wxString file = jobset( wxS( "a.orvil_jobset" ) );
    localSettings().SetSaveHeld( true );

    m_frame->OpenJobsetFile( wxFileName( file ), false, true );
    EXPECT_TRUE( localSettings().m_OpenJobSets.empty() );

    // True writes the list even while saving is held; the same list stayed empty when the window
    // was opened.
    m_frame->SaveOpenJobsetList( true );
    EXPECT_EQ( localSettings().m_OpenJobSets, std::vector<wxString>{ wxS( "a.orvil_jobset" ) } );
    localSettings().SetSaveHeld( false );

    // A window that refuses to close stops the round; the project still closes.
    JOBSET_FRAME* window = m_frame->GetJobsetFrames()[0];
    // Handlers added with Bind run before those of the class's event table, so this one decides
    // first. Skip() passes the event on to the frame's own close handling.
    window->Bind( wxEVT_CLOSE_WINDOW,
                  []( wxCloseEvent& aEvent )
                  {
                      if( aEvent.CanVeto() )
                          aEvent.Veto();
                      else
                          aEvent.Skip();
                  } );

    EXPECT_FALSE( m_frame->CloseJobsetFrames() );

    // The same refusal keeps the manager open.
    wxCloseEvent close( wxEVT_CLOSE_WINDOW, m_frame->GetId() );
    close.SetCanVeto( true );
    close.SetEventObject( m_frame.get() );
    // The event is sent by hand instead of through Close(), so that its veto can be read
    // afterwards.
    m_frame->ProcessWindowEvent( close );
    EXPECT_TRUE( close.GetVeto() );
    EXPECT_FALSE( m_frame->IsBeingDeleted() );
    EXPECT_EQ( m_frame->GetJobsetFrames().size(), 1u );

    EXPECT_TRUE( m_frame->CloseProject( true ) );
    // The refusing window outlives its project: CloseProject reports success and the frame stays
    // in the list.
    EXPECT_EQ( m_frame->GetJobsetFrames().size(), 1u );

    // A forced close sends an event that cannot be vetoed, so the handler above skips it and the
    // window goes.
    EXPECT_TRUE( window->Close( true ) );
    EXPECT_TRUE( m_frame->GetJobsetFrames().empty() );
}
