#ifndef ORVIL_CLI_UTIL_H
#define ORVIL_CLI_UTIL_H

#include <string>

class wxString;

/// The full path of "freerouting.jar" in the installation ("SharedSupport/freerouting" beside the
/// program's folder), or an empty string (with a warning) when it is not there.
std::string GetFreeroutingJarPath();

namespace OrvilCliUtil
{
/// The full path of "orvil-cli" beside the running program, or an empty string (with a
/// warning) when there is none. Looked for on every call.
std::string GetOrvilCliPath();

/// The Java runtime that starts the autorouter: "/usr/bin/java" when it exists, else "java" from
/// the search path.
std::string GetJavaRuntime();

/// Makes GetJavaRuntime return aPath; an empty path restores the normal lookup. For tests.
void SetJavaRuntimeOverride( const std::string& aPath );

/// Makes the lookups above act as if the program ran from aPath; an empty path restores the
/// real one. For tests.
void SetExecutablePathOverride( const wxString& aPath );
} // namespace OrvilCliUtil

#endif
