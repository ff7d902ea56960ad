#ifndef BUILD_VERSION_H
#define BUILD_VERSION_H

#include <tuple>

#include <wx/string.h>

/// The suite's version text ("0.1.0").
wxString GetNuvVersion();

/// The version text of the base the suite is built on.
wxString GetBaseVersion();

/// The suite's version as "major.minor.patch".
wxString GetMajorMinorPatchVersion();

/// The major and minor parts of the version ("0.1").
wxString GetMajorMinorVersion();

/// The suite's version as numbers (major, minor, patch); a missing or unreadable part is 0.
const std::tuple<int, int, int>& GetMajorMinorPatchTuple();

/// True for a build made from the development line rather than a release.
bool IsNightlyVersion();

/// The suite build's version text, as the about dialog shows it.
wxString GetBuildVersion();

/// The date the build was made.
wxString GetBuildDate();

/// The running platform's bitness ("64 bit").
wxString GetPlatformGetBitnessName();

#endif
