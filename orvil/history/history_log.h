#ifndef HISTORY_LOG_H
#define HISTORY_LOG_H

#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

/// One commit of a project's local history.
struct HISTORY_ENTRY
{
    wxString   hash;    ///< full hexadecimal object id
    wxString   summary; ///< first paragraph of the message
    wxString   message; ///< whole message
    wxDateTime time;    ///< commit time (whole seconds)
};

/// The commits reachable from HEAD of the ".history" repository in aProjectFolder, in the order
/// of the revision walk (newest first). Texts that are not valid UTF-8 come back empty. A folder
/// without a readable repository, or a repository without commits, gives no entries; a commit
/// that cannot be read is left out.
std::vector<HISTORY_ENTRY> ReadHistoryLog( const wxString& aProjectFolder );

/// How long ago aTime was, as the history list shows it.
wxString HistoryTimeText( const wxDateTime& aTime, const wxDateTime& aNow );

/// aMessage up to its first line break.
wxString HistoryTitle( const wxString& aMessage );

/// The whole message, an empty line and the commit time as local date "T" time.
wxString HistoryTooltip( const HISTORY_ENTRY& aEntry );

#endif
