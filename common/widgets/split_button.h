#ifndef SPLIT_BUTTON_H
#define SPLIT_BUTTON_H

#include <wx/bmpbndl.h>
#include <wx/panel.h>

class wxMenu;

/// A push button with a drop-down arrow part on its right. The main part sends an ordinary button
/// command; the arrow part opens the button's own menu.
class SPLIT_BUTTON : public wxPanel
{
public:
    SPLIT_BUTTON( wxWindow* aParent, wxWindowID aId, const wxString& aLabel,
                  const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize );
    ~SPLIT_BUTTON() override;

    /// The menu of the arrow part; callers add items and bind their events.
    wxMenu* GetDropDownMenu() { return m_dropDownMenu; }

    void SetBitmap( const wxBitmapBundle& aBitmap );

    /// Extra pixels of width beside the content and the arrow.
    void SetExtraWidth( int aPixels );

    /// Sets the content size; the window's minimum adds the arrow and the extra width.
    void SetMinSize( const wxSize& aSize ) override;

    void SetLabel( const wxString& aLabel ) override;

    wxString GetLabel() const override { return m_text; }

    bool Enable( bool aEnable = true ) override;

protected:
    void OnKillFocus( wxFocusEvent& aEvent );
    void OnMouseLeave( wxMouseEvent& aEvent );
    void OnMouseEnter( wxMouseEvent& aEvent );
    void OnLeftButtonUp( wxMouseEvent& aEvent );
    void OnLeftButtonDown( wxMouseEvent& aEvent );
    void OnPaint( wxPaintEvent& aEvent );

private:
    friend class SPLIT_BUTTON_TEST_ACCESS;

    void setStates( int aMain, int aArrow );
    bool onMainPart( int aX ) const { return aX < GetSize().GetWidth() - m_arrowWidth; }

    int            m_mainPartState;
    int            m_arrowPartState;
    bool           m_paintEnabled;
    int            m_arrowWidth;
    int            m_extraWidth;
    wxString       m_text;
    wxMenu*        m_dropDownMenu;
    wxBitmapBundle m_image;
    wxSize         m_contentSize;
};

#endif
