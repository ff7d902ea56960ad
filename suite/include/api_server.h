#ifndef API_SERVER_H
#define API_SERVER_H

#include <memory>
#include <vector>

#include <wx/string.h>

class API_HANDLER;

namespace qoapi::common
{
class ApiRequest;
class ApiResponse;
}

/**
 * The local API socket server through which outside clients drive the suite. One serving thread
 * reads the requests of every connection and queues them; ProcessPendingRequests answers them on
 * the GUI thread, where the handlers run. Only the user who runs the program may connect: the
 * socket lies in a folder only that user can enter, and every connection's peer is checked.
 *
 * Wire format: every message is a serialized ApiRequest or ApiResponse preceded by its length as
 * a four-byte big-endian number. A connection serves one request at a time. It is closed when the
 * client ends it, sends a frame over 64 MiB, stays idle between requests longer than the idle
 * limit, or makes no progress within a frame (or with reading its reply) for the stall limit.
 * While the process has no descriptor left for a new client, connections idle for the crowded
 * limit are closed to make room.
 */
class ORVIL_API_SERVER
{
public:
    static constexpr int IDLE_LIMIT_MS = 600000;
    static constexpr int STALL_LIMIT_MS = 10000;
    static constexpr int CROWDED_IDLE_LIMIT_MS = 5000;

    ORVIL_API_SERVER();
    virtual ~ORVIL_API_SERVER();

    ORVIL_API_SERVER( const ORVIL_API_SERVER& ) = delete;
    ORVIL_API_SERVER& operator=( const ORVIL_API_SERVER& ) = delete;

    /// Adds a handler; the server does not own it. Earlier handlers are asked first.
    void RegisterHandler( API_HANDLER* aHandler );
    void DeregisterHandler( API_HANDLER* aHandler );
    const std::vector<API_HANDLER*>& Handlers() const { return m_handlers; }

    /// Opens the socket and starts listening; false, with the reason logged, when it cannot.
    bool Start();

    /// Closes the socket and every connection; requests still queued are answered unserved.
    void Stop();
    bool Running() const;

    /// Shortens or lengthens the limits above (tests); applies to running connections too.
    void SetTimeLimits( int aIdleMs, int aStallMs, int aCrowdedIdleMs = CROWDED_IDLE_LIMIT_MS );

    /// Set by the program when start-up has finished; requests are served only then.
    void SetReadyToReply( bool aReady = true ) { m_ready = aReady; }
    bool ReadyToReply() const { return m_ready; }

    /// The socket's path while running (or as set for tests); empty otherwise.
    const wxString& SocketPath() const { return m_socketPath; }
    void            SetSocketPath( const wxString& aPath ) { m_socketPath = aPath; }

    /// Answers the queued requests on the calling thread. Handlers may call it again.
    void ProcessPendingRequests();

    /// The answer to one request, from the first handler that serves its message type.
    qoapi::common::ApiResponse Dispatch( const qoapi::common::ApiRequest& aRequest );

    /// The folder of the socket: "orvil" in XDG_RUNTIME_DIR, else a folder of the user's own in
    /// the temporary folder.
    static wxString SocketFolder();

private:
    struct IMPL;

    std::vector<API_HANDLER*> m_handlers;
    wxString                  m_socketPath;
    bool                      m_ready;
    std::unique_ptr<IMPL>     m_impl;
};

#endif
