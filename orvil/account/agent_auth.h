#ifndef AGENT_AUTH_H
#define AGENT_AUTH_H

/**
 * The sign-in session of the maker's web service, shared by the manager and the agent window.
 * The account services fill it; here it is only the object whose lifetime is handed around.
 */
class AGENT_AUTH
{
public:
    AGENT_AUTH() = default;
    virtual ~AGENT_AUTH() = default;

    AGENT_AUTH( const AGENT_AUTH& ) = delete;
    AGENT_AUTH& operator=( const AGENT_AUTH& ) = delete;
};

#endif
