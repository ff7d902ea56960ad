/*
 * Redirects wxWidgets logging into memory for the life of an object: construction turns on one
 * trace mask and makes the object the active log target, and destruction puts both back. Captures
 * that overlap must be destroyed in reverse order, as each restores the target it found.
 */
#ifndef TEST_SUPPORT_LOG_CAPTURE_H
#define TEST_SUPPORT_LOG_CAPTURE_H

#include <algorithm>
#include <vector>

#include <wx/log.h>

/// Collects the trace lines of one mask while alive.
class LOG_CAPTURE : public wxLog
{
public:
    explicit LOG_CAPTURE( const wxString& aMask ) :
            m_mask( aMask )
    {
        // Read before AddTraceMask changes the answer, so that the destructor leaves on a mask
        // that was already on.
        m_hadMask = wxLog::IsAllowedTraceMask( aMask );
        wxLog::AddTraceMask( aMask );
        m_previous = wxLog::SetActiveTarget( this );
    }

    ~LOG_CAPTURE() override
    {
        wxLog::SetActiveTarget( m_previous );

        if( !m_hadMask )
            wxLog::RemoveTraceMask( m_mask );
    }

    const std::vector<wxString>& Lines() const { return m_lines; }
    void                         Clear() { m_lines.clear(); }

    bool Has( const wxString& aLine ) const
    {
        return std::find( m_lines.begin(), m_lines.end(), aLine ) != m_lines.end();
    }

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& aInfo ) override
    {
        // The toolkit puts the mask in front of trace lines.
        wxString line = aMessage;
        // StartsWith fills line with the rest on a match alone, so a message without the prefix is
        // stored whole.
        line.StartsWith( wxS( "(" ) + m_mask + wxS( ") " ), &line );
        m_lines.push_back( line );
    }

private:
    wxString              m_mask;
    bool                  m_hadMask;
    wxLog*                m_previous;
    std::vector<wxString> m_lines;
};

#endif
