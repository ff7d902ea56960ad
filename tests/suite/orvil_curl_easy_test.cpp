/*
 * Runs ORVIL_CURL_EASY against local fake web services that replay prepared responses and record
 * the requests they receive. Tests set up a handle, call Perform, and then compare status, body
 * and error text, or look at the recorded request. Pure checks on headers and addresses need no
 * server and are done as tables.
 */
#include <functional>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fake_web_service.h>
#include <orvil_curl_easy.h>


TEST( OrvilCurlEasy, HeadersCannotBeSplit )
{
    struct CASE
    {
        std::string name;
        std::string value;
        bool        accepted;
    };

    // A line break in the name or value would start another header line, and a colon in the name
    // would end it early, so these are refused. An empty value is accepted.
    const std::vector<CASE> cases = {
        { "Accept", "application/json", true },
        { "Accept", "", true },
        { "Accept", "a\r\nX-Other: 1", false },
        { "Accept", "a\nb", false },
        { "X-A: b", "c", false },
        { "X\r\nY", "c", false },
    };

    ORVIL_CURL_EASY curl;

    for( const CASE& c : cases )
        EXPECT_EQ( curl.SetHeader( c.name, c.value ), c.accepted ) << c.name << " / " << c.value;
}


namespace
{
using WEB = FAKE_WEB_SERVICE;

/// A response whose body goes out in the given pieces.
WEB::RESPONSE curlTestBody( int aStatus, std::vector<std::string> aPieces, int aDelayMs = 0 )
{
    WEB::RESPONSE response;
    response.status = aStatus;
    response.contentType = "application/octet-stream";

    // Each piece is a separate part of the response with its own delay, which lets a test control
    // how the body arrives.
    for( std::string& piece : aPieces )
        response.parts.push_back( { std::move( piece ), aDelayMs, nullptr } );

    return response;
}


WEB::RESPONSE curlTestRedirect( int aStatus, const std::string& aLocation )
{
    WEB::RESPONSE response = WEB::Json( aStatus, "" );
    response.headers.push_back( { "Location", aLocation } );
    return response;
}
} // namespace


TEST( OrvilCurlEasy, PostSendsTheBodyAndHeadersAsGiven )
{
    WEB         server;
    // The length is given because the text contains a zero byte, where a plain C string would end:
    // 10 bytes of JSON with a two-byte letter, the zero, "tail" and three line-end characters make
    // 18.
    std::string body( "{\"a\":\"\xC3\xA9\"}\0tail\n\r\n", 18 );
    std::string reply( "x\0y\n\xFFz", 6 );
    // The reply is cut after its third byte, so the client has to join pieces and keep the zero
    // byte and the \xFF unchanged.
    server.Route( "/post", { curlTestBody( 200, { reply.substr( 0, 3 ), reply.substr( 3 ) } ) } );
    server.Route( "/get", { WEB::Json( 200, "[]" ) } );

    ORVIL_CURL_EASY post;
    post.SetURL( server.BaseUrl() + "/post" );
    post.SetHeader( "Content-Type", "application/json" );
    post.SetHeader( "Authorization", "Bearer t" );
    post.SetHeader( "apikey", "k" );
    post.SetPostFields( body );
    EXPECT_EQ( post.Perform(), 0 );
    EXPECT_EQ( post.GetResponseStatusCode(), 200 );
    EXPECT_EQ( post.GetResponseBody(), reply );

    ORVIL_CURL_EASY get;
    get.SetURL( server.BaseUrl() + "/get" );
    get.SetHeader( "Accept", "application/json" );
    EXPECT_EQ( get.Perform(), 0 );
    EXPECT_EQ( get.GetResponseBody(), "[]" );

    std::vector<WEB::REQUEST> requests = server.Requests();
    ASSERT_EQ( requests.size(), 2u );
    EXPECT_EQ( requests[0].method, "POST" );
    EXPECT_EQ( requests[0].body, body );

    std::vector<std::string> own;

    // The request also carries headers that curl adds by itself. Filtering for the three set above
    // keeps their order and spelling, which the comparison then checks.
    for( const std::string& name : requests[0].headerNames )
    {
        if( name == "Content-Type" || name == "Authorization" || name == "apikey" )
            own.push_back( name );
    }

    EXPECT_EQ( own, ( std::vector<std::string>{ "Content-Type", "Authorization", "apikey" } ) );
    // This map has lower-case keys, unlike headerNames, which keeps the spelling as sent.
    EXPECT_EQ( requests[0].headers["authorization"], "Bearer t" );

    EXPECT_EQ( requests[1].method, "GET" );
    EXPECT_EQ( requests[1].body, "" );
    // Uses count because operator[] would insert a missing key and make it look like an empty
    // value.
    EXPECT_EQ( requests[1].headers.count( "content-length" ), 0u );
    EXPECT_EQ( requests[1].headers["accept"], "application/json" );
}


TEST( OrvilCurlEasy, RedirectsAndFailedTransfers )
{
    // A second service on another port of the same machine, which is enough to make it a different
    // origin.
    WEB other;
    other.Route( "/elsewhere", { WEB::Json( 200, "{\"other\":true}" ) } );

    WEB server;
    server.Route( "/moved", { curlTestRedirect( 302, "/final" ) } );
    server.Route( "/final", { WEB::Json( 404, "{\"missing\":1}" ) } );
    server.Route( "/away", { curlTestRedirect( 307, other.BaseUrl() + "/elsewhere" ) } );
    // Two pieces of 600 bytes: the first fits a limit of 1000, and both together exceed it. A
    // limit of 1200 is met exactly and still accepted.
    server.Route( "/big", { curlTestBody( 200, { std::string( 600, 'a' ), std::string( 600, 'b' ) } ) } );
    // With 700 ms of delay on each piece, the body cannot be complete within the 300 ms timeout
    // set for this path in the table.
    server.Route( "/slow", { curlTestBody( 200, { "{", "}" }, 700 ) } );
    server.Route( "/error", { WEB::Json( 500, "{\"why\":\"down\"}" ) } );

    struct CASE
    {
        std::string                          path;
        std::function<void( ORVIL_CURL_EASY& )> setUp;
        long                                 status;
        std::string                          body;
        std::string                          errorPart; ///< in the error text, when not empty
    };

    auto sameOrigin = []( ORVIL_CURL_EASY& aCurl )
    {
        aCurl.SetFollowRedirects( true );
        aCurl.SetSameOriginRedirects( true );
        aCurl.SetKeepErrorBody( true );
    };

    // A transfer cut off by the client's own rules, a refused redirect or an oversized body,
    // reports status 0 and no body, although a status line had arrived. A timeout keeps the 200
    // but drops the partial body. An error answer has its body only if SetKeepErrorBody was
    // called.
    const std::vector<CASE> cases = {
        // Followed to the final answer, whatever its status.
        { "/moved", []( ORVIL_CURL_EASY& c ) { c.SetFollowRedirects( true ); c.SetKeepErrorBody( true ); }, 404,
          "{\"missing\":1}", "" },
        { "/moved", sameOrigin, 404, "{\"missing\":1}", "" },
        { "/moved", []( ORVIL_CURL_EASY& c ) {}, 302, "", "" },
        // Another port is another address: the request ends there.
        { "/away", sameOrigin, 0, "", "redirect refused" },
        { "/away", []( ORVIL_CURL_EASY& c ) { c.SetFollowRedirects( true ); }, 200, "{\"other\":true}", "" },
        { "/big", []( ORVIL_CURL_EASY& c ) { c.SetMaxResponseSize( 1000 ); }, 0, "", "larger than 1000 bytes" },
        { "/big", []( ORVIL_CURL_EASY& c ) { c.SetMaxResponseSize( 1200 ); }, 200,
          std::string( 600, 'a' ) + std::string( 600, 'b' ), "" },
        // The status came, the body did not finish in time: Perform fails.
        { "/slow", []( ORVIL_CURL_EASY& c ) { curl_easy_setopt( c.GetCurl(), CURLOPT_TIMEOUT_MS, 300L ); }, 200, "",
          "Timeout was reached" },
        { "/error", []( ORVIL_CURL_EASY& c ) { c.SetKeepErrorBody( true ); }, 500, "{\"why\":\"down\"}", "" },
        { "/error", []( ORVIL_CURL_EASY& c ) {}, 500, "", "" },
    };

    for( const CASE& c : cases )
    {
        ORVIL_CURL_EASY curl;
        curl.SetURL( server.BaseUrl() + c.path );
        c.setUp( curl );
        int code = curl.Perform();

        EXPECT_EQ( curl.GetResponseStatusCode(), c.status ) << c.path;
        EXPECT_EQ( curl.GetResponseBody(), c.body ) << c.path;

        if( !c.errorPart.empty() )
        {
            // The text is looked up from the code that Perform returned, and only a part is
            // compared, so the rest of the message may change.
            EXPECT_NE( curl.GetErrorText( code ).find( c.errorPart ), std::string::npos ) << curl.GetErrorText( code );
        }
    }

    EXPECT_EQ( other.RequestCount(), 1u ); // only the unrestricted redirect got there

    ORVIL_CURL_EASY refused;
    // Nothing listens on this port, so there is no response: Perform returns an error and the
    // status stays 0.
    refused.SetURL( "http://127.0.0.1:" + std::to_string( WEB::ClosedPort() ) + "/x" );
    EXPECT_NE( refused.Perform(), 0 );
    EXPECT_EQ( refused.GetResponseStatusCode(), 0 );
}


TEST( OrvilCurlEasy, CredentialsGoOnlyToSecureOrLoopbackAddresses )
{
    const std::vector<std::pair<std::string, bool>> cases = {
        { "https://db.example.com/rest", true },
        { "HTTPS://db.example.com", true },
        { "http://127.0.0.1:5000/x", true },
        { "http://127.8.9.10/x", true },
        { "http://localhost:80", true },
        { "http://[::1]:8080/", true },
        { "http://db.example.com/rest", false },
        { "http://127.0.0.1.example.com/", false },
        { "http://localhost.example.com/", false },
        { "http://10.0.0.1/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "not a url", false },
        { "", false },
    };

    for( const auto& [url, allowed] : cases )
        EXPECT_EQ( ORVIL_CURL_EASY::IsSecureOrLoopback( url ), allowed ) << url;
}
