#ifndef PROJECT_ARCHIVER_H
#define PROJECT_ARCHIVER_H

#include <wx/string.h>

class REPORTER;

/// Project archives in zip form.
class PROJECT_ARCHIVER
{
public:
    /// Unpacks the zip archive aSrcFile into the folder aDestDir, creating folders as needed and
    /// replacing files of the same name, each only once its entry was read and written in full
    /// (written beside it, then renamed). Each file written and each failure is reported to
    /// aReporter. An entry whose name would land outside aDestDir (an absolute name, or ".."
    /// components) is refused and reported. True when every entry was unpacked.
    static bool Unarchive( const wxString& aSrcFile, const wxString& aDestDir, REPORTER& aReporter );

    /// Packs the files below aSrcDir into the zip archive aDestFile, with names relative to
    /// aSrcDir. With aIncludeExtraFiles every file goes in, hidden ones included; without, only
    /// the files that are not hidden. The archive itself and lock files are never packed. With
    /// aVerbose each packed file is reported. Failures go to aReporter; nothing is left behind
    /// on failure. True on success.
    static bool Archive( const wxString& aSrcDir, const wxString& aDestFile, REPORTER& aReporter, bool aVerbose,
                         bool aIncludeExtraFiles );
};

#endif
