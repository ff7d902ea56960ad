#ifndef QOPLATFORM_SESSION_LOG_H
#define QOPLATFORM_SESSION_LOG_H

#include <cstdio>
#include <string>
#include <vector>

#include <wx/string.h>

/// The pieces of the session log that can be used without installing it.
namespace SESSION_LOG
{
/// Number of earlier non-empty logs kept beside the current one.
constexpr size_t KEEP_COUNT = 20;

/// "$XDG_DATA_HOME/nuv/logs", or "~/.local/share/nuv/logs" when the variable is unset or empty.
wxString LogFolder();

/// "agent-<%Y-%m-%d-%H%M%S>.log" for the given local time.
wxString LogFileName( time_t aTime );

/// Creates a new log file in aFolder for aTime without touching existing files: when the plain
/// name is taken, "_2", "_3", ... go before ".log" (so names still sort in creation order).
/// Returns the open file (mode 0600) and its path, or null.
FILE* CreateLogFile( const wxString& aFolder, time_t aTime, wxString& aPath );

/// Deletes empty "agent-*.log" files and all but the newest KEEP_COUNT others, never aCurrent.
void PruneLogs( const wxString& aFolder, const wxString& aCurrent );

/// Splits a message into log lines: an empty message gives none, a trailing line break no
/// extra line.
std::vector<wxString> SplitLines( const wxString& aMessage );
} // namespace SESSION_LOG

#endif
