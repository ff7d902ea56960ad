#ifndef API_PLUGIN_MANAGER_H
#define API_PLUGIN_MANAGER_H

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/string.h>

class REPORTER;

/// A plug-in found in a plug-in folder: a sub-folder holding a "plugin.json" description.
struct API_PLUGIN_INFO
{
    wxString identifier; ///< "identifier" of the description, unique among the plug-ins
    wxString name;       ///< "name" of the description; the identifier when it has none
    wxString path;       ///< the plug-in's folder
};


/// An action a plug-in offers, read from the "actions" list of its description: "identifier",
/// "name", "scopes" (plug-in action scopes), "show_button" and the icon files "icon_light" and
/// "icon_dark" (relative to the plug-in folder).
struct PLUGIN_ACTION
{
    wxString         identifier;
    wxString         name;
    wxString         plugin;            ///< identifier of the plug-in that offers it
    std::vector<int> scopes;
    bool             show_button = false; ///< shown as a toolbar button unless the user says otherwise
    wxBitmapBundle   icon_light;
    wxBitmapBundle   icon_dark;          ///< may be empty
};


/// Rules for plug-ins of the API.
class API_PLUGIN
{
public:
    /// True for dot-separated words of letters, digits, "-" and "_" ("com.example.tool"): such an
    /// identifier can name a folder of its own and nothing else.
    static bool IsValidIdentifier( const wxString& aIdentifier );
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

    // ---- Plug-in actions ----

    /// The actions of every plug-in that lists aScope, in plug-in and then description order.
    /// The pointers stay valid until the next reload.
    std::vector<const PLUGIN_ACTION*> GetActionsForScope( int aScope ) const;

    /// Starts the action named aIdentifier. Plug-ins run outside this stand-in: the call is
    /// recorded (see GetInvokedActions); an unknown identifier is reported as an error to
    /// aReporter when there is one.
    void InvokeAction( const wxString& aIdentifier, std::shared_ptr<REPORTER> aReporter = nullptr );

    /// Identifiers given to InvokeAction for known actions, oldest first.
    const std::vector<wxString>& GetInvokedActions() const { return m_invoked; }

    /// Toolbar command id of a plug-in button to the identifier of the action it runs. Frames
    /// clear and fill it when they build their plug-in buttons.
    std::map<int, wxString>& ButtonBindings() { return m_buttonBindings; }

private:
    std::vector<API_PLUGIN_INFO> m_plugins;
    std::vector<PLUGIN_ACTION>   m_actions;
    std::vector<wxString>        m_invoked;
    std::map<int, wxString>      m_buttonBindings;
};

#endif
