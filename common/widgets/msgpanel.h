#ifndef MSGPANEL_H
#define MSGPANEL_H

#include <optional>
#include <vector>

#include <wx/panel.h>

class QOID;
class wxDC;
class wxDPIChangedEvent;

/// One entry of a message panel: two short texts, one above the other.
struct MSG_PANEL_ENTRY
{
    int      x = 0;           ///< left edge in pixels
    int      upperY = 0;      ///< top of the upper text
    int      lowerY = 0;      ///< top of the lower text
    wxString upperText;
    wxString lowerText;
    int      extraSpaces = 0; ///< spaces added to the longer text when the width is measured
};


/// A status panel showing a row of entries, left to right.
class EDA_MSG_PANEL : public wxPanel
{
public:
    EDA_MSG_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPosition, const wxSize& aSize,
                   long aStyle = wxTAB_TRAVERSAL, const wxString& aName = wxPanelNameStr );

    /// Places an entry after the last one and repaints.
    void AddMessageItem( const wxString& aUpperText, const wxString& aLowerText );

    /// Removes every entry and repaints.
    void ClearItems();

protected:
    wxSize DoGetBestSize() const override;

    void onDpiChanged( wxDPIChangedEvent& aEvent );
    void onResize( wxSizeEvent& aEvent );
    void onPaintEvent( wxPaintEvent& aEvent );

    /// Draws the background and every entry.
    void paint( wxDC& aDC );

    void placeEntry( MSG_PANEL_ENTRY& aEntry );
    void updateCharSize();

    std::vector<MSG_PANEL_ENTRY> m_items;
    int                          m_nextX;
    wxSize                       m_charSize;

private:
    friend class EDA_MSG_PANEL_TEST_ACCESS;

    wxDECLARE_EVENT_TABLE();
};


/// An item's id as a message panel shows it; nothing when the configuration hides ids.
std::optional<wxString> FormatItemIdForDisplay( const QOID& aId );

#endif
