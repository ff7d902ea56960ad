#ifndef API_PLUGIN_MANAGER_H
#define API_PLUGIN_MANAGER_H

#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

class REPORTER;

/// A plug-in found in a plug-in folder: a sub-folder holding a "plugin.json" description.
struct API_PLUGIN_INFO
{
    wxString identifier; ///< "identifier" of the description, unique among the plug-ins
    wxString name;       ///< "name" of the description; the identifier when it has none
    wxString path;       ///< the plug-in's folder
};


/// Knows the plug-ins that talk to the suite through its API.
class API_PLUGIN_MANAGER
{
public:
    /// Forgets the known plug-ins and reads them again from aDirectory, or from the user's plug-in
    /// folder when none is given. A plug-in whose description cannot be used is skipped and
    /// reported as a warning to aReporter when there is one.
    void ReloadPlugins( std::optional<wxString> aDirectory = std::nullopt,
                        std::shared_ptr<REPORTER> aReporter = nullptr );

    /// The plug-ins read by the last reload, in folder name order.
    const std::vector<API_PLUGIN_INFO>& GetPlugins() const { return m_plugins; }

    /// The user's plug-in folder: "plugins" in the suite's documents folder.
    static wxString UserPluginsPath();

private:
    std::vector<API_PLUGIN_INFO> m_plugins;
};

#endif
