/*
 * Checks the path of a chat message from the page's submit to the backend: sent at once, refused
 * when signed out, queued while an answer is running, or taken back and cancelled. Tests set the
 * frame's state, call Submit(), Page() or TurnComplete(), and compare the recorded scripts, the
 * mails to other windows, the messages sent and the frame's HTML. The frame keeps a base and a
 * full copy of the chat HTML next to the page's own, and many checks are about these staying in
 * step. Setting m_isGenerating before Submit() is what makes a message queue. TurnComplete( false
 * ) ends the turn and releases the queue, while TurnComplete( true ) keeps the turn going.
 */
#include <wx/filename.h>

#include <usage_sync.h>
#include <view/chat_html.h>

#include "agent_chat_fixture.h"


namespace
{
// The empty element the next answer is streamed into. After a send it has to be the last thing in
// the chat HTML.
const wxString SEND_TEST_PLACEHOLDER = wxS( "<div id=\"streaming-content\"></div>" );
const wxString SEND_TEST_SIGN_IN = wxS( "<p><i>Please sign in to continue.</i></p>" );

int SendTestCount( const wxString& aHaystack, const wxString& aNeedle )
{
    int    count = 0;
    size_t at = 0;

    while( ( at = aHaystack.find( aNeedle, at ) ) != wxString::npos )
    {
        ++count;
        // Moves past the whole match, so matches do not overlap: "aa" is found twice in "aaaa".
        // The needle must not be empty, or the position would stand still and the loop would not
        // end.
        at += aNeedle.length();
    }

    return count;
}


/// The content blocks of a user message, as (type, text or media type) pairs.
std::vector<std::pair<std::string, std::string>> SendTestBlocks( const nlohmann::json& aMessage )
{
    std::vector<std::pair<std::string, std::string>> blocks;
    const nlohmann::json& content = aMessage["content"];

    // Plain string content is turned into one text block, so callers compare a single form
    // whichever way the message was built.
    if( content.is_string() )
        return { { "text", content.get<std::string>() } };

    for( const nlohmann::json& block : content )
    {
        std::string type = block.value( "type", "" );

        // A text block gives its text. Another type gives the data of its source, so an image made
        // from "MQ==" comes back as the pair image and "MQ==".
        if( type == "text" )
            blocks.emplace_back( type, block.value( "text", "" ) );
        else
            blocks.emplace_back( type, block["source"].value( "data", "" ) );
    }

    return blocks;
}
} // namespace


using GuiAgentSend = AGENT_CHAT_FIXTURE;


// The text ends up between tags and not inside an attribute, which is why quotes can stay as they
// are. A newline at the very end becomes a break too.
TEST( AgentSendText, BubbleTextEscapesMarkupAndBreaksButKeepsQuotes )
{
    const std::vector<std::pair<wxString, wxString>> cases = {
        { wxS( "a & b" ), wxS( "a &amp; b" ) },
        { wxS( "<script>" ), wxS( "&lt;script&gt;" ) },
        { wxS( "&lt;" ), wxS( "&amp;lt;" ) }, // the ampersand goes first
        { wxS( "one\ntwo\n" ), wxS( "one<br>two<br>" ) },
        { wxS( "say \"hi\" and 'bye'" ), wxS( "say \"hi\" and 'bye'" ) },
        { wxS( "" ), wxS( "" ) },
    };

    for( const auto& [text, expected] : cases )
        EXPECT_EQ( AgentEscapeBubbleText( text ), expected ) << text;
}


TEST( AgentSendText, QueuedTextsJoinSkippingEmptyOnes )
{
    // Builds a queue of messages that have a text and no attachments.
    auto queue = []( std::vector<wxString> aTexts )
    {
        std::vector<QUEUED_MESSAGE> messages;

        for( const wxString& text : aTexts )
            messages.push_back( { text, {} } );

        return messages;
    };

    // The newline goes between the texts that are kept, so an empty one in the middle leaves one
    // newline and not two.
    EXPECT_EQ( AgentJoinQueuedTexts( queue( { wxS( "a" ), wxS( "" ), wxS( "c" ) } ) ), wxS( "a\nc" ) );
    EXPECT_EQ( AgentJoinQueuedTexts( queue( { wxS( "" ), wxS( "b" ), wxS( "" ) } ) ), wxS( "b" ) );
    EXPECT_EQ( AgentJoinQueuedTexts( queue( { wxS( "" ), wxS( "" ) } ) ), wxS( "" ) );
    EXPECT_EQ( AgentJoinQueuedTexts( queue( { wxS( "x\ny" ), wxS( "z" ) } ) ), wxS( "x\ny\nz" ) );
}


TEST_F( GuiAgentSend, ASentMessageShowsItsEscapedBubbleAndGoesToTheController )
{
    std::vector<std::string> events;
    USAGE_SYNC::Instance().SetEventSink( [&]( const USAGE_SYNC::EVENT_RECORD& aRecord )
                                         { events.push_back( aRecord.event + " " + aRecord.application ); } );

    SignIn();
    Submit( "a<b> & \"c\"\nnext" );
    // The sink refers to the local vector, so it has to be removed before the test returns.
    USAGE_SYNC::Instance().SetEventSink( nullptr );
    EXPECT_EQ( events, std::vector<std::string>{ "agent.message.sent agent" } );

    wxString bubble = wxS( "<div class=\"user-msg-row my-3\"><div class=\"user-msg py-2 px-3.5 whitespace-pre-wrap "
                           "break-words\">a&lt;b&gt; &amp; \"c\"<br>next</div></div>" );
    EXPECT_EQ( m_frame->m_fullHtmlContent, bubble + SEND_TEST_PLACEHOLDER );
    // Nothing has been streamed yet, so the base and the full copy are still the same.
    EXPECT_EQ( m_frame->m_baseHtmlContent, m_frame->m_fullHtmlContent );
    EXPECT_EQ( Scripts( wxS( "App.Chat.setFullContent(" ) ).back(),
               Call( wxS( "App.Chat.setFullContent" ), bubble + SEND_TEST_PLACEHOLDER ) );
    EXPECT_EQ( Scripts( wxS( "App.Input.clear();" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.Controls.setActionButton('Stop', true);" ) ).size(), 1u );
    EXPECT_EQ( m_frame->m_lastUserMessage, wxS( "a<b> & \"c\"\nnext" ) );
    EXPECT_TRUE( m_frame->m_pendingInput.IsEmpty() );

    std::vector<nlohmann::json> users = UserMessages();
    ASSERT_EQ( users.size(), 1u );
    // The escaping is for the bubble; the message itself carries the text as typed.
    EXPECT_EQ( SendTestBlocks( users[0] ), ( std::vector<std::pair<std::string, std::string>>{
                                           { "text", "a<b> & \"c\"\nnext" } } ) );
    // The frame holds its own copy of the messages, which has to match the controller's history
    // after a send.
    EXPECT_EQ( m_frame->m_chatMessages, m_frame->m_chatController->m_history );
    // The chat file exists as soon as the message is sent, without waiting for the answer to be
    // complete.
    EXPECT_TRUE( wxFileExists( m_frame->m_historyStore.GetChatFilePath() ) );
}


TEST_F( GuiAgentSend, AnEmptySubmitDropsPendingAttachmentsAndAttachmentsAloneMakeAnImageBubble )
{
    SignIn();

    // Attachments left pending by an earlier submit go with an empty one, and nothing is sent.
    m_frame->m_pendingAttachments = { { "AAAA", "image/png", "old.png" } };
    Submit( "" );
    EXPECT_TRUE( m_frame->m_pendingAttachments.empty() );
    EXPECT_TRUE( m_frame->m_fullHtmlContent.IsEmpty() );
    EXPECT_TRUE( UserMessages().empty() );

    // The empty submit left no HTML behind, so the content below is this one bubble and the
    // placeholder.
    Submit( "", nlohmann::json::array( { Attachment( "pic.png", "iVBORw0KGgo=" ) } ) );

    wxString bubble = m_frame->m_fullHtmlContent;
    EXPECT_TRUE( bubble.StartsWith( wxS( "<div class=\"user-msg-row my-3\"><div class=\"user-msg py-2 px-3.5 "
                                         "whitespace-pre-wrap break-words\"><img " ) ) )
            << bubble;
    EXPECT_TRUE( bubble.Contains( wxS( "src=\"data:image/png;base64,iVBORw0KGgo=\"" ) ) ) << bubble;
    EXPECT_TRUE( bubble.EndsWith( wxS( "</div></div>" ) + SEND_TEST_PLACEHOLDER ) ) << bubble;
    EXPECT_TRUE( m_frame->m_pendingAttachments.empty() );

    std::vector<nlohmann::json> users = UserMessages();
    ASSERT_EQ( users.size(), 1u );
    // One block and no more: without a text no empty text block is added.
    EXPECT_EQ( SendTestBlocks( users[0] ),
               ( std::vector<std::pair<std::string, std::string>>{ { "image", "iVBORw0KGgo=" } } ) );
}


TEST_F( GuiAgentSend, SignedOutEachAttemptGetsTheNoticeAndNothingIsSent )
{
    // The second round shows that the notice is added again and not replaced, so the expected
    // count equals the attempt number.
    for( int attempt = 1; attempt <= 2; ++attempt )
    {
        Submit( "hello", nlohmann::json::array( { Attachment( "a.png", "QUFB" ) } ) );

        EXPECT_EQ( SendTestCount( m_frame->m_fullHtmlContent, SEND_TEST_SIGN_IN ), attempt );
        // The refused text and attachment stay pending, so they aren't lost.
        EXPECT_EQ( m_frame->m_pendingInput, wxS( "hello" ) );
        // Still one after the second attempt: a submit replaces the pending attachments and does
        // not add to them.
        EXPECT_EQ( m_frame->m_pendingAttachments.size(), 1u );
        // The page's input field is not cleared either, since nothing was sent.
        EXPECT_TRUE( Scripts( wxS( "App.Input.clear();" ) ).empty() );
        EXPECT_TRUE( UserMessages().empty() );
        EXPECT_TRUE( m_qoway.m_mails.empty() );
    }

    EXPECT_EQ( Scripts( wxS( "App.Chat.appendMessage(" ) ).size(), 2u );
}


TEST_F( GuiAgentSend, QueuedMessagesGoOutAsOneWithAllAttachmentsInOrder )
{
    // While an answer is running, Submit() puts messages into the queue.
    m_frame->m_isGenerating = true;

    Submit( "a", nlohmann::json::array( { Attachment( "1.png", "MQ==" ) } ) );
    // A message without text still counts as queued, but adds no line to the joined text later.
    Submit( "", nlohmann::json::array( { Attachment( "2.png", "Mg==" ) } ) );
    Submit( "c", nlohmann::json::array( { Attachment( "3.pdf", "Mw==", "application/pdf" ) } ) );

    EXPECT_EQ( Scripts( wxS( "App.Input.setQueueCount(" ) ),
               ( std::vector<wxString>{ wxS( "App.Input.setQueueCount(1);" ), wxS( "App.Input.setQueueCount(2);" ),
                                        wxS( "App.Input.setQueueCount(3);" ) } ) );
    EXPECT_TRUE( UserMessages().empty() );

    wxString queued = m_frame->m_queuedBubbleHtml;
    EXPECT_TRUE( queued.StartsWith( wxS( "<div id=\"queued-msg\" class=\"queued-msg user-msg-row my-3\" "
                                         "style=\"opacity:0.5;\">" ) ) )
            << queued;
    // The three messages share one bubble, which must appear once in the chat HTML.
    EXPECT_EQ( SendTestCount( m_frame->m_fullHtmlContent, queued ), 1 );
    // The first message inserts the bubble into the page; the second and third update the element
    // by its id, hence one script here and two below.
    EXPECT_EQ( Scripts( wxS( "(function(){var w=document.querySelector('.content-wrapper')" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "(function(){var el=document.getElementById('queued-msg')" ) ).size(), 2u );

    m_scripts.clear();
    // The turn ends without continuing, which releases the queue.
    TurnComplete( false );

    std::vector<nlohmann::json> users = UserMessages();
    ASSERT_EQ( users.size(), 1u );
    // Attachments come first, in queue order, and the texts follow as one block. The PDF becomes a
    // document block and the PNG files become image blocks.
    EXPECT_EQ( SendTestBlocks( users[0] ), ( std::vector<std::pair<std::string, std::string>>{
                                           { "image", "MQ==" }, { "image", "Mg==" }, { "document", "Mw==" },
                                           { "text", "a\nc" } } ) );

    // The dimmed bubble became an ordinary one, in the kept HTML and in the page.
    wxString finalBubble = queued;
    // Builds the expected bubble: the id, the "queued-msg" class and the opacity go. The space
    // that followed the class name stays, hence the class value starting with a blank.
    finalBubble.Replace( wxS( "<div id=\"queued-msg\" class=\"queued-msg user-msg-row my-3\" style=\"opacity:0.5;\">" ),
                         wxS( "<div class=\" user-msg-row my-3\">" ) );
    EXPECT_TRUE( m_frame->m_fullHtmlContent.Contains( finalBubble + SEND_TEST_PLACEHOLDER ) )
            << m_frame->m_fullHtmlContent;
    EXPECT_FALSE( m_frame->m_fullHtmlContent.Contains( wxS( "queued-msg" ) ) );
    EXPECT_TRUE( m_frame->m_queuedBubbleHtml.IsEmpty() );
    EXPECT_TRUE( m_frame->m_queuedMessages.empty() );
    EXPECT_EQ( Scripts( wxS( "var el=document.querySelector('.queued-msg')" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.Input.setQueueCount(" ) ),
               std::vector<wxString>{ wxS( "App.Input.setQueueCount(0);" ) } );
    // One turn start for the whole queue, not one per message.
    EXPECT_EQ( m_qoway.Mails( FRAME_SCH, MAIL_AGENT_TURN_START ).size(), 1u );
}


TEST_F( GuiAgentSend, EditQueuedTakesBackTheNewestWithItsChips )
{
    m_frame->m_isGenerating = true;
    Submit( "first", nlohmann::json::array( { Attachment( "1.png", "MQ==" ) } ) );
    Submit( "second", nlohmann::json::array( { Attachment( "2.png", "Mg==" ), Attachment( "3.png", "Mw==" ) } ) );
    m_scripts.clear();

    // The queue is taken back from its end, so the later message returns to the input first,
    // together with both of its attachments.
    Page( { { "action", "edit_queued" } } );

    EXPECT_EQ( Scripts( wxS( "App.Input.setText(" ) ), std::vector<wxString>{ Call( wxS( "App.Input.setText" ),
                                                                                       wxS( "second" ) ) } );
    EXPECT_EQ( Scripts( wxS( "App.Input.addAttachment(" ) ),
               ( std::vector<wxString>{ wxS( "App.Input.addAttachment('Mg==', 'image/png', '2.png');" ),
                                        wxS( "App.Input.addAttachment('Mw==', 'image/png', '3.png');" ) } ) );
    EXPECT_EQ( Scripts( wxS( "App.Input.setQueueCount(" ) ),
               std::vector<wxString>{ wxS( "App.Input.setQueueCount(1);" ) } );
    // The bubble is rebuilt from the message that is left, and the copy inside the chat HTML has
    // to be the same text.
    EXPECT_TRUE( m_frame->m_queuedBubbleHtml.Contains( wxS( "first" ) ) );
    EXPECT_FALSE( m_frame->m_fullHtmlContent.Contains( wxS( "second" ) ) );
    EXPECT_TRUE( m_frame->m_fullHtmlContent.Contains( m_frame->m_queuedBubbleHtml ) );

    m_scripts.clear();
    Page( { { "action", "edit_queued" } } );

    EXPECT_EQ( Scripts( wxS( "App.Input.setText(" ) ), std::vector<wxString>{ Call( wxS( "App.Input.setText" ),
                                                                                       wxS( "first" ) ) } );
    EXPECT_TRUE( m_frame->m_queuedBubbleHtml.IsEmpty() );
    EXPECT_FALSE( m_frame->m_fullHtmlContent.Contains( wxS( "queued-msg" ) ) );
    // With the queue empty, the bubble is removed from the page and not redrawn.
    EXPECT_EQ( Scripts( wxS( "document.querySelectorAll('.queued-msg')" ) ).size(), 1u );

    // Nothing left to take back.
    m_scripts.clear();
    Page( { { "action", "edit_queued" } } );
    // An empty queue is a no-op: the page gets no script, so text in the input field is left
    // alone.
    EXPECT_TRUE( m_scripts.empty() );
}


TEST_F( GuiAgentSend, StopPutsQueuedTextsBeforeTheInputAndSendClickDropsThem )
{
    struct CASE
    {
        const char* action;
        // Whether the queued texts go back to the input field.
        bool        restored;
    };

    // Both cases run on the same frame, so the first must leave no queue behind, and
    // m_isGenerating has to be set again each time.
    for( const CASE& c : { CASE{ "stop_click", true }, CASE{ "send_click", false } } )
    {
        m_frame->m_isGenerating = true;
        Submit( "x", nlohmann::json::array( { Attachment( "1.png", "MQ==" ) } ) );
        Submit( "", nlohmann::json::array( { Attachment( "2.png", "Mg==" ) } ) );
        Submit( "y" );
        // Submitting has produced scripts of its own, so what is checked below comes from the
        // click alone.
        m_scripts.clear();
        m_qoway.m_mails.clear();

        Page( { { "action", c.action } } );

        std::vector<wxString> prepended = Scripts( wxS( "App.Input.prependText(" ) );

        // The texts "x", empty and "y" come back as "x", a newline and "y". They are put before
        // what is in the input and don't replace it.
        if( c.restored )
            EXPECT_EQ( prepended, std::vector<wxString>{ Call( wxS( "App.Input.prependText" ), wxS( "x\ny" ) ) } );
        else
            EXPECT_TRUE( prepended.empty() ) << c.action;

        // Attachments of queued messages are not handed back in either case.
        EXPECT_TRUE( Scripts( wxS( "App.Input.addAttachment(" ) ).empty() ) << c.action;
        EXPECT_TRUE( m_frame->m_queuedMessages.empty() ) << c.action;
        EXPECT_FALSE( m_frame->m_fullHtmlContent.Contains( wxS( "queued-msg" ) ) ) << c.action;
        EXPECT_TRUE( m_frame->m_fullHtmlContent.EndsWith(
                wxS( "<div class=\"text-text-muted text-[12px] mb-1\">Stopped</div>" ) ) )
                << c.action;
        // The terminal is told to cancel whichever button was used.
        EXPECT_EQ( m_qoway.Mails( FRAME_TERMINAL, MAIL_CANCEL_TOOL_EXECUTION ).size(), 1u ) << c.action;
        EXPECT_FALSE( m_frame->m_isGenerating );
        EXPECT_TRUE( UserMessages().empty() );
    }
}


TEST_F( GuiAgentSend, CancelTurnsRunningCardsIntoUserCancelledCardsAndSaves )
{
    const wxString running0 = wxS( "<div id=\"tool-result-0\" class=\"tool-result-card\">Running read</div>" );
    const wxString running1 = wxS( "<div id=\"tool-result-1\" class=\"tool-result-card\">Running other</div>" );

    // Three maps work together: card index to HTML, tool id to card index, and tool id to label.
    // Cancelling needs the first two to find a running card and the third for its title.
    m_frame->m_toolCardHtml = { { 0, running0 }, { 1, running1 } };
    m_frame->m_toolCardIndices = { { "toolu_0", 0 }, { "toolu_1", 1 } };
    // The second tool has no label on purpose: its card must fall back to "Tool execution".
    m_frame->m_toolLabels = { { "toolu_0", wxS( "Reading <file>" ) } };
    m_frame->m_baseHtmlContent = wxS( "<p>q</p>" ) + running0 + running1 + SEND_TEST_PLACEHOLDER;
    // The full copy holds a partial answer while the base copy has the empty placeholder. The
    // cards have to be replaced in both.
    m_frame->m_fullHtmlContent = wxS( "<p>q</p>" ) + running0 + running1 + wxS( "<div id=\"streaming-content\">partial</div>" );
    m_frame->m_isGenerating = true;
    // An editor approval and an ERC tool id are left waiting, to show that cancelling clears them
    // too.
    m_frame->m_pendingOpenEditorIsSch = true;
    m_frame->m_pendingErcToolId = "toolu_2";

    Page( { { "action", "stop_click" } } );

    wxString card0 = BuildToolResultCardHtml( 0, wxS( "Reading <file>" ), wxS( "var(--text-muted)" ),
                                                       wxS( "User cancelled" ), wxEmptyString, false );
    wxString card1 = BuildToolResultCardHtml( 1, wxS( "Tool execution" ), wxS( "var(--text-muted)" ),
                                                       wxS( "User cancelled" ), wxEmptyString, false );
    // Makes sure the expected card really has the text, so the comparisons below can't pass on
    // empty cards.
    EXPECT_TRUE( card0.Contains( wxS( "User cancelled" ) ) );

    for( const wxString* html : { &m_frame->m_fullHtmlContent, &m_frame->m_baseHtmlContent } )
    {
        // Finding the two cards side by side also proves that their order was kept and nothing was
        // put between them.
        EXPECT_TRUE( html->Contains( card0 + card1 ) ) << *html;
        EXPECT_FALSE( html->Contains( wxS( "Running" ) ) ) << *html;
    }

    // The partial answer is frozen by losing its id, so a later turn can't stream into it.
    EXPECT_FALSE( m_frame->m_fullHtmlContent.Contains( wxS( "id=\"streaming-content\"" ) ) );
    EXPECT_TRUE( m_frame->m_fullHtmlContent.EndsWith( wxS( "<div class=\"text-text-muted text-[12px] mb-1\">Stopped"
                                                           "</div>" ) ) );

    const wxString body = wxS( "<pre class=\"text-text-secondary font-mono text-[12px] whitespace-pre-wrap "
                               "break-words m-0 mt-2\">User cancelled</pre>" );
    std::vector<wxString> updates = Scripts( wxS( "App.Chat.updateToolResult(" ) );
    ASSERT_EQ( updates.size(), 2u );

    for( int index : { 0, 1 } )
    {
        // The page updates the cards by index, so the two scripts must come in card order. The
        // body is escaped because it stands inside a quoted script string.
        EXPECT_EQ( updates[index], wxString::Format( wxS( "App.Chat.updateToolResult(%d, 'text-text-muted', "
                                                          "'Cancelled', '%s');" ),
                                                     index, WEBVIEW_BRIDGE::EscapeForJs( body ) ) );
    }

    EXPECT_EQ( Scripts( wxS( "(function(){var ss=document.querySelectorAll('.tool-status')" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.Controls.setActionButton('Send', true);" ) ).size(), 1u );
    EXPECT_EQ( m_qoway.Mails( FRAME_TERMINAL, MAIL_CANCEL_TOOL_EXECUTION ).size(), 1u );
    EXPECT_TRUE( m_frame->m_toolCardHtml.empty() );
    EXPECT_FALSE( m_frame->m_pendingOpenEditorIsSch );
    EXPECT_TRUE( m_frame->m_pendingErcToolId.empty() );
    // The flag is still up after a stop click.
    EXPECT_TRUE( m_frame->m_cancelRequested );
    EXPECT_TRUE( wxFileExists( m_frame->m_historyStore.GetChatFilePath() ) );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT: Sent MAIL_CANCEL_TOOL_EXECUTION to terminal" ) ), 1 );
}


TEST_F( GuiAgentSend, TheFirstMessageSyncsTheTargetSheetAndLaterOnesStartATurn )
{
    // A real window for the switchboard to hand out as the open schematic editor; null means the
    // editor is closed.
    wxFrame schematic( nullptr, wxID_ANY, wxS( "schematic" ) );

    const nlohmann::json userTurn = nlohmann::json::array(
            { { { "role", "user" }, { "content", "earlier" } }, { { "role", "assistant" }, { "content", "ok" } } } );
    // An error record is not an earlier message: a chat with nothing else still counts as new and
    // asks for the sheets.
    const nlohmann::json errorsOnly = nlohmann::json::array(
            { { { "role", "assistant" }, { "content", "failed" }, { "_error", true } } } );

    struct CASE
    {
        const char*                name;
        bool                       editorOpen;
        // What the editor answers when asked. No value goes with the closed editor, which an empty
        // string does not mean.
        std::optional<std::string> reply;
        nlohmann::json             history;
        // Whether the editor is asked for its sheets at all.
        bool                       asked;
        std::string                targetPayload; // empty: no target-sheet mail
        bool                       turnStart;
        // Null means the log is not checked for this case.
        const char*                logLine = nullptr;
    };

    // The sheet is passed on just when the reply is an object with a current sheet id. Without a
    // sheet path the id is still used and the log says "unknown". Errors, empty replies and other
    // JSON are ignored. The last case has an earlier user message, so it starts a turn and doesn't
    // ask.
    const std::vector<CASE> cases = {
        { "sheet reported", true, R"({"current_sheet_uuid":"u-1","current_sheet":"/power/"})", nlohmann::json::array(),
          true, R"({"sheet_uuid":"u-1"})", false, "AGENT_FRAME: Synced target sheet to user's current sheet: /power/" },
        { "no current sheet", true, R"({"sheets":[]})", nlohmann::json::array(), true, "", false },
        { "error reply", true, "Error: no schematic", nlohmann::json::array(), true, "", false },
        { "empty reply", true, "", nlohmann::json::array(), true, "", false },
        { "not an object", true, R"(["current_sheet_uuid"])", nlohmann::json::array(), true, "", false },
        { "editor closed", false, std::nullopt, nlohmann::json::array(), false, "", false },
        { "error records only", true, R"({"current_sheet_uuid":"u-2"})", errorsOnly, true, R"({"sheet_uuid":"u-2"})",
          false, "AGENT_FRAME: Synced target sheet to user's current sheet: unknown" },
        { "later message", true, R"({"current_sheet_uuid":"u-3"})", userTurn, false, "", true },
    };

    SignIn();

    for( const CASE& c : cases )
    {
        // The request of the previous case has to finish before the chat is reset.
        WaitForRequest();
        m_frame->m_chatController->NewChat();
        // The history is put into the frame's copy after NewChat(), so it is what the next submit
        // sees.
        m_frame->m_chatMessages = c.history;
        m_qoway.m_schematic = c.editorOpen ? &schematic : nullptr;
        m_qoway.m_schematicReply = c.reply;
        m_qoway.m_mails.clear();
        m_log.Clear();

        Submit( std::string( "message for " ) + c.name );

        EXPECT_EQ( m_qoway.Mails( FRAME_SCH, MAIL_AGENT_REQUEST ).size(), c.asked ? 1u : 0u ) << c.name;

        if( c.asked )
        {
            // The size was just expected to be one, so the first mail is the request.
            EXPECT_EQ( m_qoway.Mails( FRAME_SCH, MAIL_AGENT_REQUEST )[0].payload, "get_sch_sheets" ) << c.name;
        }

        std::vector<CHAT_TEST_SWITCHBOARD::MAIL> target = m_qoway.Mails( FRAME_SCH, MAIL_AGENT_SET_TARGET_SHEET );

        if( c.targetPayload.empty() )
        {
            EXPECT_TRUE( target.empty() ) << c.name;
        }
        else
        {
            ASSERT_EQ( target.size(), 1u ) << c.name;
            EXPECT_EQ( target[0].payload, c.targetPayload ) << c.name;
        }

        EXPECT_EQ( m_qoway.Mails( FRAME_SCH, MAIL_AGENT_TURN_START ).size(), c.turnStart ? 1u : 0u ) << c.name;

        // The message is sent whatever the editor said.
        ASSERT_FALSE( UserMessages().empty() ) << c.name;
        // The last block of the newest message is its text, which ties the message to this case.
        EXPECT_EQ( SendTestBlocks( UserMessages().back() ).back().second, std::string( "message for " ) + c.name );

        if( c.logLine )
        {
            EXPECT_EQ( m_log.Count( wxLOG_Info, wxString::FromUTF8( c.logLine ) ), 1 ) << c.name;
        }
    }
}


TEST_F( GuiAgentSend, ATurnEndingWhileTheStreamIsOpenLeavesTheQueueForItsEnd )
{
    m_frame->m_isGenerating = true;
    Submit( "later" );
    // Makes the client look as if its stream were still open, although the turn is about to end.
    m_frame->m_llmClient->m_running.store( true );

    TurnComplete( false );

    // The queue can't go out over an open stream, so the frame notes that it has to be sent later
    // and keeps the message.
    EXPECT_TRUE( m_frame->m_sendQueuedOnStreamEnd );
    EXPECT_EQ( m_frame->m_queuedMessages.size(), 1u );
    EXPECT_TRUE( UserMessages().empty() );

    // The stream ends: the queue goes out then.
    m_frame->m_llmClient->m_running.store( false );
    // Called here in place of the stream's end. It sends the queue and takes the note back.
    m_frame->SendQueuedMessage();
    EXPECT_FALSE( m_frame->m_sendQueuedOnStreamEnd );
    ASSERT_EQ( UserMessages().size(), 1u );
    EXPECT_EQ( SendTestBlocks( UserMessages()[0] ).back().second, "later" );

    // A queue cleared before the stream ends sends nothing.
    WaitForRequest();
    // Starts an empty chat, so the count of user messages begins at zero again.
    m_frame->m_chatController->NewChat();
    m_frame->m_chatMessages = nlohmann::json::array();
    m_frame->m_isGenerating = true;
    Submit( "dropped" );
    m_frame->m_llmClient->m_running.store( true );
    TurnComplete( false );
    EXPECT_TRUE( m_frame->m_sendQueuedOnStreamEnd );

    // Stopping clears the queue and also the note, or the stream's end would still try to send.
    Page( { { "action", "stop_click" } } );
    m_frame->m_llmClient->m_running.store( false );
    EXPECT_FALSE( m_frame->m_sendQueuedOnStreamEnd );
    // The late call has to cope with an empty queue and send nothing.
    m_frame->SendQueuedMessage();
    EXPECT_TRUE( UserMessages().empty() );
}


TEST_F( GuiAgentSend, AnAutoApprovedPlanSendsProceedInExecuteMode )
{
    SignIn();
    Page( { { "action", "plan_toggle" } } );
    // Mode 1 in the frame goes with PLAN. The frame, the controller and the client each hold a
    // mode, and the three have to change together.
    EXPECT_EQ( m_frame->m_agentMode, 1 );
    EXPECT_EQ( m_frame->m_chatController->m_agentMode, PLAN );
    EXPECT_EQ( m_frame->m_llmClient->m_agentMode, PLAN );
    EXPECT_EQ( Scripts( wxS( "App.Controls.setPlanMode(" ) ),
               std::vector<wxString>{ wxS( "App.Controls.setPlanMode(true);" ) } );

    // The round without automatic approval comes first because it stays in plan mode; the second
    // round can then start from the same state.
    for( bool autoApprove : { false, true } )
    {
        m_frame->m_autoApprove = autoApprove;
        m_scripts.clear();
        m_frame->m_fullHtmlContent = wxS( "<div id=\"streaming-content\">the plan</div>" );
        // The plan text is set both in the HTML and as the streamed answer, since the frozen
        // answer is made from what was streamed.
        m_frame->m_streamedAnswer = "the plan";

        TurnComplete( false );

        if( !autoApprove )
        {
            // Without automatic approval the page asks the user, and neither the mode nor the chat
            // changes.
            EXPECT_EQ( Scripts( wxS( "App.Chat.showPlanApproval();" ) ).size(), 1u );
            EXPECT_EQ( m_frame->m_agentMode, 1 );
            EXPECT_TRUE( UserMessages().empty() );
            continue;
        }

        EXPECT_TRUE( Scripts( wxS( "App.Chat.showPlanApproval();" ) ).empty() );
        EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME: Auto-approving plan" ) ), 1 );
        // The mode has to be back to execute in the three places when the follow-up message goes
        // out.
        EXPECT_EQ( m_frame->m_agentMode, 0 );
        EXPECT_EQ( m_frame->m_chatController->m_agentMode, EXECUTE );
        EXPECT_EQ( m_frame->m_llmClient->m_agentMode, EXECUTE );
        EXPECT_EQ( Scripts( wxS( "App.Controls.setPlanMode(" ) ),
                   std::vector<wxString>{ wxS( "App.Controls.setPlanMode(false);" ) } );

        ASSERT_EQ( UserMessages().size(), 1u );
        EXPECT_EQ( SendTestBlocks( UserMessages()[0] ).back().second, "Proceed with the plan above." );

        // The plan's answer is frozen; the new turn keeps a live place in the copy and the page.
        const wxString& kept = m_frame->m_fullHtmlContent;
        // The plan now starts with a plain element without the streaming id, and the new message
        // comes after it.
        EXPECT_TRUE( kept.StartsWith( wxS( "<div>" ) ) && kept.Find( wxS( "the plan" ) ) != wxNOT_FOUND
                     && kept.Find( wxS( "the plan" ) ) < kept.Find( wxS( "Proceed with the plan above." ) ) )
                << kept;
        EXPECT_TRUE( m_frame->m_fullHtmlContent.EndsWith( SEND_TEST_PLACEHOLDER ) ) << m_frame->m_fullHtmlContent;
        EXPECT_TRUE( Scripts( wxS( "App.Chat.setFullContent(" ) )
                             .back()
                             .Contains( WEBVIEW_BRIDGE::EscapeForJs( SEND_TEST_PLACEHOLDER ) ) );

        // Nothing froze the page's new streaming element after the chat was sent.
        size_t lastContent = 0;

        // Finds the last script that set the whole chat; the check above has made sure there is
        // one.
        for( size_t i = 0; i < m_scripts.size(); ++i )
        {
            if( m_scripts[i].StartsWith( wxS( "App.Chat.setFullContent(" ) ) )
                lastContent = i;
        }

        // A finalizing script after that point would freeze the new placeholder, and the next
        // answer would have no place to stream into.
        for( size_t i = lastContent; i < m_scripts.size(); ++i )
            EXPECT_FALSE( m_scripts[i].Contains( wxS( "finalizeStreaming" ) ) ) << m_scripts[i];
    }
}


TEST_F( GuiAgentSend, ClaudeCodeGetsOneRestartThenTheErrorLines )
{
    SignIn();

    struct CASE
    {
        const char*              name;
        // The answers to successive sends, in order: false then true is a send that works after
        // one restart.
        std::vector<bool>        answers;
        // With a session id the restart resumes that session; when it is empty, a new one is
        // begun.
        std::string              session;
        std::vector<std::string> calls;
        bool                     sent;
    };

    // At most one restart is made. In the last case the second send fails as well, and the message
    // is given up after three calls.
    const std::vector<CASE> cases = {
        { "accepted", { true }, "", { "send hi" }, true },
        { "restarted", { false, true }, "", { "send hi", "new", "send hi" }, true },
        { "resumed", { false, true }, "s-1", { "send hi", "resume s-1", "send hi" }, true },
        { "failed twice", { false, false }, "", { "send hi", "new", "send hi" }, false },
    };

    m_frame->m_backend = 1;

    for( const CASE& c : cases )
    {
        // Removes the chats of earlier cases, so the check for a file tells about this case.
        RemoveTree( CHAT_HISTORY_STORE::GetChatsDirectory() );
        auto cc = std::make_unique<CHAT_TEST_CC>( m_frame.get() );
        // The frame takes ownership below, so a plain pointer is kept for reading the calls.
        CHAT_TEST_CC* fake = cc.get();
        fake->m_sendAnswers = c.answers;
        fake->m_sessionId = c.session;
        m_frame->m_ccController = std::move( cc );
        m_frame->m_chatMessages = nlohmann::json::array();
        m_frame->m_fullHtmlContent.clear();
        m_qoway.m_mails.clear();
        m_log.Clear();

        Submit( "hi", nlohmann::json::array( { Attachment( "a.png", "QUFB" ) } ) );

        EXPECT_EQ( fake->m_calls, c.calls ) << c.name;
        // After a failed send the window must not look busy, or later messages would queue behind
        // a turn that isn't running.
        EXPECT_EQ( m_frame->m_isGenerating, c.sent ) << c.name;
        EXPECT_TRUE( m_frame->m_pendingAttachments.empty() ) << c.name;
        // The bubble with its image is shown even when the send fails.
        EXPECT_TRUE( m_frame->m_fullHtmlContent.Contains( wxS( "data:image/png;base64,QUFB" ) ) ) << c.name;
        // A message that could not be sent is neither saved to the chat file nor kept in the
        // messages.
        EXPECT_EQ( wxFileExists( m_frame->m_historyStore.GetChatFilePath() ), c.sent ) << c.name;
        EXPECT_EQ( m_frame->m_chatMessages.size(), c.sent ? 1u : 0u ) << c.name;
        // More than one call means there was a restart, which is warned about once.
        EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "AGENT_FRAME: CC subprocess not running, restarting" ) ),
                   c.calls.size() > 1 ? 1 : 0 )
                << c.name;
        EXPECT_EQ( m_log.Count( wxLOG_Error, wxS( "AGENT_FRAME: CC subprocess restart failed" ) ), c.sent ? 0 : 1 )
                << c.name;

        // This road sends no turn mails and leaves the chat controller alone.
        EXPECT_TRUE( m_qoway.m_mails.empty() ) << c.name;
        EXPECT_TRUE( UserMessages().empty() ) << c.name;
        // Otherwise the next case would queue its message and not send it.
        m_frame->m_isGenerating = false;
    }
}


TEST_F( GuiAgentSend, QueuedMessagesFollowTheClaudeCodeBackend )
{
    auto cc = std::make_unique<CHAT_TEST_CC>( m_frame.get() );
    CHAT_TEST_CC* fake = cc.get();
    // One answer is enough: the joined queue goes out in a single send.
    fake->m_sendAnswers = { true };
    m_frame->m_ccController = std::move( cc );
    m_frame->m_backend = 1;
    m_frame->m_isGenerating = true;

    Submit( "one" );
    Submit( "two" );

    // Stopping this backend leaves the queue where it is.
    Page( { { "action", "stop_click" } } );
    EXPECT_EQ( fake->m_calls, std::vector<std::string>{ "stop" } );
    // On the service backend a stop click empties the queue; here it stays until the turn is
    // reported complete.
    EXPECT_EQ( m_frame->m_queuedMessages.size(), 2u );
    EXPECT_EQ( m_qoway.Mails( FRAME_TERMINAL, MAIL_CANCEL_TOOL_EXECUTION ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.Controls.setActionButton('Send', true);" ) ).size(), 1u );

    // Drops the recorded stop, so the next check sees the send alone.
    fake->m_calls.clear();
    TurnComplete( false );

    EXPECT_EQ( fake->m_calls, std::vector<std::string>{ "send one\ntwo" } );
    EXPECT_TRUE( UserMessages().empty() );
    EXPECT_TRUE( m_qoway.Mails( FRAME_SCH, MAIL_AGENT_TURN_START ).empty() );
    // The frame's messages are taken from this controller's history and not from the chat
    // controller's.
    EXPECT_EQ( m_frame->m_chatMessages, fake->m_history );
    EXPECT_TRUE( m_frame->m_queuedMessages.empty() );
    // The queue has started a new turn, so the window is busy again.
    EXPECT_TRUE( m_frame->m_isGenerating );
}


TEST_F( GuiAgentSend, AContinuingTurnOpensANewPlaceBeforeTheQueueAndKeepsGoing )
{
    m_frame->m_isGenerating = true;
    m_frame->m_baseHtmlContent = wxS( "<p>q</p>" ) + SEND_TEST_PLACEHOLDER;
    m_frame->m_fullHtmlContent = wxS( "<p>q</p><div id=\"streaming-content\">part</div>" );
    // Longer than the text in the HTML above, as when the last words have arrived but are not
    // drawn yet.
    m_frame->m_streamedAnswer = "part one";
    Submit( "queued" );
    wxString bubble = m_frame->m_queuedBubbleHtml;
    m_scripts.clear();

    // The cut answer is frozen with all of its text, also what no render had shown yet.
    TurnComplete( true );

    // The order matters: the frozen answer, then the new placeholder, then the queued bubble, so
    // the continued answer appears above the waiting message.
    EXPECT_EQ( m_frame->m_fullHtmlContent,
               wxS( "<p>q</p><div>part one<br></div>" ) + SEND_TEST_PLACEHOLDER + bubble );
    // Emptied so that the continuation doesn't repeat the part just frozen.
    EXPECT_TRUE( m_frame->m_streamedAnswer.empty() );
    EXPECT_EQ( Scripts( wxS( "App.Chat.appendMessage(" ) ),
               std::vector<wxString>{ Call( wxS( "App.Chat.appendMessage" ), SEND_TEST_PLACEHOLDER ) } );
    // The button isn't touched, because the turn is still running and can still be stopped.
    EXPECT_TRUE( Scripts( wxS( "App.Controls.setActionButton(" ) ).empty() );
    EXPECT_TRUE( m_frame->m_isGenerating );
    // A continuing turn doesn't release the queue.
    EXPECT_EQ( m_frame->m_queuedMessages.size(), 1u );
    EXPECT_TRUE( UserMessages().empty() );
}


TEST_F( GuiAgentSend, AMessageDuringAnEditorApprovalCancelsItQuietlyThenSends )
{
    SignIn();
    // An approval is waiting but m_isGenerating is not set, so the message goes out directly and
    // isn't queued.
    m_frame->m_pendingOpenEditorIsPcb = true;
    m_frame->m_pendingOpenEditorToolId = "toolu_open";

    Submit( "never mind, go on" );

    EXPECT_FALSE( m_frame->m_pendingOpenEditorIsPcb );
    EXPECT_TRUE( m_frame->m_pendingOpenEditorToolId.empty() );
    // The waiting tool is still cancelled at the terminal, although the chat shows no trace of it.
    EXPECT_EQ( m_qoway.Mails( FRAME_TERMINAL, MAIL_CANCEL_TOOL_EXECUTION ).size(), 1u );
    EXPECT_FALSE( m_frame->m_fullHtmlContent.Contains( wxS( "Stopped" ) ) );
    EXPECT_TRUE( Scripts( wxS( "App.Controls.setActionButton('Send'" ) ).empty() );
    // Unlike after a stop click, the flag is down, as a new turn has just been started.
    EXPECT_FALSE( m_frame->m_cancelRequested );
    ASSERT_EQ( UserMessages().size(), 1u );
    EXPECT_EQ( SendTestBlocks( UserMessages()[0] ).back().second, "never mind, go on" );
}
