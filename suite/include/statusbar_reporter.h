#ifndef STATUSBAR_REPORTER_H
#define STATUSBAR_REPORTER_H

#include <vector>

#include <wx/string.h>
#include <wx/weakref.h>

#include <qostatusbar.h>
#include <reporter.h>

/**
 * Shows the warnings and errors of an operation in the last field of a status bar, after the
 * name of the source that reported them; other messages are dropped. The status bar may go
 * away first. GUI thread only.
 */
class STATUSBAR_WARNING_REPORTER : public REPORTER
{
public:
    STATUSBAR_WARNING_REPORTER( QOSTATUSBAR* aStatusBar, const wxString& aSource );

    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;

    bool HoldsMessage() const override { return !m_messages.empty(); }

    const wxString&              GetSource() const { return m_source; }
    const std::vector<wxString>& GetMessages() const { return m_messages; }

private:
    wxWeakRef<QOSTATUSBAR> m_statusBar;
    wxString               m_source;
    std::vector<wxString>  m_messages;
};


/// Shows each message of an operation in one field of a status bar (the newest replaces the one
/// before; a bar with fewer fields uses its last one) and keeps them all. The status bar may go away first. GUI thread only.
class STATUSBAR_REPORTER : public REPORTER
{
public:
    STATUSBAR_REPORTER( wxStatusBar* aStatusBar, int aPosition = 0 );

    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;

    bool HoldsMessage() const override { return !m_messages.empty(); }

    bool HasMessageOfSeverity( int aSeverityMask ) const override { return ( m_severities & aSeverityMask ) != 0; }

    const std::vector<wxString>& GetMessages() const { return m_messages; }

private:
    wxWeakRef<wxStatusBar> m_statusBar;
    int                    m_position;
    int                    m_severities = 0;
    std::vector<wxString>  m_messages;
};

#endif
