#ifndef QOWAY_PLAYER_H
#define QOWAY_PLAYER_H

#include <vector>

#include <eda_base_frame.h>
#include <qoway.h>

class wxGUIEventLoop;
class wxSocketBase;
class wxSocketEvent;
class wxSocketServer;

/**
 * Base of every frame that belongs to a module and is handed out by the switchboard.
 *
 * It receives the mail sent to its frame type, reports its end to the switchboard, can run its own
 * event loop as a modal window, and can listen on a local port for short text commands.
 */
class QOWAY_PLAYER : public EDA_BASE_FRAME, public QOWAY_LINKED_FRAME
{
public:
    /// Socket event ids: the listening socket and the accepted connections.
    static constexpr int ID_SOCKET_SERVER = 6255;
    static constexpr int ID_SOCKET_CLIENT = 6256;

    QOWAY_PLAYER( QOWAY* aQoway, wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                  const wxPoint& aPos, const wxSize& aSize, long aStyle, const wxString& aFrameName,
                  const EDA_IU_SCALE& aIuScale );

    ~QOWAY_PLAYER() override;

    /// Opens the given files; aCtl holds the caller's control bits. Nothing is opened here.
    virtual bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl = 0 ) { return false; }

    /**
     * Shows the frame and runs its own event loop until FinishModal. The top-level window above the
     * frame is disabled meanwhile. The result text goes to aResult, and aFocusWindowAfter gets the
     * focus afterwards, when given.
     *
     * @return the flag given to FinishModal.
     */
    virtual bool ShowModal( wxString* aResult = nullptr, wxWindow* aFocusWindowAfter = nullptr );

    /// Receives a mail sent to this frame. A handler that answers at once overwrites the payload.
    virtual void QowayMailIn( QOWAY_MAIL_EVENT& aEvent ) {}

    /// Receives a text that arrived on the local socket: NUL-terminated, at most 4095 bytes, and
    /// untrusted. Dropped here.
    virtual void HandleRemoteCommand( const char* aCommand ) {}

    /// Whether the frame is shown as a modal window.
    bool IsModal() const override { return m_modal; }

    /// Tells the switchboard that the frame goes away, then destroys it.
    bool Destroy() override;

    /// Stores the result and hides the frame, ending the modal loop when one runs.
    void FinishModal( bool aRetVal, const wxString& aResult );

    /// True when no modal loop runs.
    bool IsModalLoopDone() const { return m_modalLoop == nullptr; }

    /// Listens for connections on aPort of the loopback address, replacing a running server.
    /// Only local peers can connect, whatever aLocalOnly says.
    void StartSocketServer( int aPort, bool aLocalOnly = true );

    void OnSocketAccept( wxSocketEvent& aEvent );
    void OnSockRequest( wxSocketEvent& aEvent );

    void ShowChangedLanguage() override;
    void CommonSettingsChanged( int aFlags ) override;

protected:
    void OnMailEvent( QOWAY_MAIL_EVENT& aEvent );

    bool            m_modal;            ///< shown as a modal window; nothing sets it by default
    wxGUIEventLoop* m_modalLoop;        ///< the loop ShowModal runs; null when none runs
    wxString        m_modalResult;      ///< set by FinishModal
    bool            m_modalRetVal;      ///< set by FinishModal, returned by ShowModal

    wxSocketServer*            m_socketServer;  ///< owned
    std::vector<wxSocketBase*> m_clientSockets; ///< owned

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
