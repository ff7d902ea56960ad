#ifndef ORVIL_CURL_EASY_H
#define ORVIL_CURL_EASY_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

typedef void CURL;
struct curl_slist;

/**
 * The suite's wrapper of one libcurl easy handle; one object serves one request.
 *
 * Only http and https are fetched, redirects included, and TLS peers are always verified.
 * HTTP error statuses (400 and above) end the request with a non-zero code.
 */
class ORVIL_CURL_EASY
{
public:
    /// Takes download total, downloaded, upload total and uploaded bytes; non-zero aborts.
    using TRANSFER_CALLBACK = std::function<int( size_t, size_t, size_t, size_t )>;

    ORVIL_CURL_EASY();
    ~ORVIL_CURL_EASY();

    ORVIL_CURL_EASY( const ORVIL_CURL_EASY& ) = delete;
    ORVIL_CURL_EASY& operator=( const ORVIL_CURL_EASY& ) = delete;

    /// aText (bytes, such as UTF-8) escaped for a URL: every byte except letters, digits and
    /// "-", ".", "_", "~" becomes "%" and two upper-case hexadecimal digits.
    std::string Escape( const std::string& aText );

    /// The libcurl handle, for options that this wrapper does not set itself.
    CURL* GetCurl() const { return m_CURL; }

    /// The response body goes to aStream as it arrives; without a stream it is kept and
    /// GetResponseBody returns it.
    void SetOutputStream( std::ostream* aStream ) { m_output = aStream; }

    /// aUrl as UTF-8.
    bool SetURL( const std::string& aUrl );

    bool SetFollowRedirects( bool aFollow );

    /// aCallback is called during the transfer at most once per aIntervalMicroseconds (and
    /// at once when the announced total changes), and once more when the body is complete.
    void SetTransferCallback( const TRANSFER_CALLBACK& aCallback, size_t aIntervalMicroseconds );

    /// A transfer slower than aBytesPerSecond for aSeconds in a row ends with a non-zero code.
    bool SetStallTimeout( long aBytesPerSecond, long aSeconds );

    /// Sends the request header "aName: aValue"; an empty value sends no such header at all, not
    /// even libcurl's own. False for a name or value that would break the header apart.
    bool SetHeader( const std::string& aName, const std::string& aValue );

    /// Makes the request a POST with a copy of aBody as its body.
    bool SetPostFields( const std::string& aBody );

    /// Runs the request; 0 on success, else a libcurl result code.
    int Perform();

    /// The HTTP status of the last response; 0 when none arrived, or when the transfer was ended
    /// by a limit below (size, redirect), so a cut body never counts as success.
    long GetResponseStatusCode();

    /// The response body of the last Perform, when no output stream was set; empty when a limit
    /// below ended the transfer.
    const std::string& GetResponseBody() const { return m_body; }

    /// A readable text for the result code aCode of Perform.
    std::string GetErrorText( int aCode );

    // Limits for requests that carry credentials or must not run away.

    /// An HTTP error status (400 and above) ends the request normally, its body kept.
    bool SetKeepErrorBody( bool aKeep );

    /// Connecting may take at most aSeconds; 0 keeps libcurl's default.
    bool SetConnectTimeout( long aSeconds );

    /// A response body above aBytes ends the request with an error and no body; 0: no limit.
    void SetMaxResponseSize( size_t aBytes );

    /// With redirects followed: a redirect to another scheme, host or port is refused, and the
    /// request ends there with an error. Headers then never reach another address.
    void SetSameOriginRedirects( bool aSameOrigin );

    /// True when aUrl is https, or http to a loopback address.
    static bool IsSecureOrLoopback( const std::string& aUrl );

private:
    static size_t onWrite( char* aData, size_t aSize, size_t aCount, void* aThis );
    static int    onTransfer( void* aThis, long long aDlTotal, long long aDlNow, long long aUlTotal,
                              long long aUlNow );

    /// Perform's transfer when redirects must stay at the first URL's origin.
    int performSameOrigin();

    /// Calls the transfer callback unless the interval has not passed; aForce calls it anyway.
    int transfer( size_t aDlTotal, size_t aDlNow, size_t aUlTotal, size_t aUlNow, bool aForce );

    CURL*             m_CURL;
    curl_slist*       m_headers;
    std::ostream*     m_output;
    TRANSFER_CALLBACK m_callback;

    std::chrono::microseconds             m_interval;
    std::chrono::steady_clock::time_point m_lastCall;
    bool                                  m_called;
    size_t                                m_lastTotal;
    size_t                                m_downloaded;
    std::string                           m_body;
    char                                  m_errorBuffer[256];

    bool        m_followRedirects = false;
    bool        m_sameOrigin = false;
    size_t      m_maxBody = 0;
    std::string m_url;
    std::string m_failure; ///< why this wrapper ended the transfer itself
};

#endif
