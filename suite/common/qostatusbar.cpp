#include <qostatusbar.h>

#include <wx/control.h>
#include <wx/dcclient.h>

QOSTATUSBAR::QOSTATUSBAR( int aNumberFields, wxWindow* aParent, wxWindowID aId, long aStyle ) :
        wxStatusBar( aParent, aId, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, wxS( "statusBar" ) ),
        m_qoStyle( aStyle ),
        m_fullTexts( std::max( aNumberFields, 1 ) )
{
    SetFieldsCount( aNumberFields );
    Bind( wxEVT_SIZE, &QOSTATUSBAR::onSize, this );
}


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
        wxClientDC dc( this );
        dc.SetFont( GetFont() );
        shown = wxControl::Ellipsize( aText, dc, wxELLIPSIZE_MIDDLE, rect.GetWidth() - 8 );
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
        if( !m_fullTexts[field].IsEmpty() )
            SetEllipsedTextField( m_fullTexts[field], field );
    }
}


void QOSTATUSBAR::onSize( wxSizeEvent& aEvent )
{
    aEvent.Skip();
    CallAfter( [this]() { refreshEllipsed(); } );
}
