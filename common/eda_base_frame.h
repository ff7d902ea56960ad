#ifndef EDA_BASE_FRAME_H
#define EDA_BASE_FRAME_H

#include <array>
#include <map>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <frame_type.h>
#include <qoway_holder.h>
#include <units_provider.h>

class ACTION_TOOLBAR;
class APP_SETTINGS_BASE;
class SEARCH_STACK;
class TOOL_ACTION;
class TOOLBAR_SETTINGS;
enum class TOOLBAR_LOC;

/// Sent by a frame, processed on the frame itself, after its user units changed. The client data
/// is the frame; the integer value is the new units.
wxDECLARE_EVENT( EDA_EVT_UNITS_CHANGED, wxCommandEvent );

/// Base of every top-level frame: the toolkit frame, the switchboard it works with, the user
/// units with the internal-unit scale, the pane layout, the toolbars built from the frame's
/// toolbar settings and the frame's window state.
class EDA_BASE_FRAME : public wxFrame, public QOWAY_HOLDER, public UNITS_PROVIDER
{
public:
    EDA_BASE_FRAME( wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                    const wxPoint& aPos, const wxSize& aSize, long aStyle,
                    const wxString& aFrameName, QOWAY* aQoway, const EDA_IU_SCALE& aIuScale );

    ~EDA_BASE_FRAME() override;

    FRAME_T GetFrameType() const { return m_frameType; }

    /// Changes the user units and tells the frame's listeners through EDA_EVT_UNITS_CHANGED.
    void SwitchUserUnits( EDA_UNITS aUnits );

    /// Brings what the frame shows up to date after a change of the user units.
    virtual void RefreshAfterUnitsChange() {}

    virtual void OnSize( wxSizeEvent& aEvent ) { aEvent.Skip(); }

    /// Folders in which the frame's module looks for its files.
    virtual SEARCH_STACK& ModuleSearchPaths();

    virtual wxString ModuleHelpName();

    /// The frame's program settings; null when there are none.
    virtual APP_SETTINGS_BASE* config() const { return nullptr; }

    /// Restores the window state kept in aCfg.
    virtual void LoadSettings( APP_SETTINGS_BASE* aCfg );

    /// Records the window state in aCfg.
    virtual void SaveSettings( APP_SETTINGS_BASE* aCfg );

    /// File name of the frame's current document; empty when there is none.
    virtual wxString CurrentDocumentPath() const { return wxEmptyString; }

    virtual void ShowChangedLanguage();

    virtual void CommonSettingsChanged( int aFlags );

    /// Rebuilds the toolbars of locations 1, 0, 2 and 3 from the frame's toolbar settings.
    virtual void RecreateToolbars();

    /// Rebuilds the menu bar from the event loop (unless the frame is closing by then).
    void ReCreateMenuBar();

    /// The toolbar of aLocation, or null.
    ACTION_TOOLBAR* GetToolbar( TOOLBAR_LOC aLocation ) const;

    TOOLBAR_SETTINGS* GetToolbarSettings() const { return m_toolbarSettings; }

    /// The frame has accepted a close.
    bool IsClosing() const { return m_closing; }

    /// The application's title as this frame names it.
    const wxString& GetApplicationTitle() const { return m_applicationTitle; }

    /// Extension (without dot) of dropped files the frame accepts, and the action that opens them.
    const std::map<wxString, const TOOL_ACTION*>& GetAcceptedExtensions() const { return m_acceptedExtensions; }

    wxAuiManager& GetAuiManager() { return m_auiManager; }

protected:
    virtual void doReCreateMenuBar() {}

    /// Registers the factories of toolbar controls; runs before the toolbars are built.
    virtual void configureToolbars() {}

    /// Deletes the toolbar of aLocation; the next rebuild makes a new one.
    void deleteToolbar( TOOLBAR_LOC aLocation );

    wxAuiManager                           m_auiManager;
    TOOLBAR_SETTINGS*                      m_toolbarSettings;
    std::array<ACTION_TOOLBAR*, 4>         m_toolbars;
    std::map<wxString, const TOOL_ACTION*> m_acceptedExtensions;
    bool                                   m_closing;
    wxString                               m_applicationTitle;

private:
    FRAME_T m_frameType;
};

#endif
