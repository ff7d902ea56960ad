/*
 * Checks how a frame restores, tracks and saves its window placement, its pane layout, its recent
 * files and the open state of its document. The fixture owns one STATE_TEST_FRAME at a time, whose
 * config() points to the fixture's settings. Tests fill those settings and load them into the
 * frame, or set the frame's members and save them back. Expected geometry comes from the attached
 * display, since the frame asks wxDisplay for the real areas. Shared preferences are saved before
 * a test and restored after it, because they outlive the frame.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/display.h>

#include <common_settings.h>
#include <file_history.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoway.h>
#include <trace_helpers.h>

#include "../widgets/widget_test_utils.h"
#include "placement_helpers.h"
#include "assert_recorder.h"
#include "state_test_frame.h"
#include "test_env.h"

namespace
{
class GuiFrameWindowState : public ::testing::Test, protected FRAME_TEST_BASE
{
protected:
    void SetUp() override
    {
        m_common = Pgm().GetCommonSettings();
        m_savedCommon = { m_common->m_FileHistoryLength, m_common->m_Session.remember_document_state };
        m_frame = new STATE_TEST_FRAME( &m_qoway );
        m_frame->m_config = &m_settings;
    }

    // Deletes the frame current at that time, which may be one from makeFrame, and then puts back
    // the history length and the session option.
    void TearDown() override
    {
        delete m_frame;
        m_common->m_FileHistoryLength = m_savedCommon.first;
        m_common->m_Session.remember_document_state = m_savedCommon.second;
    }

    // Replaces the fixture's frame by one of another type with fresh counters and flags. The old
    // frame is deleted first, so a pointer to it must not be used after this call; m_settings
    // carries over.
    STATE_TEST_FRAME* makeFrame( FRAME_T aType )
    {
        delete m_frame;
        m_frame = new STATE_TEST_FRAME( &m_qoway, aType );
        m_frame->m_config = &m_settings;
        return m_frame;
    }

    /// The client area of the frame's display.
    wxRect clientArea() const
    {
        // GetFromWindow gives wxNOT_FOUND for a window that lies on no display; display 0 stands
        // in then, as that value is no valid index.
        int index = wxDisplay::GetFromWindow( m_frame );
        return wxDisplay( index == wxNOT_FOUND ? 0u : static_cast<unsigned>( index ) ).GetClientArea();
    }

    QOWAY                    m_qoway;
    STATE_TEST_SETTINGS      m_settings;
    COMMON_SETTINGS*         m_common = nullptr;
    std::pair<int, bool>     m_savedCommon;
    STATE_TEST_FRAME*        m_frame = nullptr;
};


TEST_F( GuiFrameWindowState, LoadWindowStateOnTheAttachedDisplay )
{
    // Cases are built relative to these two rectangles, so that they hold whatever the size of the
    // display and the place of its panels.
    const wxRect area = wxDisplay( 0u ).GetClientArea();
    const wxRect geometry = wxDisplay( 0u ).GetGeometry();

    struct CASE
    {
        const char*      name;
        FRAME_T          type;
        WINDOW_PLACEMENT saved;
        bool             maximizeIfDefaultSize;
        bool             centred;
        wxSize           size;
        int              maximizeCalls;
    };

    // A saved display index beyond the count has no client area to check against, so the size is
    // cut to the whole geometry: a width of geometry.width + 100 becomes geometry.width and the
    // window is centred. A top edge at area.y - 1 also loses its position but keeps its size. The
    // manager's width of 405 is one pixel under its minimum of 406, so the default of 850 x 540
    // replaces the saved size while the position stays.
    const CASE cases[] = {
        { "kept", FRAME_AGENT, MakePlacement( area.x + 10, area.y + 20, 600, 450 ), false, false, wxSize( 600, 450 ), 0 },
        { "display beyond the displays", FRAME_AGENT,
          MakePlacement( area.x + 10, area.y + 20, geometry.width + 100, 450, wxDisplay::GetCount() + 1 ), false, true,
          wxSize( geometry.width, 450 ), 0 },
        { "top edge above the client area", FRAME_AGENT, MakePlacement( area.x + 10, area.y - 1, 600, 450 ), false, true,
          wxSize( 600, 450 ), 0 },
        { "larger than the client area", FRAME_AGENT,
          MakePlacement( area.x, area.y, area.width + 50, area.height + 50 ), false, false, area.GetSize(), 0 },
        { "manager too small", FRAME_PROJECT_MANAGER, MakePlacement( area.x + 10, area.y + 20, 405, 354 ), false, false,
          wxSize( 850, 540 ), 0 },
        { "manager too small, maximised for it", FRAME_PROJECT_MANAGER, MakePlacement( area.x + 10, area.y + 20, 405, 354 ),
          true, false, wxSize( 850, 540 ), 1 },
        { "saved maximised", FRAME_AGENT, MakePlacement( area.x + 10, area.y + 20, 600, 450, 0, true ), false, false,
          wxSize( 600, 450 ), 1 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new frame for each case starts m_maximizeCalls at 0, so that the expected calls are
        // those of this load alone.
        STATE_TEST_FRAME* frame = makeFrame( c.type );
        frame->m_maximizeIfDefaultSize = c.maximizeIfDefaultSize;
        LOG_RECORDER log( { traceDisplayLocation } );

        frame->LoadWindowState( c.saved );

        // The frame first gets the restored size, even when it is maximised after.
        EXPECT_EQ( frame->GetSize(), c.size );
        EXPECT_EQ( frame->m_windowSize, c.size );
        EXPECT_EQ( frame->m_maximizeCalls, c.maximizeCalls );
        EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Maximizing window" ) ), c.maximizeCalls ) << log.Describe();
        // The restored geometry is also remembered as the one to return to from the maximised
        // state.
        EXPECT_EQ( frame->m_restoreSize, c.size );
        EXPECT_EQ( frame->m_restorePos, frame->m_windowPos );
        // The number comes from where the frame now is, not from the saved index, which may name a
        // display that is gone.
        EXPECT_EQ( frame->m_displayNumber, wxDisplay::GetFromWindow( frame ) );

        if( c.centred )
        {
            // The remembered position stays the default one even though centring has moved the
            // frame, so the real place has to be read from GetRect.
            EXPECT_EQ( frame->m_windowPos, wxDefaultPosition );
            EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Centering window" ) ), 1 ) << log.Describe();

            wxRect  rect = frame->GetRect();
            wxPoint centre( rect.x + rect.width / 2, rect.y + rect.height / 2 );
            wxRect  display = clientArea();
            // Halving whole numbers drops the remainder, as 1041 / 2 gives 520, so the centres may
            // differ by a pixel or two.
            EXPECT_NEAR( centre.x, display.x + display.width / 2, 2 );
            EXPECT_NEAR( centre.y, display.y + display.height / 2, 2 );
        }
        else
        {
            EXPECT_EQ( frame->GetPosition(), wxPoint( c.saved.x, c.saved.y ) );
            EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Centering window" ) ), 0 ) << log.Describe();
        }
    }
}


// Loads the settings twice into the same frame: first with a pane state and a history length of 0,
// then without the pane state and with room for both files.
TEST_F( GuiFrameWindowState, LoadSettingsTakesTheWindowBlockAndTheRecentFiles )
{
    m_settings.m_Window.placement = MakePlacement( 20, 30, 700, 500 );
    m_settings.m_Window.perspective = wxS( "layout2|" );
    m_settings.m_Window.paneState = std::make_unique<nlohmann::json>( nlohmann::json{ { "pane", 1 } } );
    m_settings.m_Window.recentFolder = wxS( "/work/boards" );
    m_settings.m_System.files = { wxS( "/p/a.orvil_pro" ), wxS( "/p/b.orvil_pro" ) };

    // A history size of 0 still gives a list of one entry.
    m_common->m_FileHistoryLength = 0;

    // The input preferences are taken up too.
    const int savedDrag = m_common->m_DragLeft;
    // The fixture does not save this preference, so the test does it itself.
    m_common->m_DragLeft = 2;

    m_frame->LoadSettings( &m_settings );

    // Restored ahead of the checks, so that a failing ASSERT cannot leave it changed. The frame
    // still reports 2 afterwards, which shows that it took the value over during the load.
    m_common->m_DragLeft = savedDrag;
    EXPECT_EQ( m_frame->GetDragAction(), 2 );

    EXPECT_EQ( m_frame->GetSize(), wxSize( 700, 500 ) );
    EXPECT_EQ( m_frame->m_savedPerspective, wxS( "layout2|" ) );
    // The next line dereferences the pointer, so the test has to stop here if it is null.
    ASSERT_TRUE( m_frame->m_auiLayoutState );
    EXPECT_EQ( *m_frame->m_auiLayoutState, ( nlohmann::json{ { "pane", 1 } } ) );
    EXPECT_EQ( m_frame->m_lastFolder, wxS( "/work/boards" ) );

    FILE_HISTORY* history = m_frame->GetFileHistory();
    ASSERT_NE( history, nullptr );
    EXPECT_EQ( history->GetMaxFiles(), 1 );
    ASSERT_EQ( history->GetCount(), 1u );
    // The settings list the most recent file first, so with room for one entry a.orvil_pro stays
    // and b.orvil_pro is dropped.
    EXPECT_EQ( history->GetHistoryFile( 0 ), wxS( "/p/a.orvil_pro" ) );
    EXPECT_EQ( history->GetBaseId(), 6001 );

    // Loading again without a pane state drops the earlier copy.
    m_settings.m_Window.paneState.reset();
    m_common->m_FileHistoryLength = 5;
    m_frame->LoadSettings( &m_settings );
    EXPECT_FALSE( m_frame->m_auiLayoutState );
    // With a length of 5 both files of the unchanged settings fit.
    EXPECT_EQ( m_frame->GetFileHistory()->GetCount(), 2u );
}


// Which geometry is written depends on the state of the frame: the current one when normal, the
// restore geometry when maximised, and nothing at all when iconised.
TEST_F( GuiFrameWindowState, SaveWindowSettingsByFrameState )
{
    m_frame->SetSize( 40, 50, 640, 480 );
    // The restore geometry differs from the current one in all four numbers, so the saved block
    // shows which of the two was used.
    m_frame->m_restorePos = wxPoint( 11, 12 );
    m_frame->m_restoreSize = wxSize( 701, 502 );
    m_frame->m_lastFolder = wxS( "/work/last" );

    struct CASE
    {
        const char* name;
        bool        iconized;
        bool        maximized;
        bool        written;
        wxPoint     pos;
        wxSize      size;
    };

    const CASE cases[] = {
        { "normal", false, false, true, wxPoint( 40, 50 ), wxSize( 640, 480 ) },
        { "maximised", false, true, true, wxPoint( 11, 12 ), wxSize( 701, 502 ) },
        { "iconised", true, false, false, wxPoint(), wxSize() },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The block starts with recognisable old values, so an untouched field can be told from a
        // written one.
        WINDOW_SETTINGS window;
        window.placement = MakePlacement( 1, 2, 3, 4, 7 );
        window.paneState = std::make_unique<nlohmann::json>( 5 );
        window.perspective = wxS( "old" );
        // These flags feed the overridden IsIconized and IsMaximized; the real window does not
        // change state, so its geometry stays at (40, 50) with 640 x 480.
        m_frame->m_iconized = c.iconized;
        m_frame->m_maximized = c.maximized;

        m_frame->SaveWindowSettings( &window );

        if( !c.written )
        {
            EXPECT_EQ( window.placement.x, 1 );
            EXPECT_EQ( window.placement.width, 3 );
            EXPECT_EQ( window.placement.display, 7u );
            EXPECT_EQ( window.perspective, wxS( "old" ) );
            EXPECT_TRUE( window.paneState );
            // Nothing was written, so the position and size of this case are placeholders and must
            // not be compared.
            continue;
        }

        EXPECT_EQ( wxPoint( window.placement.x, window.placement.y ), c.pos );
        EXPECT_EQ( wxSize( window.placement.width, window.placement.height ), c.size );
        EXPECT_EQ( window.placement.maximized, c.maximized );
        EXPECT_EQ( static_cast<int>( window.placement.display ), wxDisplay::GetFromWindow( m_frame ) );
        // Saving also brings the frame's own record of its geometry up to date, not just the
        // settings block.
        EXPECT_EQ( m_frame->m_windowPos, c.pos );
        EXPECT_EQ( m_frame->m_windowSize, c.size );
        EXPECT_EQ( window.perspective, m_frame->GetAuiManager().SavePerspective() );
        // The old pane state is dropped on saving, while the perspective string is written anew
        // from the AUI manager.
        EXPECT_FALSE( window.paneState );
        EXPECT_EQ( window.recentFolder, wxS( "/work/last" ) );
    }
}


// A maximised frame is saved with its restore geometry plus the maximised flag, so a new frame
// first takes 800 x 600 and is then maximised once.
TEST_F( GuiFrameWindowState, SaveAndLoadRoundTripOfAMaximisedFrame )
{
    m_frame->m_restorePos = wxPoint( 30, 40 );
    m_frame->m_restoreSize = wxSize( 800, 600 );
    m_frame->m_maximized = true;
    m_frame->SaveWindowSettings( &m_settings.m_Window );

    // The saving frame is deleted here; the placement survives in m_settings, which belongs to the
    // fixture.
    STATE_TEST_FRAME* restored = makeFrame( FRAME_AGENT );
    restored->LoadWindowState( m_settings.m_Window.placement );

    // The position is left unchecked: with a panel taller than 40 pixels at the top, (30, 40)
    // would lie above the client area and the frame would be centred instead.
    EXPECT_EQ( restored->GetSize(), wxSize( 800, 600 ) );
    EXPECT_EQ( restored->m_restoreSize, wxSize( 800, 600 ) );
    EXPECT_EQ( restored->m_maximizeCalls, 1 );
}


TEST_F( GuiFrameWindowState, SaveSettingsWithoutConfigSavesNothing )
{
    m_frame->m_config = nullptr;
    m_settings.m_Window.placement = MakePlacement( 1, 2, 3, 4 );
    m_frame->m_document = wxS( "/p/board.ext" );

    // Collects the assertion that SaveSettings raises when config() is null, so that the test can
    // check its function and condition.
    ASSERT_RECORDER recorder;
    m_frame->SaveSettings( &m_settings );

    EXPECT_TRUE( recorder.Has( wxS( "SaveSettings" ), wxS( "config()" ) ) ) << recorder.Describe();
    // Had the window block been written, these marker values would have given way to the geometry
    // of the frame.
    EXPECT_EQ( m_settings.m_Window.placement.x, 1 );
    EXPECT_EQ( m_settings.m_Window.placement.width, 3 );
}


// Saves the same frame with four different documents and checks two separate records: the file
// state in the project's local settings and the list of recent files. The first depends on the
// session option, the second does not.
TEST_F( GuiFrameWindowState, SaveSettingsRecordsTheDocument )
{
    TEMP_DIR dir;
    PROJECT  project;
    project.SetProjectFullName( dir.File( wxS( "demo.orvil_pro" ) ) );
    project.SetLocalSettings( new PROJECT_LOCAL_SETTINGS( &project, wxS( "demo" ) ) );
    m_frame->SetPrjOverride( &project );

    // Room for 9 entries keeps the four documents and the one added at the end, so the final count
    // is not cut short.
    m_common->m_FileHistoryLength = 9;
    m_frame->LoadSettings( &m_settings );

    struct CASE
    {
        const char* name;
        bool        remember;
        bool        closing;
        bool        sessionEnding;
        const char* document;  ///< below the project folder
        bool        stateSaved;
        bool        open;
    };

    // A state is marked open when the frame closes because the session ends. Closing by the user,
    // or saving without closing, records the state with open set to false. With the option off no
    // state is written.
    const CASE cases[] = {
        { "still open at session end", true, true, true, "sheets/top.ext", true, true },
        { "closed by the user", true, true, false, "top.ext", true, false },
        { "not closing", true, false, false, "other.ext", true, false },
        { "state not remembered", false, false, false, "forgotten.ext", false, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_common->m_Session.remember_document_state = c.remember;
        m_frame->m_closing = c.closing;
        m_frame->m_sessionEnding = c.sessionEnding;
        m_frame->m_document = dir.File( wxString::FromUTF8( c.document ) );

        m_frame->SaveSettings( &m_settings );

        // The frame holds the full path, but the state is looked up by the path below the project
        // folder, such as sheets/top.ext.
        const PROJECT_LOCAL_SETTINGS::FILE_STATE* state =
                project.GetLocalSettings().GetFileState( wxString::FromUTF8( c.document ) );
        // Each case has a document name of its own, so a state left by an earlier case cannot be
        // found in its place.
        ASSERT_EQ( state != nullptr, c.stateSaved );

        if( state )
        {
            EXPECT_EQ( state->open, c.open );
        }

        // The document heads the recent files, in the frame and in the settings.
        ASSERT_FALSE( m_settings.m_System.files.empty() );
        // This holds for forgotten.ext too: turning off the document state does not keep a file
        // out of the recent files.
        EXPECT_EQ( m_settings.m_System.files.front(), m_frame->m_document );
        EXPECT_EQ( m_frame->GetFileHistory()->GetHistoryFile( 0 ), m_frame->m_document );
    }

    // Without a document the list is saved as it is.
    m_common->m_Session.remember_document_state = true;
    m_frame->m_document.clear();
    m_frame->GetFileHistory()->AddFileToHistory( wxS( "/elsewhere/x.ext" ) );
    m_frame->SaveSettings( &m_settings );
    EXPECT_EQ( m_settings.m_System.files.front(), wxS( "/elsewhere/x.ext" ) );
    // The four documents of the cases plus x.ext make 5 entries.
    EXPECT_EQ( m_settings.m_System.files.size(), 5u );
}


TEST_F( GuiFrameWindowState, MaximiseRemembersThePlacementBefore )
{
    m_frame->SetSize( 60, 70, 620, 410 );
    LOG_RECORDER log( { traceDisplayLocation } );

    // The event is made by hand and handled before ProcessEvent returns, so the handler runs
    // without a window manager and while the frame still has its size from before.
    wxMaximizeEvent event( m_frame->GetId() );
    event.SetEventObject( m_frame );
    m_frame->GetEventHandler()->ProcessEvent( event );

    EXPECT_EQ( m_frame->m_restorePos, wxPoint( 60, 70 ) );
    EXPECT_EQ( m_frame->m_restoreSize, wxSize( 620, 410 ) );
    // The handler must skip the event, so that other handlers get to see it too.
    EXPECT_TRUE( event.GetSkipped() );
    EXPECT_EQ( log.Count( wxLOG_Trace, wxS( "Maximizing window - Saving position (60, 70) with size (620, 410)" ) ), 1 )
            << log.Describe();
}


TEST_F( GuiFrameWindowState, EnsureWindowIsOnScreen )
{
    wxRect area = clientArea();
    // Starts off two edges and too large on both axes. With a client area of 1920 x 1040 at (0,
    // 40) the frame begins at (-50, 10) with 2420 x 1540 and must end up exactly on the area.
    m_frame->SetSize( area.x - 50, area.y - 30, area.width + 500, area.height + 500 );

    m_frame->ensureWindowIsOnScreen();

    EXPECT_EQ( m_frame->GetPosition(), area.GetTopLeft() );
    EXPECT_EQ( m_frame->GetSize(), area.GetSize() );
}
} // namespace
