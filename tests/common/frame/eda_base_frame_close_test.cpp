/*
 * Tests how the base frame reacts to a close request, along with its size limits, status text,
 * write check and status refresh. A recording subclass logs its overridden hooks as they run, so a
 * test can compare which hooks ran, in what order, and whether m_closing was already set. The
 * table test builds a frame and perhaps a blocking window per case, then hands a prepared event
 * straight to HandleCloseRequest, while a second test enters through Close(). Frames in these two
 * tests may end up in wxPendingDelete, so they live on the heap and must finish with release();
 * the remaining tests never close their frame and keep it on the stack.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <dialog_shim.h>
#include <qoway.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "modal_capture.h"
#include "state_test_frame.h"
#include "test_env.h"

namespace
{
/// Records the steps of the close flow in the order they run.
class CLOSE_TEST_FRAME : public STATE_TEST_FRAME
{
public:
    CLOSE_TEST_FRAME( QOWAY* aQoway, FRAME_T aType ) : STATE_TEST_FRAME( aQoway, aType ) {}

    // Answering from a flag lets a case take the modal path without running a modal loop.
    bool IsModal() const override { return m_modal; }

    void SaveSettings( APP_SETTINGS_BASE* aCfg ) override
    {
        // The step is logged and the base class still runs, so recording does not replace the
        // saving itself.
        m_steps.push_back( "save" );
        STATE_TEST_FRAME::SaveSettings( aCfg );
    }

    using EDA_BASE_FRAME::HandleCloseRequest;

    bool                     m_allow = true;
    bool                     m_modal = false;
    std::vector<std::string> m_steps;

protected:
    bool AllowClose( wxCloseEvent& aEvent ) override
    {
        // The step name carries the state of m_closing. Setting the flag before asking would log
        // "allow-while-closing", which matches no expected list; a refused frame has to stay open
        // to a later request.
        m_steps.push_back( m_closing ? "allow-while-closing" : "allow" );
        return m_allow;
    }

    // The mirror of AllowClose: by now the flag must be set, otherwise the logged name differs
    // from "perform" and the comparison of steps fails.
    void PerformClose() override { m_steps.push_back( m_closing ? "perform" : "perform-before-closing" ); }
};


class GuiFrameClose : public ::testing::Test, protected FRAME_TEST_BASE
{
protected:
    /// Deletes what the close left alive, and takes back a frame queued for destruction.
    void release( wxWindow* aWindow )
    {
        // DeleteObject only unlinks the frame from the list and does nothing if it is not there.
        // Without it, idle processing would later destroy a frame that the next line has already
        // deleted.
        wxPendingDelete.DeleteObject( aWindow );
        delete aWindow;
    }

    // Frames receive the addresses of these two members, so they belong to the fixture and outlive
    // every frame a test creates.
    QOWAY               m_qoway;
    STATE_TEST_SETTINGS m_settings;
};


TEST_F( GuiFrameClose, CloseFlowByCase )
{
    // What stands in the way of closing: nothing, a blocking dialog directly under the frame, the
    // same dialog one level deeper, or a separate top-level window.
    enum BLOCKER { NONE, SHIM, SHIM_UNDER_PANEL, FOTMAP };

    struct CASE
    {
        const char*              name;
        FRAME_T                  type;
        BLOCKER                  blocker;
        bool                     allow;
        bool                     canVeto;
        bool                     modal;
        bool                     alreadyClosing;
        wxEventType              eventType;
        bool                     vetoed;
        bool                     destroyed;
        bool                     sessionEnding;
        // An empty list means the request ended before AllowClose was even asked.
        std::vector<std::string> steps;
    };

    // The full run. It is also compared with the steps of a case further down to tell whether
    // m_closing should be set.
    const std::vector<std::string> accepted = { "allow", "save", "perform" };

    // The rows differ from "accepted" in as little as possible, so each shows what one condition
    // changes. For example, "refused" expects a veto, while the same refusal with canVeto false
    // expects none, yet the frame still stays alive and does not count as closing. A modal frame
    // runs all three steps but is not queued for destruction.
    const CASE cases[] = {
        { "accepted", FRAME_AGENT, NONE, true, true, false, false, wxEVT_CLOSE_WINDOW,
          false, true, false, accepted },
        { "refused", FRAME_AGENT, NONE, false, true, false, false, wxEVT_CLOSE_WINDOW,
          true, false, false, { "allow" } },
        { "refused without veto right", FRAME_AGENT, NONE, false, false, false, false, wxEVT_CLOSE_WINDOW,
          false, false, false, { "allow" } },
        { "modal frame stays", FRAME_AGENT, NONE, true, true, true, false, wxEVT_CLOSE_WINDOW,
          false, false, false, accepted },
        { "second close ignored", FRAME_AGENT, NONE, true, true, false, true, wxEVT_CLOSE_WINDOW,
          false, false, false, {} },
        { "session ending", FRAME_AGENT, NONE, true, false, false, false, wxEVT_END_SESSION,
          false, true, true, accepted },
        { "blocking dialog", FRAME_AGENT, SHIM, true, true, false, false, wxEVT_CLOSE_WINDOW,
          true, false, false, {} },
        { "dialog under a panel does not block", FRAME_AGENT, SHIM_UNDER_PANEL, true, true, false, false,
          wxEVT_CLOSE_WINDOW, false, true, false, accepted },
        { "footprint window blocks a schematic", FRAME_SCH, FOTMAP, true, true, false, false,
          wxEVT_CLOSE_WINDOW, true, false, false, {} },
        { "footprint window leaves others alone", FRAME_AGENT, FOTMAP, true, true, false, false,
          wxEVT_CLOSE_WINDOW, false, true, false, accepted },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        CLOSE_TEST_FRAME* frame = new CLOSE_TEST_FRAME( &m_qoway, c.type );
        // Saving happens only when the frame has settings; without this line the "save" step would
        // be missing from the accepted runs.
        frame->m_config = &m_settings;
        frame->m_allow = c.allow;
        frame->m_modal = c.modal;
        // Presetting the flag imitates a request that arrives while an earlier close is still
        // under way.
        frame->m_closing = c.alreadyClosing;

        wxFrame* fotmap = nullptr;

        if( c.blocker == SHIM )
        {
            ( new DIALOG_SHIM( frame, wxID_ANY, wxS( "busy" ) ) )->SetBlockingClose( true );
        }
        else if( c.blocker == SHIM_UNDER_PANEL )
        {
            // The dialog is now a grandchild of the frame, which shows that only direct children
            // are considered. The dialogs need no clean-up of their own, since windows delete
            // their children.
            wxPanel* panel = new wxPanel( frame );
            ( new DIALOG_SHIM( panel, wxID_ANY, wxS( "busy" ) ) )->SetBlockingClose( true );
        }
        else if( c.blocker == FOTMAP )
        {
            // A plain parentless wxFrame is enough, as it is recognised without being a real
            // footprint window. Having no parent, it is not deleted with the frame and needs its
            // own delete at the end of the loop.
            fotmap = new wxFrame( nullptr, wxID_ANY, wxS( "map" ), wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_FRAME_STYLE, wxS( "FotmapFrame" ) );
        }

        // The event is built by hand because Close() would choose the event type and the veto
        // right itself.
        wxCloseEvent event( c.eventType, frame->GetId() );
        event.SetEventObject( frame );
        event.SetCanVeto( c.canVeto );
        frame->HandleCloseRequest( event );

        EXPECT_EQ( event.GetVeto(), c.vetoed );
        EXPECT_EQ( frame->m_steps, c.steps );
        // The flag ends up set if it was set beforehand or if the run was accepted. In the "modal
        // frame stays" row it is therefore true although the frame is not destroyed.
        EXPECT_EQ( frame->m_closing, c.alreadyClosing || c.steps == accepted );
        EXPECT_EQ( frame->m_sessionEnding, c.sessionEnding );
        // Destruction is deferred: an accepted frame is only queued here and still exists, which
        // is why its members can be read above.
        EXPECT_EQ( wxPendingDelete.Member( frame ), c.destroyed );

        release( frame );
        delete fotmap;
    }
}


TEST_F( GuiFrameClose, CloseRequestReachesTheFlow )
{
    CLOSE_TEST_FRAME* frame = new CLOSE_TEST_FRAME( &m_qoway, FRAME_AGENT );
    frame->m_allow = false;

    // Close() returns false when the event was vetoed. The flag must stay clear, or the second
    // request below would be ignored as a repeated close.
    EXPECT_FALSE( frame->Close() );
    EXPECT_FALSE( frame->m_closing );

    frame->m_allow = true;

    EXPECT_TRUE( frame->Close() );
    EXPECT_TRUE( frame->m_closing );
    EXPECT_TRUE( wxPendingDelete.Member( frame ) );

    // Without settings nothing is saved.
    EXPECT_EQ( frame->m_steps, ( std::vector<std::string>{ "allow", "allow", "perform" } ) );

    release( frame );
}


TEST_F( GuiFrameClose, SizeHintsByFrameType )
{
    // The project manager has its own smaller minimum; the two other types share 500 by 400. A
    // maximum of wxDefaultSize means no upper limit.
    const struct
    {
        FRAME_T type;
        wxSize  minimum;
    } cases[] = {
        { FRAME_PROJECT_MANAGER, wxSize( 406, 354 ) },
        { FRAME_AGENT, wxSize( 500, 400 ) },
        { FRAME_SCH, wxSize( 500, 400 ) },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( static_cast<int>( c.type ) );

        STATE_TEST_FRAME frame( &m_qoway, c.type );
        EXPECT_EQ( frame.GetMinSize(), c.minimum );
        EXPECT_EQ( frame.GetMaxSize(), wxDefaultSize );
        EXPECT_EQ( frame.m_windowSize, frame.GetClientSize() );
    }
}


TEST_F( GuiFrameClose, StatusTextAndSettingsName )
{
    STATE_TEST_FRAME frame( &m_qoway );

    // No status bar: nothing to write into, and no complaint either.
    frame.ShowStatusText( wxS( "ignored" ) );

    frame.CreateStatusBar( 2 );
    // Field 1 is filled first to prove that ShowStatusText writes to field 0 and leaves the others
    // untouched.
    frame.SetStatusText( wxS( "kept" ), 1 );
    frame.ShowStatusText( wxS( "hello" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 0 ), wxS( "hello" ) );
    EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 1 ), wxS( "kept" ) );

    EXPECT_EQ( frame.GetSettingsName(), wxS( "StateFrame" ) );
}


TEST_F( GuiFrameClose, IsWritableTellsTheUserOnlyWhenVerbose )
{
    TEMP_DIR         dir;
    STATE_TEST_FRAME frame( &m_qoway );
    MODAL_CAPTURE    capture;

    // A hidden window cannot carry a dialog.
    frame.Show();

    // A folder that does not exist refuses new files, whoever runs the test.
    wxFileName missing( dir.File( wxS( "missing/new.txt" ) ) );

    // The second argument turns the message off; the result is the same refusal. It defaults to
    // verbose, as the next call shows.
    EXPECT_FALSE( frame.IsWritable( missing, false ) );
    EXPECT_TRUE( capture.Messages().empty() );

    EXPECT_FALSE( frame.IsWritable( missing ) );
    ASSERT_EQ( capture.Messages().size(), 1u );
    EXPECT_EQ( capture.Messages()[0].message,
               wxS( "Insufficient permissions to save file '" ) + missing.GetFullPath() + wxS( "'." ) );
    EXPECT_EQ( capture.Messages()[0].parent, &frame );
    EXPECT_TRUE( capture.Messages()[0].extendedMessage.IsEmpty() );

    // The file does not exist yet, but its folder does, so a new file can be written there. The
    // message count stays at 1 from the refusal before.
    EXPECT_TRUE( frame.IsWritable( wxFileName( dir.File( wxS( "new.txt" ) ) ) ) );
    EXPECT_EQ( capture.Messages().size(), 1u );

    // An invalid name is the caller's fault: asserted, refused, nothing shown.
    ASSERT_RECORDER recorder;
    EXPECT_FALSE( frame.IsWritable( wxFileName() ) );
    EXPECT_EQ( capture.Messages().size(), 1u );
    EXPECT_EQ( recorder.Count(), 1u );
}


TEST_F( GuiFrameClose, ToolEventsRefreshTheStatusFields )
{
    // Counting in an override shows that the event reaches the frame's virtual method, not merely
    // that the tool manager accepted it.
    struct STATUS_FRAME : public STATE_TEST_FRAME
    {
        explicit STATUS_FRAME( QOWAY* aQoway ) : STATE_TEST_FRAME( aQoway ) {}
        void RefreshStatusFields() override { ++m_refreshes; }
        int  m_refreshes = 0;
    };

    STATUS_FRAME frame( &m_qoway );
    TOOL_MANAGER manager;
    // The frame is passed as the last argument, the one that receives tool events here. The
    // manager is declared after the frame and so is destroyed before it.
    manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &frame );

    manager.ProcessEvent( TOOL_EVENT( TC_MESSAGE, TA_NONE, "frame.status.message" ) );
    EXPECT_EQ( frame.m_refreshes, 1 );

    // A second identical event must refresh again; repeats are not merged.
    manager.ProcessEvent( TOOL_EVENT( TC_MESSAGE, TA_NONE, "frame.status.message" ) );
    EXPECT_EQ( frame.m_refreshes, 2 );
}
} // namespace
