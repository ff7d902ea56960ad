/*
 * Lets the user describe a remote git repository and try the connection before accepting. An
 * address comes from the caller, the clipboard or the keyboard; ParseUrlField takes it apart into
 * type, credentials and name, and RefreshAuthControls then fits the authentication fields to the
 * type. A test runs runGitConnectionProbe on a detached thread, which hands its result back
 * through a shared GIT_CONNECTION_PROBE. A timer on the dialog's thread polls that probe, so the
 * worker touches no control. A set m_probe means a test is pending; clearing it abandons the test
 * without stopping the worker.
 */
#include <dialogs/git/dialog_git_repository.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <git2.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/regex.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <dir_utils.h>
#include <display_error.h>
#include <qodialog.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <trace_helpers.h>


/// One connection test, shared by the dialog and the worker that connects. The worker keeps its
/// own copy of everything it needs, so the dialog may go while it runs.
struct GIT_CONNECTION_PROBE
{
    // Set before the worker starts and then read by the dialog alone, so these two need no lock.
    wxString                              address;
    std::chrono::steady_clock::time_point started;

    // Guards the three fields below. The worker writes them together, once, so a reader that sees
    // finished set also has the matching result and text.
    std::mutex mutex;
    bool       finished = false;
    bool       connected = false;
    wxString   error;
};


namespace
{
/// Connection tests whose worker still runs, the abandoned ones included.
std::atomic<int> runningGitProbes{ 0 };

/// How often the dialog looks at a running connection test.
constexpr int GIT_PROBE_POLL_MS = 100;


/// Connects to aAddress for fetching and disconnects again, on the calling thread, through a
/// remote that belongs to no repository. Texts travel as UTF-8 whatever the C library's locale.
void runGitConnectionProbe( std::shared_ptr<GIT_CONNECTION_PROBE> aProbe, wxString aAddress, wxString aUser,
                            wxString aPassword, wxString aSshKey )
{
    // Holds the library for as long as the worker uses it, even past the program's own shutdown.
    git_libgit2_init();

    bool     connected = false;
    wxString error;

    {
        QOGIT_COMMON common( nullptr );
        common.SetRemote( aAddress );
        common.updateConnectionType();

        // The user name first: a password set after it is the one used, no stored one is read.
        common.SetUsername( aUser );
        common.SetPassword( aPassword );
        common.SetSSHKey( aSshKey );

        // The mixin is built on common and handed to the credentials callback as its payload, so
        // both must live until the remote is freed.
        QOGIT_REPO_MIXIN     mixin( &common );
        git_remote_callbacks callbacks;
        git_remote_init_callbacks( &callbacks, GIT_REMOTE_CALLBACKS_VERSION );
        callbacks.credentials = credentials_cb;
        callbacks.payload = &mixin;

        git_remote* remote = nullptr;
        std::string url = aAddress.utf8_string();
        int         result = git_remote_create_detached( &remote, url.c_str() );

        if( result == 0 )
            result = git_remote_connect( remote, GIT_DIRECTION_FETCH, &callbacks, nullptr, nullptr );

        connected = result == 0;

        if( !connected )
        {
            // libgit2 keeps its last error per thread, so it is read here in the worker, before
            // the cleanup calls below could replace it.
            const git_error* last = git_error_last();
            error = last && last->message ? wxString::FromUTF8( last->message ) : wxString( _( "No error" ) );

            // The message may quote the address; never with its credentials.
            wxString bare = QogitUrlWithoutCredentials( aAddress );

            if( bare != aAddress )
                error.Replace( aAddress, bare );
        }

        if( remote )
        {
            git_remote_disconnect( remote );
            git_remote_free( remote );
        }
    }

    {
        std::lock_guard<std::mutex> lock( aProbe->mutex );
        aProbe->finished = true;
        aProbe->connected = connected;
        aProbe->error = error;
    }

    // The order matters: the probe goes first, then this thread's hold on libgit2, and the counter
    // last, so a count of zero means no worker still uses either.
    aProbe.reset();
    git_libgit2_shutdown();
    --runningGitProbes;
}


/// The home folder as UTF-8 bytes.
std::string gitDialogHomeDir()
{
    const char* home = std::getenv( "HOME" );

    if( home && *home )
        return home;

    return wxGetHomeDir().utf8_string();
}
} // namespace


DIALOG_GIT_REPOSITORY::DIALOG_GIT_REPOSITORY( wxWindow* aParent, git_repository* aRepository, const wxString& aUrl ) :
        DIALOG_GIT_REPOSITORY_BASE( aParent, wxID_ANY, _( "Git Repository" ) ),
        m_repository( aRepository ),
        m_ownsTempRepo( false ),
        m_testTimer( this )
{
    // libgit2 counts these calls: this one pairs with the shutdown in the destructor and must
    // precede createTempRepo, which already uses the library.
    git_libgit2_init();
    Bind( wxEVT_TIMER, &DIALOG_GIT_REPOSITORY::onTestTimer, this, m_testTimer.GetId() );

    m_initialFocusTarget = m_urlText;
    m_urlText->SetFocus();

    if( !m_repository )
        createTempRepo();

    if( !aUrl.IsEmpty() )
        m_urlText->SetValue( aUrl );
    else
        TakeUrlFromClipboard();

    if( !m_urlText->GetValue().IsEmpty() )
        ParseUrlField();
    else
        m_connTypeChoice->SetSelection( 2 );

    SetupStandardButtons( { { wxID_HELP, _( "Test Connection" ) } } );

    Layout();
    finishDialogSettings();
    // Choosing a type in code sends no choice event, so the fields are matched to it by hand.
    RefreshAuthControls();
}


DIALOG_GIT_REPOSITORY::~DIALOG_GIT_REPOSITORY()
{
    m_testTimer.Stop();
    Unbind( wxEVT_TIMER, &DIALOG_GIT_REPOSITORY::onTestTimer, this, m_testTimer.GetId() );

    // A test still running carries on alone; its outcome goes nowhere.
    m_probe.reset();

    if( m_ownsTempRepo )
    {
        // The repository is closed before its folder is deleted. Either may be absent, since
        // createTempRepo can stop halfway with ownership already set.
        if( m_repository )
            git_repository_free( m_repository );

        m_repository = nullptr;

        if( !m_tempRepoPath.IsEmpty() )
            RmDirRecursive( m_tempRepoPath );
    }

    git_libgit2_shutdown();
}


void DIALOG_GIT_REPOSITORY::createTempRepo()
{
    // Set before any step can fail, so the destructor cleans up whatever was made by then. A
    // failure leaves m_repository null.
    m_ownsTempRepo = true;

    // Bytes throughout: the folder name is UTF-8 whatever the C library's locale.
    const char* tmp = std::getenv( "TMPDIR" );
    std::string base = tmp && *tmp ? tmp : "/tmp";

    while( base.size() > 1 && base.back() == '/' )
        base.pop_back();

    std::string folder = base + "/orviltestrepoXXXXXX";

    if( !mkdtemp( folder.data() ) )
    {
        wxLogTrace( traceGit, wxS( "Could not make a folder for the test repository" ) );
        return;
    }

    m_tempRepoPath = wxString::FromUTF8( folder );

    // FromUTF8 gives an empty string for invalid UTF-8. The destructor could not find the folder
    // by that, so it is removed at once, while still empty.
    if( m_tempRepoPath.IsEmpty() )
    {
        std::filesystem::remove( folder );
        return;
    }

    git_repository_init_options options;
    git_repository_init_init_options( &options, GIT_REPOSITORY_INIT_OPTIONS_VERSION );
    options.flags = GIT_REPOSITORY_INIT_NO_REINIT | GIT_REPOSITORY_INIT_MKPATH;

    if( git_repository_init_ext( &m_repository, folder.c_str(), &options ) != 0 )
        m_repository = nullptr;
}


wxString DIALOG_GIT_REPOSITORY::GetUrl() const
{
    return m_urlText->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetRepoName() const
{
    return m_nameText->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetUserName() const
{
    return m_userText->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetPassword() const
{
    return m_passwordText->GetValue();
}


wxString DIALOG_GIT_REPOSITORY::GetSshKeyPath() const
{
    return m_sshKeyPicker->GetPath();
}


int DIALOG_GIT_REPOSITORY::GetConnectionType() const
{
    return m_connTypeChoice->GetSelection();
}


bool DIALOG_GIT_REPOSITORY::MatchHttpsUrl( const wxString& aUrl, wxString& aUser, wxString& aPassword,
                                           wxString& aBareUrl )
{
    // The match may start anywhere in the text and needs a host, a slash and at least one more
    // character. For "ann:pw@host/team/board.git" after the scheme, group 3 is "ann", group 5 "pw"
    // and group 6 "host/team/board.git"; without "ann:pw@" groups 3 and 5 are empty.
    static const wxRegEx https( wxS( "(https?:\\/\\/)(([^:]+)(:([^@]+))?@)?([^\\/]+\\/[^\\s]+)" ), wxRE_ADVANCED );

    // Cleared before matching, so a failed match leaves all three empty; aUrl must not be one of
    // these variables.
    aUser.clear();
    aPassword.clear();
    aBareUrl.clear();

    if( !https.Matches( aUrl ) )
        return false;

    aUser = https.GetMatch( aUrl, 3 );
    aPassword = https.GetMatch( aUrl, 5 );
    aBareUrl = https.GetMatch( aUrl, 1 ) + https.GetMatch( aUrl, 6 );
    return true;
}


bool DIALOG_GIT_REPOSITORY::MatchSshUrl( const wxString& aUrl, wxString& aUser, wxString& aHostAndPath )
{
    static const wxRegEx ssh( wxS( "(?:ssh:\\/\\/)?([^@]+)@([^\\/]+\\/[^\\s]+)" ), wxRE_ADVANCED );

    aUser.clear();
    aHostAndPath.clear();

    if( !ssh.Matches( aUrl ) )
        return false;

    aUser = ssh.GetMatch( aUrl, 1 );
    aHostAndPath = ssh.GetMatch( aUrl, 2 );
    return true;
}


wxString DIALOG_GIT_REPOSITORY::RepoNameFromUrl( const wxString& aUrl )
{
    // The page suffixes hosting services add to a repository's web address.
    static const wxRegEx pageSuffix( wxS( "(/-)?/(tree|blob|commits?|raw|releases|tags|branches|pulls|pull|issues|"
                                          "merge_requests|wiki|actions)/.*$" ),
                                     wxRE_ADVANCED );

    wxString text = aUrl;
    // "host/team/board/-/tree/main/src" shrinks to "host/team/board" and so yields "board".
    pageSuffix.ReplaceAll( &text, wxEmptyString );

    // Slashes go before the ".git" test, or "board.git/" would keep its ending.
    while( text.EndsWith( wxS( "/" ) ) )
        text.RemoveLast();

    if( text.EndsWith( wxS( ".git" ) ) )
        text.RemoveLast( 4 );

    wxString name = text.AfterLast( '/' );

    // The name becomes a folder beside others: it must not climb out of the place it is made in.
    if( name == wxS( "." ) || name == wxS( ".." ) )
        return wxString();

    return name;
}


void DIALOG_GIT_REPOSITORY::ParseUrlField()
{
    wxString text = m_urlText->GetValue();

    if( text.IsEmpty() )
        return;

    parseUrlText( text );
    // Read back from the field, since recognition may have rewritten it: "git@host/board.git"
    // leaves "host/board.git". OnAccept compares with this to see whether the text was edited
    // since.
    m_parsedField = m_urlText->GetValue();
}


void DIALOG_GIT_REPOSITORY::parseUrlText( const wxString& aText )
{
    if( aText.Contains( wxS( "https://" ) ) || aText.Contains( wxS( "http://" ) ) )
    {
        wxString user, password, bare;

        if( MatchHttpsUrl( aText, user, password, bare ) )
        {
            m_fullUrl = bare;
            m_connTypeChoice->SetSelection( 0 );

            // Credentials typed earlier stay unless the address brings its own.
            if( !user.IsEmpty() )
            {
                // Replaced as a pair: an address with a user but no password empties the password
                // field, so an earlier password is not sent under the new user.
                m_userText->SetValue( user );
                m_passwordText->SetValue( password );
            }

            m_urlText->ChangeValue( bare );
            m_nameText->SetValue( RepoNameFromUrl( bare ) );
            m_recognisedField = bare;
        }
    }
    else if( aText.Contains( wxS( "ssh://" ) ) || aText.Contains( wxS( "git@" ) ) )
    {
        wxString user, hostAndPath;

        if( MatchSshUrl( aText, user, hostAndPath ) )
        {
            // The field loses the user and any scheme below, so the complete text is kept here for
            // the test and the caller.
            m_fullUrl = aText;
            m_connTypeChoice->SetSelection( 1 );
            m_userText->SetValue( user );
            m_urlText->ChangeValue( hostAndPath );
            m_nameText->SetValue( RepoNameFromUrl( hostAndPath ) );
            m_recognisedField = hostAndPath;
            FindDefaultSshKey();
        }
    }
    else
    {
        if( m_fullUrl.IsEmpty() )
        {
            m_fullUrl = aText;
            m_recognisedField = aText;
        }

        // "host:team/board.git" has its colon at 4 and its first slash at 9, so it counts as SSH;
        // in "/srv/a:b" the slash at 0 comes first, so it does not. A missing slash is tested
        // separately because wxNOT_FOUND is -1, below any colon position.
        int colon = aText.Find( ':' );
        int slash = aText.Find( '/' );

        // host:path, git's short form of an SSH address.
        if( colon != wxNOT_FOUND && ( slash == wxNOT_FOUND || colon < slash ) )
        {
            m_connTypeChoice->SetSelection( 1 );
            FindDefaultSshKey();
            m_nameText->SetValue( RepoNameFromUrl( aText ) );
        }
    }
}


wxString DIALOG_GIT_REPOSITORY::testAddress() const
{
    // "ssh://user@host/path" leaves "host/path" in the field, which git would take for a folder.
    if( !m_fullUrl.IsEmpty() && m_urlText->GetValue() == m_recognisedField )
        return m_fullUrl;

    return m_urlText->GetValue();
}


void DIALOG_GIT_REPOSITORY::RefreshAuthControls()
{
    int type = m_connTypeChoice->GetSelection();

    // Disabling the panel greys out all it contains, so the single fields need no change here.
    if( type == 2 )
    {
        m_authPanel->Disable();
        return;
    }

    m_authPanel->Enable();

    if( type == 1 )
    {
        // With SSH the tick box rules the key file, user name and password together. It is enabled
        // explicitly because the HTTPS branch switches it off.
        bool useKey = m_sshKeyCheck->IsChecked();
        m_sshKeyCheck->Enable();
        m_sshKeyPicker->Enable( useKey );
        m_userText->Enable( useKey );
        m_passwordText->Enable( useKey );
        m_passwordLabel->SetLabel( _( "SSH key password:" ) );
    }
    else
    {
        m_sshKeyCheck->Disable();
        m_sshKeyPicker->Disable();
        m_userText->Enable();
        m_passwordText->Enable();
        m_passwordLabel->SetLabel( _( "Password:" ) );
    }
}


void DIALOG_GIT_REPOSITORY::TakeUrlFromClipboard()
{
    wxClipboardLocker clipboard;

    if( !clipboard || !( wxTheClipboard->IsSupported( wxDF_UNICODETEXT ) || wxTheClipboard->IsSupported( wxDF_TEXT ) ) )
        return;

    wxTextDataObject data;

    if( !wxTheClipboard->GetData( data ) )
        return;

    wxString text = data.GetText();
    wxString user, password, rest;

    // Only text that looks like an address is taken. It goes in whole, credentials included, so
    // that the constructor's ParseUrlField call can sort them into their fields.
    if( !text.IsEmpty() && ( MatchHttpsUrl( text, user, password, rest ) || MatchSshUrl( text, user, rest ) ) )
        m_urlText->ChangeValue( text );
}


void DIALOG_GIT_REPOSITORY::FindDefaultSshKey()
{
    const std::string folder = gitDialogHomeDir() + "/.ssh/";

    for( const char* name : { "id_rsa", "id_dsa", "id_ecdsa" } )
    {
        // With an error code passed in, a folder that is missing or cannot be read counts as "no
        // such file" instead of throwing.
        std::error_code error;

        if( !std::filesystem::is_regular_file( folder + name, error ) )
            continue;

        wxString path = wxString::FromUTF8( folder + name );
        m_sshKeyPicker->SetPath( path );

        // Checked exactly as a key the user picked.
        wxFileDirPickerEvent event( wxEVT_NULL, m_sshKeyPicker, 0, path );
        OnFileUpdated( event );
        return;
    }
}


void DIALOG_GIT_REPOSITORY::SetKeyEncrypted( bool aEncrypted )
{
    if( aEncrypted )
    {
        m_passwordText->Enable();
        m_passwordText->SetToolTip( _( "Enter the password for the SSH key" ) );
    }
    else
    {
        // Emptied as well as disabled: GetPassword reads the field even when it is greyed out, so
        // an old key password would otherwise still be used.
        m_passwordText->SetValue( wxEmptyString );
        m_passwordText->UnsetToolTip();
        m_passwordText->Disable();
    }
}


void DIALOG_GIT_REPOSITORY::restorePreviousKey()
{
    // After the picker's own handling of the change, which would otherwise win.
    CallAfter(
            [this]()
            {
                // m_prevKeyFile is read when this runs, not when it is queued. While no key has
                // passed all checks it is empty and the picker is cleared.
                m_sshKeyPicker->SetPath( m_prevKeyFile.IsEmpty() ? wxString()
                                                                 : wxFileName( m_prevKeyFile ).GetFullPath() );
            } );
}


// Checks a key in three steps: the private file opens, its first line names a private key, and a
// ".pub" file beside it opens. Keys found by FindDefaultSshKey come through here too.
void DIALOG_GIT_REPOSITORY::OnFileUpdated( wxFileDirPickerEvent& aEvent )
{
    wxString keyPath = aEvent.GetPath();

    // A public key stands for its private key.
    if( keyPath.EndsWith( wxS( ".pub" ) ) )
        keyPath.RemoveLast( 4 );

    const std::string keyFile = keyPath.utf8_string();
    FILE*             key = std::fopen( keyFile.c_str(), "rb" );

    if( !key )
    {
        int error = errno;
        DisplayErrorMessage( this, wxString::Format( _( "Could not open private key '%s'" ), keyPath ),
                             wxString::Format( wxS( "%s: %d" ), wxSysErrorMsgStr( error ), error ) );
        return;
    }

    // The first line only; a key's first line is short.
    std::string line;
    int         c;

    // The length test stands first, so reading stops at 4096 bytes in a file without a line break.
    while( line.size() < 4096 && ( c = std::fgetc( key ) ) != EOF && c != '\n' )
        line.push_back( static_cast<char>( c ) );

    std::fclose( key );

    if( line.find( "PRIVATE KEY" ) == std::string::npos )
    {
        DisplayErrorMessage( this, _( "Invalid SSH Key" ), _( "The selected file is not a valid SSH private key" ) );
        restorePreviousKey();
        return;
    }

    SetKeyEncrypted( line.find( "ENCRYPTED" ) != std::string::npos );

    // Opened only to prove that it can be read. With all checks passed, the key becomes the one
    // restorePreviousKey returns to.
    if( FILE* pub = std::fopen( ( keyFile + ".pub" ).c_str(), "rb" ) )
    {
        std::fclose( pub );
        m_prevKeyFile = keyPath;
        return;
    }

    int error = errno;
    DisplayErrorMessage( this, wxString::Format( _( "Could not open public key '%s'" ), keyPath + wxS( ".pub" ) ),
                         wxString::Format( wxS( "%s: %d" ), wxSysErrorMsgStr( error ), error ) );
    aEvent.SetPath( wxEmptyString );
    restorePreviousKey();
}


// Does nothing, and without Skip() the event counts as handled, where the base class lets it pass
// on.
void DIALOG_GIT_REPOSITORY::OnUiUpdate( wxUpdateUIEvent& aEvent )
{
}


void DIALOG_GIT_REPOSITORY::OnUrlFocusLost( wxFocusEvent& aEvent )
{
    ParseUrlField();
    RefreshAuthControls();
    aEvent.Skip();
}


void DIALOG_GIT_REPOSITORY::OnConnectionTypeChosen( wxCommandEvent& aEvent )
{
    RefreshAuthControls();
}


void DIALOG_GIT_REPOSITORY::OnKeyCheckToggled( wxCommandEvent& aEvent )
{
    RefreshAuthControls();
    aEvent.Skip();
}


void DIALOG_GIT_REPOSITORY::OnAccept( wxCommandEvent& aEvent )
{
    // Enter in the address field accepts without leaving it: recognise what it holds first.
    if( !m_urlText->GetValue().IsEmpty() && m_urlText->GetValue() != m_parsedField )
    {
        // This also moves credentials out of a recognised address into their fields, so the
        // password check below sees them.
        ParseUrlField();
        RefreshAuthControls();
    }

    if( m_urlText->GetValue().IsEmpty() )
    {
        DisplayErrorMessage( this, _( "Missing information" ), _( "Please enter a URL for the repository" ) );
        return;
    }

    // Both are checked because the caller can read either one, and after an SSH address they can
    // differ.
    for( const wxString& address : { GetUrl(), m_fullUrl } )
    {
        if( QogitPasswordTravelsInClear( address, GetPassword() ) )
        {
            DisplayErrorMessage( this, QogitClearPasswordRefusal( address ) );
            return;
        }
    }

    SetReturnCode( wxID_OK );
    EndDialog( wxID_OK );
}


void DIALOG_GIT_REPOSITORY::OnTestConnection( wxCommandEvent& aEvent )
{
    if( m_urlText->GetValue().Strip( wxString::both ).IsEmpty() || m_probe )
        return;

    const wxString address = testAddress();
    const wxString password = GetPassword();

    if( QogitPasswordTravelsInClear( address, password ) )
    {
        DisplayErrorMessage( this, QogitClearPasswordRefusal( address ) );
        return;
    }

    wxString sshKey = GetSshKeyPath();

    if( !sshKey.IsEmpty() )
    {
        wxFileName key( sshKey );
        key.MakeAbsolute();
        sshKey = key.GetFullPath();
    }

    wxLogTrace( traceGit, wxS( "Testing the connection to '%s'" ), QogitUrlWithoutCredentials( address ) );

    m_probe = std::make_shared<GIT_CONNECTION_PROBE>();
    m_probe->address = address;
    m_probe->started = std::chrono::steady_clock::now();

    // Counted before the thread exists; a quick worker could otherwise count down first and take
    // the number below zero.
    ++runningGitProbes;
    // The thread gets its own copy of the pointer and texts. It is detached because joining would
    // block the dialog while the network call lasts.
    std::thread( runGitConnectionProbe, m_probe, address, GetUserName(), password, sshKey ).detach();

    m_testButton->Disable();
    m_testTimer.Start( GIT_PROBE_POLL_MS );
}


void DIALOG_GIT_REPOSITORY::EndModal( int aResult )
{
    // The worker's own pointer keeps the probe alive after it is dropped here. The button is
    // enabled again in case the same dialog is run once more.
    m_testTimer.Stop();
    m_probe.reset();
    m_testButton->Enable();
    DIALOG_GIT_REPOSITORY_BASE::EndModal( aResult );
}


void DIALOG_GIT_REPOSITORY::onTestTimer( wxTimerEvent& aEvent )
{
    if( !m_probe )
    {
        m_testTimer.Stop();
        return;
    }

    bool     finished;
    bool     connected;
    wxString error;

    {
        // Copied out under the lock, which is released before a message box opens, so the worker
        // does not wait for the user.
        std::lock_guard<std::mutex> lock( m_probe->mutex );
        finished = m_probe->finished;
        connected = m_probe->connected;
        error = m_probe->error;
    }

    if( !finished )
    {
        // With the default of 30000 ms, a test is given up at the first tick at or after 30
        // seconds. connected is still false then, as it is written only together with finished.
        auto waited = std::chrono::steady_clock::now() - m_probe->started;

        if( waited < std::chrono::milliseconds( s_testTimeoutMs ) )
            return;

        error = _( "The remote did not answer in time." );
    }

    // A worker that did not finish carries on alone.
    m_testTimer.Stop();
    // Taken out of m_probe before the report, whose box runs its own event loop in which a new
    // test may start. The local pointer keeps the address alive for the call.
    std::shared_ptr<GIT_CONNECTION_PROBE> probe = std::move( m_probe );
    m_testButton->Enable();
    reportTest( probe->address, connected, error );
}


void DIALOG_GIT_REPOSITORY::reportTest( const wxString& aAddress, bool aConnected, const wxString& aError )
{
    // Trace and box both name the address in this form, without its credentials.
    const wxString shown = QogitUrlWithoutCredentials( aAddress );

    if( !aConnected )
        wxLogTrace( traceGit, wxS( "Could not connect to '%s': %s" ), shown, aError );

    QODIALOG box( this, aConnected ? _( "Connection successful" ) : wxString::Format( _( "Could not connect to '%s' " ), shown ),
                  _( "Test Connection" ), wxOK | wxICON_INFORMATION );

    if( !aConnected )
        box.SetExtendedMessage( aError );

    box.ShowModal();
}


int DIALOG_GIT_REPOSITORY::runningConnectionTests()
{
    return runningGitProbes.load();
}
