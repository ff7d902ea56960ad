#ifndef AUTOSAVE_RECOVERY_H
#define AUTOSAVE_RECOVERY_H

#include <utility>
#include <vector>

#include <wx/string.h>

class wxDateTime;

/// (auto-save file, saved file), both full paths.
using AUTOSAVE_ENTRY = std::pair<wxString, wxString>;

/// What the user chose to do with auto-save files left by an earlier run.
enum AUTOSAVE_RECOVERY_ACTION
{
    AUTOSAVE_RESTORE = 0,      ///< copy each auto-save file over its saved file
    AUTOSAVE_KEEP_CURRENT = 1, ///< discard the auto-save files
    AUTOSAVE_KEEP_BOTH = 2,    ///< keep each auto-save file as a recovered copy beside its saved file
    AUTOSAVE_CANCEL_OPEN = 3   ///< change nothing
};

/// aTime as recovered copies name it ("2026-03-05_140709", local time); "unknown-time" for an
/// invalid time.
wxString RecoveredCopyTimeStamp( const wxDateTime& aTime );

/// Free path for the recovered copy of aSavedFile: beside it, named
/// "<name>.recovered.<time stamp>[.<n>].<ext>" with the modification time of aAutosaveFile (the
/// current time when that file is missing) and the first counter from 1 up that gives a free name.
wxString RecoveredCopyPath( const wxString& aSavedFile, const wxString& aAutosaveFile );

/// Carries out aAction for aEntries, in order. A copy that fails is logged as an error and its
/// auto-save file stays, so that it is offered again.
void ApplyAutosaveRecovery( const std::vector<AUTOSAVE_ENTRY>& aEntries, int aAction );

#endif
