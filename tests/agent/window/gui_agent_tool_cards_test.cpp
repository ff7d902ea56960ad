/*
 * Drives the agent window with tool start and tool complete events and checks the outcome in three
 * places: the scripts sent to the page, the HTML kept in the frame, and the mails that reach two
 * recording players registered as the schematic and board editors. A start gives a card the next
 * index, and the tool use id later leads the completion back to that card, where the running HTML
 * is swapped for the final one. The tests set frame members directly to reach states such as a
 * cancel, a missing controller or a missing card. Recorded scripts, mails and log entries pile up
 * within a test, so they are cleared before a step whose output is compared exactly.
 */
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <project.h>
#include <test_env.h>
#include <tools/tool_registry.h>
#include <view/chat_html.h>

#include "../../common/player/test_player_frame.h"
#include "agent_stream_fixture.h"

namespace
{
using TOOL_MAILS = std::vector<std::pair<MAIL_T, std::string>>;

// Adds the two editor players to the streaming fixture, along with helpers that post events and
// build the strings expected back. The expected strings come from the same builders and escaping
// functions as the chat view, so the tests pin which card, colour and text are used, not the
// markup inside a card.
class GuiAgentToolCards : public AGENT_STREAM_TEST
{
protected:
    GuiAgentToolCards()
    {
        // Each player is registered under its own frame type, so a mail sent to the wrong editor
        // shows up in the other player's list. Several tests check that the other list stays
        // empty.
        m_sch = new RECORDING_PLAYER( &m_qoway, nullptr, FRAME_SCH );
        m_pcb = new RECORDING_PLAYER( &m_qoway, nullptr, FRAME_PCB_EDITOR );
        m_qoway.RegisterPlayer( FRAME_SCH, m_sch );
        m_qoway.RegisterPlayer( FRAME_PCB_EDITOR, m_pcb );
    }

    // A derived destructor body runs before the base members are destroyed, so m_qoway outlives
    // the two players that were given its address. The fixture owns both players.
    ~GuiAgentToolCards() override
    {
        delete m_sch;
        delete m_pcb;
    }

    // The record is allocated here but not deleted here; freeing it is the handler's job. The
    // check on post() makes each use of this helper verify the delivery as well, so a failure may
    // be reported from here instead of from the test body.
    void start( const std::string& aId, const std::string& aName, const std::string& aDescription )
    {
        EXPECT_TRUE( post( EVT_CHAT_TOOL_START, new ChatToolStartData{ aId, aName, aDescription, {} } ) );
    }

    // Posts a copy, because the posted record is freed on the other side. The caller can go on
    // using its own data or post it again.
    void complete( const ChatToolCompleteData& aData )
    {
        EXPECT_TRUE( post( EVT_CHAT_TOOL_COMPLETE, new ChatToolCompleteData( aData ) ) );
    }

    // Leaves the error flag and the image fields at their defaults; tests that need them set them
    // on the returned value. The success flag is separate from isError, and either one can turn a
    // card red.
    static ChatToolCompleteData result( const std::string& aId, const std::string& aName, const std::string& aText,
                                        bool aSuccess = true )
    {
        ChatToolCompleteData data;
        data.toolUseId = aId;
        data.toolName = aName;
        data.result = aText;
        data.success = aSuccess;
        return data;
    }

    // Flattens the mails into pairs so that a whole list can be compared at once, which checks
    // their number and order as well as their content.
    static TOOL_MAILS mailsOf( const RECORDING_PLAYER* aPlayer )
    {
        TOOL_MAILS mails;

        for( const RECORDING_PLAYER::MAIL& mail : aPlayer->m_mails )
            mails.emplace_back( mail.command, mail.payload );

        return mails;
    }

    // The page gets the formatted result inside the CHAT_TOOL_RESULT_PRE wrapper, whereas
    // BuildToolResultCardHtml is given the formatted text without it. Mixing up the two forms
    // makes the comparisons fail.
    static wxString body( const wxString& aResult )
    {
        return wxString::Format( CHAT_TOOL_RESULT_PRE, FormatToolResult( aResult ) );
    }

    // The wrapper is applied first and the escaping last, since the whole body has to fit inside a
    // single-quoted JavaScript string. The third argument is expected to be empty in each call
    // checked here.
    static wxString updateOf( int aIndex, const wxString& aColour, const wxString& aResult )
    {
        return wxString::Format( wxS( "App.Chat.updateToolResult(%d, '%s', '', '%s');" ), aIndex,
                                 WEBVIEW_BRIDGE::EscapeForJs( aColour ),
                                 WEBVIEW_BRIDGE::EscapeForJs( body( aResult ) ) );
    }

    /// The running card of aIndex as kept, whatever its start time.
    wxString runningCard( int aIndex ) const
    {
        // Uses find() because the lookup must not add an entry: tests check the size of this map.
        // An unknown index gives an empty string, which Find() locates at position 0, so a later
        // check for wxNOT_FOUND would fail instead of passing by accident.
        auto it = m_frame->m_toolCardHtml.find( aIndex );
        return it == m_frame->m_toolCardHtml.end() ? wxString() : it->second;
    }

    RECORDING_PLAYER* m_sch;
    RECORDING_PLAYER* m_pcb;
};


// Reads the wall clock, not a steady one, because the value is compared with the start time
// written into the card. Fractions of a millisecond are cut off.
long long toolCardTestNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>( system_clock::now().time_since_epoch() ).count();
}
} // namespace


// Sets up an answer in mid-stream by hand, with the text held by both the controller and the frame
// and the placeholder at the end of the chat. A tool start must turn that text into fixed HTML,
// empty both buffers, and leave the new card followed by a fresh placeholder.
TEST_F( GuiAgentToolCards, ToolStartCommitsTheSegmentAndAddsARunningCard )
{
    m_frame->m_baseHtmlContent = wxS( "<p>question</p>" ) + CHAT_STREAMING_PLACEHOLDER;
    m_frame->m_fullHtmlContent = m_frame->m_baseHtmlContent;
    m_frame->BeginStreaming();
    controller().m_responseText = "Checking.";
    m_frame->m_streamedAnswer = "Checking.";
    // BeginStreaming() may have sent scripts of its own; only those caused by the tool start are
    // to be counted.
    m_scripts.clear();

    // The start time cannot be known beforehand, so it is bracketed by two clock readings. Both
    // bounds are inclusive, as all of this can happen within one millisecond.
    long long before = toolCardTestNowMs();
    start( "toolu_1", "check_status", "" );
    long long after = toolCardTestNowMs();

    EXPECT_FALSE( m_frame->m_isGenerating );
    EXPECT_TRUE( controller().m_responseText.empty() );
    EXPECT_TRUE( m_frame->m_streamedAnswer.empty() );
    // The counter holds the next free index, so after the first card it is 1 while the current
    // card is 0.
    EXPECT_EQ( m_frame->m_toolCardCounter, 1 );
    EXPECT_EQ( m_frame->m_currentToolCardIndex, 0 );
    EXPECT_EQ( m_frame->m_toolCardIndices.at( "toolu_1" ), 0 );
    EXPECT_EQ( m_frame->m_toolLabels.at( "toolu_1" ), wxS( "Tool execution" ) );

    // The start time is in UTC milliseconds: the page's clock reads the same base.
    wxString card = runningCard( 0 );
    int      at = card.Find( wxS( "data-start=\"" ) );
    ASSERT_NE( at, wxNOT_FOUND );
    long long startMs = 0;
    // The searched text data-start=" is 12 characters long, so Mid( at + 12 ) begins at the first
    // digit, and BeforeFirst() stops at the closing quote.
    ASSERT_TRUE( card.Mid( at + 12 ).BeforeFirst( '"' ).ToLongLong( &startMs ) );
    EXPECT_GE( startMs, before );
    EXPECT_LE( startMs, after );
    // Building the card again with the time just read allows an exact comparison of the whole card
    // without a fixed clock.
    EXPECT_EQ( card, BuildRunningToolCardHtml( 0, wxS( "Tool execution" ), startMs ) );

    // The old placeholder must be gone from its place before the text and stand once at the very
    // end. A leftover one would break this equality.
    wxString expected = wxS( "<p>question</p><div>" ) + MarkdownToHtml( wxS( "Checking." ) ) + wxS( "</div>" ) + card
                        + CHAT_STREAMING_PLACEHOLDER;
    EXPECT_EQ( m_frame->m_fullHtmlContent, expected );
    EXPECT_EQ( m_frame->m_baseHtmlContent, expected );

    // The page: the segment's last content, frozen, then the card and a fresh element.
    std::vector<wxString> order;

    // Reduces the scripts to the steps whose order matters. Scripts that match none of the
    // prefixes are passed over, so unrelated calls do not disturb the comparison.
    for( const wxString& script : m_scripts )
    {
        if( script.StartsWith( wxS( "App.Chat.updateStreamingContent(" ) )
            || script.StartsWith( wxS( "App.Chat.updateStreamingParts(" ) ) )
            order.push_back( wxS( "update" ) );
        else if( script.StartsWith( wxS( "App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();" ) ) )
            order.push_back( wxS( "finalize" ) );
        else if( script.StartsWith( wxS( "App.Chat.appendMessage(" ) ) )
            order.push_back( wxS( "append" ) );
    }

    // The updates must come before the finalize, so that the frozen element holds the full
    // segment. The card is appended after that, and the last append is the new placeholder, as the
    // next check confirms.
    EXPECT_EQ( order, ( std::vector<wxString>{ wxS( "update" ), wxS( "update" ), wxS( "finalize" ), wxS( "append" ),
                                               wxS( "append" ) } ) );
    EXPECT_EQ( scripts( wxS( "App.Chat.appendMessage(" ) ).back(),
               wxS( "App.Chat.appendMessage('" ) + WEBVIEW_BRIDGE::EscapeForJs( CHAT_STREAMING_PLACEHOLDER )
                       + wxS( "');" ) );

    // An empty description titles the final card too.
    complete( result( "toolu_1", "check_status", "ok" ) );
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( BuildToolResultCardHtml( 0, wxS( "Tool execution" ),
                                                                         CHAT_TOOL_OK_COLOUR, wxS( "ok" ),
                                                                         wxS( "" ), false ) ),
               wxNOT_FOUND );
}


// Two calls run at once and finish in reverse order, so a lookup by latest card or by arrival
// order would give at least one result to the wrong card. The brackets in the title and the
// ampersand in the result bring HTML special characters into both.
TEST_F( GuiAgentToolCards, ResultsFindTheirCardsByToolUseId )
{
    start( "toolu_a", "sch_get", "Reading <schematic>" );
    start( "toolu_b", "pcb_get", "Reading board" );
    EXPECT_EQ( m_frame->m_toolCardCounter, 2 );
    // Running cards have to be saved now, because completing a call removes its entry from
    // m_toolCardHtml.
    wxString runningA = runningCard( 0 );
    wxString runningB = runningCard( 1 );
    m_scripts.clear();

    // The second call finishes first.
    complete( result( "toolu_b", "pcb_get", "{\"tracks\":3}" ) );
    complete( result( "toolu_a", "sch_get", "plain & simple", false ) );

    // Scripts follow the order of completion, so card 1 comes before card 0 here, while the kept
    // HTML checked below stays in card order.
    EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ),
               ( std::vector<wxString>{ updateOf( 1, CHAT_TOOL_OK_COLOUR, wxS( "{\"tracks\":3}" ) ),
                                        updateOf( 0, CHAT_TOOL_FAILED_COLOUR, wxS( "plain & simple" ) ) } ) );

    wxString finalA = BuildToolResultCardHtml( 0, wxS( "Reading <schematic>" ), CHAT_TOOL_FAILED_COLOUR,
                                               FormatToolResult( wxS( "plain & simple" ) ), wxS( "" ), false );
    wxString finalB = BuildToolResultCardHtml( 1, wxS( "Reading board" ), CHAT_TOOL_OK_COLOUR,
                                               FormatToolResult( wxS( "{\"tracks\":3}" ) ), wxS( "" ), false );

    // Both strings must be rewritten. If the base content kept a running card, that card could
    // come back when the chat is next built from it.
    for( const wxString* kept : { &m_frame->m_fullHtmlContent, &m_frame->m_baseHtmlContent } )
    {
        EXPECT_EQ( kept->Find( runningA ), wxNOT_FOUND );
        EXPECT_EQ( kept->Find( runningB ), wxNOT_FOUND );
        int a = kept->Find( finalA );
        int b = kept->Find( finalB );
        EXPECT_NE( a, wxNOT_FOUND );
        EXPECT_GT( b, a ) << "cards stay in their places";
    }

    EXPECT_TRUE( m_frame->m_toolCardHtml.empty() );
    EXPECT_TRUE( m_frame->m_toolCardIndices.empty() );
    // A completion drops the card's HTML and its index but not its label, so both labels are still
    // there.
    EXPECT_EQ( m_frame->m_toolLabels.size(), 2u );
    EXPECT_EQ( m_log.Count( wxLOG_Warning ), 0 ) << m_log.Describe();
}


// An empty id and an id that was never started both fall back to m_currentToolCardIndex, which is
// 1 after two starts.
TEST_F( GuiAgentToolCards, ResultsWithoutAKnownIdGoToTheLatestCard )
{
    start( "toolu_a", "one", "First" );
    start( "toolu_b", "two", "Second" );
    m_scripts.clear();

    // The second pass completes a card that is already final, and the page must still be updated.
    // Scripts from both passes pile up, so only the last one is compared.
    for( const char* id : { "", "toolu_unknown" } )
    {
        complete( result( id, "two", "done" ) );
        ASSERT_FALSE( scripts( wxS( "App.Chat.updateToolResult(" ) ).empty() );
        EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ).back(),
                   updateOf( 1, CHAT_TOOL_OK_COLOUR, wxS( "done" ) ) )
                << id;
    }

    // The latest card is titled by the latest description.
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( BuildToolResultCardHtml( 1, wxS( "Second" ), CHAT_TOOL_OK_COLOUR,
                                                                         wxS( "done" ), wxS( "" ), false ) ),
               wxNOT_FOUND );
    // The fallback must not touch the older call: card 0 is still running and its id is still
    // mapped, so its own result could still find it.
    EXPECT_FALSE( runningCard( 0 ).IsEmpty() );
    EXPECT_EQ( m_frame->m_toolCardIndices.count( "toolu_a" ), 1u );

    // Without any card the page is told about card -1 and the kept HTML stays.
    m_frame->m_currentToolCardIndex = -1;
    // The index was set to -1 by hand, so there is no card to replace. The page still receives the
    // result, but the kept HTML must stay identical.
    wxString kept = m_frame->m_fullHtmlContent;
    complete( result( "", "x", "late" ) );
    EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ).back(), updateOf( -1, CHAT_TOOL_OK_COLOUR, wxS( "late" ) ) );
    EXPECT_EQ( m_frame->m_fullHtmlContent, kept );
}


// The dot is green only when the call succeeded and isError is not set. The third row shows the
// less obvious case: success is true, yet the traceback flag turns the dot red.
TEST_F( GuiAgentToolCards, FailuresAndTracebacksGetARedDot )
{
    struct CASE
    {
        bool     success;
        bool     traceback;
        wxString colour;
    };

    const std::vector<CASE> cases = {
        { true, false, CHAT_TOOL_OK_COLOUR },
        { false, false, CHAT_TOOL_FAILED_COLOUR },
        { true, true, CHAT_TOOL_FAILED_COLOUR },
        { false, true, CHAT_TOOL_FAILED_COLOUR },
    };

    for( const CASE& c : cases )
    {
        start( "toolu_x", "run_shell", "Running: x" );
        // The id is reused in each pass but every start takes a new index, from 0 to 3, so the
        // index has to be read after the start.
        int index = m_frame->m_currentToolCardIndex;
        ChatToolCompleteData data = result( "toolu_x", "run_shell", "Traceback (most recent call last)", c.success );
        data.isError = c.traceback;
        m_scripts.clear();
        complete( data );

        EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ),
                   std::vector<wxString>{ updateOf( index, c.colour, wxS( "Traceback (most recent call last)" ) ) } )
                << c.success << c.traceback;
        EXPECT_NE( m_frame->m_fullHtmlContent.Find( wxS( "style=\"background:" ) + c.colour + wxS( ";\"" ) ),
                   wxNOT_FOUND );
    }
}


TEST_F( GuiAgentToolCards, ALargeImageGoesInPiecesAndIsKeptInline )
{
    start( "toolu_img", "sch_screenshot", "Screenshot" );
    std::string image( 250000, 'A' );
    // Swaps four characters for four others, so the length stays at 250000 and the piece sizes
    // below still hold.
    image.replace( 0, 4, "iVBO" );
    ChatToolCompleteData data = result( "toolu_img", "sch_screenshot", "captured" );
    data.hasImage = true;
    data.imageBase64 = image;
    data.imageMediaType = "image/png";
    m_scripts.clear();
    complete( data );

    std::vector<wxString> begins = scripts( wxS( "App.Chat.toolImgBegin(" ) );
    std::vector<wxString> pieces = scripts( wxS( "App.Chat.toolImgChunk(" ) );
    // The opening script carries the data URI up to and including the comma, and the pieces carry
    // nothing but base64 text for the page to join.
    ASSERT_EQ( begins, std::vector<wxString>{ wxS( "App.Chat.toolImgBegin(0, 'data:image/png;base64,');" ) } );
    ASSERT_EQ( pieces.size(), 3u );
    size_t offset = 0;

    for( size_t i = 0; i < pieces.size(); ++i )
    {
        // 250000 characters are cut at 100000 each, giving pieces of 100000, 100000 and 50000. The
        // offset moves through the original string, so a gap, an overlap or a swapped piece would
        // show.
        size_t length = i < 2 ? 100000 : 50000;
        EXPECT_EQ( pieces[i], wxS( "App.Chat.toolImgChunk(0, '" ) + wxString( image.substr( offset, length ) )
                                      + wxS( "');" ) )
                << i;
        offset += length;
    }

    EXPECT_EQ( scripts( wxS( "App.Chat.toolImgEnd(" ) ), std::vector<wxString>{ wxS( "App.Chat.toolImgEnd(0);" ) } );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME::OnChatToolComplete - pushed 3 image chunks for idx=0" ) ), 1 );

    // Only the page gets the image in pieces. The kept HTML holds it whole, directly after the
    // final card, so that rebuilding the chat from that HTML needs no image scripts.
    wxString inlineImage = wxS( "<div class=\"my-2\"><br><img src=\"data:image/png;base64," ) + wxString( image )
                           + wxS( "\" style=\"max-width:100%; border-radius:6px; margin:8px 0;\" /></div>" );
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( BuildToolResultCardHtml( 0, wxS( "Screenshot" ), CHAT_TOOL_OK_COLOUR,
                                                                         wxS( "captured" ), wxS( "" ), false )
                                                + inlineImage ),
               wxNOT_FOUND );

    // The card is updated once more after the image scripts.
    EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ).size(), 1u );
    // The second update is deferred to the event queue, so the count is 1 before the pending
    // events run and 2 after. Both updates must be identical.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ),
               std::vector<wxString>( 2, updateOf( 0, CHAT_TOOL_OK_COLOUR, wxS( "captured" ) ) ) );
}


// The type and the data end up inside an src attribute, so each has to pass a check of its own.
// The first three rows fail on the type, including one with a quote that would close the
// attribute; the last two fail on characters that base64 does not use, among them a plain space.
TEST_F( GuiAgentToolCards, ImagesOfOtherTypesOrDataAreNotShown )
{
    struct CASE
    {
        std::string type;
        std::string data;
    };

    const std::vector<CASE> cases = {
        { "image/png\" onerror=\"alert(1)", "QUJD" },
        { "text/html", "QUJD" },
        { "image/svg+xml", "QUJD" },
        { "image/png", "QUJD\"><script>x</script>" },
        { "image/png", "QU JD" },
    };

    for( const CASE& c : cases )
    {
        start( "toolu_img", "sch_screenshot", "Screenshot" );
        ChatToolCompleteData data = result( "toolu_img", "sch_screenshot", "captured" );
        data.hasImage = true;
        data.imageBase64 = c.data;
        data.imageMediaType = c.type;
        m_scripts.clear();
        // The log is cleared for each row, so the count of 1 below means that this row itself gave
        // exactly one warning.
        m_log.Clear();
        complete( data );

        // This shorter prefix matches the begin, piece and end scripts together, so not even an
        // opened and abandoned transfer gets through.
        EXPECT_TRUE( scripts( wxS( "App.Chat.toolImg" ) ).empty() ) << c.type << " " << c.data;
        EXPECT_EQ( m_frame->m_fullHtmlContent.Find( wxS( "<img" ) ), wxNOT_FOUND ) << c.type << " " << c.data;
        EXPECT_EQ( m_log.Count( wxLOG_Warning ), 1 ) << m_log.Describe();
        EXPECT_EQ( scripts( wxS( "App.Chat.updateToolResult(" ) ).size(), 1u ) << "the result itself still shows";
    }

    // A has-image flag without data is no image and no warning.
    start( "toolu_img", "sch_screenshot", "Screenshot" );
    // The media type and the data stay empty. A missing image is treated as a plain result, unlike
    // a malformed one, which is logged.
    ChatToolCompleteData data = result( "toolu_img", "sch_screenshot", "captured" );
    data.hasImage = true;
    m_log.Clear();
    complete( data );
    EXPECT_EQ( m_log.Count( wxLOG_Warning ), 0 );
}


// The button needs both the simulation tool and a successful call. The second row has the right
// tool but a failed call, and the third a successful call of another tool.
TEST_F( GuiAgentToolCards, OpenInSimulatorOnlyAfterASuccessfulSimulation )
{
    struct CASE
    {
        const char* tool;
        bool        success;
        bool        button;
    };

    const std::vector<CASE> cases = {
        { "sch_run_simulation", true, true },
        { "sch_run_simulation", false, false },
        { "sch_run_erc", true, false },
    };

    for( const CASE& c : cases )
    {
        start( "toolu_sim", c.tool, "Simulating" );
        int index = m_frame->m_currentToolCardIndex;
        m_scripts.clear();
        complete( result( "toolu_sim", c.tool, "{\"ok\":true}", c.success ) );

        // The button has to appear twice over: as a script for the open page and as a link in the
        // kept HTML.
        std::vector<wxString> buttons = scripts( wxS( "App.Chat.toolActionBtn(" ) );
        int kept = m_frame->m_fullHtmlContent.Find( wxS( "<a href=\"agent:open_simulator\"" ) );

        if( c.button )
        {
            EXPECT_EQ( buttons, std::vector<wxString>{ wxString::Format(
                                        wxS( "App.Chat.toolActionBtn(%d, 'Open in Simulator', 'agent:open_simulator');" ),
                                        index ) } );
            EXPECT_NE( kept, wxNOT_FOUND );
            EXPECT_NE( m_frame->m_fullHtmlContent.Find( wxS( "cursor:pointer; display:inline-block;\">Open in "
                                                             "Simulator</a></div>" ) ),
                       wxNOT_FOUND );
        }
        else
        {
            EXPECT_TRUE( buttons.empty() ) << c.tool << c.success;
            EXPECT_EQ( kept, wxNOT_FOUND ) << c.tool << c.success;
        }

        // Without this reset, the link kept from the first row would still be found in the later
        // rows, which expect none.
        m_frame->m_fullHtmlContent.clear();
        m_frame->m_baseHtmlContent.clear();
    }
}


// The replacement must be judged by whether the running card was found, not by whether the length
// of the chat changed. The first half builds a replacement of equal length; the second removes the
// running card beforehand.
TEST_F( GuiAgentToolCards, AMissingRunningCardIsReportedOnlyWhenNotFound )
{
    start( "toolu_a", "one", "abc" );

    // A final card as long as the running one is no failure.
    wxString running = runningCard( 0 );
    wxString final = BuildToolResultCardHtml( 0, wxS( "abc" ), CHAT_TOOL_OK_COLOUR, FormatToolResult( wxS( "r" ) ),
                                              wxS( "" ), false );
    // Guards the subtraction below: the lengths are unsigned, so a longer final card would wrap
    // round to a huge padding.
    ASSERT_LT( final.length(), running.length() );
    // Fills the result with spaces up to the length of the running card. If the final card were 20
    // characters shorter, the text would be "r" and 20 spaces, and the chat would be as long after
    // the swap as before.
    std::string padded = "r" + std::string( running.length() - final.length(), ' ' );
    complete( result( "toolu_a", "one", padded ) );
    EXPECT_EQ( m_log.Count( wxLOG_Warning ), 0 ) << m_log.Describe();
    EXPECT_EQ( m_frame->m_fullHtmlContent.Find( running ), wxNOT_FOUND );

    // The running card was taken out of the chat meanwhile.
    start( "toolu_b", "two", "def" );
    // Puts other HTML in the card's place in m_fullHtmlContent only, which is the string named by
    // the expected warning.
    m_frame->m_fullHtmlContent.Replace( runningCard( 1 ), wxS( "<div>approval</div>" ) );
    complete( result( "toolu_b", "two", "r" ) );
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "AGENT_FRAME::OnChatToolComplete - Replace FAILED for idx=1 (running "
                                                "HTML not found in m_fullHtmlContent)" ) ),
               1 );
    // The entry is dropped even though nothing could be replaced, so a failed swap leaves no stale
    // running card behind.
    EXPECT_TRUE( m_frame->m_toolCardHtml.empty() );
}


// Both cards have the same result text, so a replacement that searched by content instead of by
// index could open the wrong one.
TEST_F( GuiAgentToolCards, ToolResultToggleRewritesTheKeptDisplay )
{
    start( "toolu_a", "one", "A" );
    complete( result( "toolu_a", "one", "out" ) );
    start( "toolu_b", "two", "B" );
    complete( result( "toolu_b", "two", "out" ) );
    wxString closed = m_frame->m_fullHtmlContent;
    wxString open1 = BuildToolResultCardHtml( 1, wxS( "B" ), CHAT_TOOL_OK_COLOUR, wxS( "out" ), wxS( "" ), false );
    // The expanded card differs from the collapsed one in this display style alone, so the
    // expected HTML is made by changing just that.
    open1.Replace( wxS( "style=\"display:none;\"" ), wxS( "style=\"display:block;\"" ) );

    page( R"({"action":"toolresult_toggled","index":1,"expanded":true})" );
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( open1 ), wxNOT_FOUND );
    EXPECT_NE( m_frame->m_baseHtmlContent.Find( open1 ), wxNOT_FOUND );
    EXPECT_EQ( m_frame->m_expandedToolResults, std::set<int>{ 1 } );
    // "block" is one letter longer than "none", so a growth of exactly 1 shows that a single card
    // was opened and nothing else was altered.
    EXPECT_EQ( m_frame->m_fullHtmlContent.length(), closed.length() + 1 );

    // Index -1 does nothing; an index without a card is only recorded.
    page( R"({"action":"toolresult_toggled","index":-1,"expanded":true})" );
    page( R"({"action":"toolresult_toggled","index":9,"expanded":true})" );
    // The set holds index 9 although no such card exists, whereas -1 was turned away before it
    // could be recorded.
    EXPECT_EQ( m_frame->m_expandedToolResults, ( std::set<int>{ 1, 9 } ) );

    page( R"({"action":"toolresult_toggled","index":1,"expanded":false})" );
    // The message has no "expanded" field, and this counts as false: index 9 leaves the set.
    page( R"({"action":"toolresult_toggled","index":9})" );
    // Closing must restore the HTML character for character, so that repeated toggling does not
    // make the kept chat drift.
    EXPECT_EQ( m_frame->m_fullHtmlContent, closed );
    EXPECT_TRUE( m_frame->m_expandedToolResults.empty() );
}


// A mail needs all of these at once: a successful call, a JSON object as the root, "success" as a
// real boolean true, and "file" as a non-empty string. Each row after the first breaks one of
// them; the string "true" and the number 7 show that values are not converted.
TEST_F( GuiAgentToolCards, SchematicModifyTellsTheEditorOnlyAboutARealChange )
{
    struct CASE
    {
        const char* result;
        bool        success;
        bool        mail;
    };

    const std::vector<CASE> cases = {
        { R"({"success":true,"file":"/p/a.orvil_sch"})", true, true },
        { R"({"success":true,"file":"/p/a.orvil_sch"})", false, false },
        { R"({"success":false,"file":"/p/a.orvil_sch"})", true, false },
        { R"({"success":true,"file":""})", true, false },
        { R"({"success":true})", true, false },
        { R"({"success":"true","file":"/p/a.orvil_sch"})", true, false },
        { R"({"success":true,"file":7})", true, false },
        { R"([{"success":true,"file":"/p/a.orvil_sch"}])", true, false },
        { "not json", true, false },
    };

    int queries = 0;
    // Counts how often the frame asks for pending changes. That happens once per completion,
    // whether or not a mail is sent, so the total must equal the number of rows.
    m_frame->m_queryPendingChanges = [&]() { ++queries; };

    for( const CASE& c : cases )
    {
        m_sch->m_mails.clear();
        start( "toolu_m", "sch_modify", "Modifying" );
        complete( result( "toolu_m", "sch_modify", c.result, c.success ) );

        TOOL_MAILS expected;

        if( c.mail )
            expected.push_back( { MAIL_SCH_FILE_CHANGED, "/p/a.orvil_sch" } );

        EXPECT_EQ( mailsOf( m_sch ), expected ) << c.result << " success=" << c.success;
    }

    EXPECT_EQ( queries, static_cast<int>( cases.size() ) );
    EXPECT_TRUE( m_pcb->m_mails.empty() );
}


// A symbol library whose file lies in the project folder is registered before it is reloaded;
// other names are only reloaded. Footprint libraries go to the board editor without a registration
// mail.
TEST_F( GuiAgentToolCards, LibraryReloadsGoToTheLiveEditors )
{
    TEMP_DIR project;
    PROJECT  prj;
    prj.SetProjectFullName( project.Path() + wxS( "/board.orvil_pro" ) );
    m_frame->SetPrjOverride( &prj );
    // Only this file exists in the project folder, which is what sets "mine" apart from
    // "elsewhere" below.
    ASSERT_TRUE( WriteTextFile( project.Path() + wxS( "/mine.orvil_sym" ), "(lib)" ) );
    wxString folder = prj.GetProjectPath();

    // Through the registry, as the library-writing tools call them.
    TOOL_REGISTRY::RELOAD_LIBRARY symbols = TOOL_REGISTRY::Instance().GetReloadSymbolLibrary();
    TOOL_REGISTRY::RELOAD_LIBRARY footprints = TOOL_REGISTRY::Instance().GetReloadFootprintLibrary();
    ASSERT_TRUE( symbols );
    ASSERT_TRUE( footprints );

    // Two mails are expected, in this order: the registration, with the project folder and the
    // full path of the file each ended by a newline, then the reload with the bare name. A reload
    // sent first would name a library the editor might not yet know.
    symbols( "mine" );
    EXPECT_EQ( mailsOf( m_sch ),
               ( TOOL_MAILS{ { MAIL_ADD_LOCAL_LIB, folder.utf8_string() + "\n"
                                                           + wxFileName( folder, wxS( "mine.orvil_sym" ) )
                                                                     .GetFullPath()
                                                                     .utf8_string()
                                                           + "\n" },
                             { MAIL_RELOAD_LIB, "mine" } } ) );

    // A library whose file is not in the project folder is only reloaded.
    m_sch->m_mails.clear();
    symbols( "elsewhere" );
    EXPECT_EQ( mailsOf( m_sch ), ( TOOL_MAILS{ { MAIL_RELOAD_LIB, "elsewhere" } } ) );
    EXPECT_TRUE( m_pcb->m_mails.empty() );

    m_sch->m_mails.clear();
    footprints( "pads" );
    EXPECT_EQ( mailsOf( m_pcb ), ( TOOL_MAILS{ { MAIL_RELOAD_LIB, "pads" } } ) );
    EXPECT_TRUE( m_sch->m_mails.empty() );

    // Without a project nothing is registered.
    PROJECT none;
    // The file for "mine" is still on disk, so only the missing project can account for the
    // registration mail being left out. The same function object is used as before, so the project
    // is looked up at each call.
    m_frame->SetPrjOverride( &none );
    m_sch->m_mails.clear();
    symbols( "mine" );
    EXPECT_EQ( mailsOf( m_sch ), ( TOOL_MAILS{ { MAIL_RELOAD_LIB, "mine" } } ) );
    // Both projects are local to this test, so the frame must let go of the pointer before they
    // are destroyed.
    m_frame->SetPrjOverride( nullptr );

    // The window's end takes its reloads out of the registry.
    delete m_frame;
    // Cleared so that nothing run after this uses or deletes the destroyed window again. The
    // function objects copied from the registry above are not called from here on either.
    m_frame = nullptr;
    EXPECT_FALSE( TOOL_REGISTRY::Instance().GetReloadSymbolLibrary() );
    EXPECT_FALSE( TOOL_REGISTRY::Instance().GetReloadFootprintLibrary() );
}


// Once a cancel is requested, a new start gets no card and a late result changes neither the page
// nor the kept HTML. The id of the first call also stays mapped, which shows that its result was
// dropped before the lookup was cleaned up.
TEST_F( GuiAgentToolCards, AfterACancelStartsAndResultsAreDropped )
{
    start( "toolu_a", "one", "A" );
    wxString kept = m_frame->m_fullHtmlContent;
    m_frame->m_cancelRequested = true;
    m_scripts.clear();

    start( "toolu_b", "two", "B" );
    complete( result( "toolu_a", "one", "late" ) );

    EXPECT_TRUE( m_scripts.empty() );
    EXPECT_EQ( m_frame->m_fullHtmlContent, kept );
    EXPECT_EQ( m_frame->m_toolCardCounter, 1 );
    EXPECT_EQ( m_frame->m_toolCardIndices.count( "toolu_a" ), 1u );
}


TEST_F( GuiAgentToolCards, AsyncCompletionsGoToARelayedCallElseToTheController )
{
    // Sends the record as raw client data, which a wxCommandEvent does not own, so only the
    // handler can free it. The watch is set before the event, and ProcessEvent() runs the handler
    // at once, so the answer is final on return.
    auto deliver = [this]( const AsyncToolCompleteData& aData )
    {
        AsyncToolCompleteData* record = new AsyncToolCompleteData( aData );
        FREE_WATCH             watch( record );
        wxCommandEvent         event( EVT_ASYNC_TOOL_COMPLETE, 0 );
        event.SetClientData( record );
        m_frame->GetEventHandler()->ProcessEvent( event );
        return watch.Freed();
    };

    m_frame->m_relayedToolWaiting = true;
    EXPECT_TRUE( deliver( { "toolu_r", "datasheet", "relayed result", true } ) );
    // The flag serves for one delivery: it is cleared when the result is taken, so the next
    // completion goes to the controller.
    EXPECT_FALSE( m_frame->m_relayedToolWaiting );
    EXPECT_EQ( m_frame->m_relayedToolResult, "relayed result" );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME::OnAsyncToolComplete - tool=datasheet, success=true" ) ), 1 );
    // The missing warning shows that the controller was not given the relayed result as well; it
    // would have logged the id as not found.
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "ProcessToolResult: tool toolu_r not found - ignoring stale request" ) ),
               0 );

    // Not awaited: the controller takes it (this one has no such call pending).
    EXPECT_TRUE( deliver( { "toolu_c", "datasheet", "for the model", false } ) );
    // The earlier relayed result must not be overwritten by a completion that nobody was waiting
    // for.
    EXPECT_EQ( m_frame->m_relayedToolResult, "relayed result" );
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "ProcessToolResult: tool toolu_c not found - ignoring stale request" ) ),
               1 )
            << m_log.Describe();

    // No controller: dropped, still freed.
    m_frame->m_chatController.reset();
    EXPECT_TRUE( deliver( { "toolu_d", "datasheet", "nobody", true } ) );

    // An event without client data carries a null pointer. There is nothing to compare here; the
    // handler only has to return normally.
    wxCommandEvent empty( EVT_ASYNC_TOOL_COMPLETE, 0 );
    m_frame->GetEventHandler()->ProcessEvent( empty );
}


// Runs the handlers first with nothing usable, then with real records in three states: normal,
// cancelled, and without a controller. An early return is where a record is easily leaked, so each
// of those states is posted to separately.
TEST_F( GuiAgentToolCards, EveryHandlerTakesANullRecordAndFreesEveryRecord )
{
    // Null records and events without payload change nothing that a record would.
    const std::vector<wxEventType> quiet = { EVT_CHAT_TEXT_DELTA,      EVT_CHAT_THINKING_DELTA,
                                             EVT_CHAT_TOOL_GENERATING, EVT_CHAT_TOOL_START,
                                             EVT_CHAT_TOOL_COMPLETE,   EVT_CHAT_STATE_CHANGED,
                                             EVT_CHAT_TITLE_DELTA,     EVT_CHAT_TITLE_GENERATED,
                                             EVT_CHAT_HISTORY_LOADED };
    m_frame->m_fullHtmlContent = wxS( "<p>kept</p>" );
    // The same text stands in the chat and as running card 0, so a completion wrongly carried out
    // for that card would change the HTML or empty the map.
    m_frame->m_toolCardHtml[0] = wxS( "<p>kept</p>" );

    for( wxEventType type : quiet )
    {
        m_scripts.clear();
        postBare( type );
        EXPECT_TRUE( post<ChatToolStartData>( type, nullptr ) );
        // A record of another type is not taken for this event's.
        int other = 0;
        wxThreadEvent wrong( type );
        // The payload points to a variable on the stack. A handler that took it for its own record
        // would read the wrong type and then delete memory that was never allocated with new.
        wrong.SetPayload<int*>( &other );
        m_frame->GetEventHandler()->ProcessEvent( wrong );

        EXPECT_TRUE( m_scripts.empty() ) << type;
        EXPECT_EQ( m_frame->m_fullHtmlContent, wxS( "<p>kept</p>" ) ) << type;
        EXPECT_EQ( m_frame->m_toolCardCounter, 0 );
        EXPECT_EQ( m_frame->m_toolCardHtml.size(), 1u );
        EXPECT_FALSE( m_frame->m_hasStreamedText );
    }

    // These events are kept apart from the quiet ones because no claim is made here that the page
    // stays untouched; they only have to cope with the null record.
    for( wxEventType type : { EVT_CHAT_THINKING_START, EVT_CHAT_THINKING_DONE, EVT_CHAT_COMPACTION,
                              EVT_LLM_STREAM_CHUNK, EVT_LLM_STREAM_COMPLETE, EVT_LLM_STREAM_ERROR } )
    {
        postBare( type );
        EXPECT_TRUE( post<ChatThinkingDoneData>( type, nullptr ) );
    }

    m_frame->m_toolCardHtml.clear();
    // The compaction event posted above may have set this flag. It is reset along with the planted
    // card so that the next part starts from a normal state.
    m_frame->m_isCompacting = false;

    // Every path frees its record: normal ones, cancelled ones, and without controllers.
    ChatToolCompleteData done = result( "toolu_z", "sch_modify", R"({"success":true,"file":"/p/x"})" );
    EXPECT_TRUE( post( EVT_CHAT_TEXT_DELTA, new ChatTextDeltaData{ "a", "a" } ) );
    EXPECT_TRUE( post( EVT_CHAT_THINKING_START, new ChatThinkingStartData() ) );
    EXPECT_TRUE( post( EVT_CHAT_THINKING_DELTA, new ChatThinkingDeltaData{ "t", "t" } ) );
    EXPECT_TRUE( post( EVT_CHAT_THINKING_DONE, new ChatThinkingDoneData{ "t" } ) );
    EXPECT_TRUE( post( EVT_CHAT_TOOL_GENERATING, new ChatToolGeneratingData{ "toolu_z", "sch_modify" } ) );
    EXPECT_TRUE( post( EVT_CHAT_TOOL_START, new ChatToolStartData{ "toolu_z", "sch_modify", "", {} } ) );
    // Posts a copy because the same data is sent again after the cancel. Its content describes a
    // real schematic change, so the path that mails the editor runs too.
    EXPECT_TRUE( post( EVT_CHAT_TOOL_COMPLETE, new ChatToolCompleteData( done ) ) );
    EXPECT_TRUE( post( EVT_CHAT_STATE_CHANGED, new ChatStateChangedData{ 0, 3 } ) );
    EXPECT_TRUE( post( EVT_CHAT_TITLE_DELTA, new ChatTitleDeltaData{ "T" } ) );
    EXPECT_TRUE( post( EVT_CHAT_TITLE_GENERATED, new ChatTitleGeneratedData{ "T" } ) );
    EXPECT_TRUE( post( EVT_CHAT_HISTORY_LOADED, new ChatHistoryLoadedData{ "id", "T" } ) );
    EXPECT_TRUE( post( EVT_LLM_STREAM_COMPLETE, new LLMStreamComplete{ true, 200, "" } ) );
    EXPECT_TRUE( post( EVT_LLM_STREAM_ERROR, new LLMStreamComplete{ false, 500, "boom" } ) );

    // From here on starts and results are dropped, but a dropped record still has to be freed.
    m_frame->m_cancelRequested = true;
    EXPECT_TRUE( post( EVT_CHAT_TOOL_START, new ChatToolStartData{ "toolu_y", "x", "", {} } ) );
    EXPECT_TRUE( post( EVT_CHAT_TOOL_COMPLETE, new ChatToolCompleteData( done ) ) );

    // Must come last, since the normal and cancelled cases above are meant to run with the
    // controller in place and it is not created again.
    m_frame->m_chatController.reset();
    EXPECT_TRUE( post( EVT_LLM_STREAM_CHUNK, new LLMStreamChunk() ) );
    EXPECT_TRUE( post( EVT_LLM_STREAM_COMPLETE, new LLMStreamComplete() ) );
    EXPECT_TRUE( post( EVT_LLM_STREAM_ERROR, new LLMStreamComplete() ) );
    EXPECT_TRUE( post( EVT_CHAT_TITLE_GENERATED, new ChatTitleGeneratedData{ "T" } ) );
    EXPECT_TRUE( post( EVT_CHAT_HISTORY_LOADED, new ChatHistoryLoadedData{ "id", "" } ) );
    EXPECT_TRUE( post( EVT_CHAT_TEXT_DELTA, new ChatTextDeltaData{ "a", "a" } ) );
}
