/*
 * Extends the wxWidgets status bar with fields that shorten long text and with optional account
 * controls at the right end. The full text of each field is stored apart from what is displayed,
 * so it can be fitted again whenever the room changes. A resize leads to Layout, which places the
 * controls and then refits the stored texts, subtracting the controls' width from the last field.
 * After showing, hiding or changing a control, Layout must run again to bring positions and texts
 * up to date.
 */
#include <qostatusbar.h>

#include <algorithm>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

/// A flat button of the status bar showing a text or a picture; clicks are the owner's to bind.
class QOSTATUSBAR_ACCOUNT_BUTTON : public wxWindow
{
public:
    explicit QOSTATUSBAR_ACCOUNT_BUTTON( wxWindow* aParent ) :
            wxWindow( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE )
    {
        SetCursor( wxCursor( wxCURSOR_HAND ) );
        // This style leaves the background to the paint handler, which therefore has to clear the
        // whole area before drawing.
        SetBackgroundStyle( wxBG_STYLE_PAINT );
        Bind( wxEVT_PAINT, &QOSTATUSBAR_ACCOUNT_BUTTON::onPaint, this );
    }

    void SetText( const wxString& aText )
    {
        m_text = aText;
        SetToolTip( aText );
        // The cached best size must be dropped first, or GetBestSize would return the size of the
        // old content.
        InvalidateBestSize();
        SetSize( GetBestSize() );
        Refresh();
    }

    const wxString& GetText() const { return m_text; }

    void SetBitmap( const wxBitmapBundle& aBitmap )
    {
        m_bitmap = aBitmap;
        InvalidateBestSize();
        SetSize( GetBestSize() );
        Refresh();
    }

protected:
    // A valid picture takes precedence over text, here and in onPaint. Empty text is measured as
    // one space so that the button keeps the height of a line.
    wxSize DoGetBestClientSize() const override
    {
        if( m_bitmap.IsOk() )
            return m_bitmap.GetPreferredLogicalSizeFor( this ) + wxSize( 4, 4 );

        wxClientDC dc( const_cast<QOSTATUSBAR_ACCOUNT_BUTTON*>( this ) );
        dc.SetFont( GetFont() );
        wxSize text = dc.GetTextExtent( m_text.IsEmpty() ? wxString( wxS( " " ) ) : m_text );
        return text + wxSize( 12, 4 );
    }

private:
    void onPaint( wxPaintEvent& )
    {
        wxPaintDC dc( this );
        dc.SetBackground( wxBrush( GetParent()->GetBackgroundColour() ) );
        dc.Clear();

        wxSize size = GetClientSize();

        if( m_bitmap.IsOk() )
        {
            wxBitmap bitmap = m_bitmap.GetBitmapFor( this );
            wxSize   logical = bitmap.GetLogicalSize();
            dc.DrawBitmap( bitmap, ( size.x - logical.x ) / 2, ( size.y - logical.y ) / 2, true );
            return;
        }

        dc.SetFont( GetFont() );
        dc.SetTextForeground( GetParent()->GetForegroundColour() );
        wxSize text = dc.GetTextExtent( m_text );
        dc.DrawText( m_text, ( size.x - text.x ) / 2, ( size.y - text.y ) / 2 );
    }

    wxString       m_text;
    wxBitmapBundle m_bitmap;
};

// The base class gets a fixed style; aStyle is kept separately and decides whether the account
// controls are created. As child windows they are destroyed along with the bar.
QOSTATUSBAR::QOSTATUSBAR( int aNumberFields, wxWindow* aParent, wxWindowID aId, long aStyle ) :
        wxStatusBar( aParent, aId, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, wxS( "statusBar" ) ),
        m_qoStyle( aStyle ),
        m_fullTexts( std::max( aNumberFields, 1 ) )
{
    SetFieldsCount( aNumberFields );
    Bind( wxEVT_SIZE, &QOSTATUSBAR::onSize, this );

    if( aStyle & QOSTATUSBAR_ACCOUNT )
    {
        m_accountLabel = new QOSTATUSBAR_ACCOUNT_BUTTON( this );
        m_accountPicture = new QOSTATUSBAR_ACCOUNT_BUTTON( this );
        m_accountPicture->Hide();
    }
}


wxWindow* QOSTATUSBAR::GetAccountLabelButton() const
{
    return m_accountLabel;
}


wxWindow* QOSTATUSBAR::GetProfileButton() const
{
    return m_accountPicture;
}


void QOSTATUSBAR::SetLabelButtonText( const wxString& aText )
{
    if( m_accountLabel )
        m_accountLabel->SetText( aText );
}


wxString QOSTATUSBAR::GetLabelButtonText() const
{
    return m_accountLabel ? m_accountLabel->GetText() : wxString();
}


void QOSTATUSBAR::SetProfileBitmap( const wxBitmapBundle& aBitmap )
{
    m_profileBitmap = aBitmap;

    if( m_accountPicture )
        m_accountPicture->SetBitmap( aBitmap );
}


const wxBitmapBundle& QOSTATUSBAR::GetProfileBitmap() const
{
    return m_profileBitmap;
}


void QOSTATUSBAR::ShowAccountControls( bool aLabel, bool aPicture )
{
    if( m_accountLabel )
        m_accountLabel->Show( aLabel );

    if( m_accountPicture )
        m_accountPicture->Show( aPicture );
}


// Adds the same gap of 4 per visible control as Layout does, so keep the two in step. Controls 60
// and 20 wide take 64 + 24 = 88.
int QOSTATUSBAR::accountWidth() const
{
    int width = 0;

    for( wxWindow* control : { (wxWindow*) m_accountLabel, (wxWindow*) m_accountPicture } )
    {
        if( control && control->IsShown() )
            width += control->GetBestSize().GetWidth() + 4;
    }

    return width;
}


bool QOSTATUSBAR::Layout()
{
    wxSize client = GetClientSize();

    // Right to left, clear of the size grip.
    int right = client.GetWidth() - client.GetHeight();

    for( QOSTATUSBAR_ACCOUNT_BUTTON* control : { m_accountPicture, m_accountLabel } )
    {
        if( !control || !control->IsShown() )
            continue;

        wxSize size = control->GetBestSize();
        size.SetHeight( std::min( size.GetHeight(), client.GetHeight() ) );
        right -= size.GetWidth() + 4;
        control->SetSize( right, ( client.GetHeight() - size.GetHeight() ) / 2, size.GetWidth(), size.GetHeight() );
    }

    // Has to follow the placing and showing of the controls, as the last field's text is fitted to
    // the room they leave.
    refreshEllipsed();
    return wxStatusBar::Layout();
}


// The full text is stored before fitting, so GetFullFieldText gives it even when a shortened form
// is displayed. A field without a usable rectangle gets the full text for now and is fitted at a
// later layout. Fields out of range are ignored.
void QOSTATUSBAR::SetEllipsedTextField( const wxString& aText, int aField )
{
    if( aField < 0 || aField >= GetFieldsCount() )
        return;

    if( static_cast<size_t>( aField ) >= m_fullTexts.size() )
        m_fullTexts.resize( aField + 1 );

    m_fullTexts[aField] = aText;

    wxRect rect;
    wxString shown = aText;

    if( GetFieldRect( aField, rect ) && rect.GetWidth() > 0 )
    {
        int width = rect.GetWidth() - 8;

        // The account controls sit over the end of the last field.
        if( aField == GetFieldsCount() - 1 )
            width -= accountWidth();

        // Wide controls could push the width to zero or below, so it is held at 1 or more.
        width = std::max( width, 1 );

        if( static_cast<size_t>( aField ) >= m_fitted.size() )
            m_fitted.resize( aField + 1 );

        // Measuring is the costly part: the same text, width and font give the same result, as
        // long as nobody else wrote the field since.
        FITTED&       fitted = m_fitted[aField];
        const wxFont& font = GetFont();

        // The last test catches direct SetStatusText calls: if another text was written meanwhile,
        // the stored result no longer matches the field and has to be set again.
        if( fitted.width == width && fitted.text == aText && fitted.font == font
            && GetStatusText( aField ) == fitted.shown )
        {
            return;
        }

        wxClientDC dc( this );
        dc.SetFont( font );
        shown = wxControl::Ellipsize( aText, dc, wxELLIPSIZE_MIDDLE, width );
        fitted = FITTED{ aText, width, font, shown };
    }

    SetStatusText( shown, aField );
}


wxString QOSTATUSBAR::GetFullFieldText( int aField ) const
{
    if( aField < 0 || static_cast<size_t>( aField ) >= m_fullTexts.size() )
        return wxEmptyString;

    return m_fullTexts[aField];
}


void QOSTATUSBAR::refreshEllipsed()
{
    for( int field = 0; field < GetFieldsCount() && static_cast<size_t>( field ) < m_fullTexts.size(); ++field )
    {
        // The stored string itself is passed by reference. That works because the loop bound keeps
        // the field within m_fullTexts, so the callee does not resize the vector under it.
        if( !m_fullTexts[field].IsEmpty() )
            SetEllipsedTextField( m_fullTexts[field], field );
    }
}


void QOSTATUSBAR::onSize( wxSizeEvent& aEvent )
{
    // Skipping lets the base class handle the resize as well. The layout is queued to run after
    // this event, when the field rectangles match the new size.
    aEvent.Skip();
    CallAfter( [this]() { Layout(); } );
}
