#ifndef TEST_FAKES_REPOSITORY_SERVER_H
#define TEST_FAKES_REPOSITORY_SERVER_H

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/**
 * A package repository on the loopback address: serves files by path over plain HTTP/1.1, one
 * request per connection, and can misbehave on purpose (stall, announce a wrong length, cut a
 * body short, answer an error status). Counts the requests for each path and keeps their
 * headers. Paths it does not know get 404.
 */
class REPOSITORY_SERVER
{
public:
    /// What the server does once it has sent what a route allows.
    enum class AFTER
    {
        CLOSE, ///< close the connection
        STALL, ///< keep the connection open and send nothing more, until the server ends
    };

    struct ROUTE
    {
        int                   status = 200;
        std::string           body{};
        std::string           contentType = "application/json";
        std::string           location{};          ///< a "Location" header when not empty
        bool                  sendLength = true;   ///< without it the body ends with the connection
        std::optional<size_t> announcedLength{};   ///< "Content-Length" other than the body's size
        size_t                sendLimit = SIZE_MAX; ///< body bytes sent at most
        bool                  stallBeforeHeaders = false;
        size_t                chunkSize = 0;        ///< with chunkDelayMs: body sent in parts
        int                   chunkDelayMs = 0;     ///< pause before each part after the first
        AFTER                 after = AFTER::CLOSE;
    };

    REPOSITORY_SERVER();
    ~REPOSITORY_SERVER();

    REPOSITORY_SERVER( const REPOSITORY_SERVER& ) = delete;
    REPOSITORY_SERVER& operator=( const REPOSITORY_SERVER& ) = delete;

    void Serve( const std::string& aPath, const ROUTE& aRoute );

    /// aBody at aPath with status 200.
    void ServeFile( const std::string& aPath, const std::string& aBody );

    /// "http://127.0.0.1:<port>" + aPath.
    std::string Url( const std::string& aPath ) const;

    int RequestCount( const std::string& aPath ) const;

    /// Headers of each request for aPath in arrival order; names in lower case.
    std::vector<std::map<std::string, std::string>> Headers( const std::string& aPath ) const;

private:
    void acceptLoop();
    void handle( int aSocket );

    /// Waits until the server ends.
    void stall();

    int                      m_listener;
    int                      m_port;
    std::atomic<bool>        m_stop;
    std::thread              m_acceptThread;
    mutable std::mutex       m_mutex;
    std::vector<std::thread> m_connections;
    std::map<std::string, ROUTE> m_routes;
    std::map<std::string, std::vector<std::map<std::string, std::string>>> m_requests;
};

#endif
