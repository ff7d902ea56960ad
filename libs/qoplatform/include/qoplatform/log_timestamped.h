#ifndef LOG_TIMESTAMPED_H
#define LOG_TIMESTAMPED_H

#include <cstdio>

#include <wx/log.h>

/// Log target of the session log: every line gets "HH:MM:SS.mmm " and is flushed at once.
class wxLogTimestamped : public wxLog
{
public:
    /// aStream is not owned and may be null; with aEcho every line also goes to standard error.
    wxLogTimestamped( FILE* aStream, bool aEcho );

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& aInfo ) override;

private:
    FILE* m_stream;
    bool  m_echo;
};

#endif
