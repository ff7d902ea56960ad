/*
 * Checks on real files how LOCKFILE takes, refuses, overrides, moves and releases the lock file
 * that lies beside a project file. A table of rows drives runCase, which arranges a folder, builds
 * the lock, runs the row's steps, and then compares the lock's answers, the file on disk after
 * each stage of destruction, and the captured log. Rows that need an ordinary user, reads that
 * could block, and the contest between processes run in child processes, so that dropped rights or
 * a hang stay out of the test process. Order matters in runCase: files are arranged while the
 * folder is still writable and root rights are still there.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <lockfile.h>
#include <project.h>

#include "test_env.h"

namespace
{
/// Collects every log line, trace lines of the lock file included, while alive.
class LOG_CAPTURE : public wxLog
{
public:
    LOG_CAPTURE()
    {
        // The former target is only remembered here, and the destructor hands it back. Captures
        // that overlap must therefore end in the reverse order of their start.
        m_previous = wxLog::SetActiveTarget( this );
        // wxLogTrace drops a line unless its mask is enabled, so without this the trace lines
        // could not be matched.
        wxLog::AddTraceMask( traceLocking );
    }

    ~LOG_CAPTURE() override
    {
        wxLog::RemoveTraceMask( traceLocking );
        // Must happen before this object is gone, or wxWidgets would go on logging into a
        // destroyed target.
        wxLog::SetActiveTarget( m_previous );
    }

    bool Has( const wxString& aPart ) const { return m_text.Contains( aPart ); }

    const wxString& Text() const { return m_text; }

protected:
    // Taking the record here, and not in DoLogText, skips the time stamp and level prefix that
    // wxLog would add. The level would be lost as well, so errors get a marker of their own: a row
    // that looks for "error: Got an error" also proves that the line was logged as an error.
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& aInfo ) override
    {
        m_text << ( aLevel == wxLOG_Error ? wxS( "error: " ) : wxS( "" ) ) << aMsg << wxS( "\n" );
    }

private:
    wxLog*   m_previous = nullptr;
    wxString m_text;
};


/// Sets the process umask for the life of the object.
class SCOPED_UMASK
{
public:
    // umask() sets the new mask and returns the old one in a single call, so there is no separate
    // read. The mask belongs to the whole process and is inherited by children forked while the
    // object lives.
    explicit SCOPED_UMASK( mode_t aMask ) : m_old( umask( aMask ) ) {}
    ~SCOPED_UMASK() { umask( m_old ); }

private:
    mode_t m_old;
};


// State of the folder when the lock is built. READ_ONLY is applied only after the arrange step,
// and MISSING names a subfolder that runCase does not create.
enum class FOLDER
{
    WRITABLE,
    READ_ONLY,
    MISSING
};


/// A folder that an unprivileged user can reach too, so that cases can run as one.
class SHARED_DIR
{
public:
    SHARED_DIR()
    {
        // mkdtemp() overwrites the X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/orvil-lock-XXXXXX";
        m_path = wxString::FromUTF8( mkdtemp( pattern ) );
        // mkdtemp() makes the folder with mode 0700. A child that gave up root rights could not
        // create a lock file in it without this.
        chmod( m_path.fn_str(), 0777 );
    }

    ~SHARED_DIR() { RemoveTree( m_path ); }

    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
};


// State passed from runCase to the arrange and act steps. During arrange the lock is still null;
// it is built just before act runs.
struct CASE_CONTEXT
{
    wxString                  target;   ///< the file to lock
    wxString                  lockPath; ///< where its lock file belongs
    std::unique_ptr<LOCKFILE> lock;     ///< the lock under test
    // Optional, so that runCase can destroy it at a chosen moment, after the lock under test.
    std::optional<LOCKFILE>   other;    ///< a second lock kept until the end of the case
};

using STEP = std::function<void( CASE_CONTEXT& )>;

// Placeholders in the table for this process's names and the lock content naming them.
const char* const ME = "$ME";
// Placeholders are compared by their text, not by pointer. The dollar sign keeps them apart from
// plain names in the table such as "bob".
const char* const USER = "$USER";
const char* const HOST = "$HOST";
// Skips the comparison of the owner's user or host altogether, which differs from "", where an
// empty owner is demanded.
const char* const ANY = "$ANY";
const char* const KEPT = "$KEPT"; ///< a lock file that this user cannot read is still there

// Owner of another party: "bob" on "far". The members are in the same order as in ownContent().
const char* const FOREIGN = R"({"hostname":"far","username":"bob"})";

// Captures the text by value because the step is called long after the argument, often a temporary
// of the table, is gone. A failed ASSERT leaves only the step, and runCase goes on.
STEP fileWith( const std::string& aText )
{
    return [aText]( CASE_CONTEXT& aCtx )
    {
        ASSERT_TRUE( WriteTextFile( aCtx.lockPath, aText ) );
    };
}


// One row of the table. Watch the two meanings of an empty optional: for heldByMe it means "do not
// check", for the three file fields it demands that no lock file exists. An empty string in a file
// field is different again and demands an existing file of zero bytes.
struct LOCK_CASE
{
    const char*                name;
    FOLDER                     folder;
    bool                       asOrdinaryUser; ///< drop root rights first (arrange still runs as root)
    // The lock gets an empty path, while the context keeps its normal target, so the row still
    // checks that no lock file turns up there.
    bool                       emptyPath;
    STEP                       arrange;
    STEP                       act;
    bool                       valid;
    // Compared with the whole error text, so "" demands that no error is reported.
    const char*                error;
    const char*                user;
    const char*                host;
    std::optional<bool>        heldByMe;
    std::optional<std::string> fileAfterAct;     ///< nullopt: no lock file
    std::optional<std::string> fileAfterRelease; ///< once the lock under test is destroyed
    std::optional<std::string> fileAtEnd;        ///< once every lock is destroyed
    // Text to be found somewhere in the log, from building the lock to destroying the last one;
    // null skips the check. The lines written on release count too.
    const char*                logHas;
    const char*                logLacks;
};


// The exact bytes a lock of this process must hold: no spaces, host before user. For user "ann" on
// host "pc" that is {"hostname":"pc","username":"ann"}. Since expectFile compares text and not
// parsed JSON, a change of member order or spacing fails the rows that expect ME.
std::string ownContent()
{
    return "{\"hostname\":\"" + std::string( wxGetHostName().ToUTF8() ) + "\",\"username\":\""
           + std::string( wxGetUserId().ToUTF8() ) + "\"}";
}


// The names are looked up when the check runs, not when the table is built. A row that dropped
// root rights is thus compared with the user it has become. Text that is no placeholder comes back
// as it is.
wxString expand( const char* aText )
{
    if( std::string( aText ) == USER )
        return wxGetUserId();

    if( std::string( aText ) == HOST )
        return wxGetHostName();

    return wxString::FromUTF8( aText );
}


// Compares the lock file with one expectation of a row. A failed ASSERT returns from here only, so
// the later stages of the row are still checked.
void expectFile( const CASE_CONTEXT& aCtx, const std::optional<std::string>& aExpected, const char* aWhen )
{
    SCOPED_TRACE( aWhen );

    if( !aExpected )
    {
        // FileExists() is false for a directory, which is why the row with a folder in place of
        // the lock file can expect no file at every stage.
        EXPECT_FALSE( wxFileName::FileExists( aCtx.lockPath ) );
        return;
    }

    ASSERT_TRUE( wxFileName::FileExists( aCtx.lockPath ) );

    // Stops after the existence check, because reading a file of mode 0 would fail. Rows whose
    // content depends on this user's or host's name use it as well.
    if( *aExpected == KEPT )
        return;

    std::string expected = *aExpected == ME ? ownContent() : *aExpected;
    EXPECT_EQ( ReadTextFile( aCtx.lockPath ), expected );

    if( *aExpected == ME )
    {
        // Ours, whatever the umask: never writable by others.
        struct stat st;
        ASSERT_EQ( stat( aCtx.lockPath.fn_str(), &st ), 0 );
        // st_mode also holds the file type, so only the permission bits are kept before comparing.
        EXPECT_EQ( st.st_mode & 0777, 0644u );
    }
}


// Turns a root process into an ordinary one for good: setuid() called by root changes the real,
// effective and saved ids together. Call it only in a child process. A process that is not root is
// left as it is and reported as a success.
bool dropRootRights()
{
    if( geteuid() != 0 )
        return true;

    // The order is forced: once the user id has changed, the process may no longer change its
    // groups. The chain stops at the first call that fails, and the caller then gives up the row.
    return setgroups( 0, nullptr ) == 0 && setgid( 65534 ) == 0 && setuid( 65534 ) == 0;
}


// Plays one row from an empty folder to the destruction of every lock. For rows with
// asOrdinaryUser it has to run in a child, since the rights it drops do not come back.
void runCase( const LOCK_CASE& aCase, const wxString& aRoot )
{
    CASE_CONTEXT ctx;
    wxString     folder = aRoot;

    if( aCase.folder == FOLDER::MISSING )
        folder += wxS( "/missing" );

    // The lock file lies in the same folder as its target: "~" goes before the name and ".lck"
    // after it, so board.orvil_pro is locked by ~board.orvil_pro.lck.
    ctx.target = folder + wxS( "/board.orvil_pro" );
    ctx.lockPath = folder + wxS( "/~board.orvil_pro.lck" );

    // Runs first because it writes files. After the chmod or the loss of root rights below, the
    // foreign lock of a read-only row could no longer be created.
    if( aCase.arrange )
        aCase.arrange( ctx );

    // Root is not held back by mode bits, so the READ_ONLY rows also set asOrdinaryUser.
    if( aCase.folder == FOLDER::READ_ONLY )
        chmod( folder.fn_str(), 0555 );

    if( aCase.asOrdinaryUser )
    {
        ASSERT_TRUE( dropRootRights() );
    }

    // Starts after the arrange step, so lines from a lock made there cannot satisfy or spoil the
    // row's log checks.
    LOG_CAPTURE log;
    // The rows expect a lock built with true to delete its file on release: "fresh lock" goes from
    // ME to no file.
    ctx.lock = std::make_unique<LOCKFILE>( aCase.emptyPath ? wxString() : ctx.target, true );

    if( aCase.act )
        aCase.act( ctx );

    EXPECT_EQ( ctx.lock->IsValid(), aCase.valid );
    EXPECT_EQ( ctx.lock->GetErrorText(), wxString::FromUTF8( aCase.error ) );

    if( std::string( aCase.user ) != ANY )
    {
        EXPECT_EQ( ctx.lock->GetOwnerUser(), expand( aCase.user ) );
    }

    if( std::string( aCase.host ) != ANY )
    {
        EXPECT_EQ( ctx.lock->GetOwnerHost(), expand( aCase.host ) );
    }

    // Asks whether the row has an expectation, not whether it is true; a stored false is compared
    // too.
    if( aCase.heldByMe )
    {
        EXPECT_EQ( ctx.lock->IsHeldByCurrentUser(), *aCase.heldByMe );
    }

    expectFile( ctx, aCase.fileAfterAct, "after the steps" );

    // The second lock is still alive here. In "second lock in one process" the refused lock goes
    // first and the file must remain, which shows that a loser does not delete the winner's file.
    ctx.lock.reset();
    expectFile( ctx, aCase.fileAfterRelease, "after destroying the lock" );

    // Now the holder goes as well, and a file it owned must disappear with it.
    ctx.other.reset();
    expectFile( ctx, aCase.fileAtEnd, "after destroying every lock" );

    if( aCase.logHas )
    {
        EXPECT_TRUE( log.Has( wxString::FromUTF8( aCase.logHas ) ) ) << log.Text();
    }

    if( aCase.logLacks )
    {
        EXPECT_FALSE( log.Has( wxString::FromUTF8( aCase.logLacks ) ) ) << log.Text();
    }
}
} // namespace


// The rows pin down what is easy to mix up. A folder that cannot take a lock file still gives a
// valid lock without an error text, whereas an empty path gives an invalid one, also without an
// error text. Content that cannot be used as a lock gives an access error, and its bytes must stay
// as they were until someone overrides the lock.
TEST( LockFile, Cases )
{
    const std::string failed = "Failed to access lock file";
    const std::string exists = "Lock file already exists";

    // clang-format off
    const std::vector<LOCK_CASE> cases = {
        { "fresh lock", FOLDER::WRITABLE, false, false, nullptr, nullptr,
          true, "", USER, HOST, true, ME, std::nullopt, std::nullopt, "Locked ", nullptr },

        { "second lock in one process", FOLDER::WRITABLE, false, false,
          []( CASE_CONTEXT& c ) { c.other.emplace( c.target, true ); }, nullptr,
          false, "Lock file already exists", USER, HOST, true, ME, ME, std::nullopt, "Existing Lock for ", nullptr },

        { "this user's lock on another host", FOLDER::WRITABLE, false, false,
          []( CASE_CONTEXT& c )
          {
              // Only the host differs from this process. The lock must not count as the user's
              // own, although the user name matches.
              ASSERT_TRUE( WriteTextFile( c.lockPath, R"({"hostname":"far","username":")"
                                                              + std::string( wxGetUserId().ToUTF8() ) + "\"}" ) );
          },
          nullptr, false, "Lock file already exists", USER, "far", false, KEPT, KEPT, KEPT, nullptr, nullptr },

        { "another user's lock on this host", FOLDER::WRITABLE, false, false,
          []( CASE_CONTEXT& c )
          {
              // The counterpart of the row above: the host matches and only the user differs,
              // which must not be enough either.
              ASSERT_TRUE( WriteTextFile( c.lockPath, R"({"hostname":")" + std::string( wxGetHostName().ToUTF8() )
                                                              + R"(","username":"bob"})" ) );
          },
          nullptr, false, "Lock file already exists", "bob", HOST, false, KEPT, KEPT, KEPT, nullptr, nullptr },

        { "foreign lock with a byte-order mark and further members", FOLDER::WRITABLE, false, false,
          fileWith( "\xEF\xBB\xBF{\"username\":\"bob\",\"hostname\":\"far\",\"pid\":7}" ), nullptr,
          false, "Lock file already exists", "bob", "far", false,
          "\xEF\xBB\xBF{\"username\":\"bob\",\"hostname\":\"far\",\"pid\":7}",
          "\xEF\xBB\xBF{\"username\":\"bob\",\"hostname\":\"far\",\"pid\":7}",
          "\xEF\xBB\xBF{\"username\":\"bob\",\"hostname\":\"far\",\"pid\":7}", nullptr, nullptr },

        { "missing folder", FOLDER::MISSING, false, false, nullptr, nullptr,
          true, "", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "File is not writable: ", nullptr },

        { "read-only folder", FOLDER::READ_ONLY, true, false, nullptr, nullptr,
          true, "", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "File is not writable: ", nullptr },

        { "read-only folder with another party's lock", FOLDER::READ_ONLY, true, false, fileWith( FOREIGN ), nullptr,
          true, "", "bob", "far", false, FOREIGN, FOREIGN, FOREIGN, "File is not writable: ", nullptr },

        { "empty path", FOLDER::WRITABLE, false, true, nullptr, nullptr,
          false, "", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, "Trying to lock" },

        { "empty lock file", FOLDER::WRITABLE, false, false, fileWith( "" ), nullptr,
          false, "Failed to access lock file", "", "", std::nullopt, "", "", "",
          "error: Got an error trying to lock ", nullptr },

        { "lock file that is not JSON", FOLDER::WRITABLE, false, false, fileWith( "hostname=far" ), nullptr,
          false, "Failed to access lock file", "", "", std::nullopt, "hostname=far", "hostname=far", "hostname=far",
          "error: Got an error trying to lock ", nullptr },

        { "lock file with a comment", FOLDER::WRITABLE, false, false,
          fileWith( std::string( FOREIGN ) + " // held" ), nullptr,
          false, "Failed to access lock file", "", "", std::nullopt,
          std::string( FOREIGN ) + " // held", std::string( FOREIGN ) + " // held", std::string( FOREIGN ) + " // held",
          "error: Got an error trying to lock ", nullptr },

        { "lock file holding an array", FOLDER::WRITABLE, false, false, fileWith( R"(["bob","far"])" ), nullptr,
          false, "Failed to access lock file", "", "", std::nullopt, R"(["bob","far"])", R"(["bob","far"])",
          R"(["bob","far"])", "error: Got an error trying to lock ", nullptr },

        { "lock file without a host name", FOLDER::WRITABLE, false, false, fileWith( R"({"username":"bob"})" ), nullptr,
          false, "Failed to access lock file", "bob", "", false, R"({"username":"bob"})", R"({"username":"bob"})",
          R"({"username":"bob"})", "error: Got an error trying to lock ", nullptr },

        { "lock file with a numeric host name", FOLDER::WRITABLE, false, false,
          fileWith( R"({"hostname":7,"username":"bob"})" ), nullptr,
          false, "Failed to access lock file", "bob", "", false, R"({"hostname":7,"username":"bob"})",
          R"({"hostname":7,"username":"bob"})", R"({"hostname":7,"username":"bob"})",
          "error: Got an error trying to lock ", nullptr },

        { "folder in place of the lock file", FOLDER::WRITABLE, false, false,
          []( CASE_CONTEXT& c ) { ASSERT_TRUE( wxFileName::Mkdir( c.lockPath ) ); },
          []( CASE_CONTEXT& c ) { c.lock->UnlockFile(); EXPECT_TRUE( wxFileName::DirExists( c.lockPath ) ); },
          false, "Failed to access lock file", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          "error: Got an error trying to lock ", nullptr },

        { "unreadable lock file", FOLDER::WRITABLE, true, false,
          []( CASE_CONTEXT& c )
          {
              // Written before root rights are dropped, so under root the file belongs to someone
              // other than the user who then meets it.
              ASSERT_TRUE( WriteTextFile( c.lockPath, FOREIGN ) );
              // Mode 0 shuts out the file's owner too, so the row also works when the tests are
              // started by an ordinary user.
              chmod( c.lockPath.fn_str(), 0 );
          },
          nullptr,
          false, "Failed to access lock file", "", "", std::nullopt, KEPT, KEPT, KEPT,
          "Failed to open lock file", nullptr },

        { "override a foreign lock", FOLDER::WRITABLE, false, false, fileWith( FOREIGN ),
          []( CASE_CONTEXT& c ) { c.lock->OverrideLock( true ); },
          true, "", USER, HOST, true, ME, std::nullopt, std::nullopt, "Successfully overrode lock on ", nullptr },

        { "override a corrupt lock", FOLDER::WRITABLE, false, false, fileWith( "\x01garbage" ),
          []( CASE_CONTEXT& c ) { c.lock->OverrideLock( true ); },
          true, "", USER, HOST, true, ME, std::nullopt, std::nullopt, "Successfully overrode lock on ", nullptr },

        { "override a lock file of another user", FOLDER::WRITABLE, true, false, fileWith( FOREIGN ),
          []( CASE_CONTEXT& c ) { c.lock->OverrideLock( true ); },
          true, "", USER, HOST, true, ME, std::nullopt, std::nullopt, "Successfully overrode lock on ", nullptr },

        { "override a held lock only changes delete-on-release", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c ) { c.lock->OverrideLock( false ); },
          true, "", USER, HOST, true, ME, ME, ME, "Upgraded lock on ", "Successfully overrode" },

        { "override where no lock is possible", FOLDER::MISSING, false, false, nullptr,
          []( CASE_CONTEXT& c ) { c.lock->OverrideLock( true ); },
          true, "", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, "Successfully overrode" },

        { "release after another host took over", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c )
          {
              // Replaces the content behind the lock's back; the lock object still believes it
              // holds the file.
              ASSERT_TRUE( WriteTextFile( c.lockPath, FOREIGN ) );
              // The release has to read the file again and leave it alone because the names
              // differ. The row expects the lock to stay valid, as nothing was released.
              c.lock->UnlockFile();
          },
          true, "", USER, HOST, true, FOREIGN, FOREIGN, FOREIGN, "User and host DID NOT match for lock ", nullptr },

        { "release after this user on another host took over", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c )
          {
              // Same user, other host: the release must compare both names, or it would delete the
              // lock of a session elsewhere.
              ASSERT_TRUE( WriteTextFile( c.lockPath, R"({"hostname":"far","username":")"
                                                              + std::string( wxGetUserId().ToUTF8() ) + "\"}" ) );
              c.lock->UnlockFile();
          },
          true, "", USER, HOST, true, KEPT, KEPT, KEPT, "User and host DID NOT match for lock ", nullptr },

        { "release after another process of this user took over", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c )
          {
              // This lock is refused at first, since c.lock already holds the file; the override
              // below then takes it.
              c.other.emplace( c.target, true );
              c.other->OverrideLock( true );
              ASSERT_TRUE( c.other->IsValid() );
              // Both locks carry the same user and host, so the names alone cannot show that the
              // file changed hands. It must survive this release and the destruction of c.lock,
              // and go only with c.other.
              c.lock->UnlockFile();
          },
          true, "", USER, HOST, true, ME, ME, std::nullopt, "replaced by another process", nullptr },

        { "release after the lock file vanished", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c )
          {
              ASSERT_TRUE( wxRemoveFile( c.lockPath ) );
              // With no file left, the release must not report an error, and the row expects the
              // lock to remain valid.
              c.lock->UnlockFile();
          },
          true, "", USER, HOST, true, std::nullopt, std::nullopt, std::nullopt, "File does not exist: ", nullptr },

        { "release", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c ) { c.lock->UnlockFile(); },
          false, "", USER, HOST, true, std::nullopt, std::nullopt, std::nullopt, "User and host match for lock ",
          nullptr },

        { "move a held lock", FOLDER::WRITABLE, false, false, nullptr,
          []( CASE_CONTEXT& c )
          {
              // Leaves c.lock as a moved-from object that runCase still questions and destroys.
              // Its owner names are therefore not checked, and its destruction must not delete the
              // file, which now belongs to c.other.
              c.other.emplace( std::move( *c.lock ) );
              EXPECT_TRUE( c.other->IsValid() );
              EXPECT_TRUE( c.other->IsHeldByCurrentUser() );
          },
          true, "", ANY, ANY, std::nullopt, ME, ME, std::nullopt, nullptr, nullptr },
    };
    // clang-format on

    for( const LOCK_CASE& testCase : cases )
    {
        SCOPED_TRACE( testCase.name );

        // A permissive umask shows the mode the lock code asks for.
        SCOPED_UMASK mask( 0 );
        // A new folder for each row, so nothing left by one row can affect the next.
        SHARED_DIR   root;

        // Only these rows need a child; the test process itself must keep its rights for the rows
        // that follow.
        if( testCase.asOrdinaryUser )
            EXPECT_EQ( RunInChild( [&]() { runCase( testCase, root.Path() ); } ), 0 );
        else
            runCase( testCase, root.Path() );
    }
}


// Puts things in place of the lock file that would block a plain read or feed it without end, and
// checks that they are refused quickly. The two accepted rows show where the limit lies: a link to
// a regular file and a file of exactly the largest size are still read.
TEST( LockFile, WhatIsNoSmallRegularFileFailsAtOnce )
{
    struct CASE
    {
        const char*                                   what;
        // Gets the path of the lock file and its folder; the folder serves the rows that need a
        // second entry for a link to point to.
        std::function<void( const std::string& aLock, const std::string& aDir )> arrange;
        const char*                                   error;
        const char*                                   user;
    };

    const CASE cases[] = {
        { "pipe", []( const std::string& aLock, const std::string& ) { ASSERT_EQ( mkfifo( aLock.c_str(), 0644 ), 0 ); },
          "Failed to access lock file", "" },
        { "link to a pipe",
          []( const std::string& aLock, const std::string& aDir )
          {
              // Opening a pipe for reading waits until a writer comes, and none does here. Reached
              // through a link, the pipe is noticed only by looking at the link's target.
              ASSERT_EQ( mkfifo( ( aDir + "/pipe" ).c_str(), 0644 ), 0 );
              ASSERT_EQ( symlink( ( aDir + "/pipe" ).c_str(), aLock.c_str() ), 0 );
          },
          "Failed to access lock file", "" },
        { "link to an endless device",
          []( const std::string& aLock, const std::string& ) { ASSERT_EQ( symlink( "/dev/zero", aLock.c_str() ), 0 ); },
          "Failed to access lock file", "" },
        { "file just over the size cap",
          []( const std::string& aLock, const std::string& )
          {
              // FOREIGN has 35 bytes, so the file has 65536 + 35 = 65571. Trailing spaces leave
              // the JSON valid, which makes the size the only reason to refuse it.
              std::string big = std::string( FOREIGN ) + std::string( 64 * 1024, ' ' );
              ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( aLock ), big ) );
          },
          "Failed to access lock file", "" },
        { "huge sparse file",
          []( const std::string& aLock, const std::string& )
          {
              int fd = open( aLock.c_str(), O_CREAT | O_WRONLY, 0644 );
              ASSERT_GE( fd, 0 );
              // Sets the length to 50 MiB without writing data, so the row is quick to set up
              // although a full read would return that many zero bytes.
              ASSERT_EQ( ftruncate( fd, 50 * 1024 * 1024 ), 0 );
              close( fd );
          },
          "Failed to access lock file", "" },
        { "link to a regular lock file",
          []( const std::string& aLock, const std::string& aDir )
          {
              // Shows that links as such are not refused: the owner "bob" has to be read through
              // this one.
              ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( aDir + "/real.lck" ), FOREIGN ) );
              ASSERT_EQ( symlink( ( aDir + "/real.lck" ).c_str(), aLock.c_str() ), 0 );
          },
          "Lock file already exists", "bob" },
        { "file at the size cap",
          []( const std::string& aLock, const std::string& )
          {
              // 65536 - 35 = 65501 spaces bring the file to exactly 65536 bytes, the largest size
              // that is still read.
              std::string full = std::string( FOREIGN ) + std::string( 64 * 1024 - strlen( FOREIGN ), ' ' );
              ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( aLock ), full ) );
          },
          "Lock file already exists", "bob" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        TEMP_DIR    dir;
        std::string lock = dir.PathUtf8() + "/~board.orvil_pro.lck";

        c.arrange( lock, dir.PathUtf8() );

        // A lock read that blocks or runs away ends the child instead of the test run.
        int result = RunInChild(
                [&]()
                {
                    // SIGALRM ends the child after ten seconds unless it is done, and the result
                    // is then no longer 0.
                    alarm( 10 );
                    wxLogNull quiet;
                    LOCKFILE  fileLock( dir.File( wxS( "board.orvil_pro" ) ), true );

                    EXPECT_FALSE( fileLock.IsValid() );
                    EXPECT_EQ( fileLock.GetErrorText(), wxString::FromUTF8( c.error ) );
                    EXPECT_EQ( fileLock.GetOwnerUser(), wxString::FromUTF8( c.user ) );
                } );

        EXPECT_EQ( result, 0 );

        struct stat st;
        // lstat() looks at the entry itself and does not follow a link, so a deleted link would be
        // noticed even if its target remained. By now the refused lock in the child has been
        // destroyed.
        EXPECT_EQ( lstat( lock.c_str(), &st ), 0 ) << "what was there stays";
    }
}


// Lets eight processes try for one lock at the same moment, in five rounds, since a race may not
// show up in a single one. Three pipes serve as gates: start lets the children go together,
// results carries one byte from each, and hold keeps the winner from releasing too early.
TEST( LockFile, ExactlyOneOfConcurrentProcessesWins )
{
    TEMP_DIR       dir;
    const wxString target = dir.File( wxS( "race.orvil_pro" ) );
    const int      processes = 8;

    for( int round = 0; round < 5; ++round )
    {
        int start[2], results[2], hold[2];
        ASSERT_EQ( pipe( start ), 0 );
        ASSERT_EQ( pipe( results ), 0 );
        ASSERT_EQ( pipe( hold ), 0 );

        // Text still buffered would be copied into each child by fork() and could be printed more
        // than once.
        fflush( stdout );
        fflush( stderr );
        std::vector<pid_t> children;

        for( int i = 0; i < processes; ++i )
        {
            pid_t pid = fork();
            ASSERT_GE( pid, 0 );

            if( pid == 0 )
            {
                // A read sees the end of a pipe only when no process has its write end open. If a
                // child kept its inherited copies of start[1] or hold[1], the children would wait
                // for ever.
                close( start[1] );
                close( results[0] );
                close( hold[1] );

                // Seven of the eight are expected to be refused, so their messages would only be
                // noise.
                wxLog::EnableLogging( false );
                char go;

                // Every child waits here until the parent closes the start pipe.
                if( read( start[0], &go, 1 ) != 0 )
                    _exit( 3 );

                {
                    // The inner block makes the lock's destructor run before _exit(), which does
                    // not unwind the stack; otherwise the winner's file would stay behind.
                    LOCKFILE lock( target, true );
                    // A loser must see the winner's name: the lock never shows up empty.
                    char won = lock.IsValid() ? '1' : ( lock.GetOwnerUser().IsEmpty() ? 'E' : '0' );

                    // Reports '1' for a win, '0' for a loss with a known owner and 'E' for a loss
                    // without one. Single-byte writes to a pipe are not mixed up, so the children
                    // need no further agreement.
                    if( write( results[1], &won, 1 ) != 1 )
                        _exit( 4 );

                    // Keep the lock until every process has tried.
                    while( read( hold[0], &go, 1 ) > 0 )
                        ;
                }

                _exit( 0 );
            }

            children.push_back( pid );
        }

        close( start[0] );
        // With the parent's copy closed, a child that dies before reporting leads to an end of
        // file below and not to an endless wait.
        close( results[1] );
        close( hold[0] );
        // Closes the last write end of the start pipe, which wakes all waiting children at once.
        close( start[1] );

        int  winners = 0;
        int  blind = 0;
        char outcome;

        for( int i = 0; i < processes; ++i )
        {
            // Blocks until another child has reported, so after this loop every process has made
            // its attempt.
            ASSERT_EQ( read( results[0], &outcome, 1 ), 1 );
            winners += outcome == '1';
            blind += outcome == 'E';
        }

        close( results[0] );
        // Only now may the winner let go. Had it released earlier, a slow process could have taken
        // the lock as well and the count would be two.
        close( hold[1] );

        for( pid_t pid : children )
        {
            int status = 0;
            // Once every child has ended, the winner's destructor has run, so the folder can be
            // checked below.
            waitpid( pid, &status, 0 );
            EXPECT_TRUE( WIFEXITED( status ) && WEXITSTATUS( status ) == 0 );
        }

        EXPECT_EQ( winners, 1 ) << "round " << round;
        EXPECT_EQ( blind, 0 ) << "round " << round;

        // Nothing but the lock was left in the folder while it was held.
        wxArrayString left;
        // Lists files of any name, hidden ones included, so a temporary file would show up too.
        // The target itself is not created, which is why an empty folder is expected.
        wxDir::GetAllFiles( dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN );
        EXPECT_TRUE( left.empty() ) << "round " << round << ": " << left.size() << " files left";
        EXPECT_FALSE( wxFileName::FileExists( dir.File( wxS( "~race.orvil_pro.lck" ) ) ) ) << "round " << round;
    }
}


// Follows a lock from a local variable into a project and checks that it ends with the project.
TEST( LockFile, ProjectReleasesItsLockWhenDeleted )
{
    TEMP_DIR       dir;
    const wxString lockPath = dir.File( wxS( "~board.orvil_pro.lck" ) );

    auto project = std::make_unique<PROJECT>();
    project->SetProjectFullName( dir.File( wxS( "board.orvil_pro" ) ) );

    {
        // The block ends the life of the moved-from lock before the checks, so a wrong deletion by
        // its destructor would be seen.
        LOCKFILE lock( project->GetProjectFullName(), true );
        ASSERT_TRUE( lock.IsValid() );
        project->SetProjectLock( std::make_shared<LOCKFILE>( std::move( lock ) ) );
    }

    // The moved-from lock released nothing.
    ASSERT_NE( project->GetProjectLock(), nullptr );
    EXPECT_TRUE( project->GetProjectLock()->IsValid() );
    EXPECT_TRUE( wxFileName::FileExists( lockPath ) );

    // The project holds the last shared pointer to the lock, so deleting it destroys the lock and
    // with it the file.
    project.reset();
    EXPECT_FALSE( wxFileName::FileExists( lockPath ) );
}
