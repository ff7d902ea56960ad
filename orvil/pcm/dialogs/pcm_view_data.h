#ifndef PCM_VIEW_DATA_H
#define PCM_VIEW_DATA_H

#include <functional>

#include <wx/string.h>

#include <pcm/pcm_data.h>
#include <pcm/plugin_content_manager.h>

class wxBitmap;

/// One package as the package views show it.
struct PACKAGE_VIEW_DATA
{
    PCM_PACKAGE       package;
    wxBitmap*         bitmap = nullptr;   ///< owned by the dialog; never null in a view
    PCM_PACKAGE_STATE state = PCM_STATE_AVAILABLE;
    bool              pinned = false;
    wxString          repository_id;
    wxString          repository_name;
    wxString          current_version;    ///< empty when not installed
    wxString          update_version;     ///< empty when there is no update
};

/// What a view asks the dialog to do with a package.
enum PCM_PACKAGE_ACTION : int
{
    PCM_ACTION_INSTALL = 0,
    PCM_ACTION_UNINSTALL = 1,
    PCM_ACTION_UPDATE = 2,
};

/// Queues aAction for the package of aData at aVersion in the dialog.
using PCM_ACTION_CALLBACK =
        std::function<void( const PACKAGE_VIEW_DATA& aData, PCM_PACKAGE_ACTION aAction, const wxString& aVersion )>;

/// The pin flag of an installed package changed.
using PCM_PIN_CALLBACK =
        std::function<void( const wxString& aPackageId, PCM_PACKAGE_STATE aState, bool aPinned )>;

#endif
