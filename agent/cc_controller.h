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

    wxEvtHandler*  m_owner;
    std::string    m_responseText;
    nlohmann::json m_history = nlohmann::json::array();
    std::string    m_sessionId;
    bool           m_turnInProgress = false;
};

#endif
