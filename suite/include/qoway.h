#ifndef QOWAY_H
#define QOWAY_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <frame_type.h>
#include <face_type.h>
#include <mail_type.h>

class wxWindow;
class wxFrame;
class wxTopLevelWindow;
class QOFACE;
class PROJECT;
class LOCAL_HISTORY;
class JOB;
class REPORTER;
class PROGRESS_REPORTER;

/// One mail between frames. The payload is the sender's string: a handler that overwrites it
/// answers the sender, because delivery is synchronous.
class QOWAY_MAIL_EVENT : public wxEvent
{
public:
    QOWAY_MAIL_EVENT( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload,
                      wxWindow* aSource = nullptr );

    /// A mail that owns its payload: for mail queued from another thread, whose sender does not
    /// wait for the answer.
    QOWAY_MAIL_EVENT( FRAME_T aDestination, MAIL_T aCommand, std::shared_ptr<std::string> aOwnedPayload,
                      wxWindow* aSource = nullptr );

    FRAME_T      Dest() const { return m_destination; }
    MAIL_T       Command() const { return m_command; }
    std::string& GetPayload() { return m_payload; }
    void         SetPayload( const std::string& aPayload ) { m_payload = aPayload; }
    wxWindow*    Source() const { return m_source; }

    wxEvent* Clone() const override;

private:
    FRAME_T      m_destination;
    MAIL_T       m_command;
    std::shared_ptr<std::string> m_ownedPayload;
    std::string&                 m_payload;
    wxWindow*                    m_source;
};

wxDECLARE_EVENT( EDA_QOWAY_MAIL_RECEIVED, QOWAY_MAIL_EVENT );

typedef void ( wxEvtHandler::*QOWAY_MAIL_EVENT_FUNCTION )( QOWAY_MAIL_EVENT& );
#define QowayMailEventHandler( func ) wxEVENT_HANDLER_CAST( QOWAY_MAIL_EVENT_FUNCTION, func )
#define EVT_QOWAY( func ) wx__DECLARE_EVT0( EDA_QOWAY_MAIL_RECEIVED, QowayMailEventHandler( func ) )

/// What the switchboard needs of a frame it manages. Frames that the switchboard should notify
/// about language and settings changes derive from this.
class QOWAY_LINKED_FRAME
{
public:
    virtual ~QOWAY_LINKED_FRAME();

    virtual void ShowChangedLanguage() {}
    virtual void CommonSettingsChanged( int aFlags ) {}
    virtual void ProjectChanged() {}
};

/// The module switchboard: loads module files on demand, creates and finds frames by type and
/// carries mail between them.
class QOWAY
{
public:
    explicit QOWAY( int aCtlBits = 0, wxFrame* aTop = nullptr );
    virtual ~QOWAY();

    QOWAY( const QOWAY& ) = delete;
    QOWAY& operator=( const QOWAY& ) = delete;

    void     SetTop( wxFrame* aTop );
    wxFrame* GetTop() const { return m_top; }
    int      CtlBits() const { return m_ctlBits; }

    /// Whether the top frame given to SetTop is being or has been destroyed: the program is ending
    /// and Player creates nothing.
    bool IsShuttingDown() const;

    /// The module object serving aFace, loaded when aDoLoad is set; null when not available.
    virtual QOFACE* QoFACE( FACE_T aFace, bool aDoLoad = true );

    /// The live frame of a type, created when asked and possible (never while shutting down); null
    /// otherwise. Throws IO_ERROR (io_error.h) when the module that serves the type is not
    /// installed ("The schematic editor is not installed.") or fails to load.
    virtual wxWindow* Player( FRAME_T aFrameType, bool aDoCreate = true, wxTopLevelWindow* aParent = nullptr );

    /// Makes a frame built outside Player known under its type.
    virtual void RegisterPlayer( FRAME_T aFrameType, wxWindow* aFrame );

    /// A frame passes its own type just before it destroys itself.
    virtual void PlayerDidClose( FRAME_T aFrameType );

    virtual void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload,
                           wxWindow* aSource = nullptr, bool aFromOtherThread = false );

    /// Every live frame of a type, peers included.
    virtual std::vector<wxWindow*> GetAllPlayerFrames( FRAME_T aFrameType ) const;

    virtual void RegisterPeerPlayer( FRAME_T aFrameType, int aWindowId );
    virtual void UnregisterPeerPlayer( FRAME_T aFrameType, int aWindowId );

    /// Asks every open frame to close; false when one refused. A frame that answers by hiding
    /// itself (it vetoes the close but leaves the screen) counts as closed and stays registered.
    virtual bool CloseAllPlayers( bool aForce = true );

    /// The title of the frame that refused the last CloseAllPlayers, empty when none refused.
    const wxString& LastCloseRefusal() const { return m_lastCloseRefusal; }

    /// Ends every loaded module.
    virtual void OnQowayEnd();

    /// Ends the whole suite: the top frame closes (it asks the other frames first); without one,
    /// the other frames close and the event loop ends.
    virtual void OnOrvilExit();

    /// Switches to the language of the "Set Language" menu id aMenuId and tells every frame,
    /// the top frame too.
    virtual void SetLanguage( int aMenuId );
    virtual void CommonSettingsChanged( int aFlags );
    virtual void ProjectChanged();

    virtual PROJECT& Prj() const;

    /// Empties the recent-file history of every window that works with this switchboard.
    virtual void ClearFileHistory();

    /// Runs aJob in the module aFace (loaded when needed); the module's result code, or 1 when
    /// the module is not available.
    virtual int ProcessJob( FACE_T aFace, JOB* aJob, REPORTER* aReporter, PROGRESS_REPORTER* aProgressReporter );

    /// Shows the settings dialog of aJob of the module aFace (loaded when needed) over aParent;
    /// true when the user accepted changed settings, false also when the module is not available.
    virtual bool ProcessJobConfigDialog( FACE_T aFace, JOB* aJob, wxWindow* aParent );

    LOCAL_HISTORY& LocalHistory();

    wxWindow* GetBlockingDialog() const;
    void      SetBlockingDialog( wxWindow* aDialog );

    /// Which module serves a frame type.
    static FACE_T FaceForFrameType( FRAME_T aFrameType );

    /// What a module is, in words ("schematic editor").
    static wxString ModuleDescription( FACE_T aFace );

    /// "The <module> is not installed.", for a module that cannot be found.
    static wxString NotInstalledMessage( FACE_T aFace );

    /// Base name of a module file, without folder.
    static wxString ModuleFileName( FACE_T aFace );

    /// Uses aPath as the module file for aFace in place of the search (tests, stand-in editors).
    void SetModuleFile( FACE_T aFace, const wxString& aPath );

    /// Folders searched for module files (and the other libraries loaded on demand), in order.
    static std::vector<wxString> ModuleSearchPaths();

    /// The text of the last failure to load a module, for error reports.
    const wxString& LastLoadError() const { return m_lastLoadError; }

protected:
    wxWindow* findLivePlayer( FRAME_T aFrameType ) const;

private:
    enum class CLOSE_RESULT
    {
        CLOSED,
        HIDDEN,
        REFUSED
    };

    /// Asks one frame to close; a refusal is remembered by the frame's title.
    CLOSE_RESULT closePlayer( wxWindow* aWindow, bool aForce );

    struct MODULE
    {
        void*   handle = nullptr;
        QOFACE* qoface = nullptr;
    };

    int                                    m_ctlBits;
    wxWeakRef<wxFrame>                     m_top; // null once the frame is gone
    bool                                   m_hadTop;
    std::map<FACE_T, MODULE>               m_modules;
    std::map<FACE_T, wxString>             m_moduleFiles;
    std::map<FRAME_T, int>                 m_playerIds;
    std::map<FRAME_T, std::vector<int>>    m_peerIds;
    std::unique_ptr<LOCAL_HISTORY>         m_localHistory;
    int                                    m_blockingDialogId;
    wxString                               m_lastLoadError;
    wxString                               m_lastCloseRefusal;
    bool                                   m_lastLoadNotFound = false;
};

/// Control bits passed to the switchboard and to module windows.
#define QOCTL_STANDALONE 1
#define QOCTL_PROJECT_SUITE 2

#endif
