#ifndef DIALOG_PCM_H
#define DIALOG_PCM_H

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <wx/bitmap.h>

#include <pcm/dialogs/dialog_pcm_base.h>
#include <pcm/dialogs/pcm_view_data.h>

class EDA_BASE_FRAME;
class GRID_TRICKS;
class PANEL_PACKAGES_VIEW;
class PLUGIN_CONTENT_MANAGER;

/// One queued request of the package manager.
struct PCM_PENDING_ACTION
{
    PCM_PACKAGE_ACTION action;
    wxString           repository_id;
    PCM_PACKAGE        package;
    wxString           version;
};

/// The package types of the repository page's tabs, in tab order, with their labels.
extern const std::vector<std::pair<PCM_PACKAGE_TYPE, wxString>> PCM_PACKAGE_TYPE_TABS;

/**
 * The package manager: browses one repository at a time, shows the installed packages, collects
 * install, update and uninstall requests as pending actions and applies them through the task
 * queue. While it exists the background update check is stopped and the manager reports its
 * failures over it; when it goes, the installed list is saved and the check starts again.
 */
class DIALOG_PCM : public DIALOG_PCM_BASE
{
public:
    /// aParent is the frame the dialog was opened for; its switchboard is the dialog's.
    DIALOG_PCM( EDA_BASE_FRAME* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm );
    ~DIALOG_PCM() override;

    /// Kinds of the packages installed, updated or removed while the dialog was open.
    const std::set<PCM_PACKAGE_TYPE>& GetChangedPackageTypes() const { return m_changedPackageTypes; }

    /// Records that a package of kind aType was installed, updated or removed.
    void MarkPackageChanged( PCM_PACKAGE_TYPE aType ) { m_changedPackageTypes.insert( aType ); }

    /// Asks for a package archive to install, over aParent; empty when cancelled.
    using OPEN_PATH_QUESTION = std::function<wxString( wxWindow* aParent )>;

    /// Replaces the file chooser (tests); an empty one brings it back. Returns the one before.
    static OPEN_PATH_QUESTION SetOpenPathQuestion( OPEN_PATH_QUESTION aQuestion );

protected:
    void OnRepositorySelected( wxCommandEvent& aEvent ) override;
    void OnManageClicked( wxCommandEvent& aEvent ) override;
    void OnPendingGridCellClicked( wxGridEvent& aEvent ) override;
    void OnDiscardSelectedClicked( wxCommandEvent& aEvent ) override;
    void OnRefreshClicked( wxCommandEvent& aEvent ) override;
    void OnInstallFromFileClicked( wxCommandEvent& aEvent ) override;
    void OnOpenPackageDirectoryClicked( wxCommandEvent& aEvent ) override;
    void OnApplyClicked( wxCommandEvent& aEvent ) override;
    void OnDiscardAllClicked( wxCommandEvent& aEvent ) override;
    void OnCloseClicked( wxCommandEvent& aEvent ) override;

    void OnCloseWindow( wxCloseEvent& aEvent );
    void OnPendingButtonsUpdateUI( wxUpdateUIEvent& aEvent );

private:
    friend class DIALOG_PCM_TEST_ACCESS;

    void fillRepositoryChoice();
    void loadRepository( const wxString& aRepositoryId );
    void loadInstalledPackages();
    void queueAction( const PACKAGE_VIEW_DATA& aData, PCM_PACKAGE_ACTION aAction, const wxString& aVersion );
    void setPackageStateInViews( const wxString& aPackageId, PCM_PACKAGE_STATE aState );
    void removePendingAction( size_t aIndex );
    void updatePendingTabTitle();

    std::shared_ptr<PLUGIN_CONTENT_MANAGER>                   m_pcm;
    PCM_ACTION_CALLBACK                                       m_actionCallback;
    PCM_PIN_CALLBACK                                          m_pinCallback;
    PANEL_PACKAGES_VIEW*                                      m_installedView;
    std::unordered_map<PCM_PACKAGE_TYPE, PANEL_PACKAGES_VIEW*> m_repositoryViews;
    wxString                                                  m_selectedRepositoryId;
    std::unordered_map<wxString, wxBitmap>                    m_repositoryIcons;
    std::unordered_map<wxString, wxBitmap>                    m_installedIcons;
    wxBitmap                                                  m_defaultIcon;
    std::set<PCM_PACKAGE_TYPE>                                m_changedPackageTypes;
    std::vector<PCM_PENDING_ACTION>                           m_pendingActions;
    GRID_TRICKS*                                              m_gridTricks;
};

#endif
