#ifndef VCS_CREDENTIALS_H
#define VCS_CREDENTIALS_H

#include <map>
#include <string>

#include <core/atomic_write.h>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/// Where the module keeps one "user:token" secret per host. The default goes to the desktop's
/// secret service; tests put another in place.
class VCS_SECRET_STORE
{
public:
    virtual ~VCS_SECRET_STORE() = default;

    virtual bool Save( const std::string& aHost, const std::string& aSecret );

    /// True unless the store reports an error; aSecret is "" when nothing is stored.
    virtual bool Load( const std::string& aHost, std::string& aSecret );
    virtual bool Remove( const std::string& aHost );
};

/// Puts aStore in place (null: the desktop's store again); returns the one used before. Set it
/// while no transfer runs.
VCS_SECRET_STORE* SetVcsSecretStore( VCS_SECRET_STORE* aStore );
VCS_SECRET_STORE& VcsSecretStore();

/// Service name of the module's entries in the secret service.
extern const char* const VcsSecretService;

/// One line of the user's git credential file, "scheme://user:token@host[:port][/path]", with
/// user and token percent-decoded as git writes them.
struct VCS_CREDENTIAL_LINE
{
    std::string scheme;
    std::string user;
    std::string token;
    std::string host;      ///< with its port when one is written
    bool        hasAt = false;
};

VCS_CREDENTIAL_LINE ParseCredentialLine( const std::string& aLine );

/// Scheme, user name written before the host, and host with port of a remote address; a
/// "user@host:path" address counts as ssh.
struct VCS_REMOTE_ADDRESS
{
    std::string scheme;
    std::string user;
    std::string host;
};

VCS_REMOTE_ADDRESS ParseRemoteAddress( const std::string& aUrl );

/// "<home>/.git-credentials".
wxString GitCredentialsPath();

/// The connection record's path in the user data folder, which is made when missing.
wxString VcsCredentialsPath();

/// The user name or the token stored for aHost: the store entry first, then the first line of
/// ".git-credentials" for exactly that host that has the part; "" when nothing is stored.
std::string LookupHostUsername( const std::string& aHost );
std::string LookupHostToken( const std::string& aHost );

/// User name and token for a transfer to aUrl: the store entry only for https, a credentials
/// line only for the same scheme, host and port (and user, when the address names one). False
/// when nothing qualifies.
bool LookupTransferCredential( const std::string& aUrl, std::string& aUser, std::string& aToken );

/// Connects aUser at aHost: drops the user's earlier lines for the host from ".git-credentials",
/// saves the store entry and writes the connected record. With aStrict a file that cannot be
/// written or a refusing store throws (and stops there); without, both are passed over.
void ConnectHostAccount( const std::string& aHost, const std::string& aUser, const std::string& aToken,
                         bool aStrict );

/// Removes the store entry and every credentials line of aHost; the record becomes
/// {"connected":false} always (aAnyRecord) or only when it names aHost.
void DisconnectHostAccount( const std::string& aHost, bool aAnyRecord );

/// The connection record, or {"connected":false} when it is missing or not JSON.
nlohmann::json ReadVcsCredentialRecord();

/// Fields of a sign-in callback address's query: split at "&" unless a backslash comes first
/// (the backslash goes), values percent-decoded, a later name replacing an earlier one.
std::map<std::string, std::string> ParseVcsCallbackQuery( const std::string& aUrl );

/// What a sign-in callback carries: host, user name and token; false without token or user.
struct VCS_SIGN_IN
{
    std::string provider;
    std::string host;
    std::string user;
    std::string token;
};

bool ReadVcsSignIn( const std::string& aUrl, VCS_SIGN_IN& aSignIn );

#endif
