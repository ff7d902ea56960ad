/*
 * Two reporters that keep accepted messages in a list and echo them to a status bar if one with
 * fields is present. The first drops severities other than warning and error and writes to the
 * last field behind a source prefix. The second takes every message and writes to a configured
 * field.
 */
#include <statusbar_reporter.h>

#include <algorithm>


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


STATUSBAR_REPORTER::STATUSBAR_REPORTER( wxStatusBar* aStatusBar, int aPosition ) :
        m_statusBar( aStatusBar ),
        m_position( aPosition )
{
}


REPORTER& STATUSBAR_REPORTER::Report( const wxString& aText, SEVERITY aSeverity )
{
    m_messages.push_back( aText );
    // Severities are bit flags, so this gathers the set of kinds seen so far.
    m_severities |= aSeverity;

    // A bar with fewer fields shows the messages in its last one.
    if( m_statusBar && m_statusBar->GetFieldsCount() > 0 )
        m_statusBar->SetStatusText( aText, std::clamp( m_position, 0, m_statusBar->GetFieldsCount() - 1 ) );

    return *this;
}
