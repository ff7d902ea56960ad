/*
 * Tests AGENT_FRAME, the agent's chat window, against fake editor windows, with no real editors or
 * web page behind it. The fixture gives the frame a switchboard that hands out the fakes and
 * records mail, created windows and peer registrations, and it collects the scripts the bridge
 * would send to the page. A typical test queues a tool call with pending(), starts it through
 * OnFrameToolStarted, then approves or rejects it and reads the submitted results. Other tests
 * call DoOpenEditor or QueryPendingChanges directly and look at what the switchboard and the fakes
 * saw. pending() has to come before the approval, because a call that the controller does not list
 * is dropped as a stale click.
 */
#include <algorithm>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include <agent_frame.h>
#include <bridge/webview_bridge.h>
#include <common_settings.h>
#include <core/chat_controller.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoface.h>
#include <settings_manager.h>
#include <test_env.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>
#include <view/chat_html.h>
#include <view/markdown_renderer.h>
#include <widget_test_utils.h>

#include "../../common/player/test_player_frame.h"

namespace
{
/// A schematic, multi-board, board or simulator window: its document, its answers to mail and
/// whether it refuses to close or to load a file.
class FAKE_EDITOR : public TEST_PLAYER
{
public:
    FAKE_EDITOR( QOWAY* aQoway, wxWindow* aParent, FRAME_T aType ) :
            TEST_PLAYER( aQoway, aParent, aType )
    {
    }

    wxString CurrentDocumentPath() const override { return m_document; }

    // A failing load returns before m_document is set, so the window goes on reporting the
    // document it had before.
    bool OpenProjectFiles( const std::vector<wxString>& aFiles, int aCtl = 0 ) override
    {
        m_opened.insert( m_opened.end(), aFiles.begin(), aFiles.end() );

        if( m_loadFails )
            return false;

        m_document = aFiles.empty() ? wxString() : aFiles.front();
        return true;
    }

    // The incoming payload is stored before the answer overwrites it, so m_mails holds what was
    // asked. The answer travels back to the sender in the event's own payload.
    void QowayMailIn( QOWAY_MAIL_EVENT& aEvent ) override
    {
        m_mails.push_back( { aEvent.Command(), aEvent.GetPayload() } );

        if( aEvent.Command() == MAIL_AGENT_QUERY_CHANGES )
            aEvent.SetPayload( m_changes );
    }

    // Returning false refuses the close, which lets a test play an editor the user keeps open.
    bool AllowClose( wxCloseEvent& aEvent ) override { return !m_refuseClose; }

    wxString                                 m_document;
    std::vector<wxString>                    m_opened;
    std::vector<std::pair<MAIL_T, std::string>> m_mails;
    // Raw answer to MAIL_AGENT_QUERY_CHANGES, passed on unchecked so that tests can also answer
    // with text that is not JSON.
    std::string                              m_changes;
    // Read at each close attempt, so a test can have the same window refuse first and agree later.
    bool                                     m_refuseClose = false;
    bool                                     m_loadFails = false;
};


/// The module object that makes peer editor windows.
class FAKE_EDITOR_FACE : public QOFACE
{
public:
    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    void*     IfaceOrAddress( int ) override { return nullptr; }
    // The class id is taken as the frame type. The load failure flag is copied into the editor
    // here, so changing m_peerLoadFails affects only peers made afterwards.
    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int ) override
    {
        auto* editor = new FAKE_EDITOR( aQoway, aParent, static_cast<FRAME_T>( aClassId ) );
        editor->m_loadFails = m_peerLoadFails;
        m_made.push_back( editor );
        return editor;
    }

    bool                              m_peerLoadFails = false;
    // Entries are kept after a window dies and then read as null. The size therefore counts all
    // peers ever made, and an index keeps pointing at the same peer.
    std::vector<wxWeakRef<wxWindow>>  m_made;
};


/// A switchboard of fake editors: lists them by type, makes primary ones on request, and records
/// mail and the peer registry.
class EDITORS_QOWAY : public QOWAY
{
public:
    // Returns the first live window of the type, hidden or not, and makes one only if there is
    // none. Since GetAllPlayerFrames also lists peers, a peer can be the answer when no primary
    // window exists.
    wxWindow* Player( FRAME_T aType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        for( wxWindow* frame : GetAllPlayerFrames( aType ) )
        {
            if( frame )
                return frame;
        }

        // A terminal is not made even on request, so code under test that asks for one gets null.
        if( !aDoCreate || aType == FRAME_TERMINAL )
            return nullptr;

        // The new window is visible and has no document yet. Only windows made on this path enter
        // m_created; those a test places with Add() do not, so m_created shows what the agent
        // itself caused to open.
        FAKE_EDITOR* editor = Add( aType, wxEmptyString, false );
        m_created.push_back( aType );
        return editor;
    }

    // Windows from Add() come before peers, which is why Player() prefers a primary window.
    // Destroyed windows are skipped through their weak references.
    std::vector<wxWindow*> GetAllPlayerFrames( FRAME_T aType ) const override
    {
        std::vector<wxWindow*> frames;
        auto                   it = m_frames.find( aType );

        if( it != m_frames.end() )
        {
            for( const wxWeakRef<wxWindow>& frame : it->second )
            {
                if( frame )
                    frames.push_back( frame.get() );
            }
        }

        for( const wxWeakRef<wxWindow>& made : m_face.m_made )
        {
            if( made && static_cast<FAKE_EDITOR*>( made.get() )->GetFrameType() == aType )
                frames.push_back( made.get() );
        }

        return frames;
    }

    // The same fake module serves every face, so m_faces is what tells a test which one was asked
    // for.
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        m_faces.push_back( aFace );
        return &m_face;
    }

    // Mail is only recorded, not delivered. An editor's m_mails therefore shows just what reached
    // its QowayMailIn() directly, and accepting or rejecting changes does not alter the answers
    // the fakes give.
    void SendMail( FRAME_T aDest, MAIL_T aCommand, std::string& aPayload, wxWindow*, bool ) override
    {
        m_sent.push_back( { aDest, aCommand, aPayload } );
    }

    // Writes registrations and removals into one list as a sign and the numeric frame type, so a
    // test can check their order. "+0" followed by "-0" means a window of type 0 was registered
    // and then taken off again.
    void RegisterPeerPlayer( FRAME_T aType, int aId ) override { m_peers.push_back( "+" + std::to_string( aType ) ); }
    void UnregisterPeerPlayer( FRAME_T aType, int aId ) override
    {
        m_peers.push_back( "-" + std::to_string( aType ) );
    }

    // Falls back to the base class's project unless a test sets its own, which it must keep alive
    // as long as m_project points to it.
    PROJECT& Prj() const override { return m_project ? *m_project : QOWAY::Prj(); }

    // Places an editor as if it had been open before the agent acted. The window has no parent and
    // is held only by weak reference, so the destructor has to destroy it.
    FAKE_EDITOR* Add( FRAME_T aType, const wxString& aDocument, bool aHidden )
    {
        auto* editor = new FAKE_EDITOR( this, nullptr, aType );
        editor->m_document = aDocument;
        editor->Show( !aHidden );
        m_frames[aType].push_back( editor );
        return editor;
    }

    // Editors were built with a pointer to this switchboard, so they have to go before it does.
    // Windows that a test already destroyed read as null and are skipped.
    ~EDITORS_QOWAY() override
    {
        for( auto& [type, frames] : m_frames )
        {
            for( wxWeakRef<wxWindow>& frame : frames )
            {
                if( frame )
                    frame->Destroy();
            }
        }

        for( wxWeakRef<wxWindow>& made : m_face.m_made )
        {
            if( made )
                made->Destroy();
        }

        // Destroy() on a top-level window only schedules the deletion; the idle pass carries it
        // out while this object's members still exist.
        wxTheApp->ProcessIdle();
    }

    struct SENT
    {
        FRAME_T     dest;
        MAIL_T      command;
        std::string payload;
    };

    std::map<FRAME_T, std::vector<wxWeakRef<wxWindow>>> m_frames;
    FAKE_EDITOR_FACE                                    m_face;
    std::vector<FACE_T>                                 m_faces;
    std::vector<FRAME_T>                                m_created;
    std::vector<SENT>                                   m_sent;
    std::vector<std::string>                            m_peers;
    PROJECT*                                            m_project = nullptr;
};


/// The rules check as the test scripts it.
class ERC_TEST_HANDLER : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "sch_run_erc" }; }

    // The input is stored before the throw, so a run that crashes is recorded as well.
    std::string Execute( const std::string&, const nlohmann::json& aInput ) override
    {
        m_inputs.push_back( aInput );

        if( m_throw )
            throw std::runtime_error( "checker crashed" );

        return m_output;
    }

    std::string                 m_output;
    bool                        m_throw = false;
    std::vector<nlohmann::json> m_inputs;
};


// Owns the frame under test and the fakes around it. m_qoway is a member and m_frame is deleted in
// the destructor body, so the switchboard outlives the frame that points to it.
class GuiAgentContext : public ::testing::Test
{
protected:
    GuiAgentContext() :
            m_log( { wxS( "Agent" ) } ),
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        // Without this, deleting the last top-level window in one test could end the application
        // that the following tests share. The destructor puts the old value back.
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );
        m_frame->SetPageScriptRunner( []( const wxString& ) {} );
        // Scripts meant for the page are kept in the order sent, so tests can compare their exact
        // text.
        m_frame->GetBridge()->SetScriptRunner( [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); } );
        // Tells the bridge that the page has loaded, as the real page would. The list is cleared
        // right after, so scripts sent during start-up do not count in any test.
        m_frame->GetBridge()->OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        m_scripts.clear();
        // Remembered so that the destructor can tell projects loaded during the test from those
        // that were open already.
        m_openProjects = Pgm().GetSettingsManager().GetOpenProjects();
    }

    ~GuiAgentContext() override
    {
        // The frame goes first, while the switchboard is still whole, and events it left in the
        // queue are then worked off before the next test starts.
        delete m_frame;
        wxTheApp->ProcessPendingEvents();

        // Projects that peer windows loaded go again.
        SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

        for( const wxString& path : manager.GetOpenProjects() )
        {
            if( std::find( m_openProjects.begin(), m_openProjects.end(), path ) == m_openProjects.end() )
                manager.UnloadProject( manager.GetProject( path ), false );
        }

        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    CHAT_CONTROLLER& controller() { return *m_frame->m_chatController; }

    /// aId becomes a call waiting for the window; a second running call keeps the turn from going on.
    void pending( const std::string& aId, const std::string& aName )
    {
        // Call this before approving or rejecting: an id the controller does not list is logged as
        // a stale click and yields no result.
        PendingToolCall call;
        call.id = aId;
        call.name = aName;
        call.started = true;
        controller().m_state.AddPendingToolCall( call );

        PendingToolCall other;
        other.id = "running_" + aId;
        other.name = "check_status";
        other.started = true;
        controller().m_state.AddPendingToolCall( other );
    }

    /// The results the window submitted, as (id, text, success).
    std::vector<std::tuple<std::string, std::string, bool>> results()
    {
        // Keeps the order of submission, so results().back() is the newest one.
        std::vector<std::tuple<std::string, std::string, bool>> found;

        for( const CompletedToolResult& r : controller().m_state.m_toolResults )
            found.emplace_back( r.toolUseId, r.result, r.success );

        return found;
    }

    // Picks out one kind of page call by its leading text, in the order sent, so unrelated scripts
    // do not disturb a count.
    std::vector<wxString> scripts( const wxString& aPrefix ) const
    {
        std::vector<wxString> found;

        for( const wxString& script : m_scripts )
        {
            if( script.StartsWith( aPrefix ) )
                found.push_back( script );
        }

        return found;
    }

    LOG_RECORDER          m_log;
    EDITORS_QOWAY         m_qoway;
    AGENT_FRAME*          m_frame = nullptr;
    std::vector<wxString> m_scripts;
    bool                  m_exitOnFrameDelete;
    std::vector<wxString> m_openProjects;
};
} // namespace


// Four windows are placed and one is hidden, so three are listed. The untitled schematic counts as
// open although it has no path.
TEST_F( GuiAgentContext, OpenEditorsSkipHiddenFramesAndListUntitledOnes )
{
    m_qoway.Add( FRAME_SCH, wxEmptyString, false );
    m_qoway.Add( FRAME_SCH, wxS( "/p/hidden.orvil_sch" ), true );
    m_qoway.Add( FRAME_MBSCH, wxS( "/p/top.orvil_mbs" ), false );
    m_qoway.Add( FRAME_PCB_EDITOR, wxS( "/q/board.orvil_pcb" ), false );

    std::vector<OPEN_EDITOR_INFO> editors = m_frame->GetOpenEditors();
    ASSERT_EQ( editors.size(), 3u );
    EXPECT_EQ( editors[0].frameType, FRAME_SCH );
    EXPECT_TRUE( editors[0].filePath.IsEmpty() );
    EXPECT_EQ( editors[1].frameType, FRAME_MBSCH );
    EXPECT_EQ( editors[2].filePath, wxS( "/q/board.orvil_pcb" ) );

    // Carries the open editors over into the tool registry, which is a single shared instance, and
    // the checks below read them from there.
    m_frame->BuildProjectContext();
    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    EXPECT_TRUE( registry.m_schematicEditorOpen );
    EXPECT_TRUE( registry.m_pcbEditorOpen );
    // Just two paths for three editors: the untitled window has nothing to give here, while the
    // JSON below still lists it with an empty file_path.
    EXPECT_EQ( registry.GetOpenEditorFiles(), ( std::vector<std::string>{ "/p/top.orvil_mbs", "/q/board.orvil_pcb" } ) );

    nlohmann::json listed = nlohmann::json::parse( registry.GetOpenEditorsJson() );
    ASSERT_EQ( listed.size(), 3u );
    EXPECT_EQ( listed[0]["frame_type"], "sch" );
    EXPECT_EQ( listed[0]["file_path"], "" );
    EXPECT_EQ( listed[1]["frame_type"], "mbs" );
    EXPECT_EQ( listed[2]["frame_type"], "pcb" );

    // The untitled editor adds no folder; the others add theirs after the documents home.
    SCOPED_ENV home( wxS( "ORVIL_DOCUMENTS_HOME" ), wxS( "/docs" ) );
    // Each titled file contributes its folder, so "/p/top.orvil_mbs" gives "/p" and
    // "/q/board.orvil_pcb" gives "/q".
    EXPECT_EQ( m_frame->GetAllowedPaths(), ( std::vector<wxString>{ wxS( "/docs" ), wxS( "/p" ), wxS( "/q" ) } ) );
}


TEST_F( GuiAgentContext, ApprovalCardsReplaceTheRunningCard )
{
    struct CASE
    {
        std::string name;
        nlohmann::json input;
        wxString label;
        wxString title;
        wxString button;
        wxString href;
    };

    // The first label contains angle brackets to prove that the title is escaped in the card. The
    // second is empty, so the title has to fall back to "Run ERC".
    for( const CASE& c : { CASE{ "open_editor", { { "editor_type", "sch" } }, wxS( "Opening <the> schematic" ),
                                 wxS( "Opening <the> schematic" ), wxS( "Open" ), wxS( "agent:approve_open" ) },
                           CASE{ "sch_run_erc", nlohmann::json::object(), wxEmptyString, wxS( "Run ERC" ),
                                 wxS( "Run ERC" ), wxS( "agent:approve_erc" ) } } )
    {
        m_scripts.clear();
        wxString running = wxS( "<div id=\"tool-result-3\">running</div>" );
        m_frame->m_currentToolCardIndex = 3;
        m_frame->m_currentToolLabel = c.label;
        // The running card exists in three places: the card map, the full chat text and the base
        // text. It stands last in one text and first in the other, so the checks also show that
        // the neighbouring paragraphs survive the replacement.
        m_frame->m_toolCardHtml[3] = running;
        m_frame->m_fullHtmlContent = wxS( "<p>a</p>" ) + running;
        m_frame->m_baseHtmlContent = running + wxS( "<p>b</p>" );

        m_frame->OnFrameToolStarted( c.name, "toolu_" + c.name, c.input );

        wxString card = m_frame->m_toolCardHtml[3];
        EXPECT_EQ( card, BuildToolActionCardHtml( 3, c.title, c.button, c.href, wxS( "#1a3d1a" ), wxS( "#4ade80" ) ) );
        EXPECT_TRUE( card.Contains( wxS( "href=\"" ) + c.href + wxS( "\"" ) ) ) << card;
        EXPECT_TRUE( card.Contains( wxS( "background:#1a3d1a; color:#4ade80;" ) ) ) << card;
        EXPECT_TRUE( card.Contains( EscapeHtml( c.title ) ) );
        EXPECT_EQ( m_frame->m_fullHtmlContent, wxS( "<p>a</p>" ) + card );
        EXPECT_EQ( m_frame->m_baseHtmlContent, card + wxS( "<p>b</p>" ) );
        ASSERT_EQ( scripts( wxS( "App.Chat.setFullContent(" ) ).size(), 1u );
        // The page gets the new card inside a script string, so the comparison uses the form
        // escaped for JavaScript and not the plain HTML.
        EXPECT_TRUE( scripts( wxS( "App.Chat.setFullContent(" ) )[0].Contains( WEBVIEW_BRIDGE::EscapeForJs( card ) ) );
    }

    // The second request did not wipe the first: an editor request and a rules check are held
    // under separate ids and can wait at the same time.
    EXPECT_TRUE( m_frame->m_pendingOpenEditorIsSch );
    EXPECT_EQ( m_frame->m_pendingOpenEditorToolId, "toolu_open_editor" );
    EXPECT_EQ( m_frame->m_pendingErcToolId, "toolu_sch_run_erc" );
}


TEST_F( GuiAgentContext, ApproveRejectAndStaleClicks )
{
    // A click with nothing waiting, or twice, acts on nothing.
    m_frame->OnApproveOpenEditor();
    m_frame->OnRejectRunERC();
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "OnApproveOpenEditor: empty tool ID - ignoring stale click" ) ), 1 );
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "OnRejectRunERC: empty tool ID - ignoring stale click" ) ), 1 );

    // An id without an editor type.
    m_frame->m_pendingOpenEditorToolId = "t0";
    m_frame->OnApproveOpenEditor();
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "OnApproveOpenEditor: no pending editor type - ignoring stale click" ) ),
               1 );
    // The id is dropped even though nothing was opened, so another click would be treated as one
    // with nothing waiting.
    EXPECT_TRUE( m_frame->m_pendingOpenEditorToolId.empty() );

    // A call the chat engine no longer lists.
    m_frame->m_pendingOpenEditorToolId = "gone";
    m_frame->m_pendingOpenEditorIsPcb = true;
    m_frame->m_pendingOpenEditorPath = "/p/x.orvil_pcb";
    m_frame->OnApproveOpenEditor();
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "OnApproveOpenEditor: tool gone no longer pending - ignoring stale click" ) ),
               1 );
    // A stale click also clears the type and the path, so that they cannot leak into the next
    // request.
    EXPECT_FALSE( m_frame->m_pendingOpenEditorIsPcb );
    EXPECT_TRUE( m_frame->m_pendingOpenEditorPath.empty() );
    EXPECT_TRUE( results().empty() );

    // Approve: the primary schematic editor opens; a second click finds nothing.
    pending( "t1", "open_editor" );
    // An index of -1 stands for no running card, so there is nothing to replace and no script goes
    // to the page.
    m_frame->m_currentToolCardIndex = -1;
    m_frame->OnFrameToolStarted( "open_editor", "t1", { { "editor_type", "sch" } } );
    EXPECT_TRUE( m_scripts.empty() ); // no running card: the request waits without one
    m_frame->OnApproveOpenEditor();
    m_frame->OnApproveOpenEditor();
    EXPECT_EQ( m_qoway.m_created, std::vector<FRAME_T>{ FRAME_SCH } );
    EXPECT_TRUE( TOOL_REGISTRY::Instance().m_schematicEditorOpen );
    // The count is 2 because the log runs through the whole test: one warning from the first click
    // at the top and one from the second approval here.
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "OnApproveOpenEditor: empty tool ID - ignoring stale click" ) ), 2 );

    // Reject a board request and a rules check.
    pending( "t2", "open_editor" );
    m_frame->OnFrameToolStarted( "open_editor", "t2", { { "editor_type", "pcb" } } );
    m_frame->OnRejectOpenEditor();
    pending( "t3", "sch_run_erc" );
    m_frame->OnFrameToolStarted( "sch_run_erc", "t3", nlohmann::json::object() );
    m_frame->OnRejectRunERC();

    using RESULT = std::tuple<std::string, std::string, bool>;
    // One result per call, in the order decided. The repeated click on t1 added none, and both
    // refusals are reported as failures so the model learns that nothing was done.
    EXPECT_EQ( results(), ( std::vector<RESULT>{ { "t1", "Schematic editor opened successfully", true },
                                                 { "t2", "User declined to open PCB editor", false },
                                                 { "t3", "User declined to run ERC", false } } ) );
}


TEST_F( GuiAgentContext, AutoApprovalOpensWithoutACardAndRaisesTheWindow )
{
    m_frame->DoAutoApproveToggle();
    EXPECT_TRUE( m_frame->m_autoApprove );
    EXPECT_EQ( scripts( wxS( "App.Controls.setAutoApprove(" ) ),
               std::vector<wxString>{ wxS( "App.Controls.setAutoApprove(true);" ) } );

    m_scripts.clear();
    pending( "t1", "open_editor" );
    m_frame->m_currentToolCardIndex = 0;
    m_frame->m_toolCardHtml[0] = wxS( "<div>running</div>" );
    m_frame->OnFrameToolStarted( "open_editor", "t1", { { "editor_type", "pcb" } } );

    // With automatic approval on, no button is offered, so the running card stays as it was and
    // the page is not redrawn.
    EXPECT_TRUE( scripts( wxS( "App.Chat.setFullContent(" ) ).empty() );
    EXPECT_EQ( m_frame->m_toolCardHtml[0], wxS( "<div>running</div>" ) );
    EXPECT_EQ( m_qoway.m_created, std::vector<FRAME_T>{ FRAME_PCB_EDITOR } );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME: Auto-approving open editor (PCB)" ) ), 1 );
    // The result is there straight after the start call, with no approval made in between.
    EXPECT_EQ( std::get<1>( results().at( 0 ) ), "PCB editor opened successfully" );
}


TEST_F( GuiAgentContext, RulesCheckOutcome )
{
    auto handler = std::make_shared<ERC_TEST_HANDLER>();
    // The registry is shared by the whole process, so the handler is taken out again at the end;
    // otherwise later tests would reach this scripted one.
    TOOL_REGISTRY::Instance().RegisterHandler( handler );

    struct CASE
    {
        std::string output;
        bool        fail;
        std::string text;
        bool        success;
    };

    int n = 0;

    // Success is read from the text. No output is a failure, and so is output that begins with
    // "Error:". In the third case "Error:" stands on the second line, as part of a report with 2
    // violations, so the check itself succeeded. An exception becomes an error text and does not
    // escape to the caller.
    for( const CASE& c : { CASE{ "", false, "", false },
                           CASE{ "Error: Request timed out", false, "Error: Request timed out", false },
                           CASE{ "2 violations\nError: pin 3 unconnected", false, "2 violations\nError: pin 3 unconnected",
                                 true },
                           CASE{ "", true, "Error: ERC execution failed with exception: checker crashed", false } } )
    {
        // Ids run from erc0 to erc3, so the newest result can be matched to its own round.
        std::string id = "erc" + std::to_string( n++ );
        handler->m_output = c.output;
        handler->m_throw = c.fail;
        pending( id, "sch_run_erc" );
        m_frame->OnFrameToolStarted( "sch_run_erc", id, { { "mode", "full" } } );
        m_frame->OnApproveRunERC();

        EXPECT_TRUE( m_frame->m_pendingErcToolId.empty() );
        EXPECT_EQ( results().back(), std::make_tuple( id, c.text, c.success ) ) << c.output;
    }

    // The input given at the start is held until the approval and then handed over unchanged. The
    // last entry comes from the throwing run.
    EXPECT_EQ( handler->m_inputs.back(), ( nlohmann::json{ { "mode", "full" } } ) );
    TOOL_REGISTRY::Instance().RemoveHandler( handler.get() );
}


// A link in the model's answer is text, not a card: it approves nothing.
TEST_F( GuiAgentContext, AModelAnswerCannotApprove )
{
    // Tries both ways to smuggle in a link, Markdown syntax and a raw anchor tag. Neither may
    // become a clickable anchor, since approval cards work through links with the same agent:
    // address.
    wxString html = MarkdownToHtml( wxS( "Click [here](agent:approve_erc) or <a href=\"agent:approve_erc\">x</a>" ) );
    EXPECT_FALSE( html.Contains( wxS( "<a " ) ) ) << html;
    EXPECT_TRUE( html.Contains( wxS( "[here](agent:approve_erc)" ) ) ) << html;

    pending( "t1", "sch_run_erc" );
    m_frame->OnFrameToolStarted( "sch_run_erc", "t1", nlohmann::json::object() );
    m_frame->AppendChatHtml( html );
    // Showing the answer while a request waits leaves that request waiting, with no result
    // submitted.
    EXPECT_EQ( m_frame->m_pendingErcToolId, "t1" );
    EXPECT_TRUE( results().empty() );
}


TEST_F( GuiAgentContext, OpenEditorPathsStayInsideWholeFolders )
{
    TEMP_DIR dir;
    // The names are chosen so that "proj2" begins with "proj". A plain text prefix test would
    // accept proj2/a.orvil_sch as inside proj; only a comparison of whole folder names rejects it.
    wxFileName::Mkdir( dir.File( wxS( "proj" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    wxFileName::Mkdir( dir.File( wxS( "proj2" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "proj2/a.orvil_sch" ) ), "" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "proj/a.orvil_sch" ) ), "" ) );
    // Makes proj the documents home and thereby an allowed folder. No editor is open, so none adds
    // a folder of its own.
    SCOPED_ENV home( wxS( "ORVIL_DOCUMENTS_HOME" ), dir.File( wxS( "proj" ) ) );

    pending( "out", "open_editor" );
    m_frame->OnFrameToolStarted( "open_editor", "out",
                                 { { "editor_type", "sch" }, { "file_path", dir.File( wxS( "proj2/a.orvil_sch" ) ).utf8_string() } } );
    pending( "in", "open_editor" );
    m_frame->OnFrameToolStarted( "open_editor", "in",
                                 { { "editor_type", "sch" }, { "file_path", dir.File( wxS( "proj/a.orvil_sch" ) ).utf8_string() } } );

    // Only the outside path is answered at once, as an error with no card to approve. The inside
    // path has no result yet because it waits for a decision.
    ASSERT_EQ( results().size(), 1u );
    EXPECT_EQ( std::get<0>( results()[0] ), "out" );
    EXPECT_TRUE( std::get<1>( results()[0] ).rfind( "Error: File path must be within", 0 ) == 0 ) << std::get<1>( results()[0] );
    EXPECT_FALSE( std::get<2>( results()[0] ) );
    EXPECT_EQ( m_frame->m_pendingOpenEditorToolId, "in" ); // waits for the user
}


TEST_F( GuiAgentContext, ClosingAnEditorThatRefusesReportsFailure )
{
    FAKE_EDITOR* keeps = m_qoway.Add( FRAME_PCB_EDITOR, wxS( "/p/b.orvil_pcb" ), false );
    // Closing is asked for without an approval step, so the result is expected right after the
    // start call and must reflect whether the window really closed.
    keeps->m_refuseClose = true;
    pending( "c1", "open_editor" );
    m_frame->OnFrameToolStarted( "open_editor", "c1", { { "editor_type", "pcb" }, { "action", "close" } } );

    ASSERT_EQ( results().size(), 1u );
    EXPECT_FALSE( std::get<2>( results()[0] ) );
    EXPECT_TRUE( std::get<1>( results()[0] ).find( "stayed open" ) != std::string::npos );

    keeps->m_refuseClose = false;
    pending( "c2", "open_editor" );
    m_frame->OnFrameToolStarted( "open_editor", "c2", { { "editor_type", "pcb" }, { "action", "close" } } );
    EXPECT_EQ( results().back(), std::make_tuple( std::string( "c2" ), std::string( "PCB editor closed" ), true ) );
}


TEST_F( GuiAgentContext, DoOpenEditorRoutesFocusesAndSpawnsPeers )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "top.orvil_mbs" ) ), "" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "a.orvil_pro" ) ), "{}" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "a.orvil_sch" ) ), "" ) );
    wxFileName::Mkdir( dir.File( wxS( "bare" ) ), wxS_DIR_DEFAULT );

    // A multi-board file asked for as a schematic goes to the multi-board editor.
    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "TOP.ORVIL_MBS" ) ).utf8_string();
    // The upper-case name shows that the extension is matched without regard to case. Although a
    // schematic editor was requested, the only window made is a multi-board one.
    EXPECT_TRUE( m_frame->DoOpenEditor( FRAME_SCH ) );
    EXPECT_EQ( m_qoway.m_created, std::vector<FRAME_T>{ FRAME_MBSCH } );
    // The path is used up by the call, so a later open cannot pick it up by mistake.
    EXPECT_TRUE( m_frame->m_pendingOpenEditorPath.empty() );

    // A file already shown is focused, nothing new is made.
    auto* mbs = static_cast<FAKE_EDITOR*>( m_qoway.Player( FRAME_MBSCH, false, nullptr ) );
    // Cleared on purpose: the check after the call then proves that focusing an open window sets
    // the flag again, and not just that it was left over.
    TOOL_REGISTRY::Instance().m_schematicEditorOpen = false;
    m_frame->m_pendingOpenEditorPath = mbs->m_document.utf8_string();
    EXPECT_TRUE( m_frame->DoOpenEditor( FRAME_SCH ) );
    EXPECT_EQ( m_qoway.m_created.size(), 1u );
    EXPECT_TRUE( TOOL_REGISTRY::Instance().m_schematicEditorOpen );

    // Another file while an editor of the kind shows: a peer bound to the file's own project.
    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "a.orvil_sch" ) ).utf8_string();
    EXPECT_TRUE( m_frame->DoOpenEditor( FRAME_SCH ) );
    ASSERT_EQ( m_qoway.m_face.m_made.size(), 1u );
    auto* peer = static_cast<FAKE_EDITOR*>( m_qoway.m_face.m_made[0].get() );
    EXPECT_EQ( peer->m_document, dir.File( wxS( "a.orvil_sch" ) ) );
    // The peer works in a.orvil_pro, found next to the schematic, and not in the project of the
    // window that was already open.
    EXPECT_EQ( peer->Prj().GetProjectFullName(), dir.File( wxS( "a.orvil_pro" ) ) );
    EXPECT_EQ( m_qoway.m_faces, std::vector<FACE_T>{ FACE_SCH } );
    // A single registration and no removal, since this peer loaded its file; 0 is the number of
    // FRAME_SCH.
    EXPECT_EQ( m_qoway.m_peers, std::vector<std::string>{ "+0" } );

    // A peer whose file fails is unregistered and destroyed.
    m_qoway.m_face.m_peerLoadFails = true;
    // The added "x" gives a path that no window shows yet. Asking for a.orvil_sch again would just
    // focus the first peer and never reach the failing load.
    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "a.orvil_sch" ) ).utf8_string() + "x";
    EXPECT_FALSE( m_frame->DoOpenEditor( FRAME_SCH ) );
    // The second "+0" shows that the peer is registered before its file loads, so the failure has
    // to take the registration back.
    EXPECT_EQ( m_qoway.m_peers, ( std::vector<std::string>{ "+0", "+0", "-0" } ) );
    // The failed peer is really deleted only in the idle pass; after that its weak reference reads
    // null, though its entry still counts towards the size of 2 checked below.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE( m_qoway.m_face.m_made[1] );

    // No owning project file: false, nothing made.
    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "bare/b.orvil_sch" ) ).utf8_string();
    EXPECT_FALSE( m_frame->DoOpenEditor( FRAME_SCH ) );
    EXPECT_EQ( m_qoway.m_face.m_made.size(), 2u );
    EXPECT_EQ( m_log.Count( wxLOG_Error, wxString::Format( wxS( "DoOpenEditor: cannot find .orvil_pro for '%s' \u2014 "
                                                                "peer window needs an owning project" ),
                                                           dir.File( wxS( "bare/b.orvil_sch" ) ) ) ),
               1 );
}


TEST_F( GuiAgentContext, ContainerStaysActiveWhenASubBoardOpens )
{
    TEMP_DIR dir;
    // The top project declares itself a container of several boards, and the board in the power
    // folder has a project file of its own.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "top.orvil_pro" ) ), "{\"multi_board\":{\"container\":true}}" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "top.orvil_sch" ) ), "" ) );
    wxFileName::Mkdir( dir.File( wxS( "power" ) ), wxS_DIR_DEFAULT );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "power/power.orvil_pro" ) ), "{}" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "power/power.orvil_pcb" ) ), "" ) );

    PROJECT container;
    container.SetProjectFullName( dir.File( wxS( "top.orvil_pro" ) ) );
    auto* file = new PROJECT_FILE( dir.File( wxS( "top.orvil_pro" ) ) );
    file->SetProject( &container );
    ASSERT_TRUE( file->LoadFromFile( dir.Path() ) );
    container.SetProjectFile( file );
    // Makes the container the active project as the agent sees it through the switchboard.
    m_qoway.m_project = &container;

    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "power/power.orvil_pcb" ) ).utf8_string();
    EXPECT_TRUE( m_frame->DoOpenEditor( FRAME_PCB_EDITOR ) );
    // No board editor is open, so a primary window would have been free. A peer is made all the
    // same, because loading the sub-board there would replace the active container project.
    EXPECT_EQ( m_qoway.m_face.m_made.size(), 1u );
    EXPECT_TRUE( m_qoway.m_created.empty() );

    // The container's own file opens in the primary window.
    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "top.orvil_sch" ) ).utf8_string();
    EXPECT_TRUE( m_frame->DoOpenEditor( FRAME_SCH ) );
    EXPECT_EQ( m_qoway.m_created, std::vector<FRAME_T>{ FRAME_SCH } );

    // A primary editor that cannot load the file is no success.
    static_cast<FAKE_EDITOR*>( m_qoway.Player( FRAME_SCH, false, nullptr ) )->Show( false );
    // The window was hidden first because it already shows top.orvil_sch; while visible it could
    // simply be focused and the load would not be tried. Player() still finds it, as it does not
    // look at visibility.
    static_cast<FAKE_EDITOR*>( m_qoway.Player( FRAME_SCH, false, nullptr ) )->m_loadFails = true;
    m_frame->m_pendingOpenEditorPath = dir.File( wxS( "top.orvil_sch" ) ).utf8_string();
    EXPECT_FALSE( m_frame->DoOpenEditor( FRAME_SCH ) );

    // The container is a local that ends with this test, while the switchboard lives until the
    // fixture goes, so the pointer must not stay behind.
    m_qoway.m_project = nullptr;
    for( wxWeakRef<wxWindow>& made : m_qoway.m_face.m_made )
    {
        if( made )
            made->Destroy();
    }

    wxTheApp->ProcessIdle();
}


TEST_F( GuiAgentContext, PendingChangesSummary )
{
    FAKE_EDITOR* sch = m_qoway.Add( FRAME_SCH, wxS( "/p/a.orvil_sch" ), false );
    FAKE_EDITOR* mbs = m_qoway.Add( FRAME_MBSCH, wxS( "/p/top.orvil_mbs" ), true ); // hidden ones are asked too
    FAKE_EDITOR* pcb = m_qoway.Add( FRAME_PCB_EDITOR, wxS( "/p/a.orvil_pcb" ), false );
    // The list is unsorted and holds a number on purpose. Together with the "/a" from the
    // multi-board editor it must come out as "/a" and "/b": sorted, without duplicates and without
    // the 3.
    sch->m_changes = R"({"has_changes":true,"affected_sheets":["/b","/a",3]})";
    mbs->m_changes = R"({"has_changes":true,"affected_sheets":["/a"]})";

    struct CASE
    {
        std::string board;
        bool        hasPcb;
    };

    // The board editor answers in plain text, and only the exact word "true" counts. A different
    // case, a trailing newline, a JSON object or an empty answer all mean no board changes.
    for( const CASE& c : { CASE{ "true", true }, CASE{ "True\n", false }, CASE{ "true\n", false },
                           CASE{ "{\"has_changes\":true}", false }, CASE{ "", false } } )
    {
        pcb->m_changes = c.board;
        m_scripts.clear();
        m_frame->QueryPendingChanges();
        EXPECT_EQ( m_frame->m_pendingPcb, c.hasPcb ) << c.board;
        nlohmann::json expected = { { "sheets", { "/a", "/b" } }, { "has_pcb", c.hasPcb } };
        // Exactly one update per query, also in the rounds where the board has nothing to report.
        EXPECT_EQ( scripts( wxS( "App.PendingChanges.update(" ) ),
                   std::vector<wxString>{ wxS( "App.PendingChanges.update(" ) + wxString::FromUTF8( expected.dump() )
                                          + wxS( ");" ) } );
    }

    // "has_changes" false adds nothing; an answer that does not parse is logged and skipped.
    sch->m_changes = R"({"has_changes":false,"affected_sheets":["/c"]})";
    mbs->m_changes = "not json";
    m_frame->QueryPendingChanges();
    // The sheets found by the earlier queries are gone as well, so each query rebuilds the list
    // from nothing.
    EXPECT_TRUE( m_frame->m_pendingSheets.empty() );
    int parseFailures = 0;

    for( const LOG_RECORDER::ENTRY& entry : m_log.Entries() )
    {
        // Only the start is compared, since the rest of the message is the parser's own wording.
        if( entry.level == wxLOG_Info
            && entry.text.StartsWith( wxS( "AGENT_FRAME: Failed to parse schematic response (frame 7): " ) ) )
        {
            ++parseFailures;
        }
    }

    EXPECT_EQ( parseFailures, 1 );

    // With the overlays switched off nobody is asked and the bar hides.
    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
    ASSERT_TRUE( settings );
    settings->m_ShowAgentDiffOverlays = false;
    // Emptied because the queries above have already reached this editor and would hide whether
    // the next one does.
    sch->m_mails.clear();
    m_scripts.clear();
    m_frame->QueryPendingChanges();
    // The settings object is shared with other tests, so it is restored before the checks.
    settings->m_ShowAgentDiffOverlays = true;
    EXPECT_TRUE( sch->m_mails.empty() );
    // The whole list is compared, so hiding the bar is the only thing sent to the page.
    EXPECT_EQ( m_scripts, std::vector<wxString>{ wxS( "App.PendingChanges.show(false);" ) } );
}


TEST_F( GuiAgentContext, PendingChangesDecisions )
{
    FAKE_EDITOR* sch = m_qoway.Add( FRAME_SCH, wxS( "/p/a.orvil_sch" ), false );
    m_qoway.Add( FRAME_MBSCH, wxS( "/p/top.orvil_mbs" ), false );
    sch->m_changes = R"({"has_changes":true,"affected_sheets":["/a"]})";

    // Accepting one sheet goes to every schematic kind that is open, then the editors are asked again.
    m_frame->QueryPendingChanges();
    // Dropped so that the count further down covers only the query that follows the accept.
    sch->m_mails.clear();
    m_frame->DoPendingChangesAcceptSheet( wxS( "/a" ), false );
    std::string payload = R"({"sheet_path":"/a"})";
    // One mail per open schematic kind; no board editor is open, so none is addressed.
    ASSERT_EQ( m_qoway.m_sent.size(), 2u );
    EXPECT_EQ( m_qoway.m_sent[0].dest, FRAME_SCH );
    EXPECT_EQ( m_qoway.m_sent[1].dest, FRAME_MBSCH );

    for( const auto& sent : m_qoway.m_sent )
    {
        EXPECT_EQ( sent.command, MAIL_AGENT_ACCEPT_CHANGES );
        EXPECT_EQ( sent.payload, payload );
    }

    EXPECT_EQ( sch->m_mails.size(), 1u ); // the query that follows

    // Nothing pending: accept all sends nothing and only asks again.
    sch->m_changes = R"({"has_changes":false})";
    // The reject decision works from what the last query found, so the new answer has to be
    // fetched before it is tested.
    m_frame->QueryPendingChanges();
    m_qoway.m_sent.clear();
    m_frame->DoPendingChangesRejectAll();
    EXPECT_TRUE( m_qoway.m_sent.empty() );

    // Viewing the board while none is open opens it first.
    m_frame->DoPendingChangesView( wxS( "PCB" ), true );
    EXPECT_EQ( m_qoway.m_created, std::vector<FRAME_T>{ FRAME_PCB_EDITOR } );
    // The list was emptied before the reject, so this one mail comes from the view request alone.
    ASSERT_EQ( m_qoway.m_sent.size(), 1u );
    EXPECT_EQ( m_qoway.m_sent[0].command, MAIL_AGENT_VIEW_CHANGES );
    EXPECT_EQ( m_qoway.m_sent[0].payload, "" );
}
