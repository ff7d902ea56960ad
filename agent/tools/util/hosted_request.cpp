/*
 * Sets the limits for a request to a hosted service, runs it, and turns its end into an HTTP
 * status or an exception. PrepareHostedRequest has to run before PerformHostedRequest on the same
 * handle, since the latter sets no limits itself. The text helpers share no state with either.
 */
#include <tools/util/hosted_request.h>

#include <climits>
#include <stdexcept>

#include <curl/curl.h>

#include <orvil_curl_easy.h>


void PrepareHostedRequest( ORVIL_CURL_EASY& aCurl )
{
    aCurl.SetKeepErrorBody( true );
    aCurl.SetConnectTimeout( HOSTED_CONNECT_TIMEOUT_S );
    aCurl.SetMaxResponseSize( HOSTED_MAX_RESPONSE_BYTES );
    aCurl.SetSameOriginRedirects( true );
    curl_easy_setopt( aCurl.GetCurl(), CURLOPT_TIMEOUT, HOSTED_DEFAULT_TIMEOUT_S );
}


long PerformHostedRequest( ORVIL_CURL_EASY& aCurl )
{
    // An HTTP error such as 404 is still an answer: CURLE_HTTP_RETURNED_ERROR passes and the
    // caller gets the status.
    int  code = aCurl.Perform();
    long status = aCurl.GetResponseStatusCode();

    // A transfer cut short after its status (time-out, lost connection) is no answer either.
    if( code != CURLE_OK && code != CURLE_HTTP_RETURNED_ERROR )
        throw std::runtime_error( aCurl.GetErrorText( code ) );

    if( status == 0 )
        throw std::runtime_error( "no response" );

    return status;
}


std::string RedactSecrets( std::string aText, const std::vector<std::string>& aSecrets )
{
    for( const std::string& secret : aSecrets )
    {
        // An empty secret matches at every position, so the loop below would not end.
        if( secret.empty() )
            continue;

        // The search resumes past the three asterisks; otherwise the secret "*" would match its
        // own replacement forever.
        for( size_t pos = aText.find( secret ); pos != std::string::npos; pos = aText.find( secret, pos + 3 ) )
            aText.replace( pos, secret.size(), "***" );
    }

    return aText;
}


std::string UrlEncode( const std::string& aText )
{
    ORVIL_CURL_EASY curl;

    if( !curl.GetCurl() || aText.empty() || aText.size() > static_cast<size_t>( INT_MAX ) )
        return aText;

    char* escaped = curl_easy_escape( curl.GetCurl(), aText.data(), static_cast<int>( aText.size() ) );

    if( !escaped )
        return aText;

    std::string result( escaped );
    curl_free( escaped );
    return result;
}
