#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>

#include <git_http_server.h>
#include <git_test_repo.h>
#include <log_capture.h>
#include <modal_capture.h>
#include <qogit_common.h>
#include <test_env.h>
#include <trace_helpers.h>

#include "git_dialogs_test_access.h"

using REPO_ACCESS = GIT_DIALOGS_TEST_ACCESS;

namespace
{
const char* const notAGitAddress = "nothing to clone here";


/// Sets an environment variable to raw bytes while alive (no conversion through any locale).
class SCOPED_ENV_BYTES
{
public:
    SCOPED_ENV_BYTES( const char* aName, const std::string& aValue ) : m_name( aName )
    {
        const char* old = std::getenv( aName );
        m_had = old != nullptr;
        m_old = old ? old : "";
        setenv( aName, aValue.c_str(), 1 );
    }

    ~SCOPED_ENV_BYTES()
    {
        if( m_had )
            setenv( m_name.c_str(), m_old.c_str(), 1 );
        else
            unsetenv( m_name.c_str() );
    }

private:
    std::string m_name;
    std::string m_old;
    bool        m_had;
};


/// Shortens the connection test's time-out while alive.
class SCOPED_TEST_TIMEOUT
{
public:
    explicit SCOPED_TEST_TIMEOUT( int aMs ) { REPO_ACCESS::SetTestTimeout( aMs ); }
    ~SCOPED_TEST_TIMEOUT() { REPO_ACCESS::SetTestTimeout( GIT_CONNECTION_TEST_TIMEOUT_MS ); }
};


/// Drives the test timer until the running connection test has been reported.
bool finishConnectionTest( DIALOG_GIT_REPOSITORY& aDialog )
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 60 );

    while( REPO_ACCESS::Testing( aDialog ) && std::chrono::steady_clock::now() < deadline )
    {
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
        REPO_ACCESS::Tick( aDialog );
    }

    return !REPO_ACCESS::Testing( aDialog );
}


bool waitForGitTest( const std::function<bool()>& aDone )
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 60 );

    while( !aDone() && std::chrono::steady_clock::now() < deadline )
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );

    return aDone();
}


/// Tests the connection to what the dialog holds; the one message box it showed.
CAPTURED_MESSAGE runConnectionTest( DIALOG_GIT_REPOSITORY& aDialog )
{
    MODAL_CAPTURE boxes;
    REPO_ACCESS::Press( REPO_ACCESS::TestButton( aDialog ) );
    EXPECT_TRUE( finishConnectionTest( aDialog ) );
    EXPECT_EQ( boxes.Messages().size(), 1u );
    return boxes.Messages().empty() ? CAPTURED_MESSAGE() : boxes.Messages().back();
}


/// The names of the remotes of aRepo.
std::vector<std::string> gitRemoteNames( git_repository* aRepo )
{
    git_strarray names = {};
    git_remote_list( &names, aRepo );
    std::vector<std::string> result( names.strings, names.strings + names.count );
    git_strarray_dispose( &names );
    return result;
}


/// A loopback port nothing listens on.
int closedGitLoopbackPort()
{
    int         probe = socket( AF_INET, SOCK_STREAM, 0 );
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    socklen_t length = sizeof( address );
    bind( probe, reinterpret_cast<sockaddr*>( &address ), sizeof( address ) );
    getsockname( probe, reinterpret_cast<sockaddr*>( &address ), &length );
    close( probe );
    return ntohs( address.sin_port );
}


/// Writes a key fixture: aFirstLine, a body line, and the ".pub" file when asked.
void writeSshKeyFixture( const wxString& aPath, const std::string& aFirstLine, bool aWithPublic )
{
    ASSERT_TRUE( WriteTextFile( aPath, aFirstLine + "\nAAAAB3NzaC1yc2E\n-----END-----\n" ) );

    if( aWithPublic )
    {
        ASSERT_TRUE( WriteTextFile( aPath + wxS( ".pub" ), "ssh-rsa AAAAB3NzaC1yc2E test@host\n" ) );
    }
}


const std::string plainSshKeyLine = "-----BEGIN OPENSSH PRIVATE KEY-----";


/// Every repository dialog here starts without an address on the clipboard, under a private
/// temporary folder and home.
class GuiGitRepositoryDialog : public GIT_TEST
{
protected:
    void SetUp() override
    {
        GIT_TEST::SetUp();
        SetGitTestClipboard( wxString::FromUTF8( notAGitAddress ) );
        m_tmp = std::make_unique<SCOPED_ENV_BYTES>( "TMPDIR", m_tmpDir.PathUtf8() );
        m_homeEnv = std::make_unique<SCOPED_ENV_BYTES>( "HOME", m_home.PathUtf8() );
        std::filesystem::create_directories( m_home.PathUtf8() + "/.ssh" );
    }

    void TearDown() override
    {
        m_homeEnv.reset();
        m_tmp.reset();
        GIT_TEST::TearDown();
    }

    wxString sshFile( const char* aName ) const { return m_home.File( wxS( ".ssh/" ) + wxString::FromUTF8( aName ) ); }

    TEMP_DIR                          m_tmpDir;
    TEMP_DIR                          m_home;
    std::unique_ptr<SCOPED_ENV_BYTES> m_tmp;
    std::unique_ptr<SCOPED_ENV_BYTES> m_homeEnv;
};
} // namespace


TEST_F( GuiGitRepositoryDialog, AddressesAreSplitAndRecognised )
{
    struct CASE
    {
        const char* text;
        // MatchHttpsUrl: matched, user, password, address without them
        bool        https;
        const char* httpsUser;
        const char* httpsPassword;
        const char* httpsBare;
        // MatchSshUrl: matched, user, host and path
        bool        ssh;
        const char* sshUser;
        const char* sshHostPath;
        const char* name; ///< RepoNameFromUrl of the text
        // the dialog after the field is left
        const char* field;
        const char* fullUrl;
        const char* user;
        const char* password;
        int         type;
        const char* repoName;
    };

    const CASE cases[] = {
        { "https://ada:s3cret@git.example.org/group/motor.git", true, "ada", "s3cret",
          "https://git.example.org/group/motor.git", true, "https://ada:s3cret", "git.example.org/group/motor.git",
          "motor", "https://git.example.org/group/motor.git", "https://git.example.org/group/motor.git", "ada",
          "s3cret", 0, "motor" },
        { "http://git.example.org/g/amp", true, "", "", "http://git.example.org/g/amp", false, "", "", "amp",
          "http://git.example.org/g/amp", "http://git.example.org/g/amp", "", "", 0, "amp" },
        { "git@git.example.org:group/amp.git", false, "", "", "", true, "git", "git.example.org:group/amp.git", "amp",
          "git.example.org:group/amp.git", "git@git.example.org:group/amp.git", "git", "", 1, "amp" },
        { "ssh://dev@host.example.org/srv/repo.git", false, "", "", "", true, "dev", "host.example.org/srv/repo.git",
          "repo", "host.example.org/srv/repo.git", "ssh://dev@host.example.org/srv/repo.git", "dev", "", 1, "repo" },
        { "host.example.org:projects/filter.git", false, "", "", "", false, "", "", "filter",
          "host.example.org:projects/filter.git", "host.example.org:projects/filter.git", "", "", 1, "filter" },
        { "https://github.com/org/board/tree/main/hw", true, "", "", "https://github.com/org/board/tree/main/hw", false,
          "", "", "board", "https://github.com/org/board/tree/main/hw", "https://github.com/org/board/tree/main/hw", "",
          "", 0, "board" },
        { "https://gitlab.com/org/board/-/merge_requests/12", true, "", "",
          "https://gitlab.com/org/board/-/merge_requests/12", false, "", "", "board",
          "https://gitlab.com/org/board/-/merge_requests/12", "https://gitlab.com/org/board/-/merge_requests/12", "",
          "", 0, "board" },
        { "https://h.example.org/g/r/tree", true, "", "", "https://h.example.org/g/r/tree", false, "", "", "tree",
          "https://h.example.org/g/r/tree", "https://h.example.org/g/r/tree", "", "", 0, "tree" },
        // No path after the host: not recognised, nothing changes.
        { "https://git.example.org", false, "", "", "", false, "", "", "git.example.org", "https://git.example.org", "",
          "", "", 2, "" },
        { "/srv/git/filter.git", false, "", "", "", false, "", "", "filter", "/srv/git/filter.git",
          "/srv/git/filter.git", "", "", 2, "" },
        // A pasted address never names the folder above or the folder itself.
        { "https://h.example.org/g/..", true, "", "", "https://h.example.org/g/..", false, "", "", "",
          "https://h.example.org/g/..", "https://h.example.org/g/..", "", "", 0, "" },
        { "git@h.example.org:g/..git", false, "", "", "", true, "git", "h.example.org:g/..git", "",
          "h.example.org:g/..git", "git@h.example.org:g/..git", "git", "", 1, "" },
        { "https://h.example.org/./", true, "", "", "https://h.example.org/./", false, "", "", "",
          "https://h.example.org/./", "https://h.example.org/./", "", "", 0, "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        const wxString text = wxString::FromUTF8( c.text );
        wxString       user, password, rest;

        EXPECT_EQ( DIALOG_GIT_REPOSITORY::MatchHttpsUrl( text, user, password, rest ), c.https );
        EXPECT_EQ( user, wxString::FromUTF8( c.httpsUser ) );
        EXPECT_EQ( password, wxString::FromUTF8( c.httpsPassword ) );
        EXPECT_EQ( rest, wxString::FromUTF8( c.httpsBare ) );

        EXPECT_EQ( DIALOG_GIT_REPOSITORY::MatchSshUrl( text, user, rest ), c.ssh );
        EXPECT_EQ( user, wxString::FromUTF8( c.sshUser ) );
        EXPECT_EQ( rest, wxString::FromUTF8( c.sshHostPath ) );

        EXPECT_EQ( DIALOG_GIT_REPOSITORY::RepoNameFromUrl( text ), wxString::FromUTF8( c.name ) );

        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );
        REPO_ACCESS::EnterUrl( dialog, text );
        EXPECT_EQ( dialog.GetUrl(), wxString::FromUTF8( c.field ) );
        EXPECT_EQ( dialog.GetFullUrl(), wxString::FromUTF8( c.fullUrl ) );
        EXPECT_EQ( dialog.GetUserName(), wxString::FromUTF8( c.user ) );
        EXPECT_EQ( dialog.GetPassword(), wxString::FromUTF8( c.password ) );
        EXPECT_EQ( dialog.GetConnectionType(), c.type );
        EXPECT_EQ( dialog.GetRepoName(), wxString::FromUTF8( c.repoName ) );
    }
}


TEST_F( GuiGitRepositoryDialog, AnEarlierAddressIsKeptAndTheTestReachesWhatWasRecognised )
{
    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );

    // The field loses "ssh://" and the user; the test still goes to the full address.
    REPO_ACCESS::EnterUrl( dialog, wxS( "ssh://dev@host.example.org/srv/repo.git" ) );
    EXPECT_EQ( REPO_ACCESS::TestAddress( dialog ), wxS( "ssh://dev@host.example.org/srv/repo.git" ) );

    // Leaving the field again keeps the full address.
    REPO_ACCESS::EnterUrl( dialog, dialog.GetUrl() );
    EXPECT_EQ( dialog.GetFullUrl(), wxS( "ssh://dev@host.example.org/srv/repo.git" ) );
    EXPECT_EQ( REPO_ACCESS::TestAddress( dialog ), wxS( "ssh://dev@host.example.org/srv/repo.git" ) );

    // Text without any scheme does not replace it; the test goes where the field says.
    REPO_ACCESS::EnterUrl( dialog, wxS( "/srv/git/other.git" ) );
    EXPECT_EQ( dialog.GetUrl(), wxS( "/srv/git/other.git" ) );
    EXPECT_EQ( dialog.GetFullUrl(), wxS( "ssh://dev@host.example.org/srv/repo.git" ) );
    EXPECT_EQ( dialog.GetConnectionType(), 1 );
    EXPECT_EQ( REPO_ACCESS::TestAddress( dialog ), wxS( "/srv/git/other.git" ) );

    // Credentials typed earlier stay when an address without any is recognised.
    REPO_ACCESS::UserText( dialog )->SetValue( wxS( "ada" ) );
    REPO_ACCESS::PasswordText( dialog )->SetValue( wxS( "pw" ) );
    REPO_ACCESS::EnterUrl( dialog, wxS( "https://git.example.org/g/motor.git" ) );
    EXPECT_EQ( dialog.GetUserName(), wxS( "ada" ) );
    EXPECT_EQ( dialog.GetPassword(), wxS( "pw" ) );
    EXPECT_EQ( dialog.GetFullUrl(), wxS( "https://git.example.org/g/motor.git" ) );
}


TEST_F( GuiGitRepositoryDialog, TheClipboardGivesTheFirstAddress )
{
    struct CASE
    {
        const char* clipboard;
        const char* given;
        const char* field;
        int         type;
        bool        authEnabled;
    };

    const CASE cases[] = {
        { "https://git.example.org/g/motor.git", "", "https://git.example.org/g/motor.git", 0, true },
        { "git@git.example.org:g/amp.git", "", "git.example.org:g/amp.git", 1, true },
        { notAGitAddress, "", "", 2, false },
        { "https://git.example.org/g/motor.git", "/srv/git/given.git", "/srv/git/given.git", 0, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.clipboard );
        SetGitTestClipboard( wxString::FromUTF8( c.clipboard ) );
        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, wxString::FromUTF8( c.given ) );
        EXPECT_EQ( dialog.GetUrl(), wxString::FromUTF8( c.field ) );
        EXPECT_EQ( dialog.GetConnectionType(), c.type );
        EXPECT_EQ( REPO_ACCESS::AuthPanel( dialog )->IsEnabled(), c.authEnabled );
        EXPECT_EQ( REPO_ACCESS::TestButton( dialog )->GetLabel(), wxS( "Test Connection" ) );
    }
}


TEST_F( GuiGitRepositoryDialog, TheConnectionTypeEnablesItsFields )
{
    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );

    REPO_ACCESS::EnterUrl( dialog, wxS( "git@git.example.org:g/amp.git" ) );
    EXPECT_TRUE( REPO_ACCESS::KeyCheck( dialog )->IsEnabled() );
    EXPECT_FALSE( REPO_ACCESS::KeyPicker( dialog )->IsEnabled() );
    EXPECT_FALSE( REPO_ACCESS::UserText( dialog )->IsEnabled() );
    EXPECT_FALSE( REPO_ACCESS::PasswordText( dialog )->IsEnabled() );
    EXPECT_EQ( REPO_ACCESS::PasswordLabel( dialog )->GetLabel(), wxS( "SSH key password:" ) );

    REPO_ACCESS::KeyCheck( dialog )->SetValue( true );
    wxCommandEvent toggled( wxEVT_CHECKBOX, REPO_ACCESS::KeyCheck( dialog )->GetId() );
    toggled.SetEventObject( REPO_ACCESS::KeyCheck( dialog ) );
    REPO_ACCESS::KeyCheck( dialog )->GetEventHandler()->ProcessEvent( toggled );
    EXPECT_TRUE( REPO_ACCESS::KeyPicker( dialog )->IsEnabled() );
    EXPECT_TRUE( REPO_ACCESS::UserText( dialog )->IsEnabled() );
    EXPECT_TRUE( REPO_ACCESS::PasswordText( dialog )->IsEnabled() );

    REPO_ACCESS::EnterUrl( dialog, wxS( "https://git.example.org/g/motor.git" ) );
    EXPECT_FALSE( REPO_ACCESS::KeyCheck( dialog )->IsEnabled() );
    EXPECT_FALSE( REPO_ACCESS::KeyPicker( dialog )->IsEnabled() );
    EXPECT_TRUE( REPO_ACCESS::UserText( dialog )->IsEnabled() );
    EXPECT_EQ( REPO_ACCESS::PasswordLabel( dialog )->GetLabel(), wxS( "Password:" ) );
}


TEST_F( GuiGitRepositoryDialog, OnlyTheThreeDefaultKeysAreFound )
{
    struct CASE
    {
        std::vector<const char*> keys; ///< written with their ".pub" files
        const char*              found;
    };

    const CASE cases[] = {
        { { "id_ed25519", "my_key" }, nullptr },
        { { "id_ecdsa", "id_dsa" }, "id_dsa" },
        { { "id_ecdsa", "id_rsa" }, "id_rsa" },
        { { "id_ecdsa" }, "id_ecdsa" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.found ? c.found : "none" );
        std::filesystem::remove_all( m_home.PathUtf8() + "/.ssh" );
        std::filesystem::create_directories( m_home.PathUtf8() + "/.ssh" );

        for( const char* key : c.keys )
            writeSshKeyFixture( sshFile( key ), plainSshKeyLine, true );

        MODAL_CAPTURE         boxes;
        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );
        REPO_ACCESS::EnterUrl( dialog, wxS( "git@git.example.org:g/amp.git" ) );

        EXPECT_TRUE( boxes.Messages().empty() );
        EXPECT_EQ( dialog.GetSshKeyPath(), c.found ? sshFile( c.found ) : wxString() );
        EXPECT_EQ( REPO_ACCESS::PrevKeyFile( dialog ), c.found ? sshFile( c.found ) : wxString() );
        EXPECT_FALSE( REPO_ACCESS::KeyCheck( dialog )->IsChecked() );
    }
}


TEST_F( GuiGitRepositoryDialog, PickedKeysAreChecked )
{
    writeSshKeyFixture( sshFile( "good" ), plainSshKeyLine, true );
    writeSshKeyFixture( sshFile( "nopub" ), plainSshKeyLine, false );
    writeSshKeyFixture( sshFile( "locked" ), "-----BEGIN ENCRYPTED PRIVATE KEY-----", true );
    writeSshKeyFixture( sshFile( "pem" ), "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED", true );
    ASSERT_TRUE( WriteTextFile( sshFile( "notes.txt" ), "just some notes\n" ) );

    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, wxS( "git@git.example.org:g/amp.git" ) );
    MODAL_CAPTURE         boxes;

    // A public key stands for its private key; the picker keeps what was picked.
    REPO_ACCESS::PickKey( dialog, sshFile( "good.pub" ) );
    EXPECT_TRUE( boxes.Messages().empty() );
    EXPECT_EQ( REPO_ACCESS::PrevKeyFile( dialog ), sshFile( "good" ) );
    EXPECT_EQ( dialog.GetSshKeyPath(), sshFile( "good.pub" ) );
    EXPECT_FALSE( REPO_ACCESS::PasswordText( dialog )->IsEnabled() );

    // Not a key: refused, and the earlier pick comes back after the picker's own handling.
    REPO_ACCESS::PickKey( dialog, sshFile( "notes.txt" ) );
    ASSERT_EQ( boxes.Messages().size(), 1u );
    EXPECT_EQ( boxes.Messages()[0].message, wxS( "Invalid SSH Key" ) );
    EXPECT_EQ( boxes.Messages()[0].extendedMessage, wxS( "The selected file is not a valid SSH private key" ) );
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( dialog.GetSshKeyPath(), sshFile( "good" ) );

    // Without its public key: refused the same way.
    REPO_ACCESS::PickKey( dialog, sshFile( "nopub" ) );
    ASSERT_EQ( boxes.Messages().size(), 2u );
    EXPECT_EQ( boxes.Messages()[1].message, wxS( "Could not open public key '" ) + sshFile( "nopub.pub" ) + wxS( "'" ) );
    EXPECT_TRUE( boxes.Messages()[1].extendedMessage.EndsWith( wxS( ": 2" ) ) ) << boxes.Messages()[1].extendedMessage;
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( dialog.GetSshKeyPath(), sshFile( "good" ) );
    EXPECT_EQ( REPO_ACCESS::PrevKeyFile( dialog ), sshFile( "good" ) );

    // A file that cannot be read: the picker keeps it, the last good key stays.
    REPO_ACCESS::PickKey( dialog, sshFile( "missing" ) );
    ASSERT_EQ( boxes.Messages().size(), 3u );
    EXPECT_EQ( boxes.Messages()[2].message, wxS( "Could not open private key '" ) + sshFile( "missing" ) + wxS( "'" ) );
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( REPO_ACCESS::PrevKeyFile( dialog ), sshFile( "good" ) );

    // "ENCRYPTED" on the first line asks for the pass phrase; only there.
    REPO_ACCESS::PickKey( dialog, sshFile( "locked" ) );
    EXPECT_TRUE( REPO_ACCESS::PasswordText( dialog )->IsEnabled() );
    EXPECT_EQ( REPO_ACCESS::PasswordText( dialog )->GetToolTipText(), wxS( "Enter the password for the SSH key" ) );
    REPO_ACCESS::PasswordText( dialog )->SetValue( wxS( "phrase" ) );

    REPO_ACCESS::PickKey( dialog, sshFile( "pem" ) );
    EXPECT_FALSE( REPO_ACCESS::PasswordText( dialog )->IsEnabled() );
    EXPECT_EQ( dialog.GetPassword(), wxString() );
    EXPECT_EQ( boxes.Messages().size(), 3u );
}


TEST_F( GuiGitRepositoryDialog, AnSshAddressChecksTheDefaultKeyAtOnce )
{
    writeSshKeyFixture( sshFile( "id_rsa" ), plainSshKeyLine, false );
    MODAL_CAPTURE boxes;

    SetGitTestClipboard( wxS( "git@git.example.org:g/amp.git" ) );
    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );

    ASSERT_EQ( boxes.Messages().size(), 1u ) << "while the dialog is built";
    EXPECT_EQ( boxes.Messages()[0].message,
               wxS( "Could not open public key '" ) + sshFile( "id_rsa.pub" ) + wxS( "'" ) );
}


TEST_F( GuiGitRepositoryDialog, OkNeedsAnAddressAndNeverSendsAPasswordInClear )
{
    struct CASE
    {
        const char* field;
        const char* password;
        bool        accepted;
        const char* message;
    };

    const CASE cases[] = {
        { "", "", false, "Missing information" },
        { "   ", "", true, nullptr },
        { "http://git.example.org/g/r.git", "pw", false,
          "A password is never sent to 'git.example.org' over plain http: use an https address instead." },
        { "http://ada:pw@git.example.org/g/r.git", "", false,
          "A password is never sent to 'git.example.org' over plain http: use an https address instead." },
        { "http://127.0.0.1:8080/g/r.git", "pw", true, nullptr },
        { "http://git.example.org/g/r.git", "", true, nullptr },
        { "https://git.example.org/g/r.git", "pw", true, nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.field );
        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );
        MODAL_CAPTURE         boxes;

        // Typed, then accepted with Enter: the field is never left.
        REPO_ACCESS::UrlText( dialog )->SetValue( wxString::FromUTF8( c.field ) );
        REPO_ACCESS::PasswordText( dialog )->SetValue( wxString::FromUTF8( c.password ) );
        dialog.SetReturnCode( 0 );
        REPO_ACCESS::Press( REPO_ACCESS::OkButton( dialog ) );

        EXPECT_EQ( dialog.GetReturnCode(), c.accepted ? wxID_OK : 0 );

        if( c.message )
        {
            ASSERT_EQ( boxes.Messages().size(), 1u );
            EXPECT_EQ( boxes.Messages()[0].message, wxString::FromUTF8( c.message ) );
        }
        else
        {
            EXPECT_TRUE( boxes.Messages().empty() );
        }
    }

    // Accepting recognises what the field holds.
    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );
    REPO_ACCESS::UrlText( dialog )->SetValue( wxS( "ssh://dev@host.example.org/srv/repo.git" ) );
    REPO_ACCESS::Press( REPO_ACCESS::OkButton( dialog ) );
    EXPECT_EQ( dialog.GetReturnCode(), wxID_OK );
    EXPECT_EQ( dialog.GetFullUrl(), wxS( "ssh://dev@host.example.org/srv/repo.git" ) );
    EXPECT_EQ( dialog.GetUserName(), wxS( "dev" ) );

    // The initialisation command names the button "Skip".
    dialog.GetCancelButton()->SetLabel( wxS( "Skip" ) );
    EXPECT_EQ( dialog.GetCancelButton()->GetLabel(), wxS( "Skip" ) );
    EXPECT_EQ( dialog.GetCancelButton()->GetId(), wxID_CANCEL );
}


TEST_F( GuiGitRepositoryDialog, TheTemporaryRepositoryLivesAsLongAsTheDialog )
{
    std::string folder;

    {
        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );
        folder = REPO_ACCESS::TempRepoPath( dialog ).utf8_string();
        EXPECT_EQ( folder.rfind( m_tmpDir.PathUtf8() + "/orviltestrepo", 0 ), 0u ) << folder;
        EXPECT_TRUE( std::filesystem::is_directory( folder + "/.git" ) );
        EXPECT_NE( REPO_ACCESS::Repository( dialog ), nullptr );
    }

    EXPECT_FALSE( std::filesystem::exists( folder ) );

    // A caller's repository: none of its own.
    TEST_REPO work;
    {
        DIALOG_GIT_REPOSITORY dialog( nullptr, work.Repo() );
        EXPECT_EQ( REPO_ACCESS::TempRepoPath( dialog ), wxString() );
        EXPECT_EQ( REPO_ACCESS::Repository( dialog ), work.Repo() );
    }

    EXPECT_TRUE( std::filesystem::is_empty( m_tmpDir.PathUtf8() ) );
    EXPECT_TRUE( std::filesystem::exists( work.PathUtf8() ) ) << "the caller's repository stays";
}


TEST_F( GuiGitRepositoryDialog, TestsReachALocalRepositoryAndChangeNoConfiguration )
{
    TEST_REPO origin( true );
    TEST_REPO work;
    const std::string config = ReadTextFile( work.Path() + wxS( "/.git/config" ) );

    for( git_repository* caller : { static_cast<git_repository*>( nullptr ), work.Repo() } )
    {
        SCOPED_TRACE( caller ? "the caller's repository" : "the dialog's own repository" );
        DIALOG_GIT_REPOSITORY dialog( nullptr, caller, origin.Path() );

        // Twice in a row: the first leaves nothing behind that would stop the second.
        for( int round = 0; round < 2; ++round )
        {
            CAPTURED_MESSAGE box = runConnectionTest( dialog );
            EXPECT_EQ( box.message, wxS( "Connection successful" ) );
            EXPECT_EQ( box.caption, wxS( "Test Connection" ) );
            EXPECT_TRUE( box.style & wxICON_INFORMATION );
            EXPECT_TRUE( REPO_ACCESS::TestButton( dialog )->IsEnabled() );
        }

        EXPECT_TRUE( gitRemoteNames( REPO_ACCESS::Repository( dialog ) ).empty() );
    }

    EXPECT_EQ( ReadTextFile( work.Path() + wxS( "/.git/config" ) ), config );

    // Blanks only: nothing happens.
    DIALOG_GIT_REPOSITORY blank( nullptr, nullptr, wxS( "   " ) );
    MODAL_CAPTURE         boxes;
    REPO_ACCESS::Press( REPO_ACCESS::TestButton( blank ) );
    EXPECT_FALSE( REPO_ACCESS::Testing( blank ) );
    EXPECT_TRUE( boxes.Messages().empty() );
}


TEST_F( GuiGitRepositoryDialog, TestsOverHttpCheckTheCredentials )
{
    TEST_REPO          origin( true );
    wxFileName         bare = wxFileName::DirName( origin.Path() );
    const std::string  name = bare.GetDirs().Last().utf8_string();
    bare.RemoveLastDir();
    GIT_HTTP_SERVER server( bare.GetPath().utf8_string(), "tester", "s3cret" );
    ASSERT_TRUE( server.Ok() );

    const wxString address = wxString::FromUTF8( server.Url( "/" + name ) );
    LOG_CAPTURE    log( traceGit );

    struct CASE
    {
        const char* user;
        const char* password;
        bool        connected;
    };

    for( const CASE& c : { CASE{ "tester", "s3cret", true }, CASE{ "tester", "wrong", false } } )
    {
        SCOPED_TRACE( c.password );

        // Pasted with its credentials, which the field then loses.
        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr,
                                      wxString::FromUTF8( "http://" + std::string( c.user ) + ":" + c.password + "@" )
                                              + address.Mid( 7 ) );
        EXPECT_EQ( dialog.GetUrl(), address );
        EXPECT_EQ( dialog.GetPassword(), wxString::FromUTF8( c.password ) );

        CAPTURED_MESSAGE box = runConnectionTest( dialog );
        EXPECT_EQ( box.caption, wxS( "Test Connection" ) );

        if( c.connected )
        {
            EXPECT_EQ( box.message, wxS( "Connection successful" ) );
        }
        else
        {
            EXPECT_EQ( box.message, wxS( "Could not connect to '" ) + address + wxS( "' " ) );
            EXPECT_FALSE( box.extendedMessage.IsEmpty() );
            EXPECT_NE( box.extendedMessage, wxS( "No error" ) );
            EXPECT_TRUE( box.style & wxICON_INFORMATION );
        }
    }

    // Credentials still in the field reach the server, never the box or the trace.
    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr );
    REPO_ACCESS::UrlText( dialog )->SetValue( wxS( "http://tester:wrong@" ) + address.Mid( 7 ) );
    CAPTURED_MESSAGE box = runConnectionTest( dialog );
    EXPECT_EQ( box.message, wxS( "Could not connect to '" ) + address + wxS( "' " ) );
    EXPECT_FALSE( box.extendedMessage.Contains( wxS( "wrong" ) ) );

    for( const wxString& line : log.Lines() )
        EXPECT_FALSE( line.Contains( wxS( "wrong" ) ) ) << line;

    EXPECT_GE( server.Refused(), 1 );
}


TEST_F( GuiGitRepositoryDialog, RefusedTestsAreReported )
{
    const wxString closed = wxString::Format( wxS( "http://127.0.0.1:%d/none.git" ), closedGitLoopbackPort() );

    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, closed );
    CAPTURED_MESSAGE      box = runConnectionTest( dialog );
    EXPECT_EQ( box.message, wxS( "Could not connect to '" ) + closed + wxS( "' " ) );
    EXPECT_FALSE( box.extendedMessage.IsEmpty() );
    EXPECT_NE( box.extendedMessage, wxS( "No error" ) );

    // A password over plain http to another host is refused before anything is sent.
    DIALOG_GIT_REPOSITORY clear( nullptr, nullptr, wxS( "http://ada:pw@git.example.org/g/r.git" ) );
    MODAL_CAPTURE         boxes;
    REPO_ACCESS::Press( REPO_ACCESS::TestButton( clear ) );
    EXPECT_FALSE( REPO_ACCESS::Testing( clear ) );
    ASSERT_EQ( boxes.Messages().size(), 1u );
    EXPECT_EQ( boxes.Messages()[0].message,
               wxS( "A password is never sent to 'git.example.org' over plain http: use an https address instead." ) );
}


TEST_F( GuiGitRepositoryDialog, AHungServerNeverFreezesTheDialog )
{
    TEST_REPO  origin( true );
    wxFileName bare = wxFileName::DirName( origin.Path() );
    bare.RemoveLastDir();

    {
        GIT_HTTP_SERVER server( bare.GetPath().utf8_string(), "tester", "s3cret" );
        ASSERT_TRUE( server.Ok() );
        server.SetSilent( true );
        const wxString address = wxString::FromUTF8( server.Url( "/hung.git" ) );

        {
            DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, address );
            MODAL_CAPTURE         boxes;

            REPO_ACCESS::Press( REPO_ACCESS::TestButton( dialog ) );
            ASSERT_TRUE( waitForGitTest( [&]() { return server.Held() >= 1; } ) );

            // The dialog answers while the connection hangs; a second test cannot start.
            REPO_ACCESS::Tick( dialog );
            EXPECT_TRUE( REPO_ACCESS::Testing( dialog ) );
            EXPECT_FALSE( REPO_ACCESS::TestButton( dialog )->IsEnabled() );
            REPO_ACCESS::EnterUrl( dialog, address );
            EXPECT_TRUE( boxes.Messages().empty() );

            {
                SCOPED_TEST_TIMEOUT shortened( 0 );
                REPO_ACCESS::Tick( dialog );
            }

            EXPECT_FALSE( REPO_ACCESS::Testing( dialog ) );
            EXPECT_TRUE( REPO_ACCESS::TestButton( dialog )->IsEnabled() );
            ASSERT_EQ( boxes.Messages().size(), 1u );
            EXPECT_EQ( boxes.Messages()[0].message, wxS( "Could not connect to '" ) + address + wxS( "' " ) );
            EXPECT_EQ( boxes.Messages()[0].extendedMessage, wxS( "The remote did not answer in time." ) );

        }

        {
            // Cancelled while a test hangs: the dialog keeps no test to report after its run.
            DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, address );
            bool                  testing = false;

            dialog.CallAfter(
                    [&]()
                    {
                        REPO_ACCESS::Press( REPO_ACCESS::TestButton( dialog ) );
                        testing = REPO_ACCESS::Testing( dialog );
                        REPO_ACCESS::Press( dialog.GetCancelButton() );
                    } );

            EXPECT_EQ( dialog.ShowModal(), wxID_CANCEL );
            EXPECT_TRUE( testing );
            EXPECT_FALSE( REPO_ACCESS::Testing( dialog ) );
            EXPECT_TRUE( REPO_ACCESS::TestButton( dialog )->IsEnabled() );
            ASSERT_TRUE( waitForGitTest( [&]() { return server.Held() >= 2; } ) );

            // Destroyed while another test hangs.
            REPO_ACCESS::Press( REPO_ACCESS::TestButton( dialog ) );
            ASSERT_TRUE( waitForGitTest( [&]() { return server.Held() >= 3; } ) );
        }

        EXPECT_GE( REPO_ACCESS::RunningTests(), 1 );
    }

    // The server's end closes the held connections; the abandoned workers end by themselves.
    EXPECT_TRUE( waitForGitTest( []() { return REPO_ACCESS::RunningTests() == 0; } ) );
}


TEST_F( GuiGitRepositoryDialog, PathsAreUtf8WhateverTheLocale )
{
    const std::string tmp = m_tmpDir.PathUtf8() + "/t\xc3\xa9mp \xe2\x9c\x93";
    std::filesystem::create_directories( tmp );
    SCOPED_ENV_BYTES tmpEnv( "TMPDIR", tmp );

    const std::string remoteDir = m_tmpDir.PathUtf8() + "/d\xc3\xa9p\xc3\xb4t.git";
    git_repository*   remote = nullptr;
    ASSERT_EQ( git_repository_init( &remote, remoteDir.c_str(), 1 ), 0 );
    git_repository_free( remote );

    SCOPED_C_LOCALE c;
    std::string     folder;

    {
        DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, wxString::FromUTF8( remoteDir ) );
        folder = REPO_ACCESS::TempRepoPath( dialog ).utf8_string();
        EXPECT_EQ( folder.rfind( tmp + "/orviltestrepo", 0 ), 0u ) << folder;
        EXPECT_TRUE( std::filesystem::is_directory( folder + "/.git" ) );

        CAPTURED_MESSAGE box = runConnectionTest( dialog );
        EXPECT_EQ( box.message, wxS( "Connection successful" ) ) << box.extendedMessage;
    }

    EXPECT_FALSE( std::filesystem::exists( folder ) );
}
