#ifndef VCS_FRAME_H
#define VCS_FRAME_H

#include <memory>

#include <nlohmann/json_fwd.hpp>
#include <wx/fswatcher.h>
#include <wx/timer.h>

#include <origin_transforms.h>
#include <qoway_player.h>
#include <vcs_page_host.h>

class VCS_IPC_HANDLER;
class WEBVIEW_PANEL;


/// The "Version Control" window: a thin host for the version-control page and its request
/// handler. Built anew for every request of its frame type and destroyed when closed.
class VCS_FRAME : public QOWAY_PLAYER, public VCS_PAGE_HOST
{
public:
    VCS_FRAME( QOWAY* aQoway, wxWindow* aParent );
    ~VCS_FRAME() override;

    void ShowChangedLanguage() override {}
    void CommonSettingsChanged( int aFlags ) override {}

    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl = 0 ) override { return true; }

    void QowayMailIn( QOWAY_MAIL_EVENT& aEvent ) override;

    wxWindow* GetToolCanvas() const override { return const_cast<VCS_FRAME*>( this ); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_originTransforms; }

    wxString CurrentProjectPath() const override;
    void     RunPageScript( const wxString& aScript ) override;

    /// Watches the repository's top folder and ".git" (not the folders below: activating the
    /// window catches those); a change that counts refreshes the page shortly after.
    void StartWatching( const wxString& aPath ) override;
    void StopWatching() override;

    wxEvtHandler* AuthCallbackTarget() override { return this; }
    void          BringToFront() override;

    QOWAY*            PageQoway() override { return HasQoway() ? &Qoway() : nullptr; }
    wxTopLevelWindow* PageWindow() override { return this; }
    int               PopupMenuAtPointer( const std::vector<MENU_ITEM>& aItems ) override;

    WEBVIEW_PANEL*   WebPanel() const { return m_webPanel; }
    VCS_IPC_HANDLER* IpcHandler() const { return m_ipcHandler.get(); }

    /// The page text as it was given to the panel.
    const wxString& PageText() const { return m_pageText; }

private:
    void OnClose( wxCloseEvent& aEvent );
    void OnExit( wxCommandEvent& aEvent );
    void OnVcsAuthCallback( wxCommandEvent& aEvent );
    void OnFileSystemEvent( wxFileSystemWatcherEvent& aEvent );

    WEBVIEW_PANEL*                       m_webPanel; ///< child window, freed by the toolkit
    std::unique_ptr<VCS_IPC_HANDLER>     m_ipcHandler;
    wxString                             m_pageText;
    ORIGIN_TRANSFORMS                    m_originTransforms;
    std::unique_ptr<wxFileSystemWatcher> m_watcher;
    wxString                             m_watchedPath;
    wxTimer                              m_watchTimer;

    wxDECLARE_EVENT_TABLE();
};

#endif
