#ifndef PROJECT_ARCHIVER_H
#define PROJECT_ARCHIVER_H

#include <wx/string.h>

class REPORTER;

/// Project archives in zip form.
class PROJECT_ARCHIVER
{
public:
    /// Unpacks the zip archive aSrcFile into the folder aDestDir, creating folders as needed and
    /// replacing files of the same name. Each file written and each failure is reported to
    /// aReporter. An entry whose name would land outside aDestDir (an absolute name, or ".."
    /// components) is refused and reported. True when every entry was unpacked.
    static bool Unarchive( const wxString& aSrcFile, const wxString& aDestDir, REPORTER& aReporter );
};

#endif
