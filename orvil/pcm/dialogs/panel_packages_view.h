#ifndef PANEL_PACKAGES_VIEW_H
#define PANEL_PACKAGES_VIEW_H

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <pcm/dialogs/panel_packages_view_base.h>
#include <pcm/dialogs/pcm_view_data.h>

class GRID_TRICKS;
class PANEL_PACKAGE;
class PLUGIN_CONTENT_MANAGER;

/**
 * One list of packages in the package manager: a filter, "Update All" and the tiles on the left,
 * the selected package's page and versions on the right. The view changes no package itself:
 * requests go to the dialog through the callbacks, which answers with UpdatePackageState.
 */
class PANEL_PACKAGES_VIEW : public PANEL_PACKAGES_VIEW_BASE
{
public:
    PANEL_PACKAGES_VIEW( wxWindow* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm,
                         const PCM_ACTION_CALLBACK& aActionCallback, const PCM_PIN_CALLBACK& aPinCallback );
    ~PANEL_PACKAGES_VIEW() override;

    /// One tile per package identifier, in the given order; a repeated identifier is skipped.
    void SetData( const std::vector<PACKAGE_VIEW_DATA>& aPackageData );

    void ClearPackages();

    /// A package this view does not list is ignored.
    void UpdatePackageState( const wxString& aPackageId, PCM_PACKAGE_STATE aState, bool aPinned );

    /// Asks where to save a package archive, over aParent, starting in aFolder with aName
    /// proposed; empty when cancelled.
    using SAVE_PATH_QUESTION =
            std::function<wxString( wxWindow* aParent, const wxString& aFolder, const wxString& aName )>;

    /// Replaces the save dialog (tests); an empty one brings it back. Returns the one before.
    static SAVE_PATH_QUESTION SetSavePathQuestion( SAVE_PATH_QUESTION aQuestion );

    /// Replaces the bell (tests); an empty one brings it back. Returns the one before.
    static std::function<void()> SetBell( std::function<void()> aBell );

    /// "-", "%lld B", "%lld kB" (thousands) or "%.1f MB" (millions) for a byte count.
    static wxString formatPackageSize( const std::optional<uint64_t>& aSize );

    /// The details page of aPackage; remote text is escaped.
    static wxString BuildDetailsPage( const PCM_PACKAGE& aPackage );

protected:
    void OnUpdateAllButton( wxCommandEvent& aEvent ) override;
    void OnDetailsResized( wxSizeEvent& aEvent ) override;
    void OnMetadataLinkClicked( wxHtmlLinkEvent& aEvent ) override;
    void OnMetadataMouseWheel( wxMouseEvent& aEvent ) override;
    void OnVersionCellClick( wxGridEvent& aEvent ) override;
    void OnShowAllVersionsToggled( wxCommandEvent& aEvent ) override;
    void OnDownloadVersionClicked( wxCommandEvent& aEvent ) override;
    void OnVersionActionClicked( wxCommandEvent& aEvent ) override;

    void OnFilterChanged( wxCommandEvent& aEvent );
    void OnSplitterRestoreIdle( wxIdleEvent& aEvent );

private:
    friend class PANEL_PACKAGES_VIEW_TEST_ACCESS;

    void rebuildTileList();
    void selectTile( PANEL_PACKAGE* aTile );

    void showPackageDetails( const PACKAGE_VIEW_DATA& aPackageData );
    void clearPackageDetails();

    /// Exactly one grid row, or exactly one selected row.
    bool               isVersionSelectionUnambiguous() const;
    PCM_PACKAGE_ACTION getAction() const;
    bool               canRunVersionAction() const;
    void               updateVersionButtons();

    static void ringBell();

    const PCM_ACTION_CALLBACK&                   m_actionCallback;
    const PCM_PIN_CALLBACK&                      m_pinCallback;
    std::unordered_map<wxString, PANEL_PACKAGE*> m_tiles;
    std::vector<wxString>                        m_tileOrder;
    PANEL_PACKAGE*                               m_selectedTile;
    std::unordered_set<wxString>                 m_updatablePackages;
    std::shared_ptr<PLUGIN_CONTENT_MANAGER>      m_pcm;
    GRID_TRICKS*                                 m_gridTricks;
};

#endif
