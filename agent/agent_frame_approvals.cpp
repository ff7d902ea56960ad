// The "open_editor" and "sch_run_erc" calls: approval cards, approval and refusal, editor opening.
#include <agent_frame.h>

#include <exception>

#include <wx/filename.h>
#include <wx/log.h>

#include <bridge/webview_bridge.h>
#include <core/chat_controller.h>
#include <eda_base_frame.h>
#include <io_error.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoface.h>
#include <settings_manager.h>
#include <tools/handlers/open_editor_handler.h>
#include <tools/tool_registry.h>
#include <view/chat_html.h>


namespace
{
const wxString APPROVAL_BACKGROUND = wxS( "#1a3d1a" );
const wxString APPROVAL_TEXT = wxS( "#4ade80" );


// Only the multi-board and PCB types have a case of their own. FRAME_SCH falls to the default and
// so reads "Schematic", as would a type added later without a case here.
wxString approvalEditorLabel( int aType )
{
    switch( aType )
    {
    case FRAME_MBSCH: return wxS( "Multi-Board Schematic" );
    case FRAME_PCB_EDITOR: return wxS( "PCB" );
    default: return wxS( "Schematic" );
    }
}


// Gives two spellings of one file a common form, so that they can be compared as strings.
// "/p/sub/../main.sch" becomes "/p/main.sch", and a relative path is resolved against the current
// working directory.
wxString approvalAbsolutePath( const wxString& aPath )
{
    wxFileName name( aPath );
    name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    return name.GetFullPath();
}


// Tool input may be malformed, so a non-object, an absent key and a value that is not text all
// come back as an empty string instead of raising a JSON exception. Callers therefore cannot tell
// "absent" from "empty".
std::string approvalInputText( const nlohmann::json& aInput, const char* aKey )
{
    if( !aInput.is_object() )
        return std::string();

    auto it = aInput.find( aKey );
    return it != aInput.end() && it->is_string() ? it->get<std::string>() : std::string();
}


// aFrame must not be null. A minimised window is restored first, since raising alone would leave
// it iconized. Keyboard focus moves only when aFocus is set.
void approvalBringForward( wxWindow* aFrame, bool aFocus )
{
    if( wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>( aFrame ) )
    {
        if( top->IsIconized() )
            top->Iconize( false );
    }

    aFrame->Raise();

    if( aFocus )
        aFrame->SetFocus();
}
} // namespace


// Entry point for both tool calls; other names are ignored. An ERC call is stored and put up for
// approval. An open_editor call is evaluated first, and each outcome submits a result here except
// OPEN_NEW, whose result comes later from OnApproveOpenEditor() or OnRejectOpenEditor().
void AGENT_FRAME::OnFrameToolStarted( const std::string& aName, const std::string& aToolUseId,
                                      const nlohmann::json& aInput )
{
    if( aName == "sch_run_erc" )
    {
        m_pendingErcToolId = aToolUseId;
        m_pendingErcInput = aInput;
        ShowERCApproval();
        return;
    }

    if( aName != "open_editor" )
        return;

    // Captures by reference, so it may only be used during this call. Without a chat controller
    // the result is dropped silently.
    auto submit = [&]( const std::string& aText, bool aSuccess )
    {
        if( m_chatController )
            m_chatController->SubmitToolResult( aToolUseId, aText, aSuccess );
    };

    // The context is rebuilt before the allowed paths are read, and once more after editors have
    // been closed further down.
    BuildProjectContext();
    std::vector<std::string> allowed;

    for( const wxString& path : GetAllowedPaths() )
        allowed.push_back( path.utf8_string() );

    // Only the exact text "sch" selects the schematic editor. Anything else, including a missing
    // or non-text editor_type, selects the PCB editor.
    FRAME_T     type = approvalInputText( aInput, "editor_type" ) == "sch" ? FRAME_SCH : FRAME_PCB_EDITOR;
    std::string requested = approvalInputText( aInput, "file_path" );
    // An absent file_path must stay empty rather than be normalised, because the window search
    // below takes an empty value to mean that no particular file was asked for.
    wxString    wanted = requested.empty() ? wxString() : approvalAbsolutePath( wxString::FromUTF8( requested ) );

    std::vector<wxWindow*> shown;
    wxWindow*              matched = nullptr;

    for( wxWindow* window : Qoway().GetAllPlayerFrames( type ) )
    {
        // Hidden player frames do not count as open editors, neither for matching nor for closing.
        if( !window || !window->IsShown() )
            continue;

        shown.push_back( window );
        EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( window );

        // Both sides are normalised before comparing, and the first window showing the requested
        // file wins. Frames without a document are skipped, as an empty path would otherwise be
        // normalised and compared too.
        if( !matched && frame && !wanted.IsEmpty() && !frame->CurrentDocumentPath().IsEmpty()
            && approvalAbsolutePath( frame->CurrentDocumentPath() ) == wanted )
        {
            matched = window;
        }
    }

    // With no window on the requested file, or no file requested, the first shown window stands
    // in. That makes matched != nullptr mean "an editor of this type is open", and document then
    // names whatever that window shows.
    if( !matched && !shown.empty() )
        matched = shown.front();

    std::string document;

    if( EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( matched ) )
        document = frame->CurrentDocumentPath().utf8_string();

    OPEN_EDITOR_DECISION decision;

    // Evaluate() works on raw tool input and may throw. The exception is turned into a failed tool
    // result, so the call still gets an answer.
    try
    {
        decision = OPEN_EDITOR_HANDLER().Evaluate( aInput, Prj().GetProjectPath().utf8_string(),
                                                    Prj().GetProjectName().utf8_string(), allowed, matched != nullptr,
                                                    document );
    }
    catch( const std::exception& e )
    {
        submit( std::string( "Error: invalid open_editor input: " ) + e.what(), false );
        return;
    }

    // DoOpenEditor() takes its file from this member, not from a parameter. It has to be set
    // before the RELOAD_FILE case runs, and for OPEN_NEW it has to last until the user answers the
    // card.
    m_pendingOpenEditorPath = decision.filePath.utf8_string();
    std::string label = decision.editorName.utf8_string();
    std::string path = decision.filePath.utf8_string();

    switch( decision.action )
    {
    case OPEN_EDITOR_ACTION::FOCUS_EXISTING:
        if( matched )
            approvalBringForward( matched, false );

        submit( decision.message, true );
        break;

    // Opens at once, without an approval card. DoOpenEditor() decides whether that means raising a
    // window, spawning a peer or using the primary editor.
    case OPEN_EDITOR_ACTION::RELOAD_FILE:
    {
        bool ok = DoOpenEditor( decision.frameType );

        if( ok )
        {
            submit( label + " editor: opened '" + path
                            + "' (in new peer window if another editor was already open)",
                    true );
        }
        else
        {
            submit( "Error: Failed to open " + label + " editor", false );
        }

        break;
    }

    case OPEN_EDITOR_ACTION::OPEN_NEW:
        // All pending fields must be in place before ShowOpenEditorApproval(), which in
        // auto-approve mode runs OnApproveOpenEditor() before it returns. Exactly one of the two
        // flags is set; both false means that nothing is pending.
        m_pendingOpenEditorIsSch = decision.isSchematic;
        m_pendingOpenEditorIsPcb = !decision.isSchematic;
        m_pendingOpenEditorToolId = aToolUseId;
        ShowOpenEditorApproval( decision.editorName );
        break;

    case OPEN_EDITOR_ACTION::CLOSE_EDITOR:
    {
        std::vector<wxWindow*> targets;

        // Without a file_path the request covers every shown window of the type; with one, a
        // single window at most.
        if( !requested.empty() )
        {
            if( matched )
                targets.push_back( matched );
        }
        else
        {
            targets = shown;
        }

        // An editor may refuse (unsaved changes); that is reported, not taken for a close.
        int refused = 0;

        for( wxWindow* window : targets )
        {
            if( !window->Close( false ) )
                ++refused;
        }

        BuildProjectContext();

        // One refusal makes the whole call an error, even if other windows did close: with three
        // targets and one veto, the result is the error text.
        if( refused > 0 )
            submit( "Error: " + label + " editor stayed open: it refused to close (it may hold unsaved changes)", false );
        else
            submit( decision.message, true );

        break;
    }

    case OPEN_EDITOR_ACTION::ALREADY_CLOSED:
        submit( decision.message, true );
        break;

    case OPEN_EDITOR_ACTION::FAILED:
    // An action value without a case here is answered like FAILED, so the tool call does not go
    // without a result.
    default:
        submit( decision.error, false );
        break;
    }
}


// Turns the current tool card into one with a button. The card's last HTML, kept in
// m_toolCardHtml, serves as the search text for finding it in the page.
void AGENT_FRAME::showApprovalCard( const wxString& aTitle, const wxString& aButton, const wxString& aHref )
{
    int      index = m_currentToolCardIndex;
    wxString card = BuildToolActionCardHtml( index, aTitle, aButton, aHref, APPROVAL_BACKGROUND, APPROVAL_TEXT );
    auto     it = m_toolCardHtml.find( index );

    if( it != m_toolCardHtml.end() )
    {
        // Full and base content must change together, and the map entry after them: a later
        // replacement searches for the stored text and would find nothing if it were out of date.
        m_fullHtmlContent.Replace( it->second, card, true );
        m_baseHtmlContent.Replace( it->second, card, true );
        it->second = card;
    }

    if( m_bridge )
        m_bridge->SetFullContent( m_fullHtmlContent );
}


// Expects the pending open-editor fields to be set already. It either approves on the spot or
// shows a card whose link carries the approval back.
void AGENT_FRAME::ShowOpenEditorApproval( const wxString& aEditorLabel )
{
    if( m_autoApprove )
    {
        wxLogInfo( wxS( "AGENT_FRAME: Auto-approving open editor (%s)" ), aEditorLabel );
        OnApproveOpenEditor();
        Raise();
        return;
    }

    // A negative index means there is no current tool card to turn into an approval card.
    // Auto-approval above does not depend on one.
    if( m_currentToolCardIndex < 0 )
        return;

    showApprovalCard( m_currentToolLabel.IsEmpty() ? wxString( wxS( "Open editor" ) ) : m_currentToolLabel,
                      wxS( "Open" ), wxS( "agent:approve_open" ) );
}


// The ERC counterpart of ShowOpenEditorApproval(). m_pendingErcToolId and m_pendingErcInput must
// be set first, because auto-approval uses them immediately.
void AGENT_FRAME::ShowERCApproval()
{
    if( m_autoApprove )
    {
        wxLogInfo( wxS( "AGENT_FRAME: Auto-approving run ERC" ) );
        OnApproveRunERC();
        Raise();
        return;
    }

    if( m_currentToolCardIndex < 0 )
        return;

    showApprovalCard( m_currentToolLabel.IsEmpty() ? wxString( wxS( "Run ERC" ) ) : m_currentToolLabel,
                      wxS( "Run ERC" ), wxS( "agent:approve_erc" ) );
}


// Runs from the card's link or from auto-approval. The checks come before any window is touched,
// since a card can still be clicked after its request was answered or dropped.
void AGENT_FRAME::OnApproveOpenEditor()
{
    wxLogInfo( wxS( "AGENT_FRAME::OnApproveOpenEditor called" ) );

    if( m_pendingOpenEditorToolId.empty() )
    {
        wxLogWarning( wxS( "OnApproveOpenEditor: empty tool ID - ignoring stale click" ) );
        return;
    }

    if( !m_pendingOpenEditorIsSch && !m_pendingOpenEditorIsPcb )
    {
        wxLogWarning( wxS( "OnApproveOpenEditor: no pending editor type - ignoring stale click" ) );
        m_pendingOpenEditorToolId.clear();
        return;
    }

    // The chat may have given up on the call while the card was still showing. All pending state
    // is then dropped, so that further clicks stop at the empty ID check. Without a controller
    // this test is skipped and the editor still opens.
    if( m_chatController && !m_chatController->m_state.FindPendingToolCall( m_pendingOpenEditorToolId ) )
    {
        wxLogWarning( wxS( "OnApproveOpenEditor: tool %s no longer pending - ignoring stale click" ),
                      wxString::FromUTF8( m_pendingOpenEditorToolId ) );
        m_pendingOpenEditorIsSch = false;
        m_pendingOpenEditorIsPcb = false;
        m_pendingOpenEditorToolId.clear();
        m_pendingOpenEditorPath.clear();
        return;
    }

    bool        schematic = m_pendingOpenEditorIsSch;
    std::string label = schematic ? "Schematic" : "PCB";
    // DoOpenEditor() takes and clears the pending path itself, which is why the path is not reset
    // below. It may also turn the schematic type into the multi-board one, while the label here
    // stays "Schematic".
    bool        ok = DoOpenEditor( schematic ? FRAME_SCH : FRAME_PCB_EDITOR );
    std::string text = ok ? label + " editor opened successfully" : "Failed to open " + label + " editor";
    // The ID is copied and the pending fields are reset before the result is submitted, so
    // whatever the submission sets off does not meet the old request.
    std::string id = m_pendingOpenEditorToolId;

    m_pendingOpenEditorIsSch = false;
    m_pendingOpenEditorIsPcb = false;
    m_pendingOpenEditorToolId.clear();

    if( m_chatController )
        m_chatController->SubmitToolResult( id, text, ok );
}


void AGENT_FRAME::OnRejectOpenEditor()
{
    wxLogInfo( wxS( "AGENT_FRAME::OnRejectOpenEditor called" ) );

    if( m_pendingOpenEditorToolId.empty() )
    {
        wxLogWarning( wxS( "OnRejectOpenEditor: empty tool ID - ignoring stale click" ) );
        return;
    }

    // Label and ID have to be read before the reset below, which would otherwise turn every label
    // into "PCB" and leave no ID to answer.
    std::string label = m_pendingOpenEditorIsSch ? "Schematic" : "PCB";
    std::string id = m_pendingOpenEditorToolId;

    m_pendingOpenEditorIsSch = false;
    m_pendingOpenEditorIsPcb = false;
    m_pendingOpenEditorToolId.clear();
    m_pendingOpenEditorPath.clear();

    if( !m_chatController )
        return;

    // The refusal goes back as a failed result, but only if the chat still waits for this call.
    if( m_chatController->m_state.FindPendingToolCall( id ) )
        m_chatController->SubmitToolResult( id, "User declined to open " + label + " editor", false );
    else
        wxLogWarning( wxS( "OnRejectOpenEditor: tool %s no longer pending" ), wxString::FromUTF8( id ) );
}


// Runs the stored ERC call synchronously and submits its text. Failures and exceptions become
// error texts, so an approved call is answered either way when a controller exists.
void AGENT_FRAME::OnApproveRunERC()
{
    wxLogInfo( wxS( "AGENT_FRAME::OnApproveRunERC called" ) );

    if( m_pendingErcToolId.empty() )
    {
        wxLogWarning( wxS( "OnApproveRunERC: empty tool ID - ignoring stale click" ) );
        return;
    }

    if( m_chatController && !m_chatController->m_state.FindPendingToolCall( m_pendingErcToolId ) )
    {
        wxLogWarning( wxS( "OnApproveRunERC: tool %s no longer pending - ignoring stale click" ),
                      wxString::FromUTF8( m_pendingErcToolId ) );
        m_pendingErcToolId.clear();
        m_pendingErcInput = nlohmann::json();
        return;
    }

    // Cleared before the check runs: a click during its wait finds nothing to approve.
    std::string    id = m_pendingErcToolId;
    // A copy is needed because the member is emptied before the tool runs.
    nlohmann::json input = m_pendingErcInput;
    m_pendingErcToolId.clear();
    m_pendingErcInput = nlohmann::json();

    InstallRequestCallbacks();

    std::string text;
    bool        success = false;

    try
    {
        text = TOOL_REGISTRY::Instance().ExecuteToolSync( "sch_run_erc", input );
        // The tool reports failure through its text. rfind with position 0 matches only at the
        // very start: "Error: no sheet" fails, while "2 pins, Error: none" counts as success.
        // Empty text counts as failure.
        success = !text.empty() && text.rfind( "Error:", 0 ) != 0;
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "OnApproveRunERC: exception during ERC execution: %s" ), wxString::FromUTF8( e.what() ) );
        text = std::string( "Error: ERC execution failed with exception: " ) + e.what();
        success = false;
    }
    catch( ... )
    {
        // Catches whatever does not derive from std::exception, which would otherwise leave this
        // handler without a result being submitted.
        wxLogError( wxS( "OnApproveRunERC: unknown exception during ERC execution" ) );
        text = "Error: ERC execution failed with unknown exception";
        success = false;
    }

    if( m_chatController )
        m_chatController->SubmitToolResult( id, text, success );
}


// Pending state is cleared even when there is no controller to tell, so a second click on the card
// ends at the empty ID check.
void AGENT_FRAME::OnRejectRunERC()
{
    wxLogInfo( wxS( "AGENT_FRAME::OnRejectRunERC called" ) );

    if( m_pendingErcToolId.empty() )
    {
        wxLogWarning( wxS( "OnRejectRunERC: empty tool ID - ignoring stale click" ) );
        return;
    }

    std::string id = m_pendingErcToolId;
    m_pendingErcToolId.clear();
    m_pendingErcInput = nlohmann::json();

    if( !m_chatController )
        return;

    if( m_chatController->m_state.FindPendingToolCall( id ) )
        m_chatController->SubmitToolResult( id, "User declined to run ERC", false );
    else
        wxLogWarning( wxS( "OnRejectRunERC: tool %s no longer pending" ), wxString::FromUTF8( id ) );
}


// Only flips the mode and passes it to the page. The flag is read when an approval is about to be
// shown, so a request already waiting is not approved from here.
void AGENT_FRAME::DoAutoApproveToggle()
{
    m_autoApprove = !m_autoApprove;

    if( m_bridge )
        m_bridge->SetAutoApprove( m_autoApprove );

    wxLogInfo( wxS( "AGENT_FRAME: Auto-approve mode %s" ), m_autoApprove ? wxS( "enabled" ) : wxS( "disabled" ) );
}


// Opens the file in m_pendingOpenEditorPath in one of three ways: raise a window that already
// shows it, spawn a peer window under the file's own project, or use the primary player. True
// means that the requested document is shown or, with no path, that the primary editor came up.
bool AGENT_FRAME::DoOpenEditor( int aType )
{
    // Taken and cleared at once, so no return path below leaves a stale file for the next call.
    wxString path = wxString::FromUTF8( m_pendingOpenEditorPath );
    m_pendingOpenEditorPath.clear();

    FRAME_T type = static_cast<FRAME_T>( aType );

    // Callers ask only for a plain schematic; the extension, compared without regard to case,
    // decides whether the multi-board editor is needed.
    if( type == FRAME_SCH && !path.IsEmpty() && wxFileName( path ).GetExt().IsSameAs( wxS( "orvil_mbs" ), false ) )
    {
        wxLogInfo( wxS( "DoOpenEditor: auto-routing .orvil_mbs to FRAME_MBSCH" ) );
        type = FRAME_MBSCH;
    }

    wxString label = approvalEditorLabel( type );
    wxLogInfo( wxS( "DoOpenEditor: Opening %s editor (frameType=%d), filePath='%s'" ), label, int( type ), path );

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();

    // Records in the tool registry which editor is open. A multi-board window sets the schematic
    // flag only when an existing window was focused; a newly opened one leaves both flags alone.
    auto setFlag = [&]( FRAME_T aKind, bool aFocused )
    {
        if( aKind == FRAME_SCH || ( aFocused && aKind == FRAME_MBSCH ) )
            registry.m_schematicEditorOpen = true;
        else if( aKind == FRAME_PCB_EDITOR )
            registry.m_pcbEditorOpen = true;
    };

    std::vector<FRAME_T> kinds;

    // The two schematic kinds are searched together, so a window of either kind counts as an open
    // editor and can lead to a peer window.
    if( type == FRAME_SCH || type == FRAME_MBSCH )
        kinds = { FRAME_SCH, FRAME_MBSCH };
    else
        kinds = { FRAME_PCB_EDITOR };

    bool anyShown = false;

    for( FRAME_T kind : kinds )
    {
        for( wxWindow* window : Qoway().GetAllPlayerFrames( kind ) )
        {
            if( !window || !window->IsShown() )
                continue;

            anyShown = true;
            EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( window );

            if( !path.IsEmpty() && frame && frame->CurrentDocumentPath() == path )
            {
                wxLogInfo( wxS( "DoOpenEditor: file already open in frame %p \u2014 raising" ), window );
                approvalBringForward( window, true );
                // Uses the kind of the window found, which may differ from the type asked for.
                setFlag( kind, true );
                return true;
            }
        }
    }

    bool peer = false;

    if( anyShown )
    {
        // An editor is open and no file was named, so there is nothing to load into a peer window.
        if( path.IsEmpty() )
        {
            wxLogWarning( wxS( "DoOpenEditor: editor already open and no file specified \u2014 nothing to do (use "
                               "Strategy 2 only when no editor exists)" ) );
            return false;
        }

        peer = true;
    }
    else if( !path.IsEmpty() )
    {
        PROJECT& active = Qoway().Prj();

        // Even with no editor showing, a document owned by another project gets a peer window
        // while a multi-board container is active, so the container stays the active project.
        if( !active.IsNullProject() && active.GetProjectFile().IsContainer() )
        {
            wxString owner = FindProjectFileForDocument( path );

            // Both project paths are normalised, so different spellings of the container's own
            // file do not force a peer. A document without a known owner goes on to the primary
            // player.
            if( !owner.IsEmpty() && approvalAbsolutePath( owner ) != approvalAbsolutePath( active.GetProjectFullName() ) )
            {
                wxLogInfo( wxS( "DoOpenEditor: active project is multi-board container '%s'; forcing peer-spawn for "
                                "'%s' to preserve container as active" ),
                           active.GetProjectFullName(), path );
                peer = true;
            }
        }
    }

    if( peer )
    {
        wxString projectFile = FindProjectFileForDocument( path );

        // Here a missing owner is fatal, unlike in the container test above: a peer window cannot
        // work without a project of its own.
        if( projectFile.IsEmpty() )
        {
            wxLogError( wxS( "DoOpenEditor: cannot find .orvil_pro for '%s' \u2014 peer window needs an owning "
                             "project" ),
                        path );
            return false;
        }

        SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

        if( !manager.LoadProject( projectFile, false ) )
        {
            wxLogError( wxS( "DoOpenEditor: SETTINGS_MANAGER::LoadProject('%s') failed" ), projectFile );
            return false;
        }

        PROJECT* project = manager.GetProject( projectFile );

        if( !project )
        {
            wxLogError( wxS( "DoOpenEditor: GetProject returned null for '%s'" ), projectFile );
            return false;
        }

        // Schematic and multi-board windows both come from the schematic module; only the PCB type
        // uses the other one.
        QOFACE* face = Qoway().QoFACE( type == FRAME_PCB_EDITOR ? FACE_PCB : FACE_SCH, true );

        if( !face )
        {
            wxLogError( wxS( "DoOpenEditor: qoface for %s not loaded" ), label );
            return false;
        }

        wxWindow*     window = face->CreateQoWindow( this, type, &Qoway(), 0 );
        QOWAY_PLAYER* frame = dynamic_cast<QOWAY_PLAYER*>( window );

        // The cast also fails for a window of an unexpected class, which must be destroyed here
        // because nobody else will use it.
        if( !frame )
        {
            if( window )
                window->Destroy();

            wxLogError( wxS( "DoOpenEditor: CreateQoWindow returned null for %s peer" ), label );
            return false;
        }

        // Set before the file is opened, so the frame already has its own project while loading.
        frame->SetPrjOverride( project );

        QOWAY* qoway = &Qoway();
        int    windowId = frame->GetId();
        qoway->RegisterPeerPlayer( type, windowId );
        // Captures the window ID and not the frame, so the handler holds no pointer to a window
        // being closed. Skip() passes the event on to the frame's own close handling, without
        // which the window would stay open.
        frame->Bind( wxEVT_CLOSE_WINDOW,
                     [qoway, type, windowId]( wxCloseEvent& aEvent )
                     {
                         qoway->UnregisterPeerPlayer( type, windowId );
                         aEvent.Skip();
                     } );

        if( !frame->OpenProjectFiles( std::vector<wxString>{ path }, 0 ) )
        {
            wxLogError( wxS( "DoOpenEditor: peer OpenProjectFiles failed for '%s'" ), path );
            // Destroy() sends no close event, so the handler bound above does not run and the
            // registration has to be undone by hand.
            qoway->UnregisterPeerPlayer( type, windowId );
            frame->Destroy();
            return false;
        }

        frame->Show();
        approvalBringForward( frame, true );
        setFlag( type, false );
        wxLogInfo( wxS( "DoOpenEditor: spawned %s peer window for '%s'" ), label, path );
        return true;
    }

    wxWindow* window = nullptr;

    // Creating the player can throw IO_ERROR. It is logged, window stays null, and the null check
    // below reports the failure.
    try
    {
        window = Qoway().Player( type, true, nullptr );
    }
    catch( const IO_ERROR& error )
    {
        wxLogError( wxS( "DoOpenEditor: %s" ), error.What() );
    }

    QOWAY_PLAYER* frame = dynamic_cast<QOWAY_PLAYER*>( window );

    if( !window )
    {
        wxLogError( wxS( "DoOpenEditor: Failed to create %s player" ), label );
        return false;
    }

    // With no path, any window that was created will do. With one, the window must also be a
    // QOWAY_PLAYER that accepts the file.
    if( path.IsEmpty() )
    {
        wxLogWarning( wxS( "DoOpenEditor: No file path specified \u2014 primary editor will open with default "
                           "document" ) );
    }
    else if( !frame || !frame->OpenProjectFiles( std::vector<wxString>{ path }, 0 ) )
    {
        // The editor shows something else than was asked for: that is no success.
        wxLogWarning( wxS( "DoOpenEditor: OpenProjectFiles returned false for '%s'" ), path );
        window->Show();
        approvalBringForward( window, false );
        return false;
    }

    window->Show();
    approvalBringForward( window, false );
    setFlag( type, false );
    return true;
}


// Shows the simulator straight away, with no approval step. Failure to create it is only logged.
void AGENT_FRAME::OnOpenSimulator()
{
    wxLogInfo( wxS( "AGENT_FRAME::OnOpenSimulator called" ) );

    wxWindow* frame = nullptr;

    try
    {
        frame = Qoway().Player( FRAME_SIMULATOR, true, nullptr );
    }
    catch( const IO_ERROR& error )
    {
        wxLogWarning( wxS( "OnOpenSimulator: %s" ), error.What() );
    }

    if( !frame )
    {
        wxLogWarning( wxS( "OnOpenSimulator: failed to create simulator frame" ) );
        return;
    }

    // Closed by force, so the dialog cannot veto, and before the simulator is shown.
    if( wxWindow* blocking = Qoway().GetBlockingDialog() )
        blocking->Close( true );

    frame->Show();
    approvalBringForward( frame, false );
}
