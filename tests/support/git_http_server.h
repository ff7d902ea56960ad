#ifndef TEST_GIT_HTTP_SERVER_H
#define TEST_GIT_HTTP_SERVER_H

#include <atomic>
#include <string>
#include <thread>
#include <vector>

/// git's smart-HTTP protocol on the loopback address: "git http-backend" serves the repositories
/// below a folder, behind basic authentication with one user name and password. One request per
/// connection; every request without the right credentials gets 401.
class GIT_HTTP_SERVER
{
public:
    GIT_HTTP_SERVER( const std::string& aRoot, const std::string& aUser, const std::string& aPassword );
    ~GIT_HTTP_SERVER();

    GIT_HTTP_SERVER( const GIT_HTTP_SERVER& ) = delete;
    GIT_HTTP_SERVER& operator=( const GIT_HTTP_SERVER& ) = delete;

    bool        Ok() const { return m_listen >= 0; }
    int         Port() const { return m_port; }
    std::string Url( const std::string& aPath ) const
    {
        return "http://127.0.0.1:" + std::to_string( m_port ) + aPath;
    }

    int Refused() const { return m_refused; }

    /// Every request waits aMs before it is answered (a slow server).
    void SetDelay( int aMs ) { m_delayMs = aMs; }

    /// Requests answered so far.
    int Answered() const { return m_answered; }

    /// Connections taken so far (answered, being answered or held).
    int Accepted() const { return m_accepted; }

    /// From now on connections are accepted and held open, and nothing is ever answered (a hung
    /// server); they are closed when the server goes.
    void SetSilent( bool aSilent ) { m_silent = aSilent; }

    /// Connections held open by a silent server.
    int Held() const { return m_held; }

private:
    void serve();
    void handle( int aSocket );

    std::string      m_root;
    std::string      m_authorization; ///< the expected "Basic ..." header value
    int              m_listen = -1;
    int              m_port = 0;
    std::atomic<bool> m_stop{ false };
    std::atomic<int> m_refused{ 0 };
    std::atomic<int> m_delayMs{ 0 };
    std::atomic<int> m_answered{ 0 };
    std::atomic<int> m_accepted{ 0 };
    std::atomic<bool> m_silent{ false };
    std::atomic<int> m_held{ 0 };
    std::vector<int> m_heldSockets; ///< used by the serving thread only
    std::thread      m_thread;
};

#endif
