/*
 * Holds the state of one git repository and answers questions about it through libgit2: branches,
 * remotes, commits not yet shared, files that differ from the upstream and tracked project files.
 * It also supplies credentials: QogitCredentialCallback, called by libgit2 during a transfer,
 * reads user name, key and password from the QOGIT_COMMON object its payload points to, and
 * GetPassword fetches a password once through the process-wide lookup set by SetGitSecretLookup.
 * The URL functions find the host, drop credentials and tell whether a password would cross the
 * network unencrypted.
 */
#include <qogit_common.h>

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <git2.h>
#include <wx/filefn.h>
#include <wx/translation.h>

#include <file_ext.h>


// Takes over aRepository, which may be null: the destructor frees the handle m_repo holds at that
// time, so no other owner may free it.
QOGIT_COMMON::QOGIT_COMMON( git_repository* aRepository ) :
        m_cancel( false ),
        m_repo( aRepository ),
        m_passwordLookedUp( false )
{
}


QOGIT_COMMON::~QOGIT_COMMON()
{
    if( m_repo )
        git_repository_free( m_repo );
}


// Leaves the name empty when HEAD is detached or cannot be resolved, as in a repository without
// commits, because the old name is cleared first.
void QOGIT_COMMON::UpdateCurrentBranchInfo()
{
    m_currentBranch.clear();

    git_reference* head = nullptr;

    if( !m_repo || git_repository_head( &head, m_repo ) != 0 )
        return;

    if( git_reference_is_branch( head ) )
        m_currentBranch = wxString::FromUTF8( git_reference_shorthand( head ) );

    git_reference_free( head );
}


namespace
{
GIT_SECRET_LOOKUP& gitSecretLookup()
{
    static GIT_SECRET_LOOKUP s_lookup;
    return s_lookup;
}


/// HEAD's branch reference and its upstream's commit; false when either is missing.
bool qogitHeadAndUpstream( git_repository* aRepo, git_oid& aLocal, git_oid& aUpstream, bool& aHasUpstream )
{
    aHasUpstream = false;
    git_reference* head = nullptr;

    if( git_repository_head( &head, aRepo ) != 0 )
        return false;

    // The ids are copied because the pointers belong to the references, which are freed before the
    // function returns.
    aLocal = *git_reference_target( head );
    git_reference* upstream = nullptr;

    // A missing upstream is not a failure: the function still returns true, with aHasUpstream
    // false and aUpstream left unset, so callers must test the flag first.
    if( git_branch_upstream( &upstream, head ) == 0 )
    {
        if( const git_oid* target = git_reference_target( upstream ) )
        {
            aUpstream = *target;
            aHasUpstream = true;
        }

        git_reference_free( upstream );
    }

    git_reference_free( head );
    return true;
}


/// Paths changed by the commits reachable from aFrom but not from aHide.
void qogitChangedPaths( git_repository* aRepo, const git_oid& aFrom, const git_oid* aHide, std::set<wxString>& aPaths )
{
    git_revwalk* walk = nullptr;

    if( git_revwalk_new( &walk, aRepo ) != 0 )
        return;

    git_revwalk_push( walk, &aFrom );

    // Hiding a commit hides its ancestors too, which leaves the commits on aFrom's side of the
    // fork. With A-B-C local and A-B-D upstream, a walk from C yields C alone.
    if( aHide )
        git_revwalk_hide( walk, aHide );

    git_oid oid;

    while( git_revwalk_next( &oid, walk ) == 0 )
    {
        git_commit* commit = nullptr;

        if( git_commit_lookup( &commit, aRepo, &oid ) != 0 )
            continue;

        git_tree*   tree = nullptr;
        git_tree*   parentTree = nullptr;
        git_commit* parent = nullptr;

        git_commit_tree( &tree, commit );

        // A merge commit is compared with its first parent only. A root commit leaves parentTree
        // null, which the diff takes as an empty tree, so all its files count as changed.
        if( git_commit_parentcount( commit ) > 0 && git_commit_parent( &parent, commit, 0 ) == 0 )
            git_commit_tree( &parentTree, parent );

        git_diff* diff = nullptr;

        if( git_diff_tree_to_tree( &diff, aRepo, parentTree, tree, nullptr ) == 0 )
        {
            for( size_t i = 0; i < git_diff_num_deltas( diff ); ++i )
            {
                const git_diff_delta* delta = git_diff_get_delta( diff, i );
                aPaths.insert( wxString::FromUTF8( delta->new_file.path ? delta->new_file.path : delta->old_file.path ) );
            }

            git_diff_free( diff );
        }

        git_tree_free( parentTree );
        git_commit_free( parent );
        git_tree_free( tree );
        git_commit_free( commit );
    }

    git_revwalk_free( walk );
}
} // namespace


void SetGitSecretLookup( GIT_SECRET_LOOKUP aLookup )
{
    gitSecretLookup() = std::move( aLookup );
}


// A bare repository has no work folder and gives an empty string. Otherwise the result ends in a
// slash, so a relative path can be appended directly.
wxString QOGIT_COMMON::GetGitRootDirectory() const
{
    const char* workdir = m_repo ? git_repository_workdir( m_repo ) : nullptr;

    if( !workdir )
        return wxString();

    wxString dir = wxString::FromUTF8( workdir );
    return dir.EndsWith( wxS( "/" ) ) ? dir : dir + wxS( "/" );
}


wxString QOGIT_COMMON::GetRemoteName() const
{
    git_strarray remotes = { nullptr, 0 };

    if( !m_repo || git_remote_list( &remotes, m_repo ) != 0 )
        return wxString();

    wxString name;

    // "origin" wins wherever it stands in the list, else the first remote is kept: "backup",
    // "origin" gives "origin", while "backup", "mirror" gives "backup".
    for( size_t i = 0; i < remotes.count; ++i )
    {
        if( strcmp( remotes.strings[i], "origin" ) == 0 || name.IsEmpty() )
            name = wxString::FromUTF8( remotes.strings[i] );
    }

    git_strarray_dispose( &remotes );
    return name;
}


wxString QOGIT_COMMON::GetRemoteURL() const
{
    wxString    name = GetRemoteName();
    git_remote* remote = nullptr;

    if( name.IsEmpty() || git_remote_lookup( &remote, m_repo, name.utf8_string().c_str() ) != 0 )
        return wxString();

    wxString url = wxString::FromUTF8( git_remote_url( remote ) ? git_remote_url( remote ) : "" );
    git_remote_free( remote );
    return url;
}


bool QOGIT_COMMON::HasPushAndPullRemote() const
{
    wxString name = GetRemoteName();

    if( name.IsEmpty() )
        return false;

    git_remote* remote = nullptr;

    if( git_remote_lookup( &remote, m_repo, name.utf8_string().c_str() ) != 0 )
        return false;

    bool ok = git_remote_url( remote ) && *git_remote_url( remote );
    git_remote_free( remote );
    return ok;
}


bool QOGIT_COMMON::HasLocalCommits() const
{
    git_oid local;
    git_oid upstream;
    bool    hasUpstream = false;

    if( !m_repo || !qogitHeadAndUpstream( m_repo, local, upstream, hasUpstream ) )
        return false;

    // Without an upstream nothing is known to be shared, so the branch counts as having local
    // commits.
    if( !hasUpstream )
        return true;

    size_t ahead = 0;
    size_t behind = 0;

    if( git_graph_ahead_behind( &ahead, &behind, m_repo, &local, &upstream ) != 0 )
        return false;

    return ahead > 0;
}


std::vector<wxString> QOGIT_COMMON::GetBranchNames() const
{
    std::vector<wxString> names;

    if( !m_repo )
        return names;

    wxString current;
    git_reference* head = nullptr;

    if( git_repository_head( &head, m_repo ) == 0 )
    {
        if( git_reference_is_branch( head ) )
            current = wxString::FromUTF8( git_reference_shorthand( head ) );

        git_reference_free( head );
    }
    else
    {
        // An unborn branch: HEAD names it though it has no commit yet.
        git_reference* symbolic = nullptr;

        if( git_reference_lookup( &symbolic, m_repo, "HEAD" ) == 0 )
        {
            if( const char* target = git_reference_symbolic_target( symbolic ) )
            {
                current = wxString::FromUTF8( target );
                // StartsWith overwrites current with the remainder only when the prefix matches:
                // "refs/heads/main" becomes "main".
                current.StartsWith( wxS( "refs/heads/" ), &current );
            }

            git_reference_free( symbolic );
        }
    }

    // The set sorts the names. The current branch is kept out of it so that it can go first
    // without appearing twice.
    std::set<wxString>   others;
    git_branch_iterator* it = nullptr;

    if( git_branch_iterator_new( &it, m_repo, GIT_BRANCH_LOCAL ) == 0 )
    {
        git_reference* ref = nullptr;
        git_branch_t   type;

        while( git_branch_next( &ref, &type, it ) == 0 )
        {
            const char* name = nullptr;

            if( git_branch_name( &name, ref ) == 0 && name )
            {
                wxString branch = wxString::FromUTF8( name );

                if( branch != current )
                    others.insert( branch );
            }

            git_reference_free( ref );
        }

        git_branch_iterator_free( it );
    }

    if( !current.IsEmpty() )
        names.push_back( current );

    names.insert( names.end(), others.begin(), others.end() );
    return names;
}


std::pair<std::set<wxString>, std::set<wxString>> QOGIT_COMMON::GetDifferentFiles() const
{
    std::pair<std::set<wxString>, std::set<wxString>> result;
    git_oid local;
    git_oid upstream;
    bool    hasUpstream = false;

    if( !m_repo || !qogitHeadAndUpstream( m_repo, local, upstream, hasUpstream ) || !hasUpstream )
        return result;

    // Each walk hides the other side: first gets the paths changed by local commits, second those
    // changed by upstream commits. A file changed on both sides is in both sets.
    qogitChangedPaths( m_repo, local, &upstream, result.first );
    qogitChangedPaths( m_repo, upstream, &local, result.second );
    return result;
}


wxString QOGIT_COMMON::GetPassword( const wxString& aUrl )
{
    if( !m_passwordLookedUp )
    {
        // Set before the lookup, so that a failed one is not repeated when the credential callback
        // asks for the passphrase and later for the password.
        m_passwordLookedUp = true;
        m_password.clear();

        if( gitSecretLookup() && !m_username.IsEmpty() )
        {
            wxString secret;

            if( gitSecretLookup()( aUrl, m_username, secret ) )
                m_password = secret;
        }
    }

    return m_password;
}


// libgit2 calls this again when a credential is rejected. Each counter in the payload permits one
// try of its method, and is raised only if the conditions before it hold: a refused key file
// leaves sshKeyTries at 1, so the next call goes on to the agent. Once the methods are used up,
// GIT_EAUTH ends the transfer instead of looping.
int QogitCredentialCallback( git_credential** aOut, const char* aUrl, const char* aUsernameFromUrl,
                             unsigned int aAllowedTypes, void* aPayload )
{
    auto*         credentials = static_cast<QOGIT_CREDENTIALS*>( aPayload );
    QOGIT_COMMON* common = credentials ? credentials->common : nullptr;

    if( !common )
        return GIT_PASSTHROUGH;

    wxString    user = common->GetUsername();
    std::string userText = !user.IsEmpty() ? user.utf8_string()
                                           : std::string( aUsernameFromUrl && *aUsernameFromUrl ? aUsernameFromUrl : "git" );

    if( aAllowedTypes & GIT_CREDENTIAL_USERNAME )
        return git_credential_username_new( aOut, userText.c_str() );

    if( ( aAllowedTypes & GIT_CREDENTIAL_SSH_KEY ) && !common->GetSSHKey().IsEmpty() && credentials->sshKeyTries++ == 0 )
    {
        std::string key = common->GetSSHKey().utf8_string();
        std::string pub = key + ".pub";
        // The stored password also serves as the key's passphrase; an empty one is passed as null,
        // as for a key without a passphrase.
        std::string passphrase = common->GetPassword( wxString::FromUTF8( aUrl ? aUrl : "" ) ).utf8_string();

        return git_credential_ssh_key_new( aOut, userText.c_str(), wxFileExists( wxString::FromUTF8( pub ) ) ? pub.c_str() : nullptr,
                                           key.c_str(), passphrase.empty() ? nullptr : passphrase.c_str() );
    }

    if( ( aAllowedTypes & GIT_CREDENTIAL_SSH_KEY ) && credentials->sshAgentTries++ == 0 )
    {
        if( git_credential_ssh_key_from_agent( aOut, userText.c_str() ) == 0 )
            return 0;
    }

    // This needs a configured user name; one taken from the URL, or the "git" default, is not
    // enough.
    if( ( aAllowedTypes & GIT_CREDENTIAL_USERPASS_PLAINTEXT ) && !user.IsEmpty() && credentials->userPassTries++ == 0 )
    {
        std::string password = common->GetPassword( wxString::FromUTF8( aUrl ? aUrl : "" ) ).utf8_string();
        return git_credential_userpass_plaintext_new( aOut, userText.c_str(), password.c_str() );
    }

    if( ( aAllowedTypes & GIT_CREDENTIAL_DEFAULT ) && credentials->defaultTries++ == 0 )
        return git_credential_default_new( aOut );

    git_error_set_str( GIT_ERROR_NET, "Authentication failed" );
    return GIT_EAUTH;
}


wxString QogitUrlHost( const wxString& aUrl )
{
    int scheme = aUrl.Find( wxS( "://" ) );

    if( scheme == wxNOT_FOUND )
        return wxString();

    wxString rest = aUrl.Mid( scheme + 3 );
    wxString authority = rest.BeforeFirst( '/' ).BeforeFirst( '?' ).BeforeFirst( '#' );

    // The host follows the last '@' of the authority: a password may hold '@' too.
    if( authority.Contains( wxS( "@" ) ) )
        authority = authority.AfterLast( '@' );

    // An IPv6 address in brackets holds colons itself, so it must be cut at the bracket before the
    // port is split off at a colon.
    if( authority.StartsWith( wxS( "[" ) ) )
        return authority.Mid( 1 ).BeforeFirst( ']' );

    return authority.BeforeFirst( ':' );
}


// Only the part before the first '/', '?' or '#' is searched, so an '@' in the path stays. For an
// https URL scheme is 5 and start 8; with "u:p@host/x" as rest, at is 3 and "host/x" is kept.
wxString QogitUrlWithoutCredentials( const wxString& aUrl )
{
    int scheme = aUrl.Find( wxS( "://" ) );

    if( scheme == wxNOT_FOUND )
        return aUrl;

    size_t   start = scheme + 3;
    wxString rest = aUrl.Mid( start );
    size_t   end = rest.find_first_of( wxS( "/?#" ) );
    wxString authority = end == wxString::npos ? rest : rest.Left( end );
    int      at = authority.Find( '@', true );

    if( at == wxNOT_FOUND )
        return aUrl;

    return aUrl.Left( start ) + rest.Mid( at + 1 );
}


wxString QogitClearPasswordRefusal( const wxString& aUrl )
{
    // Only the host goes into the message, so a password in the URL is not displayed.
    return wxString::Format( _( "A password is never sent to '%s' over plain http: use an https address instead." ),
                             QogitUrlHost( aUrl.Strip( wxString::both ) ) );
}


namespace
{
bool qogitIsLoopbackHost( const wxString& aHost )
{
    if( aHost.IsSameAs( wxS( "localhost" ), false ) )
        return true;

    std::string     host = aHost.utf8_string();
    in_addr         v4;
    in6_addr        v6;

    // The whole 127 block counts as loopback: 0x7F000001 shifted right by 24 bits is 0x7F, or 127.
    // inet_pton reads numeric addresses only, so no name is resolved.
    if( inet_pton( AF_INET, host.c_str(), &v4 ) == 1 )
        return ( ntohl( v4.s_addr ) >> 24 ) == 127;

    if( inet_pton( AF_INET6, host.c_str(), &v6 ) == 1 )
    {
        if( IN6_IS_ADDR_LOOPBACK( &v6 ) )
            return true;

        // A mapped IPv4 address fills the last four bytes, so byte 12 is its first octet.
        return IN6_IS_ADDR_V4MAPPED( &v6 ) && v6.s6_addr[12] == 127;
    }

    return false;
}
} // namespace


bool QogitPasswordTravelsInClear( const wxString& aUrl, const wxString& aPassword )
{
    wxString url = aUrl.Strip( wxString::both );

    if( !url.Lower().StartsWith( wxS( "http://" ) ) )
        return false;

    wxString authority = url.Mid( 7 ).BeforeFirst( '/' );
    // "u@host" carries a name but no password; "u:p@host" carries both.
    bool     passwordInUrl = authority.Contains( wxS( "@" ) ) && authority.BeforeLast( '@' ).Contains( wxS( ":" ) );

    if( aPassword.IsEmpty() && !passwordInUrl )
        return false;

    return !qogitIsLoopbackHost( QogitUrlHost( url ) );
}


// Plain http is filed under HTTPS as well. The test uses a trimmed lower-case copy, so m_remote
// keeps its spelling.
void QOGIT_COMMON::updateConnectionType()
{
    wxString url = m_remote.Strip( wxString::both ).Lower();

    if( url.StartsWith( wxS( "https://" ) ) || url.StartsWith( wxS( "http://" ) ) )
        m_connType = GIT_CONN_TYPE::HTTPS;
    else if( url.StartsWith( wxS( "ssh://" ) ) || url.StartsWith( wxS( "git@" ) ) )
        m_connType = GIT_CONN_TYPE::SSH;
    else
        m_connType = GIT_CONN_TYPE::LOCAL;
}


// Returns the paths of project files, not of folders, relative to the work folder. They come from
// the index, so untracked files are missing.
std::vector<wxString> QOGIT_COMMON::GetProjectDirs() const
{
    std::vector<wxString> files;
    git_index*            index = nullptr;

    if( !m_repo || git_repository_index( &index, m_repo ) != 0 )
        return files;

    const wxString suffix = wxS( "." ) + wxString::FromUTF8( FILEEXT::ProjectFileExtension );

    for( size_t i = 0; i < git_index_entrycount( index ); ++i )
    {
        const git_index_entry* entry = git_index_get_byindex( index, i );
        wxString               path = entry ? wxString::FromUTF8( entry->path ) : wxString();

        if( path.EndsWith( suffix ) && path.length() > suffix.length() )
            files.push_back( path );
    }

    git_index_free( index );

    std::stable_sort( files.begin(), files.end(),
                      []( const wxString& a, const wxString& b )
                      {
                          // The number of slashes is the depth: "z.x" with 0 sorts before "a/b.x"
                          // with 1, and equal depths go by name.
                          size_t depthA = a.Freq( '/' );
                          size_t depthB = b.Freq( '/' );
                          return depthA != depthB ? depthA < depthB : a.Cmp( b ) < 0;
                      } );
    return files;
}
