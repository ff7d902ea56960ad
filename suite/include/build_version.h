#ifndef BUILD_VERSION_H
#define BUILD_VERSION_H

#include <wx/string.h>

/// The suite's version as "major.minor.patch".
wxString GetMajorMinorPatchVersion();

#endif
