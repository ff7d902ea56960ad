#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <curl/curl.h>

namespace
{
bool libcurlLoaded()
{
    void* handle = dlopen( "libcurl.so.4", RTLD_NOW | RTLD_NOLOAD );

    if( handle )
        dlclose( handle );

    return handle != nullptr;
}


/// Answers one request on the loopback address with a fixed response and keeps what was sent.
class ONE_SHOT_SERVER
{
public:
    explicit ONE_SHOT_SERVER( std::string aResponse ) : m_response( std::move( aResponse ) )
    {
        m_listener = socket( AF_INET, SOCK_STREAM, 0 );
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
        bind( m_listener, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) );
        socklen_t length = sizeof( address );
        getsockname( m_listener, reinterpret_cast<sockaddr*>( &address ), &length );
        m_port = ntohs( address.sin_port );
        listen( m_listener, 1 );
        m_thread = std::thread(
                [this]()
                {
                    int client = accept( m_listener, nullptr, nullptr );
                    char buffer[4096];

                    while( m_request.find( "\r\n\r\n" ) == std::string::npos )
                    {
                        ssize_t got = recv( client, buffer, sizeof( buffer ), 0 );

                        if( got <= 0 )
                            break;

                        m_request.append( buffer, got );
                    }

                    send( client, m_response.data(), m_response.size(), MSG_NOSIGNAL );
                    close( client );
                } );
    }

    ~ONE_SHOT_SERVER()
    {
        if( m_thread.joinable() )
            m_thread.join();

        close( m_listener );
    }

    std::string Url( const char* aPath ) const
    {
        return "http://127.0.0.1:" + std::to_string( m_port ) + aPath;
    }

    std::string Request()
    {
        m_thread.join();
        return m_request;
    }

private:
    std::string m_response;
    std::string m_request;
    int         m_listener = -1;
    int         m_port = 0;
    std::thread m_thread;
};


size_t collect( char* aData, size_t aSize, size_t aCount, void* aTarget )
{
    static_cast<std::string*>( aTarget )->append( aData, aSize * aCount );
    return aSize * aCount;
}
} // namespace


// One test: whether the library is in the process can be seen only before the first call.
TEST( CurlLazy, LoadedOnTheFirstCallAndEveryKindOfOptionArrives )
{
    EXPECT_FALSE( libcurlLoaded() ) << "libcurl is in the process before anything asked for it";

    ASSERT_EQ( curl_global_init( CURL_GLOBAL_DEFAULT ), CURLE_OK );
    EXPECT_TRUE( libcurlLoaded() );
    EXPECT_NE( std::strstr( curl_version(), "libcurl/" ), nullptr ) << curl_version();

    ONE_SHOT_SERVER server( "HTTP/1.1 201 Created\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello" );
    CURL*           curl = curl_easy_init();
    ASSERT_NE( curl, nullptr );

    std::string body;
    curl_slist* headers = curl_slist_append( nullptr, "X-Probe: lazy" );

    // A string, a list, a long, a function, a pointer and a 64-bit size: each passes through.
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_URL, server.Url( "/a%20b" ).c_str() ), CURLE_OK );
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_HTTPHEADER, headers ), CURLE_OK );
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_TIMEOUT, 20L ), CURLE_OK );
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_WRITEFUNCTION, &collect ), CURLE_OK );
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_WRITEDATA, &body ), CURLE_OK );
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>( 1 ) << 40 ), CURLE_OK );
    EXPECT_EQ( curl_easy_setopt( curl, CURLOPT_USERAGENT, "lazy-test" ), CURLE_OK );

    ASSERT_EQ( curl_easy_perform( curl ), CURLE_OK );

    long status = 0;
    EXPECT_EQ( curl_easy_getinfo( curl, CURLINFO_RESPONSE_CODE, &status ), CURLE_OK );
    EXPECT_EQ( status, 201 );
    EXPECT_EQ( body, "hello" );

    std::string request = server.Request();
    EXPECT_EQ( request.rfind( "GET /a%20b HTTP/1.1\r\n", 0 ), 0u ) << request;
    EXPECT_NE( request.find( "X-Probe: lazy\r\n" ), std::string::npos ) << request;
    EXPECT_NE( request.find( "User-Agent: lazy-test\r\n" ), std::string::npos ) << request;

    char* escaped = curl_easy_escape( curl, "a b/c", 0 );
    ASSERT_NE( escaped, nullptr );
    EXPECT_STREQ( escaped, "a%20b%2Fc" );
    curl_free( escaped );

    // A wrong type of value is refused as libcurl refuses it.
    EXPECT_EQ( curl_easy_setopt( curl, static_cast<CURLoption>( 9999 ), 1L ), CURLE_UNKNOWN_OPTION );
    EXPECT_STREQ( curl_easy_strerror( CURLE_UNKNOWN_OPTION ), "An unknown option was passed in to libcurl" );

    CURLU* url = curl_url();
    ASSERT_NE( url, nullptr );
    EXPECT_EQ( curl_url_set( url, CURLUPART_URL, "https://example.invalid:8443/p?q=1", 0 ), CURLUE_OK );
    char* host = nullptr;
    EXPECT_EQ( curl_url_get( url, CURLUPART_HOST, &host, 0 ), CURLUE_OK );
    EXPECT_STREQ( host, "example.invalid" );
    curl_free( host );
    curl_url_cleanup( url );

    curl_slist_free_all( headers );
    curl_easy_cleanup( curl );
}
