/*
 * Collects report messages with their severity and shows them as coloured HTML. Report stores a
 * line; Flush converts the lines not yet shown and appends them to the page as one piece, at once
 * in immediate mode or else when the caller asks. The count of shown lines links the two, so it
 * must not exceed the number stored.
 */
#include <wx_html_report_box.h>



namespace
{
wxString lineHtml( const wxString& aText, SEVERITY aSeverity )
{
    // The ampersand must go first; replaced later, it would also escape the ampersands of the
    // entities made for angle brackets.
    wxString escaped = aText;
    escaped.Replace( wxS( "&" ), wxS( "&amp;" ) );
    escaped.Replace( wxS( "<" ), wxS( "&lt;" ) );
    escaped.Replace( wxS( ">" ), wxS( "&gt;" ) );
    escaped.Replace( wxS( "\n" ), wxS( "<br>" ) );

    switch( aSeverity )
    {
    case RPT_SEVERITY_ERROR:   return wxS( "<font color=\"red\"><b>" ) + escaped + wxS( "</b></font><br>" );
    case RPT_SEVERITY_WARNING: return wxS( "<font color=\"#b06000\">" ) + escaped + wxS( "</font><br>" );
    case RPT_SEVERITY_INFO:    return wxS( "<font color=\"#505050\"><i>" ) + escaped + wxS( "</i></font><br>" );
    default:                   return escaped + wxS( "<br>" );
    }
}
} // namespace


WX_HTML_REPORT_BOX::WX_HTML_REPORT_BOX( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                        const wxSize& aSize, long aStyle ) :
        wxHtmlWindow( aParent, aId, aPos, aSize, aStyle )
{
}


REPORTER& WX_HTML_REPORT_BOX::Report( const wxString& aText, SEVERITY aSeverity )
{
    m_lines.emplace_back( aText, aSeverity );

    if( m_immediateMode )
        Flush();

    return *this;
}


bool WX_HTML_REPORT_BOX::HasMessageOfSeverity( int aSeverityMask ) const
{
    for( const auto& [text, severity] : m_lines )
    {
        if( severity & aSeverityMask )
            return true;
    }

    return false;
}


void WX_HTML_REPORT_BOX::Flush()
{
    if( m_shown == m_lines.size() )
        return;

    wxString html;

    for( size_t i = m_shown; i < m_lines.size(); ++i )
        html += lineHtml( m_lines[i].first, m_lines[i].second );

    AppendToPage( html );
    m_shown = m_lines.size();

    // Keep the newest line in view.
    int x = 0, y = 0, unitX = 0, unitY = 0;
    GetVirtualSize( &x, &y );
    GetScrollPixelsPerUnit( &unitX, &unitY );

    // Scroll counts in scroll units, so the pixel height is divided; -1 leaves the horizontal
    // position alone.
    if( unitY > 0 )
        Scroll( -1, y / unitY );
}


void WX_HTML_REPORT_BOX::Clear()
{
    m_lines.clear();
    // Left at its old value, the count would make Flush skip lines reported after clearing.
    m_shown = 0;
    SetPage( wxEmptyString );
}
