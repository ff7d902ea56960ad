#include <orvil_curl_easy.h>

#include <climits>
#include <mutex>

#include <curl/curl.h>


ORVIL_CURL_EASY::ORVIL_CURL_EASY()
{
    // libcurl's global set-up is not thread-safe; do it once, before the first handle.
    static std::once_flag once;
    std::call_once( once, []() { curl_global_init( CURL_GLOBAL_DEFAULT ); } );

    m_CURL = curl_easy_init();
}


ORVIL_CURL_EASY::~ORVIL_CURL_EASY()
{
    if( m_CURL )
        curl_easy_cleanup( m_CURL );
}


std::string ORVIL_CURL_EASY::Escape( const std::string& aText )
{
    if( aText.size() > static_cast<size_t>( INT_MAX ) )
        return std::string();

    char* escaped = curl_easy_escape( m_CURL, aText.data(), static_cast<int>( aText.size() ) );

    if( !escaped )
        return std::string();

    std::string result( escaped );
    curl_free( escaped );
    return result;
}
