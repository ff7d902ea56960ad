#include <statusbar_reporter.h>


STATUSBAR_WARNING_REPORTER::STATUSBAR_WARNING_REPORTER( QOSTATUSBAR* aStatusBar, const wxString& aSource ) :
        m_statusBar( aStatusBar ),
        m_source( aSource )
{
}


REPORTER& STATUSBAR_WARNING_REPORTER::Report( const wxString& aText, SEVERITY aSeverity )
{
    if( !( aSeverity & ( RPT_SEVERITY_WARNING | RPT_SEVERITY_ERROR ) ) )
        return *this;

    m_messages.push_back( aText );

    if( m_statusBar && m_statusBar->GetFieldsCount() > 0 )
        m_statusBar->SetEllipsedTextField( m_source + wxS( ": " ) + aText, m_statusBar->GetFieldsCount() - 1 );

    return *this;
}
