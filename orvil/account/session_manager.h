#ifndef SESSION_MANAGER_H
#define SESSION_MANAGER_H

#include <memory>

class AGENT_AUTH;
class wxFrame;
class wxMouseEvent;

/**
 * The manager frame's account controller: owns the sign-in object. The object is held in shared
 * ownership so that a window it is handed to never keeps a dangling pointer: it either shares the
 * object or finds it gone.
 */
class SESSION_MANAGER
{
public:
    explicit SESSION_MANAGER( wxFrame* aFrame );
    ~SESSION_MANAGER();

    SESSION_MANAGER( const SESSION_MANAGER& ) = delete;
    SESSION_MANAGER& operator=( const SESSION_MANAGER& ) = delete;

    /// Reads the sign-in service configuration and sets the sign-in object up.
    void Initialize();

    /// The status bar's account controls call this on a left-button release.
    void OnAccountButtonClick( wxMouseEvent& aEvent );

    const std::shared_ptr<AGENT_AUTH>& GetAuth() const { return m_auth; }

private:
    wxFrame*                    m_frame;
    std::shared_ptr<AGENT_AUTH> m_auth;
};

#endif
