// Requests that carry the user's credentials: limits and failures.
#include <stdexcept>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fake_web_service.h>
#include <orvil_curl_easy.h>
#include <tools/util/hosted_request.h>

using WEB = FAKE_WEB_SERVICE;


TEST( HostedRequest, OnlyWholeAnswersCount )
{
    WEB           service;
    WEB::RESPONSE slow = WEB::Json( 200, "{" );
    slow.parts.push_back( { "}", 700, nullptr } );
    WEB::RESPONSE big = WEB::Json( 200, std::string( HOSTED_MAX_RESPONSE_BYTES / 2, 'a' ) );
    big.parts.push_back( big.parts[0] );
    big.parts.push_back( { "!", 0, nullptr } );

    service.Route( "/slow", { slow } );
    service.Route( "/big", { big } );
    service.Route( "/error", { WEB::Json( 503, "{\"retry\":true}" ) } );

    struct CASE
    {
        std::string path;
        long        status; ///< 0: the request throws
        std::string body;
    };

    const std::vector<CASE> cases = {
        { "/error", 503, "{\"retry\":true}" }, // an error status is an answer, with its body
        { "/slow", 0, "" },
        { "/big", 0, "" },
    };

    for( const CASE& c : cases )
    {
        ORVIL_CURL_EASY curl;
        PrepareHostedRequest( curl );
        curl.SetURL( service.BaseUrl() + c.path );

        if( c.path == "/slow" )
            curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT_MS, 300L );

        if( c.status == 0 )
        {
            EXPECT_THROW( PerformHostedRequest( curl ), std::runtime_error ) << c.path;
        }
        else
        {
            EXPECT_EQ( PerformHostedRequest( curl ), c.status );
            EXPECT_EQ( curl.GetResponseBody(), c.body );
        }
    }

    ORVIL_CURL_EASY refused;
    PrepareHostedRequest( refused );
    refused.SetURL( "http://127.0.0.1:" + std::to_string( WEB::ClosedPort() ) );
    EXPECT_THROW( PerformHostedRequest( refused ), std::runtime_error );
}


TEST( HostedRequest, SecretsAreRedactedAndValuesEncoded )
{
    EXPECT_EQ( RedactSecrets( "key k-1 token t-22 again t-22", { "t-22", "", "k-1" } ),
               "key *** token *** again ***" );
    EXPECT_EQ( RedactSecrets( "nothing here", { "", "" } ), "nothing here" );

    EXPECT_EQ( UrlEncode( "A&B C/\xC3\xA9+~-._" ), "A%26B%20C%2F%C3%A9%2B~-._" );
    EXPECT_EQ( UrlEncode( "" ), "" );
    EXPECT_EQ( UrlEncode( std::string( "a\0b", 3 ) ), "a%00b" );
}
