/*
 * Checks how the agent window turns chat events into the HTML of its page. Text events extend the
 * answer and mark a render as pending, a render tick pushes the pending content once, and an
 * animation tick advances the waiting indicator. The window keeps two HTML strings: a base with a
 * placeholder for the streaming element, and the full page with that element filled in. Committing
 * a segment moves it into the base and opens a new placeholder. The tests fire the ticks by hand
 * and compare the recorded page scripts, which are often cleared first so that only the step under
 * test counts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cc_controller.h>
#include <view/chat_html.h>
#include <view/markdown_renderer.h>

#include "agent_stream_fixture.h"

namespace
{
// Adds short forms for the events these tests post most, and the expected HTML of the waiting
// indicator.
class GuiAgentStream : public AGENT_STREAM_TEST
{
protected:
    // Extends the controller's buffer before posting, so the event carries both the text so far
    // and the new piece. After "Hel" and "lo " the second event holds "Hello " and "lo ".
    void textDelta( const std::string& aPiece )
    {
        controller().m_responseText += aPiece;
        EXPECT_TRUE( post( EVT_CHAT_TEXT_DELTA, new ChatTextDeltaData{ controller().m_responseText, aPiece } ) );
    }

    void stateChange( AGENT_STATE::STATE aFrom, AGENT_STATE::STATE aTo )
    {
        EXPECT_TRUE( post( EVT_CHAT_STATE_CHANGED, new ChatStateChangedData{ aFrom, aTo } ) );
    }

    // Builds the expected indicator, so dots( 2 ) is a grey span with two full stops in it.
    static wxString dots( int aCount )
    {
        return wxS( "<span style=\"color:#888888\">" ) + wxString( wxS( '.' ), aCount ) + wxS( "</span>" );
    }
};
} // namespace


TEST_F( GuiAgentStream, DeltasBetweenTwoTicksGiveOnePush )
{
    m_frame->BeginStreaming();
    EXPECT_EQ( pushes().size(), 1u ); // the forced first render
    m_scripts.clear();

    // Four deltas, one tick: the single push has to hold the joined text "Hello world", not just
    // the last piece.
    for( const char* piece : { "Hel", "lo ", "wor", "ld" } )
        textDelta( piece );

    EXPECT_TRUE( pushes().empty() ) << "deltas never push themselves";
    EXPECT_TRUE( m_frame->m_renderTimer.IsRunning() );

    renderTick();
    ASSERT_EQ( pushes().size(), 1u );
    EXPECT_EQ( pushes()[0], pushOf( MarkdownToHtml( wxS( "Hello world" ) ) ) );
    // The kept page wraps the content in the streaming element, while the push carries only what
    // goes inside it.
    EXPECT_EQ( m_frame->m_fullHtmlContent,
               wxS( "<div id=\"streaming-content\">" ) + MarkdownToHtml( wxS( "Hello world" ) ) + wxS( "</div>" ) );

    // A tick with nothing pending sends nothing.
    renderTick();
    renderTick();
    EXPECT_EQ( pushes().size(), 1u );
}


TEST_F( GuiAgentStream, ScrolledAwayThePageWaitsWhileTheKeptHtmlFollows )
{
    // The placeholder marks where the streamed text goes, and the queued bubble has to follow it.
    // The comparison below checks that order: earlier text, streaming element, queued message.
    m_frame->m_baseHtmlContent = wxS( "<p>earlier</p>" ) + CHAT_STREAMING_PLACEHOLDER;
    m_frame->m_queuedBubbleHtml = wxS( "<div class=\"queued-msg\">later</div>" );
    m_frame->BeginStreaming();
    m_scripts.clear();

    // The message says that the user has scrolled away from the end, so pushes are held back from
    // here on.
    page( R"({"action":"scroll_activity","active":true,"coupled":false})" );
    EXPECT_TRUE( m_frame->m_scrollDecoupled );

    textDelta( "first" );
    renderTick();
    textDelta( " second" );
    renderTick();
    renderTick();

    // Three ticks ran, yet nothing reached the page; only the kept HTML was brought up to date.
    EXPECT_TRUE( pushes().empty() );
    wxString latest = MarkdownToHtml( wxS( "first second" ) );
    EXPECT_EQ( m_frame->m_fullHtmlContent, wxS( "<p>earlier</p><div id=\"streaming-content\">" ) + latest
                                                   + wxS( "</div><div class=\"queued-msg\">later</div>" ) );

    // Coupling again pushes the latest content once, at once.
    page( R"({"action":"scroll_activity","active":true,"coupled":true})" );
    // No tick was fired since the message, so this push comes from the coupling itself. It also
    // clears the pending state, which is why the next tick adds nothing.
    ASSERT_EQ( pushes().size(), 1u );
    EXPECT_EQ( pushes()[0], pushOf( latest ) );
    renderTick();
    EXPECT_EQ( pushes().size(), 1u );

    // Coupled again while coupled, or with nothing pending: nothing more.
    page( R"({"action":"scroll_activity","active":true,"coupled":true})" );
    page( R"({"action":"scroll_activity","active":true,"coupled":false})" );
    page( R"({"action":"scroll_activity","active":true,"coupled":true})" );
    EXPECT_EQ( pushes().size(), 1u );
}


TEST_F( GuiAgentStream, ScrollActivityWithoutCoupledCountsAsCoupled )
{
    m_frame->BeginStreaming();
    page( R"({"action":"scroll_activity","active":true,"coupled":false})" );
    textDelta( "held back" );
    renderTick();
    m_scripts.clear();

    // The field is left out on purpose. The held-back text has to go out just as it does for an
    // explicit true.
    page( R"({"action":"scroll_activity","active":true})" );
    EXPECT_FALSE( m_frame->m_scrollDecoupled );
    ASSERT_EQ( pushes().size(), 1u );
    EXPECT_EQ( pushes()[0], pushOf( MarkdownToHtml( wxS( "held back" ) ) ) );

    // Called directly with an empty message too.
    m_frame->m_scrollDecoupled = true;
    // Set by hand, because without a pending render the call would have nothing to push.
    m_frame->m_renderPending = true;
    m_frame->OnBridgeScrollActivity( nlohmann::json::object() );
    EXPECT_FALSE( m_frame->m_scrollDecoupled );
    // Counts the push from the message above as well, since the scripts were not cleared in
    // between.
    EXPECT_EQ( pushes().size(), 2u );
}


TEST_F( GuiAgentStream, StreamingHtmlDropsLeadingBreaksAndCyclesDots )
{
    // Carriage returns and line feeds are dropped from the front in any mix. The text is set in
    // the field, not sent as a delta, so the indicator is still shown after "Hello".
    m_frame->m_streamedAnswer = "\n\r\n\nHello";
    m_frame->BeginStreaming();
    EXPECT_EQ( m_frame->m_animationStep, 1 );
    EXPECT_TRUE( m_frame->m_animationTimer.IsRunning() );
    EXPECT_EQ( scripts( wxS( "App.Controls.setActionButton(" ) ),
               std::vector<wxString>{ wxS( "App.Controls.setActionButton('Stop', true);" ) } );
    EXPECT_EQ( m_frame->BuildStreamingContentHtml(), MarkdownToHtml( wxS( "Hello" ) ) + dots( 1 ) );

    // Only line breaks: nothing but the indicator.
    m_frame->m_streamedAnswer = "\r\n\n";
    EXPECT_EQ( m_frame->BuildStreamingContentHtml(), MarkdownToHtml( wxS( "" ) ) + dots( 1 ) );

    m_frame->m_streamedAnswer.clear();
    m_scripts.clear();

    // Streaming starts at step 1, so four ticks give 2, 3, 1 and 2. The step wraps from 3 back to
    // 1, so the indicator is never without a dot.
    for( int expected : { 2, 3, 1, 2 } )
    {
        // Cleared so that the check after the tick proves that the animation itself asks for a
        // render.
        m_frame->m_renderPending = false;
        animationTick();
        EXPECT_EQ( m_frame->m_animationStep, expected );
        EXPECT_TRUE( m_frame->m_renderPending );
        renderTick();
        ASSERT_FALSE( pushes().empty() );
        EXPECT_EQ( pushes().back(), pushOf( MarkdownToHtml( wxS( "" ) ) + dots( expected ) ) );
    }

    // Text hides the dots.
    textDelta( "Hi" );
    EXPECT_EQ( m_frame->BuildStreamingContentHtml(), MarkdownToHtml( wxS( "Hi" ) ) );

    // The end of the output stops both timers and shows no indicator.
    m_frame->FinishStreaming();
    EXPECT_FALSE( m_frame->m_animationTimer.IsRunning() );
    EXPECT_FALSE( m_frame->m_renderTimer.IsRunning() );
    // A delta pushes nothing and no tick has run since, so the last push is the one made by
    // FinishStreaming.
    EXPECT_EQ( pushes().back(), pushOf( MarkdownToHtml( wxS( "Hi" ) ) ) );
}


TEST_F( GuiAgentStream, TheShownAnswerIsTheTextEventsNotTheEnginesBuffer )
{
    // Either backend's text arrives as text events; the engines empty their own buffers once the
    // answer is recorded, which leaves what is shown as it was.
    for( int backend : { 0, 1 } )
    {
        SCOPED_TRACE( backend );
        m_frame->m_backend = backend;
        // Made anew for each pass, so that the second engine's buffer exists and can be emptied
        // below, whichever backend is selected.
        m_frame->m_ccController = std::make_unique<CC_CONTROLLER>( m_frame );
        m_frame->BeginStreaming();
        textDelta( "\nfrom " );
        textDelta( "either **backend**" );
        // The line break in front of "from" is dropped, so both backends have to give the same
        // text.
        EXPECT_EQ( m_frame->BuildStreamingContentHtml(), MarkdownToHtml( wxS( "from either **backend**" ) ) );

        // Both buffers are emptied before the end of the stream. If the final render read from
        // either of them, the answer would vanish from the page.
        controller().m_responseText.clear();
        m_frame->m_ccController->m_responseText.clear();
        m_frame->FinishStreaming();
        EXPECT_EQ( pushes().back(), pushOf( MarkdownToHtml( wxS( "from either **backend**" ) ) ) );
        EXPECT_EQ( m_frame->m_fullHtmlContent,
                   ComposeStreamingHtml( m_frame->m_baseHtmlContent,
                                         MarkdownToHtml( wxS( "from either **backend**" ) ) ) );

        // The turn's end freezes it; the next segment starts from nothing.
        EXPECT_TRUE( post( EVT_CHAT_TURN_COMPLETE, new ChatTurnCompleteData{ false, false } ) );
        EXPECT_TRUE( m_frame->m_streamedAnswer.empty() );
        // The streamed text is empty by now, so the answer can only be found if it was made part
        // of the kept page.
        EXPECT_NE( m_frame->m_fullHtmlContent.Find( MarkdownToHtml( wxS( "from either **backend**" ) ) ), wxNOT_FOUND );
        m_frame->m_backend = 0;
        // The backend goes back to 0 before its controller is destroyed, so the window is not left
        // with a backend that has no controller.
        m_frame->m_ccController.reset();
    }
}


TEST_F( GuiAgentStream, CompactionShowsItsIndicatorAndTheFirstTextRebuildsOnce )
{
    int rebuilds = 0;
    // A counter takes the place of the real rebuild, so the test sees how often one is asked for
    // and the page content stays as it was.
    m_frame->m_renderChatHistory = [&]() { ++rebuilds; };
    // The second entry carries the compaction flag. The window has to take over this list
    // unchanged once the compaction ends.
    controller().m_history = nlohmann::json::array(
            { { { "role", "user" }, { "content", "hi" } },
              { { "role", "user" }, { "content", "summary" }, { "_compaction", true } } } );

    postBare( EVT_CHAT_COMPACTION );
    EXPECT_TRUE( m_frame->m_isCompacting );
    EXPECT_TRUE( m_frame->m_animationTimer.IsRunning() );
    EXPECT_EQ( m_frame->m_animationStep, 1 );

    // The tick moves the step from 1 to 2, hence the two dots after "Compacting" in the expected
    // text.
    animationTick();
    renderTick();
    ASSERT_FALSE( pushes().empty() );
    EXPECT_EQ( pushes().back(),
               pushOf( MarkdownToHtml( wxS( "" ) ) + wxS( "<span style=\"color:#FFA500\">Compacting..</span>" ) ) );

    // The first text marks the end of the compaction: the window copies the controller's history,
    // rebuilds the page and leaves the compacting state.
    textDelta( "After" );
    EXPECT_EQ( rebuilds, 1 );
    EXPECT_FALSE( m_frame->m_isCompacting );
    EXPECT_EQ( m_frame->m_chatMessages, controller().m_history );

    // The state was left with the previous delta, so this is ordinary text and must not cause
    // another rebuild.
    textDelta( " more" );
    EXPECT_EQ( rebuilds, 1 );

    // A thinking start ends a compaction the same way.
    postBare( EVT_CHAT_COMPACTION );
    EXPECT_TRUE( post( EVT_CHAT_THINKING_START, new ChatThinkingStartData() ) );
    EXPECT_EQ( rebuilds, 2 );
    EXPECT_FALSE( m_frame->m_isCompacting );
}


TEST_F( GuiAgentStream, GeneratingToolCardReplacesTheDots )
{
    m_frame->BeginStreaming();
    textDelta( "Let me look." );
    // The tool's name contains angle brackets, so the expected card is built from the same raw
    // name by the same function the comparison relies on.
    EXPECT_TRUE( post( EVT_CHAT_TOOL_GENERATING, new ChatToolGeneratingData{ "toolu_1", "sch_<get>" } ) );
    // The flag is reset although text was streamed before. The text stays, and the card comes
    // after it in place of the dots.
    EXPECT_FALSE( m_frame->m_hasStreamedText );
    renderTick();

    ASSERT_FALSE( pushes().empty() );
    EXPECT_EQ( pushes().back(), pushOf( MarkdownToHtml( wxS( "Let me look." ) )
                                        + BuildGeneratingToolCardHtml( wxS( "sch_<get>" ) ) ) );
}


TEST_F( GuiAgentStream, WaitingForTheModelCommitsOnlyAfterToolResults )
{
    // The state left behind decides whether the streamed text is committed; the state entered is
    // the same in both cases.
    struct CASE
    {
        AGENT_STATE::STATE from;
        bool               commits;
    };

    for( const CASE& c : { CASE{ AGENT_STATE::IDLE, false }, CASE{ AGENT_STATE::PROCESSING_TOOL_RESULT, true } } )
    {
        m_frame->m_baseHtmlContent = wxS( "<p>card</p>" ) + CHAT_STREAMING_PLACEHOLDER;
        m_frame->m_fullHtmlContent = m_frame->m_baseHtmlContent;
        // Answer, thinking text and signature are all filled, so that a commit can be seen to
        // empty each of them and the other case to keep the answer.
        controller().m_responseText = "Done **now**";
        m_frame->m_streamedAnswer = "Done **now**";
        controller().m_thinkingText = wxS( "hmm" );
        controller().m_thinkingSignature = "sig";
        m_scripts.clear();

        stateChange( c.from, AGENT_STATE::WAITING_FOR_LLM );

        EXPECT_EQ( scripts( wxS( "App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();" ) ).size(),
                   c.commits ? 1u : 0u );
        EXPECT_TRUE( m_frame->m_isGenerating );
        // Both cases expect two Stop calls for the one transition, whether or not anything is
        // committed.
        EXPECT_EQ( scripts( wxS( "App.Controls.setActionButton('Stop', true);" ) ).size(), 2u );

        if( c.commits )
        {
            // A commit turns the streamed text into a plain div and adds a new placeholder behind
            // it. Without that, the next segment would have no place in the page.
            wxString expected = wxS( "<p>card</p><div>" ) + MarkdownToHtml( wxS( "Done **now**" ) ) + wxS( "</div>" )
                                + CHAT_STREAMING_PLACEHOLDER;
            EXPECT_EQ( m_frame->m_fullHtmlContent, expected );
            EXPECT_EQ( m_frame->m_baseHtmlContent, expected );
            EXPECT_TRUE( controller().m_responseText.empty() );
            EXPECT_TRUE( m_frame->m_streamedAnswer.empty() );
            EXPECT_TRUE( controller().m_thinkingText.IsEmpty() );
            EXPECT_TRUE( controller().m_thinkingSignature.empty() );
            // The committed segment also has to reach the page itself, and only once, or the
            // answer would appear twice there.
            EXPECT_EQ( scripts( wxS( "App.Chat.appendMessage(" ) ).size(), 1u );
        }
        else
        {
            EXPECT_EQ( m_frame->m_baseHtmlContent, wxS( "<p>card</p>" ) + CHAT_STREAMING_PLACEHOLDER );
            EXPECT_EQ( controller().m_responseText, "Done **now**" );
            EXPECT_TRUE( scripts( wxS( "App.Chat.appendMessage(" ) ).empty() );
        }

        // Ends the streaming that the transition began, so the next case does not start with its
        // timers running.
        m_frame->FinishStreaming();
    }

    // Idle and failure give the Send button back; other states change nothing.
    for( AGENT_STATE::STATE state : { AGENT_STATE::IDLE, AGENT_STATE::ERROR } )
    {
        m_scripts.clear();
        stateChange( AGENT_STATE::WAITING_FOR_LLM, state );
        // Compares the whole list, so any further script sent along with the button change would
        // fail the test too.
        EXPECT_EQ( m_scripts, std::vector<wxString>{ wxS( "App.Controls.setActionButton('Send', true);" ) } );
    }

    m_scripts.clear();
    stateChange( AGENT_STATE::WAITING_FOR_LLM, AGENT_STATE::PROCESSING_TOOL_RESULT );
    // The states are given as plain numbers here. The value 77 has to be ignored in the same way
    // as the transition above.
    EXPECT_TRUE( post( EVT_CHAT_STATE_CHANGED, new ChatStateChangedData{ 0, 77 } ) );
    EXPECT_TRUE( m_scripts.empty() );
}


TEST_F( GuiAgentStream, ThinkingBlocksNAndNPlusOneToggleSeparately )
{
    // Sends a complete thinking block. Each start raises the block index by one, so the first
    // block is 0 and the second 1.
    auto thinking = [this]( const char* aText )
    {
        EXPECT_TRUE( post( EVT_CHAT_THINKING_START, new ChatThinkingStartData() ) );
        EXPECT_TRUE( post( EVT_CHAT_THINKING_DELTA, new ChatThinkingDeltaData{ aText, aText } ) );
        EXPECT_TRUE( post( EVT_CHAT_THINKING_DONE, new ChatThinkingDoneData{ aText } ) );
    };

    // Block 0 is committed above a tool card; block 1 streams in the next model turn.
    stateChange( AGENT_STATE::IDLE, AGENT_STATE::WAITING_FOR_LLM );
    thinking( "first" );
    EXPECT_EQ( m_frame->m_thinkingIndex, 0 );
    controller().m_responseText = "text";
    // The tool's start commits what has been streamed so far, which puts block 0 into the base
    // HTML above the tool card.
    EXPECT_TRUE( post( EVT_CHAT_TOOL_START, new ChatToolStartData{ "toolu_a", "check_status", "Checking", {} } ) );
    stateChange( AGENT_STATE::PROCESSING_TOOL_RESULT, AGENT_STATE::WAITING_FOR_LLM );
    thinking( "second" );
    EXPECT_EQ( m_frame->m_thinkingIndex, 1 );
    // Only committed blocks are listed. The second one is done, but still belongs to the streaming
    // element and is kept apart.
    EXPECT_EQ( m_frame->m_thinkingTexts, std::vector<wxString>{ wxS( "first" ) } );
    renderTick();

    // Built with the same function as the window uses, in the collapsed form. It has to be found
    // in both copies, or the replacements below would change nothing and prove nothing.
    wxString closed0 = BuildThinkingBlockHtml( 0, wxS( "first" ), false, false );
    ASSERT_NE( m_frame->m_fullHtmlContent.Find( closed0 ), wxNOT_FOUND );
    ASSERT_NE( m_frame->m_baseHtmlContent.Find( closed0 ), wxNOT_FOUND );
    wxString fullBefore = m_frame->m_fullHtmlContent;
    wxString baseBefore = m_frame->m_baseHtmlContent;

    // Expanding finished block 0 rewrites only its display style, in both copies.
    m_scripts.clear();
    page( R"({"action":"thinking_toggled","index":0,"expanded":true})" );
    wxString open0 = closed0;
    // Expected text for the open block: everything but the display style stays as it was,
    // including the class names.
    open0.Replace( wxS( "style=\"display:none;\"" ), wxS( "style=\"display:block;\"" ) );
    wxString fullAfter = fullBefore;
    fullAfter.Replace( closed0, open0 );
    wxString baseAfter = baseBefore;
    baseAfter.Replace( closed0, open0 );
    EXPECT_EQ( m_frame->m_fullHtmlContent, fullAfter );
    EXPECT_EQ( m_frame->m_baseHtmlContent, baseAfter );
    EXPECT_EQ( m_frame->m_expandedThinking, std::set<int>{ 0 } );
    EXPECT_TRUE( m_scripts.empty() ) << "the page has toggled the block itself";

    // Indices beyond the blocks, and -1, change nothing.
    for( const char* message : { R"({"action":"thinking_toggled","index":5,"expanded":true})",
                                 R"({"action":"thinking_toggled","index":-1,"expanded":true})",
                                 R"({"action":"thinking_toggled","expanded":true})",
                                 R"({"action":"thinking_toggled","index":"0","expanded":false})" } )
    {
        page( message );
        EXPECT_EQ( m_frame->m_fullHtmlContent, fullAfter ) << message;
        // The last message would collapse block 0 if its text index were read as a number, so the
        // set has to keep its entry.
        EXPECT_EQ( m_frame->m_expandedThinking, std::set<int>{ 0 } ) << message;
        EXPECT_FALSE( m_frame->m_thinkingExpanded ) << message;
    }

    // The block being streamed is expanded in the streaming element at once.
    page( R"({"action":"thinking_toggled","index":1,"expanded":true})" );
    EXPECT_TRUE( m_frame->m_thinkingExpanded );
    // The streaming block is drawn again without a tick, unlike the finished one, which sends no
    // script at all.
    ASSERT_EQ( pushes().size(), 1u );
    EXPECT_EQ( pushes()[0], pushOf( BuildThinkingBlockHtml( 1, wxS( "second" ), false, true )
                                    + MarkdownToHtml( wxS( "" ) ) + dots( 1 ) ) );

    // Collapsing block 0 restores it.
    page( R"({"action":"thinking_toggled","index":0,"expanded":false})" );
    // The toggle works in both directions: the open form is gone again and the index has left the
    // set.
    EXPECT_EQ( m_frame->m_fullHtmlContent.Find( open0 ), wxNOT_FOUND );
    EXPECT_TRUE( m_frame->m_expandedThinking.empty() );
}


TEST_F( GuiAgentStream, TitlesAndLoadedChats )
{
    controller().m_history = nlohmann::json::array( { { { "role", "user" }, { "content", "hello" } } } );
    int uploads = 0;
    int rebuilds = 0;
    // Both callbacks are replaced by counters, so nothing is uploaded and the number of calls can
    // be checked.
    m_frame->m_uploadChatToCloud = [&]() { ++uploads; };
    m_frame->m_renderChatHistory = [&]() { ++rebuilds; };

    // A title delta changes only the title bar. The finished title is also stored with the chat,
    // and the history is taken over and uploaded once.
    EXPECT_TRUE( post( EVT_CHAT_TITLE_DELTA, new ChatTitleDeltaData{ "Res" } ) );
    EXPECT_TRUE( post( EVT_CHAT_TITLE_GENERATED, new ChatTitleGeneratedData{ "Resistor 'choice'" } ) );
    // The title goes into a script as a quoted string, so each single quote in it needs a
    // backslash. Otherwise the quote in 'choice' would end the string early.
    EXPECT_EQ( scripts( wxS( "App.TopBar.setTitle(" ) ),
               ( std::vector<wxString>{ wxS( "App.TopBar.setTitle('Res');" ),
                                        wxS( "App.TopBar.setTitle('Resistor \\'choice\\'');" ) } ) );
    EXPECT_EQ( m_frame->m_historyStore.m_title, "Resistor 'choice'" );
    EXPECT_EQ( m_frame->m_chatMessages, controller().m_history );
    EXPECT_EQ( uploads, 1 );

    struct CASE
    {
        const char* title;
        const char* shown;
    };

    for( const CASE& c : { CASE{ "", "Untitled Chat" }, CASE{ "Filters", "Filters" } } )
    {
        // Leaves traces of an earlier chat in every field that loading has to reset. Stale indices
        // would otherwise apply to the blocks and cards of the newly loaded chat.
        m_frame->m_expandedThinking = { 1 };
        m_frame->m_expandedToolResults = { 2 };
        m_frame->m_toolCardHtml[3] = wxS( "<div>running</div>" );
        m_frame->m_thinkingIndex = 4;
        m_frame->m_currentToolCardIndex = 3;
        m_frame->m_welcomeShown = true;
        m_frame->m_scrollDecoupled = true;
        m_scripts.clear();

        EXPECT_TRUE( post( EVT_CHAT_HISTORY_LOADED, new ChatHistoryLoadedData{ "2026-01-02_03-04-05", c.title } ) );

        // The order counts as well: the history list is closed before the title is set, and no
        // other script may be sent.
        EXPECT_EQ( m_scripts, ( std::vector<wxString>{ wxS( "App.TopBar.showHistory(false);" ),
                                                       wxS( "App.TopBar.setTitle('" ) + wxString( c.shown )
                                                               + wxS( "');" ) } ) );
        EXPECT_EQ( m_frame->m_historyStore.m_chatId, "2026-01-02_03-04-05" );
        EXPECT_TRUE( m_frame->m_expandedThinking.empty() );
        EXPECT_TRUE( m_frame->m_expandedToolResults.empty() );
        EXPECT_TRUE( m_frame->m_toolCardHtml.empty() );
        // The value -1 stands for no block yet, so the next thinking start gives index 0.
        EXPECT_EQ( m_frame->m_thinkingIndex, -1 );
        EXPECT_EQ( m_frame->m_currentToolCardIndex, -1 );
        EXPECT_FALSE( m_frame->m_welcomeShown );
        EXPECT_FALSE( m_frame->m_scrollDecoupled );
    }

    // One rebuild for each of the two loaded chats; the title events before them caused none.
    EXPECT_EQ( rebuilds, 2 );
}


TEST_F( GuiAgentStream, StreamEventsReachTheControllerAndItsAnswerShows )
{
    // The whole road: stream chunks to the controller, its chat events back, a tick to the page.
    m_frame->BeginStreaming();
    m_scripts.clear();

    for( const char* piece : { "\n\nAnswer ", "in **two** parts" } )
    {
        LLMStreamChunk* chunk = new LLMStreamChunk();
        chunk->type = LLM_CHUNK_TYPE::TEXT_DELTA;
        chunk->text = piece;
        EXPECT_TRUE( post( EVT_LLM_STREAM_CHUNK, chunk ) );
    }

    // The controller's chat events are queued, not handled on the spot. Without this call the
    // window would have no text when the tick comes, and there would be no push.
    wxTheApp->ProcessPendingEvents();
    renderTick();
    ASSERT_EQ( pushes().size(), 1u );
    // The two line breaks at the front of the first chunk are dropped, while the space between the
    // chunks is kept.
    EXPECT_EQ( pushes()[0], pushOf( MarkdownToHtml( wxS( "Answer in **two** parts" ) ) ) );

    // A stream error without record still reaches the controller, as "Unknown error".
    m_log.Clear();
    postBare( EVT_LLM_STREAM_ERROR );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT: OnLLMStreamError called" ) ), 1 );
    // The error event has no payload either, but it must not be reported as a missing chunk. Only
    // the bare chunk event below adds that message.
    EXPECT_EQ( m_log.Count( wxLOG_Error, wxS( "AGENT_FRAME::OnLLMStreamChunk - null chunk payload!" ) ), 0 );
    postBare( EVT_LLM_STREAM_CHUNK );
    EXPECT_EQ( m_log.Count( wxLOG_Error, wxS( "AGENT_FRAME::OnLLMStreamChunk - null chunk payload!" ) ), 1 );
}


TEST_F( GuiAgentStream, TheQueueIsSentWhenTheStreamCloses )
{
    int sent = 0;
    // The replacement only counts and leaves the queue as it is, so the flag can be checked apart
    // from any real sending.
    m_frame->m_sendQueuedMessage = [&]() { ++sent; };

    struct CASE
    {
        bool   flag;
        size_t queued;
        int    sends;
        bool   flagAfter;
    };

    // Sending needs both the flag and a waiting message. With the flag and an empty queue the flag
    // stays set, and with two messages but no flag nothing is sent.
    const std::vector<CASE> cases = {
        { true, 1, 1, false },
        { true, 0, 0, true },
        { false, 2, 0, false },
    };

    for( const CASE& c : cases )
    {
        sent = 0;
        m_frame->m_sendQueuedOnStreamEnd = c.flag;
        // The content of the messages plays no part here, so default ones are enough to give the
        // queue its length.
        m_frame->m_queuedMessages.assign( c.queued, QUEUED_MESSAGE() );
        EXPECT_TRUE( post( EVT_LLM_STREAM_COMPLETE, new LLMStreamComplete{ true, 200, "" } ) );
        EXPECT_EQ( sent, c.sends );
        EXPECT_EQ( m_frame->m_sendQueuedOnStreamEnd, c.flagAfter );
    }
}


TEST_F( GuiAgentStream, AThinkingBlockCommittedAboveAToolCardTogglesAsFinished )
{
    stateChange( AGENT_STATE::IDLE, AGENT_STATE::WAITING_FOR_LLM );
    EXPECT_TRUE( post( EVT_CHAT_THINKING_START, new ChatThinkingStartData() ) );
    // No delta is sent in between, so the text "plan" has to come from the done event alone.
    EXPECT_TRUE( post( EVT_CHAT_THINKING_DONE, new ChatThinkingDoneData{ "plan" } ) );
    EXPECT_TRUE( post( EVT_CHAT_TOOL_START, new ChatToolStartData{ "toolu_a", "check_status", "Checking", {} } ) );

    // The tool runs; the block above its card is expanded by the user.
    m_scripts.clear();
    page( R"({"action":"thinking_toggled","index":0,"expanded":true})" );

    // A block built as expanded also carries "expanded" among its class names. Toggling a
    // committed block rewrites only its display style, so those names are taken out of the
    // expected text.
    wxString open0 = BuildThinkingBlockHtml( 0, wxS( "plan" ), false, true );
    open0.Replace( wxS( "toggle-chevron expanded" ), wxS( "toggle-chevron" ) );
    open0.Replace( wxS( "whitespace-pre-wrap expanded" ), wxS( "whitespace-pre-wrap" ) );
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( open0 ), wxNOT_FOUND ) << m_frame->m_fullHtmlContent;
    EXPECT_NE( m_frame->m_baseHtmlContent.Find( open0 ), wxNOT_FOUND );
    EXPECT_EQ( m_frame->m_expandedThinking, std::set<int>{ 0 } );
    // The block lies outside the streaming element, so nothing there has to be drawn again.
    EXPECT_TRUE( pushes().empty() );
}
