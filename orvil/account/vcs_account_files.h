#ifndef VCS_ACCOUNT_FILES_H
#define VCS_ACCOUNT_FILES_H

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

/// Host names of the two git hosting services; the version-control module uses the same ones.
extern const char* const HostedGitHubHost;
extern const char* const HostedGitLabHost;

/// What a hosted-git account callback carries.
struct HOSTED_GIT_ACCOUNT
{
    std::string provider; ///< "gitlab" or "github"
    std::string host;
    std::string user;
    std::string token;
};

/// The query of aUrl (after its first "?") split at every "&" not escaped by a backslash; key
/// before the first "=" (the whole piece without one), value percent-decoded ("+" a blank). A
/// later key replaces an earlier one.
std::map<std::string, std::string> ParseHostedGitQuery( const std::string& aUrl );

/// Reads the account from a callback address; false without a token or a user name.
bool ReadHostedGitAccount( const std::string& aUrl, HOSTED_GIT_ACCOUNT& aAccount );

/// Every byte but letters, digits and "-._~" as "%XX", so that the text cannot break a line or
/// the "user:token@host" form apart.
std::string PercentEncodeCredential( const std::string& aText );

/// "https://user:token@host" with user and token percent-encoded.
std::string MakeCredentialLine( const HOSTED_GIT_ACCOUNT& aAccount );

/// The host (with port) of a credential line, or "" when the line has none.
std::string CredentialLineHost( const std::string& aLine );

/// The new content of a credential file that held aLines: blank lines and lines for exactly
/// aAccount's host dropped, the account's line appended; every line ends in "\n".
std::string MergeCredentialLines( const std::vector<std::string>& aLines, const HOSTED_GIT_ACCOUNT& aAccount );

/// The connection record's compact JSON text (also the version-control window's mail payload).
std::string MakeConnectionRecord( const HOSTED_GIT_ACCOUNT& aAccount );

/// "<home>/.git-credentials".
wxString HostedGitCredentialsPath();

/// "vcs_credentials.json" in the program's user data folder.
wxString HostedGitRecordPath();


/// Writes the credential line into the credential file and the connection record, both 0600.
/// Files that cannot be written are passed over; false when either was.
bool StoreHostedGitAccount( const HOSTED_GIT_ACCOUNT& aAccount );

#endif
