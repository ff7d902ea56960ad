#ifndef API_SERVER_H
#define API_SERVER_H

#include <vector>

#include <wx/string.h>

class API_HANDLER;

/// The local API socket server through which outside clients drive the suite.
class ORVIL_API_SERVER
{
public:
    ORVIL_API_SERVER();
    virtual ~ORVIL_API_SERVER();

    /// Adds a handler; the server does not own it.
    void RegisterHandler( API_HANDLER* aHandler );
    void DeregisterHandler( API_HANDLER* aHandler );
    const std::vector<API_HANDLER*>& Handlers() const { return m_handlers; }

    void Start();
    void Stop();
    bool Running() const { return m_running; }

    /// Set by the program when start-up has finished; requests are served only then.
    void SetReadyToReply( bool aReady = true ) { m_ready = aReady; }
    bool ReadyToReply() const { return m_ready; }

    const wxString& SocketPath() const { return m_socketPath; }
    void            SetSocketPath( const wxString& aPath ) { m_socketPath = aPath; }

private:
    std::vector<API_HANDLER*> m_handlers;
    wxString                  m_socketPath;
    bool                      m_running;
    bool                      m_ready;
};

#endif
