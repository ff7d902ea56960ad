/*
 * Implements report sinks: one gathers lines and combines their severities into a mask, one is a
 * single shared instance, and one forwards to its target if set.
 */
#include <reporter.h>


REPORTER& WX_STRING_REPORTER::Report( const wxString& aText, SEVERITY aSeverity )
{
    m_severityMask |= aSeverity;
    m_string << aText << wxS( "\n" );
    return *this;
}


void WX_STRING_REPORTER::Clear()
{
    m_string.Clear();
    m_severityMask = 0;
}


REPORTER& NULL_REPORTER::GetInstance()
{
    static NULL_REPORTER instance;
    return instance;
}


REPORTER& REDIRECT_REPORTER::Report( const wxString& aText, SEVERITY aSeverity )
{
    if( m_target )
        m_target->Report( aText, aSeverity );

    return *this;
}
