#ifndef WX_PANEL_H
#define WX_PANEL_H

#include <wx/panel.h>

/// A panel that draws one-pixel border lines along the sides chosen with SetBorderSides.
class WX_PANEL : public wxPanel
{
public:
    WX_PANEL( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
              const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
              const wxString& aName = wxEmptyString );

    ~WX_PANEL() override;

    void SetBorderSides( bool aLeft, bool aRight, bool aTop, bool aBottom );

    bool HasBorderLeft() const { return m_borderLeft; }
    bool HasBorderRight() const { return m_borderRight; }
    bool HasBorderTop() const { return m_borderTop; }
    bool HasBorderBottom() const { return m_borderBottom; }

private:
    void onPaint( wxPaintEvent& aEvent );

    bool m_borderLeft;
    bool m_borderRight;
    bool m_borderTop;
    bool m_borderBottom;
};

#endif
