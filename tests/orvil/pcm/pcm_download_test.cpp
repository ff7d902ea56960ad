/*
 * Tests downloading to a stream against a local server whose routes can misbehave on purpose: cut
 * bodies, false lengths, redirects, stalls and slow parts. Each download writes to a string stream
 * and reports to a recording reporter, and the tests compare the result, the bytes kept, the
 * progress calls and the log. Several tests also measure elapsed time, because ending early is
 * what tells a deliberate stop from a timeout. Whether a dialog is set on the manager decides if a
 * failed download is logged.
 */
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <pcm/plugin_content_manager.h>

#include <repository_server.h>
#include <test_env.h>

#include "../log_capture.h"
#include "pcm_test_reporter.h"

#include "pcm_dialog_stand_in.h"

namespace
{
using ROUTE = REPOSITORY_SERVER::ROUTE;
using AFTER = REPOSITORY_SERVER::AFTER;

// Builds a route with aLength filler bytes. Passing false for aSendLength leaves the length
// unannounced, so a cap can then only be enforced by counting the bytes that arrive.
ROUTE body( size_t aLength, bool aSendLength = true )
{
    ROUTE route;
    route.body = std::string( aLength, 'x' );
    route.sendLength = aSendLength;
    return route;
}


// The steady clock never goes back, so a change of the system time during a test cannot distort
// the limits.
double seconds( std::chrono::steady_clock::time_point aStart )
{
    return std::chrono::duration<double>( std::chrono::steady_clock::now() - aStart ).count();
}
} // namespace


TEST( PcmDownload, CapsAndFailures )
{
    REPOSITORY_SERVER server;

    struct CASE
    {
        const char* name;
        ROUTE       route;
        size_t      cap;
        bool        ok;
        size_t      received; ///< bytes in the stream afterwards, SIZE_MAX: not checked
    };

    // Only 100 bytes exist, well under the cap of 20480, but 1000000 are announced and the
    // connection then hangs. The download can fail quickly only by judging the announced length.
    ROUTE overAnnounced = body( 100 );
    overAnnounced.announcedLength = 1000000;
    overAnnounced.after = AFTER::STALL;

    // The full 5000 bytes are announced but 2000 are sent. The download must fail, yet the 2000
    // bytes already written stay in the stream, so a caller cannot take a filled stream for
    // success.
    ROUTE cut = body( 5000 );
    cut.sendLimit = 2000;

    ROUTE notFound = body( 10 );
    notFound.status = 404;

    ROUTE failed = body( 10 );
    failed.status = 500;

    // Leads to the 20480 byte body served at /exact, so the cap is met by the final body.
    ROUTE redirect;
    redirect.status = 302;
    redirect.location = server.Url( "/exact" );

    // A web address must not lead to a local file through a redirect. The expected count of 0
    // shows that nothing was written before the refusal.
    ROUTE toFile;
    toFile.status = 302;
    toFile.location = "file:///etc/hostname";

    // Fifteen bytes of unfinished JSON. The download succeeds because the content is not parsed at
    // this level.
    ROUTE badJson;
    badJson.body = "{ \"packages\": [";

    const std::vector<CASE> cases = {
        { "exactly the cap", body( 20480 ), 20480, true, 20480 },
        { "one byte over the cap", body( 20481 ), 20480, false, SIZE_MAX },
        { "exactly the cap, no length", body( 20480, false ), 20480, true, 20480 },
        { "one byte over the cap, no length", body( 20481, false ), 20480, false, SIZE_MAX },
        { "no cap", body( 300000 ), 0, true, 300000 },
        { "an announced length over the cap", overAnnounced, 20480, false, SIZE_MAX },
        { "a body cut short", cut, 0, false, 2000 },
        { "not found", notFound, 0, false, SIZE_MAX },
        { "server error", failed, 0, false, SIZE_MAX },
        { "a redirect", redirect, 20480, true, 20480 },
        { "a redirect to a file", toFile, 0, false, 0 },
        { "bad JSON is the caller's business", badJson, 0, true, 15 },
    };

    server.Serve( "/exact", body( 20480 ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The path is the index of the case, which works only because c refers to the element
        // inside the vector. The check on "/5" after the loop relies on this numbering: adding a
        // case before the over-announced one shifts it.
        std::string path = "/" + std::to_string( &c - cases.data() );
        server.Serve( path, c.route );

        PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
        RECORDING_REPORTER     reporter;
        std::ostringstream     out;
        LOG_CAPTURE            capture;

        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ( pcm.DownloadToStream( wxString::FromUTF8( server.Url( path ) ), &out, &reporter, c.cap, "" ), c.ok );
        // Well below the time a stalled connection takes to be given up, so a case that merely
        // waited for that would fail here.
        EXPECT_LT( seconds( start ), 10.0 );

        if( c.received != SIZE_MAX )
        {
            EXPECT_EQ( out.str().size(), c.received );
        }

        // One request per case means that a failed download is not tried again.
        EXPECT_EQ( server.RequestCount( path ), 1 );
        ASSERT_FALSE( reporter.progress.empty() );
        // The bar ends full after a failure too; a cancelled download is the exception, tested
        // further down.
        EXPECT_EQ( reporter.progress.back(), 1.0 );

        // Without the dialog every failure is silent.
        EXPECT_TRUE( capture.Records().empty() );
    }

    // The over-announced body was stopped at once, not read to its end.
    EXPECT_EQ( server.Headers( "/5" ).size(), 1u );
}


TEST( PcmDownload, OnlyWebAddresses )
{
    TEMP_DIR local;
    WriteTextFile( local.File( wxS( "secret" ) ), "secret" );

    // The first address names a file that exists, so the empty result comes from refusing the
    // scheme and not from a missing file.
    const std::vector<wxString> urls = { wxS( "file://" ) + local.File( wxS( "secret" ) ), wxS( "ftp://127.0.0.1/x" ),
                                         wxS( "gopher://127.0.0.1/x" ) };

    for( const wxString& url : urls )
    {
        SCOPED_TRACE( url );
        PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
        RECORDING_REPORTER     reporter;
        std::ostringstream     out;

        EXPECT_FALSE( pcm.DownloadToStream( url, &out, &reporter, 0, "" ) );
        EXPECT_EQ( out.str(), "" );
    }
}


TEST( PcmDownload, AcceptHeaderOnlyWhenGiven )
{
    REPOSITORY_SERVER server;
    server.ServeFile( "/repository.json", "{}" );

    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );

    // The order matters: the first request carries the header and the second does not, and the
    // checks below read them by position.
    for( const std::string& accept : { PCM_ACCEPT_V2, std::string() } )
    {
        RECORDING_REPORTER reporter;
        std::ostringstream out;
        EXPECT_TRUE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/repository.json" ) ), &out, &reporter,
                                           20480, accept ) );
    }

    auto headers = server.Headers( "/repository.json" );
    ASSERT_EQ( headers.size(), 2u );
    // The server's map holds header names in lower case. The second request is checked with
    // count() because operator[] would add the missing key.
    EXPECT_EQ( headers[0]["accept"], "application/vnd.orvil.pcm.v2+json" );
    EXPECT_EQ( headers[1].count( "accept" ), 0u );
}


TEST( PcmDownload, ProgressAndCancel )
{
    REPOSITORY_SERVER server;
    server.ServeFile( "/small", std::string( 1000, 's' ) );
    server.ServeFile( "/large", std::string( 5000, 'l' ) );

    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
    // With a dialog set, failures are logged, so the silence of the cancelled download below is
    // due to the cancel.
    pcm.SetDialogWindow( dialogStandIn() );

    {
        // A total of 1000 bytes or less shows no text and no progress until the end.
        RECORDING_REPORTER reporter;
        std::ostringstream out;
        EXPECT_TRUE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/small" ) ), &out, &reporter, 0, "" ) );
        EXPECT_TRUE( reporter.messages.empty() );
        ASSERT_GE( reporter.progress.size(), 2u );

        // Every report except the last must be zero. Writing i + 1 < size() instead of subtracting
        // avoids wrapping round on an empty list.
        for( size_t i = 0; i + 1 < reporter.progress.size(); ++i )
            EXPECT_EQ( reporter.progress[i], 0.0 );

        EXPECT_EQ( reporter.progress.back(), 1.0 );
    }

    {
        RECORDING_REPORTER reporter;
        std::ostringstream out;
        EXPECT_TRUE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/large" ) ), &out, &reporter, 0, "" ) );
        ASSERT_FALSE( reporter.messages.empty() );
        // The 5000 bytes are shown as 5 kB, so a kB is 1000 bytes here.
        EXPECT_EQ( reporter.messages.back(), wxS( "Downloading 5/5 kB" ) );
    }

    {
        // A cancel ends the download silently, even with the dialog open, and leaves the bar.
        ROUTE slow = body( 100000 );
        // Ten of 100000 bytes arrive and then nothing more, so only the reporter's refusal can end
        // this within the ten seconds allowed.
        slow.sendLimit = 10;
        slow.after = AFTER::STALL;
        server.Serve( "/slow", slow );

        RECORDING_REPORTER reporter;
        reporter.declineAt = 1;
        std::ostringstream out;
        LOG_CAPTURE        capture;

        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/slow" ) ), &out, &reporter, 0, "" ) );
        EXPECT_LT( seconds( start ), 10.0 );
        EXPECT_TRUE( reporter.IsCancelled() );
        EXPECT_TRUE( capture.Records().empty() );
        EXPECT_TRUE( reporter.progress.empty() || reporter.progress.back() != 1.0 );
    }
}


TEST( PcmDownload, ProgressIsCheckedAtMostFourTimesASecond )
{
    REPOSITORY_SERVER server;
    ROUTE             dribble = body( 40000 );
    // 40000 bytes in parts of 1000 make forty parts, and with 30 ms between them the transfer
    // takes about 1.2 seconds.
    dribble.chunkSize = 1000;
    dribble.chunkDelayMs = 30;
    server.Serve( "/dribble", dribble );

    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
    RECORDING_REPORTER     reporter;
    std::ostringstream     out;

    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/dribble" ) ), &out, &reporter, 0, "" ) );
    double elapsed = seconds( start );

    // Forty parts over more than a second: one check per 250 ms, plus the first, the one for the
    // announced total and the last.
    EXPECT_GT( elapsed, 1.0 );
    EXPECT_GE( reporter.refreshes, 3 );
    // The bound follows the measured time, so a slow machine does not break it. For 1.2 seconds,
    // 1.2 / 0.25 is cut to 4, and with the 3 extra checks at most 7 are allowed, far fewer than
    // the forty parts.
    EXPECT_LE( reporter.refreshes, static_cast<int>( elapsed / 0.25 ) + 3 );
    EXPECT_EQ( out.str().size(), 40000u );

    ASSERT_GE( reporter.messages.size(), 2u );
    EXPECT_EQ( reporter.messages.back(), wxS( "Downloading 40/40 kB" ) );
}


TEST( PcmDownload, ErrorsAreLoggedOnlyWithTheDialog )
{
    REPOSITORY_SERVER server;
    ROUTE             missing;
    missing.status = 404;
    server.Serve( "/missing", missing );

    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );

    // The same manager serves both rounds, so the dialog pointer is the only difference. Each
    // round has its own capture, which keeps its records apart.
    for( bool withDialog : { false, true } )
    {
        SCOPED_TRACE( withDialog ? "dialog" : "no dialog" );
        pcm.SetDialogWindow( withDialog ? dialogStandIn() : nullptr );

        RECORDING_REPORTER reporter;
        std::ostringstream out;
        LOG_CAPTURE        capture;

        EXPECT_FALSE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/missing" ) ), &out, &reporter, 0, "" ) );

        if( withDialog )
        {
            // Exactly one error, carrying the HTTP status, so the user sees a single message per
            // failed download.
            ASSERT_EQ( capture.Errors().size(), 1u );
            EXPECT_TRUE( capture.Errors()[0].Contains( wxS( "404" ) ) ) << capture.Errors()[0];
        }
        else
        {
            EXPECT_TRUE( capture.Records().empty() );
        }
    }
}


TEST( PcmDownload, AStallEndsWithinTheLimit )
{
    REPOSITORY_SERVER server;
    ROUTE             stalled;
    // Not even headers arrive, so there is no length or body to judge and the transfer's own speed
    // limit has to end the wait. This makes the test run for about half a minute.
    stalled.stallBeforeHeaders = true;
    server.Serve( "/stalled", stalled );

    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
    RECORDING_REPORTER     reporter;
    std::ostringstream     out;

    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/stalled" ) ), &out, &reporter, 0, "" ) );

    // Less than 100 bytes a second for 30 seconds.
    EXPECT_GE( seconds( start ), 29.0 );
    // The upper bound leaves 15 seconds beyond the limit for a slow machine, while the lower one
    // shows that the download did not fail for some earlier reason.
    EXPECT_LT( seconds( start ), 45.0 );
}
