#ifndef WX_AUI_ART_H
#define WX_AUI_ART_H

#include <optional>

#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/aui/tabart.h>

class wxMenu;

/// Toolbar art: tools sized from the suite's toolbar icon size, button backgrounds shaded for
/// the light or dark desktop theme, and an overflow menu with check marks and shortcuts.
class WX_AUI_TOOLBAR_ART : public wxAuiGenericToolBarArt
{
public:
    WX_AUI_TOOLBAR_ART() = default;

    void DrawButton( wxDC& aDc, wxWindow* aWindow, const wxAuiToolBarItem& aItem,
                     const wxRect& aRect ) override;

    wxSize GetToolSize( wxDC& aDc, wxWindow* aWindow, const wxAuiToolBarItem& aItem ) override;

    int ShowDropDown( wxWindow* aWindow, const wxAuiToolBarItemArray& aItems ) override;

    void UpdateColoursFromSystem() override;

    /// The toolbar icon size of the suite's common settings, in pixels.
    static int ToolbarIconSize();

    /// Lightness change of a button's background brush for an item state, or none when no
    /// background is drawn (also for a disabled item).
    static std::optional<int> BackgroundLightness( int aState, bool aSticky, bool aDarkTheme );

    /// The overflow-menu text of an item: name, then a tab and the shortcut when there is one.
    static wxString OverflowEntryText( const wxString& aShortHelp, const wxString& aLabel );

    /// The overflow menu for aItems (owned by the caller).
    static wxMenu* BuildOverflowMenu( const wxAuiToolBarItemArray& aItems, wxWindow* aWindow );
};


/// Tab art that hides the close button of tabs whose page may not be closed.
class WX_AUI_TAB_ART : public wxAuiGenericTabArt
{
public:
    WX_AUI_TAB_ART() = default;

    wxAuiTabArt* Clone() override;

    void DrawTab( wxDC& aDc, wxWindow* aWindow, const wxAuiNotebookPage& aPage, const wxRect& aRect,
                  int aCloseButtonState, wxRect* aOutTabRect, wxRect* aOutButtonRect,
                  int* aXExtent ) override;

    /// The close-button state to draw for aPage.
    static int CloseButtonStateFor( const wxAuiNotebookPage& aPage, int aCloseButtonState );
};


/// Dock art with flat captions in the system button-text colour.
class WX_AUI_DOCK_ART : public wxAuiDefaultDockArt
{
public:
    WX_AUI_DOCK_ART();
};


/// Catches the command chosen in a toolbar's overflow menu.
class ToolbarCommandCapture : public wxEvtHandler
{
public:
    ToolbarCommandCapture() : m_lastId( 0 ) {}

    bool ProcessEvent( wxEvent& aEvent ) override;

    int GetCommandId() const { return m_lastId; }

private:
    int m_lastId;
};

#endif
