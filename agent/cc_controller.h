#ifndef CC_CONTROLLER_H
#define CC_CONTROLLER_H

#include <string>

#include <nlohmann/json.hpp>

class wxEvtHandler;

/// The Claude Code backend's state that the agent window reads and keeps: the conversation, the
/// streamed text of the current segment, the session and whether a turn runs.
class CC_CONTROLLER
{
public:
    explicit CC_CONTROLLER( wxEvtHandler* aOwner ) :
            m_owner( aOwner )
    {
    }

    virtual ~CC_CONTROLLER() = default;

    // Sending through the Claude Code program. This form runs no program: nothing is sent, and
    // stopping or starting a session only clears the turn.

    /// Sends one user turn; false when no program runs, so nothing was sent.
    virtual bool SendMessage( const std::string& aText ) { return false; }

    /// Stops the running program at the user's request.
    virtual void Stop() { m_turnInProgress = false; }

    /// Forgets the session and starts a new program.
    virtual void NewSession()
    {
        m_sessionId.clear();
        m_turnInProgress = false;
    }

    /// Starts a new program that resumes aSessionId.
    virtual void ResumeSession( const std::string& aSessionId ) { m_turnInProgress = false; }

    wxEvtHandler*  m_owner;
    std::string    m_responseText;
    nlohmann::json m_history = nlohmann::json::array();
    std::string    m_sessionId;
    bool           m_turnInProgress = false;
};

#endif
