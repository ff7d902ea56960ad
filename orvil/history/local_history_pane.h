#ifndef LOCAL_HISTORY_PANE_H
#define LOCAL_HISTORY_PANE_H

#include <functional>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

#include <history/history_log.h>

class wxListCtrl;
class wxListEvent;

/// The project's local history as a list, newest commit first, with a tooltip per commit and a
/// context menu that restores the project to a commit. Refreshed every 10 s while on screen.
class LOCAL_HISTORY_PANE : public wxPanel
{
public:
    /// Folder of the open project (empty when none is open).
    using PROJECT_FOLDER_FN = std::function<wxString()>;

    /// Restores the open project to the commit with the given hash.
    using RESTORE_FN = std::function<void( const wxString& aHash )>;

    /// aFrame is the manager frame, parent of the pane; it supplies the open project's folder and
    /// the restore operation.
    LOCAL_HISTORY_PANE( wxWindow* aFrame, PROJECT_FOLDER_FN aProjectFolder, RESTORE_FN aRestoreCommit );
    ~LOCAL_HISTORY_PANE() override;

    /// Rebuilds the list from the history of the project in aProjectPath. Does nothing while the
    /// pane is not on screen. The list is made the first time the pane shows: the pane starts
    /// hidden in most sessions, and the list would hold up the manager's first window.
    void RefreshHistory( const wxString& aProjectPath );

    void OnRightClick( wxListEvent& aEvent );
    void OnListMotion( wxMouseEvent& aEvent );
    void OnRefreshTimer( wxTimerEvent& aEvent );

private:
    void ensureList();

    PROJECT_FOLDER_FN          m_projectFolder;
    RESTORE_FN                 m_restoreCommit;
    wxListCtrl*                m_list;
    std::vector<HISTORY_ENTRY> m_commits;
    wxTimer                    m_refreshTimer;
};

#endif
