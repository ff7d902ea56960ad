// Measures the language-model stream parser against its floors, and the delay from the proxy's
// socket to the event handled on the GUI thread.
//
//   llm_stream_bench [megabytes] [latency chunks]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <common_settings.h>
#include <pgm_base.h>

#include <agent_llm_client.h>
#include <chat_events.h>
#include <llm_stream_state.h>
#include <nuv/agent_auth.h>
#include <tools/tool_definition.h>

#include "fake_web_service.h"

using nlohmann::json;
using CLOCK = std::chrono::steady_clock;

namespace
{
// Builds a synthetic event stream in memory and times three passes over it: the client's write
// callback posting to a SINK, a JSON parse of the payloads alone, and a bare newline scan. A
// second phase sends a request through the whole client to a local fake service and turns the send
// time inside each text delta into a delay. Both phases share one SINK and deliver through
// wxWidgets events, so the main thread has to pump events before the SINK sees anything. A missed
// target shows only in the printed figures, not in the exit code.
class BENCH_PGM : public PGM_BASE
{
};

/// Receives chunks and frees them; optionally measures the delay of time-stamped text.
class SINK : public wxEvtHandler
{
public:
    // The events carry raw pointers, and each handler here deletes its payload after the last use.
    // The handlers run where events are pumped, which is main's own thread, so the plain fields
    // need no lock.
    SINK()
    {
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_CHUNK ),
              [this]( wxThreadEvent& aEvent )
              {
                  LLMStreamChunk* chunk = aEvent.GetPayload<LLMStreamChunk*>();

                  // One event can stand for several chunks, so m_chunks grows per visit and
                  // m_events per event; the gap between them shows how far chunks were batched.
                  ForEachStreamChunk( *chunk,
                                      [this]( const LLMStreamChunk& aChunk )
                                      {
                                          if( m_measure && aChunk.type == LLM_CHUNK_TYPE::TEXT_DELTA )
                                          {
                                              // In the latency run the text is the sender's
                                              // steady_clock reading in decimal nanoseconds. Both
                                              // ends have to read the same clock for the
                                              // difference to mean anything; 2,500,000 ns is
                                              // stored as 2500.0 us.
                                              long long sent = std::atoll( aChunk.text.c_str() );
                                              long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                      CLOCK::now().time_since_epoch() ).count();
                                              m_delaysUs.push_back( ( now - sent ) / 1000.0 );
                                          }

                                          ++m_chunks;
                                      } );

                  ++m_events;
                  delete chunk;
              } );

        // The complete and the error event carry the same payload type, so one handler serves both
        // and success tells them apart. main's wait loop ends on m_done.
        auto end = [this]( wxThreadEvent& aEvent )
        {
            LLMStreamComplete* complete = aEvent.GetPayload<LLMStreamComplete*>();
            m_ok = complete->success;
            m_error = complete->error;
            m_done = true;
            delete complete;
        };

        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_COMPLETE ), end );
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_ERROR ), end );
    }

    // Off during the throughput passes, whose text is ordinary words and not time stamps.
    bool                m_measure = false;
    // Running totals, not reset between passes: main divides them by ROUNDS and prints them before
    // the latency run adds more.
    size_t              m_chunks = 0;
    size_t              m_events = 0;
    std::vector<double> m_delaysUs;
    bool                m_done = false;
    bool                m_ok = false;
    std::string         m_error;
};

// The blank line ends the event. dump() without an indent escapes line breaks inside strings, so
// the data stays on one line: the word ".\n\n" cannot end its event early, and main can cut each
// payload at the next newline.
std::string block( const std::string& aEvent, const json& aData )
{
    return "event: " + aEvent + "\ndata: " + aData.dump() + "\n\n";
}

std::string textDeltaBlock( const std::string& aText )
{
    return block( "content_block_delta", { { "type", "content_block_delta" },
                                           { "index", 0 },
                                           { "delta", { { "type", "text_delta" }, { "text", aText } } } } );
}

/// A stream shaped like recorded answers: many small text deltas, now and then a tool call
/// whose input arrives in pieces, and the usual framing events.
std::string recordedStyleStream( size_t aBytes )
{
    static const char* const words[] = { "The", " resistor", " R12", " is", " connected", " to", " the",
                                         " 3V3", " rail", ",", " so", " I'll", " move", " it", ".\n\n",
                                         " Let", " me", " check", " the", " footprint", " first", "." };
    std::string stream;
    // The fixed seed gives the same stream on each run of a given size, so times can be compared
    // between runs.
    unsigned    seed = 12345;
    int         message = 0;

    // The size is tested only between messages, so the last message is complete and the result may
    // be longer than aBytes.
    while( stream.size() < aBytes )
    {
        stream += block( "message_start", { { "type", "message_start" },
                                            { "message", { { "id", "msg_" + std::to_string( message ) },
                                                           { "role", "assistant" },
                                                           { "usage", { { "input_tokens", 1200 } } } } } } );
        stream += block( "content_block_start", { { "type", "content_block_start" }, { "index", 0 },
                                                  { "content_block", { { "type", "text" }, { "text", "" } } } } );

        for( int i = 0; i < 300; ++i )
        {
            // The index comes from the upper 16 bits, because the low bits of such a generator
            // repeat in short cycles. From 12345 the first step gives 3554416254; its upper half
            // is 54236, which modulo 22 words is 6, " the".
            seed = seed * 1103515245u + 12345u;
            stream += textDeltaBlock( words[( seed >> 16 ) % std::size( words )] );

            // Pings follow deltas 99, 199 and 299, counted from 0.
            if( i % 100 == 99 )
                stream += block( "ping", { { "type", "ping" } } );
        }

        stream += block( "content_block_stop", { { "type", "content_block_stop" }, { "index", 0 } } );
        stream += block( "content_block_start",
                         { { "type", "content_block_start" }, { "index", 1 },
                           { "content_block", { { "type", "tool_use" }, { "id", "toolu_" + std::to_string( message ) },
                                                { "name", "sch_add" }, { "input", json::object() } } } } );

        // The cuts fall inside the JSON, even inside a number: "[12" and "7.0" join to 127.0. No
        // piece is valid JSON by itself; only the joined text is an object.
        const char* pieces[] = { "{\"symbol\": ", "\"Device:R\", ", "\"reference\": \"R12\", ", "\"at\": [12", "7.0, 64.5]}" };

        for( const char* piece : pieces )
        {
            stream += block( "content_block_delta", { { "type", "content_block_delta" }, { "index", 1 },
                                                      { "delta", { { "type", "input_json_delta" },
                                                                   { "partial_json", piece } } } } );
        }

        stream += block( "content_block_stop", { { "type", "content_block_stop" }, { "index", 1 } } );
        stream += block( "message_delta", { { "type", "message_delta" },
                                            { "delta", { { "stop_reason", "tool_use" } } },
                                            { "usage", { { "output_tokens", 340 } } } } );
        stream += block( "message_stop", { { "type", "message_stop" } } );
        ++message;
    }

    return stream;
}

/// CPU time of this thread in seconds: time on a busy machine's other work does not count.
double cpuSeconds()
{
    timespec now;
    // The clock belongs to the calling thread, so only the difference of two calls on the same
    // thread is meaningful, and work done on other threads is not in it.
    clock_gettime( CLOCK_THREAD_CPUTIME_ID, &now );
    return now.tv_sec + now.tv_nsec * 1e-9;
}

double percentile( std::vector<double> aValues, double aFraction )
{
    std::sort( aValues.begin(), aValues.end() );
    return aValues[std::min( aValues.size() - 1, static_cast<size_t>( aFraction * aValues.size() ) )];
}
} // namespace


int main( int argc, char** argv )
{
    const size_t megabytes = argc > 1 ? std::strtoul( argv[1], nullptr, 10 ) : 32;
    const int    latencyChunks = argc > 2 ? std::atoi( argv[2] ) : 500;

    // Settings go to a private folder, not the user's.
    char root[] = "/tmp/llm-stream-bench-XXXXXX";

    // mkdtemp writes the chosen name over the X's, so root has to be a writable array and names
    // the folder from here on.
    if( !mkdtemp( root ) )
        return 2;

    // The XDG variables are set as well because an inherited one would take precedence over HOME.
    setenv( "HOME", root, 1 );
    setenv( "XDG_CONFIG_HOME", root, 1 );
    setenv( "XDG_DATA_HOME", root, 1 );
    setenv( "XDG_CACHE_HOME", root, 1 );

    wxInitializer init( argc, argv );

    if( !init.IsOk() )
        return 2;

    wxLog::SetLogLevel( wxLOG_Warning ); // the request's informational lines would skew the timing
    BENCH_PGM pgm;
    SetPgm( &pgm );
    pgm.InitPgm( true );

    const std::string stream = recordedStyleStream( megabytes * 1024 * 1024 );
    // Taken from the finished stream, which can be longer than the size asked for.
    const double      mb = stream.size() / ( 1024.0 * 1024.0 );

    // The data texts alone, for the JSON floor.
    std::vector<std::string> payloads;

    // Skips the six characters of "data: " and stops before the newline: for "data: {}" at
    // position 0 the newline is at 8, so two characters are taken from position 6. Each block ends
    // its data line with a newline, so end is found.
    for( size_t pos = 0; ( pos = stream.find( "data: ", pos ) ) != std::string::npos; )
    {
        size_t end = stream.find( '\n', pos );
        payloads.push_back( stream.substr( pos + 6, end - pos - 6 ) );
        pos = end;
    }

    const int         ROUNDS = 7;
    SINK              sink;
    std::atomic<bool> cancel{ false };
    const size_t      piece = 16384; // libcurl's usual write size

    auto parserPass = [&]()
    {
        // A fresh state per pass, so that nothing left over from the previous pass reaches the
        // parser.
        LLMStreamState state;
        state.handler = &sink;
        state.cancelFlag = &cancel;
        double spent = 0;

        for( size_t pos = 0; pos < stream.size(); pos += piece )
        {
            size_t n = std::min( piece, stream.size() - pos );
            double start = cpuSeconds();
            // The pieces are cut at fixed byte counts, not at event borders, so an event can be
            // split over two calls and the state has to carry its first part. The arguments follow
            // libcurl's write callback: data, item size, item count, user pointer.
            AGENT_LLM_CLIENT::StreamWriteCallback( const_cast<char*>( stream.data() + pos ), 1, n, &state );
            spent += cpuSeconds() - start;
            // Draining after each piece also lets the SINK free the chunks, which would otherwise
            // pile up for the whole stream.
            wxTheApp->ProcessPendingEvents(); // the GUI thread's share, not timed
        }

        return spent;
    };

    size_t jsonObjects = 0;
    auto   jsonPass = [&]()
    {
        double start = cpuSeconds();

        for( const std::string& text : payloads )
        {
            // With exceptions off, a bad text gives a discarded value, which is not an object. The
            // printed object count therefore equals the event count only when all payloads parsed.
            json value = json::parse( text, nullptr, false );
            jsonObjects += value.is_object();
        }

        return cpuSeconds() - start;
    };

    size_t lines = 0;
    auto   splitterPass = [&]()
    {
        double      start = cpuSeconds();
        const char* p = stream.data();
        const char* end = p + stream.size();

        // The stream ends in a newline, so the last search covers zero bytes and returns null,
        // which ends the loop. Each block adds three lines: event, data and blank.
        while( const void* hit = std::memchr( p, '\n', end - p ) )
        {
            ++lines;
            p = static_cast<const char*>( hit ) + 1;
        }

        return cpuSeconds() - start;
    };

    // The passes take turns, so that a busy machine slows them alike; the fastest of each counts.
    double parser = 1e30;
    double jsonAlone = 1e30;
    double splitter = 1e30;

    for( int round = 0; round < ROUNDS; ++round )
    {
        parser = std::min( parser, parserPass() );
        jsonAlone = std::min( jsonAlone, jsonPass() );
        splitter = std::min( splitter, splitterPass() );
    }

    std::printf( "stream: %.1f MB, %zu events (%zu objects), %zu lines, %zu chunks in %zu events posted per pass\n",
                 mb, payloads.size(), jsonObjects / ROUNDS, lines / ROUNDS, sink.m_chunks / ROUNDS,
                 sink.m_events / ROUNDS );
    std::printf( "parser (framing, JSON, chunks, posting): %8.3f s  %8.1f MB/s\n", parser, mb / parser );
    std::printf( "JSON payloads alone (same library):      %8.3f s  %8.1f MB/s\n", jsonAlone, mb / jsonAlone );
    std::printf( "memchr line splitter:                    %8.3f s  %8.1f MB/s\n", splitter, mb / splitter );
    std::printf( "parser / JSON alone: %.3f (target <= 1.25)\n", parser / jsonAlone );

    // Delay per chunk: the fake proxy stamps each text delta as it writes it to the socket; the
    // handler on this (GUI) thread takes the difference.
    FAKE_WEB_SERVICE           service;
    FAKE_WEB_SERVICE::RESPONSE response;

    for( int i = 0; i < latencyChunks; ++i )
    {
        // The callback takes the time when the part is produced for sending. A stamp made while
        // this list is built would add the wait behind all earlier parts to the delay.
        response.parts.push_back( { std::string(), 2,
                                    []()
                                    {
                                        long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                CLOCK::now().time_since_epoch() ).count();
                                        return textDeltaBlock( std::to_string( now ) );
                                    } } );
    }

    response.parts.push_back( { block( "message_delta", { { "type", "message_delta" },
                                                          { "delta", { { "stop_reason", "end_turn" } } } } ),
                                0, nullptr } );
    service.Route( "/api/llm/messages", { response } );
    Pgm().GetCommonSettings()->m_WebPages.site_base_url = wxString::FromUTF8( service.BaseUrl() );

    AGENT_AUTH auth;
    auth.SetAccessToken( "bench", INT64_MAX );
    AGENT_LLM_CLIENT client( nullptr );
    client.m_auth = &auth;
    sink.m_measure = true;

    {
        // The base library's loop: a queued event wakes it at once, as the GUI loop is woken.
        wxConsoleEventLoop   loop;
        wxEventLoopActivator active( &loop );

        // If the request does not start, the wait below has nothing to wait for.
        if( !client.AskStreamWithToolsAsync( json::array( { { { "role", "user" }, { "content", "hi" } } } ), {},
                                             &sink ) )
        {
            return 1;
        }

        auto deadline = CLOCK::now() + std::chrono::seconds( 60 );

        // m_done is set by a handler run from inside this loop. The 100 ms limit only bounds how
        // late the deadline is noticed when no event arrives.
        while( !sink.m_done && CLOCK::now() < deadline )
        {
            loop.DispatchTimeout( 100 );
            wxTheApp->ProcessPendingEvents();
        }
    }

    // m_ok starts false, so running into the deadline also lands here, with an empty error text.
    // The second test keeps the mean and percentile() from working on no values.
    if( !sink.m_ok || sink.m_delaysUs.empty() )
    {
        std::printf( "latency run failed: %s\n", sink.m_error.c_str() );
        return 1;
    }

    double sum = 0;

    for( double d : sink.m_delaysUs )
        sum += d;

    std::printf( "per-chunk delay, socket write to handled on the GUI thread, %zu chunks: mean %.0f us, "
                 "median %.0f us, p99 %.0f us, max %.0f us (target <= 1000 us)\n",
                 sink.m_delaysUs.size(), sum / sink.m_delaysUs.size(), percentile( sink.m_delaysUs, 0.5 ),
                 percentile( sink.m_delaysUs, 0.99 ), percentile( sink.m_delaysUs, 1.0 ) );

    // The program object is shut down while Pgm() can still reach it, and only then unregistered.
    pgm.Destroy();
    SetPgm( nullptr );
    std::string cleanup = std::string( "rm -rf '" ) + root + "'";
    return std::system( cleanup.c_str() ) == 0 ? 0 : 0;
}
