#ifndef BITMAP_BUTTON_H
#define BITMAP_BUTTON_H

#include <wx/bmpbndl.h>
#include <wx/panel.h>

/**
 * A button that shows only an icon. A click sends a button event (wxEVT_BUTTON) with the
 * button's id. Tool buttons are flat: they draw a background only while hovered, pressed or
 * checked.
 */
class BITMAP_BUTTON : public wxPanel
{
public:
    BITMAP_BUTTON( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos = wxDefaultPosition,
                   const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL | wxBORDER_NONE );

    void SetBitmap( const wxBitmapBundle& aBitmap );
    void SetDisabledBitmap( const wxBitmapBundle& aBitmap );

    const wxBitmapBundle& GetBitmap() const { return m_normalBitmap; }
    const wxBitmapBundle& GetDisabledBitmap() const { return m_disabledBitmap; }

    /// Space in pixels between the icon and each edge of the button; may be negative.
    void SetPadding( int aPadding );
    int  GetPadding() const { return m_padding; }

    /// A press that began outside the button and is released over it counts as a click.
    void AcceptDragInAsClick( bool aAccept = true ) { m_acceptDragIn = aAccept; }
    bool AcceptsDragInAsClick() const { return m_acceptDragIn; }

    /// Shows the button checked (sunken) or not.
    void Check( bool aCheck = true );
    bool IsChecked() const { return m_checked; }

    bool Enable( bool aEnable = true ) override;

    /// A small counter drawn over the icon's top-right corner, e.g. pending updates.
    void SetShowBadge( bool aShowBadge ) { m_showBadge = aShowBadge; }
    void SetBadgeText( const wxString& aText ) { m_badgeText = aText; }
    bool GetShowBadge() const { return m_showBadge; }
    const wxString& GetBadgeText() const { return m_badgeText; }

    /// Flat look of a toolbar button.
    bool m_isToolButton;

    /// Highlights the button while the pointer is over it.
    bool m_showHoverHighlight;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onPaint( wxPaintEvent& aEvent );
    void onLeftDown( wxMouseEvent& aEvent );
    void onLeftUp( wxMouseEvent& aEvent );
    void onEnter( wxMouseEvent& aEvent );
    void onLeave( wxMouseEvent& aEvent );

    /// Sends the button event.
    void click();

    wxBitmapBundle m_normalBitmap;
    wxBitmapBundle m_disabledBitmap;
    int            m_padding;
    bool           m_acceptDragIn;
    bool           m_checked;
    bool           m_pressed;
    bool           m_hovered;
    bool           m_showBadge;
    wxString       m_badgeText;
};

#endif
