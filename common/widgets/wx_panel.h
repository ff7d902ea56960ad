#ifndef WX_PANEL_H
#define WX_PANEL_H

#include <wx/panel.h>

#include <color4d.h>

class wxDC;

/// A panel that draws one-pixel border lines on the sides chosen.
class WX_PANEL : public wxPanel
{
public:
    WX_PANEL( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
              const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
              const wxString& aName = wxPanelNameStr );
    ~WX_PANEL() override;

    void SetBorderSides( bool aLeft, bool aRight, bool aTop, bool aBottom );

protected:
    void OnPaint( wxPaintEvent& aEvent );

    /// Draws the chosen border lines for a client area of aSize.
    void drawBorders( wxDC& aDC, const wxSize& aSize );

    bool    m_borderLeft;
    bool    m_borderRight;
    bool    m_borderTop;
    bool    m_borderBottom;
    COLOR4D m_borderColour;

private:
    friend class WX_PANEL_TEST_ACCESS;
};

#endif
