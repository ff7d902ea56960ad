/*
 * Checks which scripts the streaming view sends while an answer grows, and that the page's element
 * still ends up with the whole HTML. The fixture gives the bridge a script recorder as its page; a
 * push must send exactly one script, and the recorded scripts together tell what the element
 * holds. A push that goes on from the last one sends just the missing parts, while the first push,
 * or one after the element may have changed, must start the element over.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <bridge/webview_bridge.h>
#include <view/markdown_renderer.h>
#include <view/streaming_view.h>

#include "../streaming_page_model.h"

namespace
{
/// A streaming view pushing through a bridge whose page is a script recorder.
class StreamingView : public ::testing::Test
{
public:
    // The order matters: the recorder is set first, "page_ready" then tells the bridge that
    // scripts can run, and the streaming element is added as in a chat. Clearing the list
    // afterwards leaves just the scripts of the pushes to be counted.
    StreamingView() :
            m_bridge( nullptr, nullptr )
    {
        m_bridge.SetScriptRunner( [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); } );
        m_bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        m_bridge.AppendMessage( wxS( "<div id=\"streaming-content\"></div>" ) );
        m_scripts.clear();
    }

    /// Pushes aAnswer; returns the one script it sent.
    wxString push( const std::string& aAnswer, const wxString& aHead = wxEmptyString,
                   const wxString& aIndicator = wxEmptyString )
    {
        size_t   before = m_scripts.size();
        wxString html = m_view.Push( m_bridge, aHead, aAnswer, aIndicator );
        // What Push returns must be the full HTML, even when the script carries a part of it.
        EXPECT_EQ( html, m_view.Html( aHead, aAnswer, aIndicator ) );
        EXPECT_EQ( m_scripts.size(), before + 1 );
        return m_scripts.empty() ? wxString() : m_scripts.back();
    }

    /// What the page's element holds after all pushes so far.
    wxString pageContent() const
    {
        std::vector<wxString> contents = StreamingContents( m_scripts );
        return contents.empty() ? wxString() : contents.back();
    }

    WEBVIEW_BRIDGE        m_bridge;
    STREAMING_VIEW        m_view;
    std::vector<wxString> m_scripts;
};
} // namespace


TEST_F( StreamingView, EachPushSendsWhatThePageLacksAndThePageHoldsTheWhole )
{
    const wxString head = wxS( "<a>Thinking</a>" );
    const wxString dots = wxS( "<span>..</span>" );
    // Each text continues the one before it, so no step but the very first may reset the element.
    const std::string steps[] = { "\n\n- one\n", "\n\n- one\n- two\nline\nmore", "\n\n- one\n- two\nline\nmore\n| t |\n",
                                  "\n\n- one\n- two\nline\nmore\n| t |\nafter\nend" };

    // The first push starts the element over and brings the head.
    EXPECT_TRUE( push( steps[0], head, dots ).StartsWith( wxS( "App.Chat.updateStreamingParts(true,'" ) ) );

    for( const std::string& answer : steps )
    {
        wxString script = push( answer, head, dots );
        // The two leading newlines are cut from the expectation because the view must drop blank
        // lines at the start of an answer.
        EXPECT_EQ( pageContent(), head + MarkdownToHtml( wxString::FromUTF8( answer.substr( 2 ) ) ) + dots ) << answer;

        // The same head is not sent again, and no finished block twice.
        EXPECT_TRUE( script.StartsWith( wxS( "App.Chat.updateStreamingParts(false,null,'" ) ) ) << script;
        // The list item is expected in the scripts of the first three steps. By the fourth its
        // list has gone out as finished, so the script must not contain it again.
        EXPECT_EQ( script.Find( wxS( "<li>one<\\/li>" ) ) != wxNOT_FOUND, answer != steps[3] )
                << script;
    }

    // A new head goes out; the answer's finished part does not.
    wxString script = push( steps[3], wxS( "<a>Thought</a>" ) );
    // The empty second string is the finished part: this answer was already pushed in full.
    EXPECT_TRUE( script.StartsWith( wxS( "App.Chat.updateStreamingParts(false,'<a>Thought<\\/a>','','" ) ) ) << script;
}


TEST_F( StreamingView, ThePageStartsOverWhenItsElementMayHaveChanged )
{
    // One thing that happens between two pushes, the answer pushed next, and whether that push
    // must reset the element.
    struct CASE
    {
        const char*                            name;
        std::function<void( StreamingView& )> between;
        std::string                            next;
        bool                                   reset;
    };

    const std::vector<CASE> cases = {
        { "nothing", []( StreamingView& ) {}, "a\nb\nc\nd\n", false },
        { "a whole update", []( StreamingView& t ) { t.m_bridge.UpdateStreamingContent( wxS( "x" ) ); }, "a\nb\nc\nd\n",
          true },
        { "a finalized element", []( StreamingView& t ) { t.m_bridge.FinalizeStreaming(); }, "a\nb\nc\nd\n", true },
        { "an appended element", []( StreamingView& t ) { t.m_bridge.AppendMessage( wxS( "<p/>" ) ); }, "a\nb\nc\nd\n",
          true },
        { "the whole chat", []( StreamingView& t ) { t.m_bridge.SetFullContent( wxS( "<p/>" ) ); }, "a\nb\nc\nd\n",
          true },
        { "a text that does not go on", []( StreamingView& ) {}, "other\nb\nc\n", true },
        { "a cleared view", []( StreamingView& t ) { t.m_view.Clear(); }, "a\nb\nc\nd\n", true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The cases share one fixture, so the view is cleared to make the push below a first push
        // each time.
        m_view.Clear();
        push( "a\nb\nc\n" );
        c.between( *this );
        wxString script = push( c.next );

        EXPECT_EQ( script.StartsWith( wxS( "App.Chat.updateStreamingParts(true," ) ), c.reset ) << script;
        // With or without a reset, the element must hold the same HTML as a whole conversion.
        EXPECT_EQ( pageContent(), MarkdownToHtml( wxString::FromUTF8( c.next ) ) );
    }
}
