// The maker's web service on the loopback address, as a program for the journeys: prints its
// address on the first line of its output and serves until it is ended.
//
//   journey_web_service [--answer TEXT | --tool NAME INPUT_JSON]... [--log FILE]
//
// Each "--answer" is the model's answer to one chat turn, in order (the last repeats), streamed
// in a few pieces; a "--tool" turn asks for the tool NAME with the JSON object INPUT_JSON.
// "/api/llm/title" names the chat. Every request's method and path goes to the log file, one
// line each.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "fake_web_service.h"

namespace
{

// Builds one event block without its closing blank line, because Sse() adds that. Letting dump()
// write the data escapes quotes and line breaks in aText, so the JSON stays on the single "data:"
// line. dump() throws on invalid UTF-8, so aText must hold whole characters.
std::string TextDeltaEvent( const std::string& aText )
{
    nlohmann::json delta = { { "type", "content_block_delta" },
                             { "index", 0 },
                             { "delta", { { "type", "text_delta" }, { "text", aText } } } };
    return "event: content_block_delta\ndata: " + delta.dump();
}


// Wraps the text in the event order a streaming client expects: message start, block start, text
// deltas, block stop, stop reason, message stop. An empty aText gives no delta at all, just an
// opened and closed block.
FAKE_WEB_SERVICE::RESPONSE StreamedAnswer( const std::string& aText )
{
    std::vector<std::string> blocks;
    blocks.push_back( "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"id\":\"m1\","
                      "\"role\":\"assistant\",\"content\":[],\"usage\":{\"input_tokens\":3,\"output_tokens\":0}}}" );
    blocks.push_back( "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":0,"
                      "\"content_block\":{\"type\":\"text\",\"text\":\"\"}}" );

    // Three pieces, split on character boundaries.
    size_t piece = ( aText.size() + 2 ) / 3;

    // The piece size is rounded up, so there are at most three deltas: 10 bytes give a size of 4
    // and pieces of 4, 4 and 2, while 4 bytes give just two pieces of 2.
    for( size_t at = 0; at < aText.size(); )
    {
        size_t end = std::min( aText.size(), at + std::max<size_t>( piece, 1 ) );

        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the end moves past them. With
        // "aé" (3 bytes, size 1) the second piece would end inside "é" and is stretched to 2
        // bytes.
        while( end < aText.size() && ( static_cast<unsigned char>( aText[end] ) & 0xC0 ) == 0x80 )
            ++end;

        blocks.push_back( TextDeltaEvent( aText.substr( at, end - at ) ) );
        at = end;
    }

    blocks.push_back( "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":0}" );
    blocks.push_back( "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":"
                      "\"end_turn\"},\"usage\":{\"output_tokens\":5}}" );
    blocks.push_back( "event: message_stop\ndata: {\"type\":\"message_stop\"}" );
    return FAKE_WEB_SERVICE::Sse( blocks, 30 );
}

/// A turn that asks for the tool aName with the JSON object aInput.
FAKE_WEB_SERVICE::RESPONSE StreamedToolCall( const std::string& aName, const std::string& aInput )
{
    // The block opens with an empty input object; the real input follows in the delta.
    nlohmann::json start = { { "type", "content_block_start" },
                             { "index", 0 },
                             { "content_block",
                               { { "type", "tool_use" }, { "id", "toolu_journey" }, { "name", aName },
                                 { "input", nlohmann::json::object() } } } };
    // aInput travels as a JSON string, not as an object, so its quotes get escaped and it is never
    // parsed here. Malformed input therefore reaches the client unchanged.
    nlohmann::json delta = { { "type", "content_block_delta" },
                             { "index", 0 },
                             { "delta", { { "type", "input_json_delta" }, { "partial_json", aInput } } } };

    std::vector<std::string> blocks;
    blocks.push_back( "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"id\":\"m2\","
                      "\"role\":\"assistant\",\"content\":[],\"usage\":{\"input_tokens\":3,\"output_tokens\":0}}}" );
    blocks.push_back( "event: content_block_start\ndata: " + start.dump() );
    blocks.push_back( "event: content_block_delta\ndata: " + delta.dump() );
    blocks.push_back( "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":0}" );
    blocks.push_back( "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":"
                      "\"tool_use\"},\"usage\":{\"output_tokens\":5}}" );
    blocks.push_back( "event: message_stop\ndata: {\"type\":\"message_stop\"}" );
    return FAKE_WEB_SERVICE::Sse( blocks, 30 );
}


// The type that the language lets a signal handler write while the main thread reads it.
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal( int )
{
    g_stop = 1;
}

} // namespace


int main( int argc, char** argv )
{
    // Each turn: a text, or a tool's name and its input.
    struct TURN
    {
        // The answer's text, or the input JSON when tool is set.
        std::string text;
        // Empty marks a text turn, so an empty NAME after "--tool" is streamed as text.
        std::string tool;
    };

    std::vector<TURN> answers;
    std::string       logPath;

    // An option that lacks its values falls through to the usage message and status 2. Values are
    // taken as they come, so "--answer --log" answers with the text "--log".
    for( int i = 1; i < argc; ++i )
    {
        if( !std::strcmp( argv[i], "--answer" ) && i + 1 < argc )
        {
            answers.push_back( { argv[++i], std::string() } );
        }
        else if( !std::strcmp( argv[i], "--tool" ) && i + 2 < argc )
        {
            // The name comes first on the command line but second in TURN, so it is kept aside
            // until the input is read.
            std::string tool = argv[++i];
            answers.push_back( { argv[++i], tool } );
        }
        else if( !std::strcmp( argv[i], "--log" ) && i + 1 < argc )
        {
            logPath = argv[++i];
        }
        else
        {
            std::fprintf( stderr, "usage: %s [--answer TEXT | --tool NAME INPUT_JSON]... [--log FILE]\n", argv[0] );
            return 2;
        }
    }

    // Also keeps answers non-empty, which the size() - 1 in the messages handler relies on.
    if( answers.empty() )
        answers.push_back( { "Hello from the fake model.", std::string() } );

    FAKE_WEB_SERVICE service;
    std::mutex       logLock;

    // Opens and closes the log for each request, so a line can be read from the file while the
    // program still runs. The lock keeps lines from simultaneous requests apart.
    auto record = [&]( const FAKE_WEB_SERVICE::REQUEST& aRequest )
    {
        if( logPath.empty() )
            return;

        std::lock_guard<std::mutex> lock( logLock );
        std::ofstream               log( logPath, std::ios::app );
        log << aRequest.method << ' ' << aRequest.path << '\n';
    };

    std::mutex answerLock;
    size_t     turn = 0;

    // Picks the answer by a running count shared by all chats: with two answers, turns 0, 1 and 2
    // use indices 0, 1 and 1. The lock makes reading and advancing the count one step. record()
    // has released its own lock by then, so the two are never held together.
    service.Handle( "/api/llm/messages",
                    [&]( const FAKE_WEB_SERVICE::REQUEST& aRequest )
                    {
                        record( aRequest );
                        std::lock_guard<std::mutex> lock( answerLock );
                        const TURN& answer = answers[std::min( turn, answers.size() - 1 )];
                        ++turn;
                        return answer.tool.empty() ? StreamedAnswer( answer.text )
                                                   : StreamedToolCall( answer.tool, answer.text );
                    } );

    service.Handle( "/api/llm/title",
                    [&]( const FAKE_WEB_SERVICE::REQUEST& aRequest )
                    {
                        record( aRequest );
                        return FAKE_WEB_SERVICE::Json( 200, R"({"title":"Journey chat"})" );
                    } );

    // Catches whatever the two handlers above leave, so that unexpected requests reach the log
    // too.
    service.HandlePrefix( "/",
                          [&]( const FAKE_WEB_SERVICE::REQUEST& aRequest )
                          {
                              record( aRequest );
                              return FAKE_WEB_SERVICE::Json( 404, R"({"error":"not served by the fake"})" );
                          } );

    // Handlers and signals are set up before the address is printed, so whoever reads that line
    // may send requests or end the program at once.
    std::signal( SIGTERM, OnStopSignal );
    std::signal( SIGINT, OnStopSignal );
    std::printf( "%s\n", service.BaseUrl().c_str() );
    // Output to a pipe is buffered, and the program now waits; without the flush the reader would
    // not get the address.
    std::fflush( stdout );

    while( !g_stop )
        pause();

    return 0;
}
