/*
 * Tests opening and closing projects in the manager frame: locks, windows that refuse to close,
 * guarded saves, notebook pages, window size and history trimming. A test writes a project and
 * what lies beside it, calls the frame, then reads the active project, the files on disk and the
 * questions and errors kept in m_asked and m_errors. The switchboard's journal shows whether
 * editors were asked to close. A refused opening has to leave the former project active and
 * locked. Common settings are shared by the whole program, so tests that change them put the old
 * values back at the end.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <lockfile.h>
#include <panel_notebook_base.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>

#include <project/project_lock.h>

#include <history/history_log.h>

#include "../history/history_fixture.h"
#include "../lock_json.h"
#include "assert_recorder.h"
#include "open_fixture.h"

namespace
{
// Fetched anew on each call, because OpenProject and CloseProject change which project is active.
PROJECT& activeProject()
{
    return Pgm().GetSettingsManager().Prj();
}


class GuiProjectOpen : public GuiOpenFixture
{
};
} // namespace


TEST_F( GuiProjectOpen, OwnStaleLockIsTakenSilentlyOnlyWhenNoOtherInstanceRuns )
{
    struct CASE
    {
        bool otherInstance;
        bool expectLoaded;
    };

    for( CASE c : { CASE{ false, true }, CASE{ true, false } } )
    {
        SCOPED_TRACE( c.otherInstance ? "another instance runs" : "no other instance" );
        // Both passes share one fixture, so questions from the first must not count in the second.
        m_asked.clear();
        m_otherInstance = c.otherInstance;

        wxString file = project( c.otherInstance ? wxS( "busy/amp.orvil_pro" ) : wxS( "stale/amp.orvil_pro" ) );
        wxString lockPath = ProjectLockFileName( wxFileName( file ) ).GetFullPath();
        // The lock names this user and this host, so it looks like one left behind by an earlier
        // run of the same user.
        std::string ownLock = LockJson( wxGetUserId(), wxGetHostName() );
        ASSERT_TRUE( WriteTextFile( lockPath, ownLock ) );

        // With another instance running the user is asked, and m_override is still false, so the
        // answer is no and the project is not loaded. Without one, the lock is taken over and no
        // question comes.
        EXPECT_EQ( m_frame->OpenProject( wxFileName( file ) ), c.expectLoaded );
        EXPECT_EQ( m_asked.empty(), !c.otherInstance );

        if( c.expectLoaded )
        {
            // The project holds a fresh lock of its own; nothing was marked as overridden.
            EXPECT_EQ( m_frame->GetProjectFileName(), file );
            EXPECT_FALSE( activeProject().GetLockOverride() );
            EXPECT_FALSE( activeProject().IsReadOnly() );
            ASSERT_NE( activeProject().GetProjectLock(), nullptr );
            EXPECT_TRUE( activeProject().GetProjectLock()->IsValid() );
            // The next pass has to start without an open project.
            ASSERT_TRUE( m_frame->CloseProject( true ) );
        }
        else
        {
            // A refused opening must leave the lock exactly as it was, since it may belong to the
            // other instance.
            EXPECT_EQ( ReadTextFile( lockPath ), ownLock );
        }
    }
}


TEST_F( GuiProjectOpen, RefusedForeignLockKeepsTheOldProjectAndItsEditorsUnasked )
{
    wxString first = project( wxS( "first/first.orvil_pro" ) );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( first ) ) );
    // Only requests made by the second opening are to be counted.
    m_switchboard.m_journal.clear();

    wxString second = project( wxS( "second/second.orvil_pro" ) );
    // Another user and host make the lock foreign, so the question comes although m_otherInstance
    // is false.
    ASSERT_TRUE( WriteTextFile( ProjectLockFileName( wxFileName( second ) ).GetFullPath(),
                                LockJson( wxS( "someone" ), wxS( "elsewhere" ) ) ) );

    EXPECT_FALSE( m_frame->OpenProject( wxFileName( second ) ) );

    // The lock is settled before the editors are asked to close. One question answered with no
    // ends the opening, and no editor is disturbed for a project that will not load.
    EXPECT_EQ( m_asked.size(), 1u );
    EXPECT_TRUE( m_switchboard.m_journal.empty() ) << m_switchboard.m_journal.front();
    EXPECT_EQ( m_frame->GetProjectFileName(), first );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    // The old project keeps its lock, so it was not closed and opened again on the way.
    EXPECT_TRUE( ProjectLockFileName( wxFileName( first ) ).FileExists() );
}


TEST_F( GuiProjectOpen, BadInputLeavesTheOpenProjectAlone )
{
    wxString open = project( wxS( "open/open.orvil_pro" ) );

    struct CASE
    {
        const char* name;
        std::string lock;     // written beside the new project; empty: none
        bool        missing;  // the new project file does not exist
        bool        veto;     // an open editor refuses to close
        bool        expectAsked;
    };

    // Both lock cases lead to a question, which m_override answers with no. The first two cases
    // fail without one, because they have no lock beside the new project.
    const CASE cases[] = {
        { "missing project file", "", true, false, false },
        { "editor veto", "", false, true, false },
        { "corrupt lock", "{ not json", false, false, true },
        { "lock is a folder", "<folder>", false, false, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( open ) ) );
        m_asked.clear();
        m_switchboard.m_journal.clear();
        // Set only after the old project is open, so that the refusal meets just the LoadProject
        // below.
        m_switchboard.m_closeAnswer = !c.veto;

        // The index is the distance from the start of the table, which works because c is a
        // reference into it. The folders become case0 to case3, so no pass finds a lock left by
        // another.
        wxString target = m_dir.File( wxString::Format( wxS( "case%d/new.orvil_pro" ), int( &c - cases ) ) );

        // project() wants a path relative to the test folder, so the folder and the separator
        // after it are cut off the full path.
        if( !c.missing )
            project( target.Mid( m_dir.Path().length() + 1 ) );

        wxString lockPath = ProjectLockFileName( wxFileName( target ) ).GetFullPath();

        if( c.lock == "<folder>" )
        {
            // A folder at the lock's path exists but cannot be read as a lock file. This also
            // makes the parent folders.
            ASSERT_TRUE( wxFileName::Mkdir( lockPath, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        }
        else if( !c.lock.empty() )
        {
            ASSERT_TRUE( WriteTextFile( lockPath, c.lock ) );
        }

        {
            wxLogNull quiet; // a corrupt lock is reported through the log
            EXPECT_FALSE( m_frame->LoadProject( wxFileName( target ) ) );
        }

        EXPECT_EQ( m_asked.size(), c.expectAsked ? 1u : 0u );
        EXPECT_EQ( m_frame->GetProjectFileName(), open );
        EXPECT_TRUE( m_frame->IsProjectActive() );
        EXPECT_TRUE( ProjectLockFileName( wxFileName( open ) ).FileExists() );
        // Only the veto case gets as far as asking the editors. A missing project file and a
        // declined lock question end the loading earlier.
        EXPECT_EQ( m_switchboard.m_journal.size(), c.veto ? 1u : 0u );

        // A lock that cannot be parsed must not be overwritten when the user declines.
        if( c.lock == "{ not json" )
        {
            EXPECT_EQ( ReadTextFile( lockPath ), c.lock );
        }

        // The next pass opens a project again, and a refusal left in place could stop it.
        m_switchboard.m_closeAnswer = true;
    }

    // A veto also stops a plain close, and the user is told.
    m_errors.clear();
    m_switchboard.m_closeAnswer = false;
    EXPECT_FALSE( m_frame->CloseProject( true ) );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    ASSERT_EQ( m_errors.size(), 1u );
    EXPECT_TRUE( m_errors[0].Contains( wxS( "did not close" ) ) ) << m_errors[0];
}


namespace
{
/// A module window that hides itself when asked to close (as the agent window does), or that
/// refuses in view (as an editor whose user keeps unsaved changes).
class CLOSE_VETO_WINDOW : public wxFrame
{
public:
    CLOSE_VETO_WINDOW( const wxString& aTitle, bool aHides ) : wxFrame( nullptr, wxID_ANY, aTitle )
    {
        Bind( wxEVT_CLOSE_WINDOW,
              [this, aHides]( wxCloseEvent& aEvent )
              {
                  // Close( true ) sends an event that cannot be vetoed. This handler does not pass
                  // events on, so it has to destroy the window itself, as the default handling
                  // would have done.
                  if( !aEvent.CanVeto() )
                  {
                      Destroy();
                      return;
                  }

                  if( aHides )
                      Hide();

                  // Both kinds of window veto, so the veto alone does not tell them apart; only
                  // whether the window is still shown does.
                  aEvent.Veto();
              } );
        Show();
    }
};
} // namespace


TEST_F( GuiProjectOpen, AWindowThatHidesOnCloseLetsProjectsCloseAndOpenOneInViewStopsWithAMessage )
{
    // The registered windows are now really asked to close, instead of m_closeAnswer deciding.
    m_switchboard.m_realClose = true;

    wxString first = project( wxS( "first/first.orvil_pro" ) );
    wxString second = project( wxS( "second/second.orvil_pro" ) );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( first ) ) );

    CLOSE_VETO_WINDOW* agent = new CLOSE_VETO_WINDOW( wxS( "Agent" ), true );
    m_switchboard.RegisterPlayer( FRAME_AGENT, agent );

    // Opening, closing and opening again all go on; the agent window stays, hidden.
    EXPECT_TRUE( m_frame->OpenProject( wxFileName( second ) ) );
    EXPECT_EQ( m_frame->GetProjectFileName(), second );
    EXPECT_FALSE( agent->IsShown() );
    // False looks up the player without creating one, so this shows that the hidden window is
    // still registered.
    EXPECT_EQ( m_switchboard.Player( FRAME_AGENT, false ), agent );

    // Shown again, so that closing the project meets a visible window just as the opening did.
    agent->Show();
    EXPECT_TRUE( m_frame->CloseProject( true ) );
    EXPECT_FALSE( m_frame->IsProjectActive() );
    EXPECT_TRUE( m_frame->OpenProject( wxFileName( first ) ) );
    EXPECT_TRUE( m_errors.empty() ) << m_errors.front();

    // An editor that stays in view keeps the project open, and its title is in the message.
    CLOSE_VETO_WINDOW* editor = new CLOSE_VETO_WINDOW( wxS( "Schematic Editor" ), false );
    m_switchboard.RegisterPlayer( FRAME_SCH, editor );

    EXPECT_FALSE( m_frame->OpenProject( wxFileName( second ) ) );
    // The refusal comes before the switch, so the first project is still the open one.
    EXPECT_EQ( m_frame->GetProjectFileName(), first );
    ASSERT_EQ( m_errors.size(), 1u );
    EXPECT_TRUE( m_errors[0].Contains( wxS( "'Schematic Editor' did not close" ) ) ) << m_errors[0];

    // The qualified name calls the base class directly, past the override and its journal. Closing
    // by force removes both windows, which would veto anything less.
    EXPECT_TRUE( m_switchboard.QOWAY::CloseAllPlayers( true ) );
    m_switchboard.m_realClose = false;
}


TEST_F( GuiProjectOpen, CloseWritesTheProjectOnlyWithoutWriteGuards )
{
    enum GUARD
    {
        NONE,
        FILE_COMMON,
        FILE_OWN,
        LOCAL_COMMON,
        LOCAL_OWN
    };

    for( GUARD guard : { NONE, FILE_COMMON, FILE_OWN, LOCAL_COMMON, LOCAL_OWN } )
    {
        SCOPED_TRACE( guard );
        // Each guard gets a folder of its own, g0 to g4, so a file written in one pass cannot
        // satisfy the check of another.
        wxString file = project( wxString::Format( wxS( "g%d/amp.orvil_pro" ), int( guard ) ) );
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );

        PROJECT_FILE&           pf = activeProject().GetProjectFile();
        PROJECT_LOCAL_SETTINGS& local = activeProject().GetLocalSettings();

        // Changes that only a save writes.
        pf.SetContainer( true );
        local.m_OpenJobSets.push_back( wxS( "fab.orvil_jobset" ) );

        // The project file and the local settings each have two independent flags, and either one
        // alone has to stop the write.
        switch( guard )
        {
        case NONE: break;
        case FILE_COMMON: pf.SetWriteGuarded( true ); break;
        case FILE_OWN: pf.SetSaveHeld( true ); break;
        case LOCAL_COMMON: local.SetWriteGuarded( true ); break;
        case LOCAL_OWN: local.SetSaveHeld( true ); break;
        }

        // pf and local belong to the project that is closed here, so everything below reads the
        // files instead.
        ASSERT_TRUE( m_frame->CloseProject( true ) );

        // A guard covers only its own file. With FILE_OWN the project file lacks the container
        // flag, but the local settings still receive fab.orvil_jobset.
        bool fileGuarded = guard == FILE_COMMON || guard == FILE_OWN;
        bool localGuarded = guard == LOCAL_COMMON || guard == LOCAL_OWN;
        std::string localText = ReadTextFile( wxFileName( file ).GetPathWithSep() + wxS( "amp.orvil_prl" ) );

        EXPECT_EQ( ReadTextFile( file ).find( "\"container\": true" ) != std::string::npos, !fileGuarded );
        EXPECT_EQ( localText.find( "fab.orvil_jobset" ) != std::string::npos, !localGuarded );
    }
}


TEST_F( GuiProjectOpen, CloseDropsProjectPagesAndHidesTheTabStrip )
{
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( project( wxS( "amp.orvil_pro" ) ) ) ) );

    wxAuiNotebook* notebook = m_frame->GetEditorsNotebook();
    auto           addPage = [&]( const wxString& aName, bool aTied )
    {
        auto* page = new PANEL_NOTEBOOK_BASE( notebook );
        page->SetProjectTied( aTied );
        notebook->AddPage( page, aName );
    };

    // Tied pages stand on both sides of the kept one, so the removal has to cope with page indexes
    // that shift as pages go.
    addPage( wxS( "tied 1" ), true );
    addPage( wxS( "kept" ), false );
    addPage( wxS( "tied 2" ), true );
    // The pages were added straight to the notebook, so the frame has to be told to bring the tab
    // strip up to date.
    m_frame->UpdateNotebookTabs();
    EXPECT_NE( notebook->GetTabCtrlHeight(), 0 );

    ASSERT_TRUE( m_frame->CloseProject( true ) );

    ASSERT_EQ( notebook->GetPageCount(), 1u );
    EXPECT_EQ( notebook->GetPageText( 0 ), wxS( "kept" ) );
    // One page is left, yet the strip is hidden; with three pages it had a height.
    EXPECT_EQ( notebook->GetTabCtrlHeight(), 0 );
}


TEST_F( GuiProjectOpen, LoadRestoresTheWindowKeptForTheProjectFile )
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    bool             remember = common->m_ReopenFilesOnLaunch;

    for( bool on : { true, false } )
    {
        SCOPED_TRACE( on ? "remembering open files" : "not remembering" );
        common->m_ReopenFilesOnLaunch = on;

        wxString file = project( on ? wxS( "on/amp.orvil_pro" ) : wxS( "off/amp.orvil_pro" ) );
        wxString local = wxFileName( file ).GetPath() + wxS( "/amp.orvil_prl" );
        // Written before the opening, because the window entry is read while the project loads.
        // Its name is that of the project file itself.
        ASSERT_TRUE( WriteTextFile( local, "{\"files\": [{\"name\": \"amp.orvil_pro\", \"open\": true, "
                                           "\"window\": {\"x\": 40, \"y\": 30, \"width\": 433, "
                                           "\"height\": 377}}]}" ) );
        // Starts from a size other than the stored one, so 433 by 377 afterwards can only come
        // from the entry.
        m_frame->SetSize( 50, 50, 320, 600 );

        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );
        // With remembering switched off the stored entry is still in the file but must have no
        // effect.
        EXPECT_EQ( m_frame->GetSize() == wxSize( 433, 377 ), on ) << m_frame->GetSize().x;
        ASSERT_TRUE( m_frame->CloseProject( true ) );
    }

    // Later tests in the same program would otherwise run with remembering switched off.
    common->m_ReopenFilesOnLaunch = remember;
}


TEST_F( GuiProjectOpen, CloseTrimsTheHistoryToItsSizeLimit )
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    long long        limit = common->m_BackupSizeLimit;

    // A limit of 0 leaves the history whole, while 1 is so small that the history is cut down to a
    // single entry.
    for( unsigned newLimit : { 0u, 1u } )
    {
        SCOPED_TRACE( newLimit );
        // Made inside the loop, so each pass has a history of its own that no earlier trimming has
        // touched.
        HISTORY_PROJECT folder;
        // Adds an entry, so that there is something to lose when the limit applies.
        folder.AddCommit( "Earlier work", NowSeconds() );
        common->m_BackupSizeLimit = newLimit;

        ASSERT_TRUE( m_frame->OpenProject( wxFileName( folder.Path() + wxS( "/demo.orvil_pro" ) ) ) );
        ASSERT_TRUE( m_frame->CloseProject( true ) );

        // Read only after the project is closed, since closing is what applies the limit.
        size_t kept = ReadHistoryLog( folder.Path() ).size();

        if( newLimit == 0 )
        {
            EXPECT_GT( kept, 1u );
        }
        else
        {
            EXPECT_EQ( kept, 1u );
        }
    }

    common->m_BackupSizeLimit = limit;
}
