#ifndef TEST_LOG_CAPTURE_H
#define TEST_LOG_CAPTURE_H

#include <vector>

#include <wx/log.h>

/// While alive, log messages are recorded here instead of reaching the program's log target.
class LOG_CAPTURE : public wxLog
{
public:
    struct RECORD
    {
        wxLogLevel level;
        wxString   text;
    };

    LOG_CAPTURE() : m_old( wxLog::SetActiveTarget( this ) ) {}
    ~LOG_CAPTURE() override { wxLog::SetActiveTarget( m_old ); }

    const std::vector<RECORD>& Records() const { return m_records; }

    /// Error messages recorded so far.
    std::vector<wxString> Errors() const
    {
        std::vector<wxString> errors;

        for( const RECORD& r : m_records )
        {
            if( r.level == wxLOG_Error )
                errors.push_back( r.text );
        }

        return errors;
    }

    void Clear() { m_records.clear(); }

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& ) override
    {
        m_records.push_back( { aLevel, aMsg } );
    }

private:
    wxLog*              m_old;
    std::vector<RECORD> m_records;
};

#endif
