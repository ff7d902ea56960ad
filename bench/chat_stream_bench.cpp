// Times a long streamed answer as the agent window shows it: on each update the program side
// (markdown conversion, the chat HTML kept by the window, the page call) and the chat page's side
// (running that call and laying the page out, in headless Chromium). Two ways are run on the same
// text: the whole answer converted and replaced at every update, and the streaming view that
// converts and sends only what changed. The baseline is the finished answer converted and shown once.
//
//   chat_stream_bench [work folder]   (a folder given keeps the files; otherwise a temporary one goes)
//
// Needs node, the project's node_modules and Debian's chromium.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <bridge/webview_bridge.h>
#include <view/chat_html.h>
#include <view/markdown_renderer.h>
#include <view/page/chat_page.h>
#include <view/streaming_view.h>

using CLOCK = std::chrono::steady_clock;

namespace
{
/// Keeps the composed chat HTML from being optimised away.
volatile size_t g_composedLength = 0;

const wxString STREAM_INDICATOR = wxS( "<span style=\"color:#888888\">..</span>" );
const wxString STREAM_BASE = wxS( "<div class=\"user-msg-row my-3\"><div class=\"user-msg\">Tell me all</div></div>" )
                             + CHAT_STREAMING_PLACEHOLDER;

/// An answer of about aBytes: sections of prose, lists, a table and a code block, as a model
/// writes them.
std::string MakeAnswer( size_t aBytes )
{
    std::string text;

    for( int section = 1; text.size() < aBytes; ++section )
    {
        std::string n = std::to_string( section );
        text += "## Section " + n + ": the power stage\n\n";
        text += "The regulator **U" + n + "** feeds the `VCC_" + n + "` rail; its *output ripple* stays below "
                "20 mV at full load, see [the datasheet](https://example.com/ds/U" + n + "). The input "
                "capacitor sits close to the pin, and the return path runs on the inner ground plane.\n";
        text += "A second paragraph explains the layout: short loops, wide copper, vias in pairs.\n\n";
        text += "- Input: 12 V nominal\n- Output: 3.3 V at 2 A\n- Switching: 500 kHz\n";
        text += "1. Place the inductor\n2. Route the switch node short\n3. Add the feedback divider\n\n";
        text += "| Part | Value | Package |\n|---|---|---|\n";

        for( int row = 0; row < 6; ++row )
            text += "| C" + std::to_string( row ) + " | 10 uF | 0805 |\n";

        text += "\n```python\n";

        for( int line = 0; line < 14; ++line )
            text += "    total += current[" + std::to_string( line ) + "] * voltage  # <sum> & check\n";

        text += "```\n> Note: keep the feedback trace away from the switch node.\n\n";
    }

    return text;
}


/// The page calls of one update and what producing them cost.
struct STEP
{
    double               cppMs = 0;
    std::vector<wxString> scripts;
};


class RECORDED_BRIDGE
{
public:
    RECORDED_BRIDGE() :
            m_bridge( nullptr, nullptr )
    {
        m_bridge.SetScriptRunner( [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); } );
        m_bridge.OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        m_scripts.clear();
    }

    WEBVIEW_BRIDGE& Bridge() { return m_bridge; }

    std::vector<wxString> Take()
    {
        std::vector<wxString> scripts;
        scripts.swap( m_scripts );
        return scripts;
    }

private:
    WEBVIEW_BRIDGE        m_bridge;
    std::vector<wxString> m_scripts;
};


double MsSince( CLOCK::time_point aStart )
{
    return std::chrono::duration<double, std::milli>( CLOCK::now() - aStart ).count();
}


/// The updates of aAnswer in aPieces, the whole answer each time (aIncremental false) or through
/// the streaming view; the window's kept chat HTML is composed at each update either way.
std::vector<STEP> RunUpdates( const std::string& aAnswer, size_t aPieces, bool aIncremental )
{
    RECORDED_BRIDGE   recorded;
    STREAMING_VIEW    view;
    std::vector<STEP> steps;
    size_t            piece = ( aAnswer.size() + aPieces - 1 ) / aPieces;

    recorded.Bridge().AppendMessage( CHAT_STREAMING_PLACEHOLDER );
    recorded.Take();

    for( size_t end = 0; end < aAnswer.size(); )
    {
        end = std::min( aAnswer.size(), end + piece );

        while( end < aAnswer.size() && ( static_cast<unsigned char>( aAnswer[end] ) & 0xC0 ) == 0x80 )
            ++end;

        bool        last = end == aAnswer.size();
        std::string text = aAnswer.substr( 0, end );
        wxString    indicator = last ? wxString() : STREAM_INDICATOR;

        CLOCK::time_point start = CLOCK::now();
        wxString          html;

        if( aIncremental )
        {
            html = view.Push( recorded.Bridge(), wxEmptyString, text, indicator );
        }
        else
        {
            html = MarkdownToHtml( wxString::FromUTF8( StripLeadingLineBreaks( text ) ) ) + indicator;
            recorded.Bridge().UpdateStreamingContent( html );
        }

        g_composedLength = ComposeStreamingHtml( STREAM_BASE, html ).length();
        STEP step;
        step.cppMs = MsSince( start );
        step.scripts = recorded.Take();
        steps.push_back( std::move( step ) );
    }

    return steps;
}


/// The finished answer converted and shown once.
STEP RunOnce( const std::string& aAnswer )
{
    RECORDED_BRIDGE recorded;
    recorded.Bridge().AppendMessage( CHAT_STREAMING_PLACEHOLDER );
    recorded.Take();

    CLOCK::time_point start = CLOCK::now();
    wxString          html = MarkdownToHtml( wxString::FromUTF8( aAnswer ) );
    recorded.Bridge().UpdateStreamingContent( html );
    g_composedLength = ComposeStreamingHtml( STREAM_BASE, html ).length();

    STEP step;
    step.cppMs = MsSince( start );
    step.scripts = recorded.Take();
    return step;
}


void WriteSteps( std::ofstream& aOut, const std::string& aScenario, const std::string& aMode,
                 const std::vector<STEP>& aSteps )
{
    for( const STEP& step : aSteps )
    {
        nlohmann::json scripts = nlohmann::json::array();

        for( const wxString& script : step.scripts )
            scripts.push_back( script.utf8_string() );

        aOut << nlohmann::json( { { "scenario", aScenario },
                                  { "mode", aMode },
                                  { "cpp_ms", step.cppMs },
                                  { "scripts", scripts } } )
                        .dump()
             << '\n';
    }
}
} // namespace


int main( int argc, char** argv )
{
    wxInitializer init;

    wxString folder = argc > 1 ? wxString( argv[1] ) : wxFileName::CreateTempFileName( wxS( "chat-stream-bench" ) );

    if( argc <= 1 )
    {
        wxRemoveFile( folder );
        wxFileName::Mkdir( folder );
    }

    std::string pagePath = ( folder + wxS( "/chat.html" ) ).utf8_string();
    std::string stepsPath = ( folder + wxS( "/steps.jsonl" ) ).utf8_string();

    std::ofstream( pagePath, std::ios::binary ) << GetChatPageHtml().utf8_string();

    struct SCENARIO
    {
        const char* name;
        size_t      bytes;
        size_t      pieces;
    };

    const SCENARIO scenarios[] = {
        { "1 MB in 16 KB pieces", 1 << 20, 64 },
        { "100 KB in 200 pieces", 100 << 10, 200 },
    };

    {
        std::ofstream out( stepsPath, std::ios::binary );

        for( const SCENARIO& scenario : scenarios )
        {
            std::string answer = MakeAnswer( scenario.bytes );
            WriteSteps( out, scenario.name, "once", { RunOnce( answer ) } );
            WriteSteps( out, scenario.name, "whole", RunUpdates( answer, scenario.pieces, false ) );
            WriteSteps( out, scenario.name, "parts", RunUpdates( answer, scenario.pieces, true ) );
        }
    }

    std::string command = std::string( CHAT_STREAM_BENCH_NODE ) + " " + CHAT_STREAM_BENCH_SCRIPT + " '" + pagePath
                          + "' '" + stepsPath + "'";
    int status = std::system( command.c_str() );

    // A folder of its own is removed; one given is kept for a look at the files.
    if( argc <= 1 )
        wxFileName::Rmdir( folder, wxPATH_RMDIR_RECURSIVE );
    else
        std::printf( "(work files in %s)\n", folder.utf8_string().c_str() );

    return status == 0 ? 0 : 1;
}
