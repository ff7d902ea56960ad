#ifndef WIDGET_TEST_UTILS_H
#define WIDGET_TEST_UTILS_H

#include <functional>
#include <vector>

#include <wx/log.h>
#include <wx/string.h>

/// Runs the application's main loop until aDone returns true or aTimeoutMs have passed.
/// Returns whether aDone became true. aDone is checked every few milliseconds, and only while the
/// main loop itself is the active one (not inside a modal dialog's loop).
bool RunMainLoopUntil( const std::function<bool()>& aDone, int aTimeoutMs );

/// Runs the application's main loop for aMs milliseconds.
void RunMainLoopFor( int aMs );

/// While alive, takes every log record instead of the usual target, so that error records open no
/// dialog. The trace masks given are switched on, and trace lines are kept without their mask.
class LOG_RECORDER : public wxLog
{
public:
    struct ENTRY
    {
        wxLogLevel level;
        wxString   text;
    };

    explicit LOG_RECORDER( const std::vector<wxString>& aTraceMasks = {} );
    ~LOG_RECORDER() override;

    const std::vector<ENTRY>& Entries() const { return m_entries; }
    void                      Clear() { m_entries.clear(); }

    /// Records of aLevel whose text equals aText.
    int Count( wxLogLevel aLevel, const wxString& aText ) const;

    /// Records of aLevel.
    int Count( wxLogLevel aLevel ) const;

    /// All records as text, for failure messages.
    wxString Describe() const;

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& aInfo ) override;

private:
    wxLog*                m_previous;
    wxLogLevel            m_previousLevel;
    std::vector<wxString> m_masks;
    std::vector<ENTRY>    m_entries;
};

#endif
