#ifndef FAKE_WEB_SERVICE_H
#define FAKE_WEB_SERVICE_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/**
 * The maker's web service on the loopback address, answering each path from a script. Bodies go
 * out chunked, piece by piece with optional pauses, so streams can be slow, cut or malformed.
 * Every request is recorded as received.
 */
class FAKE_WEB_SERVICE
{
public:
    /// One piece of a response body, sent after waiting delayMs. When generate is set it makes
    /// the piece at the moment of sending (for time stamps).
    struct PART
    {
        std::string                  bytes;
        int                          delayMs = 0;
        std::function<std::string()> generate;
    };

    /// Holds the answers that carry it back until the test opens it (or the service stops), so
    /// a request stays open for as long as the test needs.
    class GATE
    {
    public:
        void Open();

        /// Waits until opened; false when aStopping was raised first.
        bool Wait( const std::atomic<bool>& aStopping );

    private:
        std::mutex              m_lock;
        std::condition_variable m_opened;
        bool                    m_open = false;
    };

    struct RESPONSE
    {
        int                                              status = 200;
        std::string                                      contentType = "text/event-stream";
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<PART>                                parts;
        int  holdMs = 0;   ///< after the last piece, keep the body open this long
        bool cut = false;  ///< close the connection without ending the body
        int  headerDelayMs = 0; ///< wait this long before sending the status line
        std::shared_ptr<GATE> gate; ///< when set, nothing is sent before it opens
    };

    struct REQUEST
    {
        std::string                        method;
        std::string                        path;
        std::map<std::string, std::string> headers; ///< names in lower case
        std::vector<std::string>           headerNames; ///< as sent, in order
        std::string                        body;
    };

    FAKE_WEB_SERVICE();
    ~FAKE_WEB_SERVICE();

    FAKE_WEB_SERVICE( const FAKE_WEB_SERVICE& ) = delete;
    FAKE_WEB_SERVICE& operator=( const FAKE_WEB_SERVICE& ) = delete;

    int         Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string( m_port ); }

    /// Answers requests for aPath with the responses of aScript in turn; the last one repeats.
    /// Unknown paths get 404.
    void Route( const std::string& aPath, std::vector<RESPONSE> aScript );

    /// Answers requests whose path (without the query) is aPath with aHandler's response, made
    /// from the request; scripted routes of the whole target come first.
    void Handle( const std::string& aPath, std::function<RESPONSE( const REQUEST& )> aHandler );

    /// Answers requests whose path starts with aPrefix and that nothing above answers; the
    /// longest prefix wins.
    void HandlePrefix( const std::string& aPrefix, std::function<RESPONSE( const REQUEST& )> aHandler );

    std::vector<REQUEST> Requests() const;
    size_t               RequestCount() const;

    /// Waits until at least aCount requests have arrived; false after aTimeoutMs.
    bool WaitForRequests( size_t aCount, int aTimeoutMs = 10000 ) const;

    /// A server-sent event stream of aEvents (each "event: …\ndata: …" text), one piece each,
    /// every block ended by a blank line.
    static RESPONSE Sse( const std::vector<std::string>& aBlocks, int aDelayMs = 0 );

    /// A plain answer with aStatus and a JSON body.
    static RESPONSE Json( int aStatus, const std::string& aBody );

    /// A loopback port on which nothing listens.
    static int ClosedPort();

private:
    void acceptLoop();
    void serve( int aSocket );
    bool sendAll( int aSocket, const std::string& aBytes );
    bool pause( int aMs );

    int                                             m_listen = -1;
    int                                             m_wake[2] = { -1, -1 };
    int                                             m_port = 0;
    std::atomic<bool>                               m_stopping{ false };
    std::thread                                     m_acceptThread;
    mutable std::mutex                              m_lock;
    std::vector<std::thread>                        m_workers;
    std::map<std::string, std::vector<RESPONSE>>    m_routes;
    std::map<std::string, size_t>                   m_served;
    std::map<std::string, std::function<RESPONSE( const REQUEST& )>> m_handlers;
    std::vector<REQUEST>                            m_requests;
    std::map<std::string, std::function<RESPONSE( const REQUEST& )>> m_prefixHandlers;
};

#endif
