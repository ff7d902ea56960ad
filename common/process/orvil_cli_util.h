#ifndef ORVIL_CLI_UTIL_H
#define ORVIL_CLI_UTIL_H

#include <string>

class wxString;

namespace OrvilCliUtil
{
/// The full path of "orvil-cli" beside the running program, or an empty string (with a
/// warning) when there is none. Looked for on every call.
std::string GetOrvilCliPath();

/// Makes the lookups above act as if the program ran from aPath; an empty path restores the
/// real one. For tests.
void SetExecutablePathOverride( const wxString& aPath );
} // namespace OrvilCliUtil

#endif
