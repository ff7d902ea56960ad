/*
 * Tests the session log from the choice of its folder to the pruning of old files, and the
 * environment set up for GTK. Tests that call APP::Init do so through RunInChild, since they
 * change environment variables, standard error and logging for a whole process; the parent looks
 * only at the result. The formatting tests install their own wxLog target and put the old one
 * back. Log names carry date and time, so name order is age order, which pruning and the second
 * file of one second both rely on.
 */
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glib.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <qoplatform/app.h>
#include <qoplatform/environment.h>
#include <qoplatform/log_timestamped.h>
#include <qoplatform/session_log.h>
#include <usage_sync.h>

#include "test_env.h"

namespace
{
// Sorted because wxDir promises no order; the first entry is then the oldest dated log. Takes in
// any plain file, not just logs.
std::vector<std::string> listLogs( const wxString& aFolder )
{
    std::vector<std::string> names;
    wxDir                    dir( aFolder );
    wxString                 name;

    for( bool more = dir.GetFirst( &name, wxS( "*" ), wxDIR_FILES ); more; more = dir.GetNext( &name ) )
        names.push_back( std::string( name.ToUTF8() ) );

    std::sort( names.begin(), names.end() );
    return names;
}

// A final newline ends the last line and does not start an empty one, while blank lines in between
// are kept: "a\n\nb\n" gives "a", "" and "b", as start goes 0, 2, 3 and then 5, the size. Text
// without a final newline still yields its last line.
std::vector<std::string> splitLines( const std::string& aText )
{
    std::vector<std::string> lines;
    size_t                   start = 0;

    while( start < aText.size() )
    {
        size_t nl = aText.find( '\n', start );

        if( nl == std::string::npos )
            nl = aText.size();

        lines.push_back( aText.substr( start, nl - start ) );
        start = nl + 1;
    }

    return lines;
}

/// Sends standard error of this (child) process to a file.
void redirectStderr( const wxString& aPath )
{
    int fd = open( aPath.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    // Descriptor 2 keeps the file open after fd is closed, so whatever the process writes to
    // standard error lands there, whichever library writes it.
    dup2( fd, 2 );
    close( fd );
}

// Hours to milliseconds take 12 characters and a space follows, so the tests find the stamp in
// substr( 0, 12 ) and the text from index 13 on.
const std::regex STAMP( R"(^\d\d:\d\d:\d\d\.\d\d\d .*)" );
} // namespace


TEST( SessionLog, FolderFollowsDataHome )
{
    TEMP_DIR dir;

    struct CASE
    {
        const char* value; // null: unset
        wxString    expected;
    };

    wxString home;
    wxGetEnv( wxS( "HOME" ), &home );

    // An empty variable counts as unset, so both fall back to the folder under HOME; a set one
    // replaces everything up to "/nuv/logs".
    const CASE cases[] = {
        { nullptr, home + wxS( "/.local/share/nuv/logs" ) },
        { "", home + wxS( "/.local/share/nuv/logs" ) },
        { "/tmp/x", wxS( "/tmp/x/nuv/logs" ) },
    };

    for( const CASE& c : cases )
    {
        // The pointer lives until the end of the loop body, so the variable still has this row's
        // value when LogFolder reads it.
        std::unique_ptr<SCOPED_ENV> env = c.value ? std::make_unique<SCOPED_ENV>( wxS( "XDG_DATA_HOME" ), c.value )
                                                  : std::make_unique<SCOPED_ENV>( wxS( "XDG_DATA_HOME" ) );
        EXPECT_EQ( SESSION_LOG::LogFolder(), c.expected ) << ( c.value ? c.value : "(unset)" );
    }
}


TEST( SessionLog, InitWritesFirstLineAndPrivateModes )
{
    TEMP_DIR dir;

    int rc = RunInChild(
            [&]()
            {
                // Nothing in this test creates deep/data, so Init has to make the parent folders
                // as well as the log folder.
                wxSetEnv( wxS( "XDG_DATA_HOME" ), dir.File( wxS( "deep/data" ) ) );
                wxUnsetEnv( wxS( "WXTRACE" ) );

                ASSERT_TRUE( QOPLATFORM::APP::Init() );

                wxString folder = dir.File( wxS( "deep/data/nuv/logs" ) );
                wxString path = QOPLATFORM::APP::SessionLogPath();

                ASSERT_TRUE( wxFileName::DirExists( folder ) );
                EXPECT_TRUE( std::regex_match( std::string( path.ToUTF8() ),
                                               std::regex( ".*/nuv/logs/agent-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.log" ) ) )
                        << path;

                std::vector<std::string> lines = splitLines( ReadTextFile( path ) );
                ASSERT_FALSE( lines.empty() );
                EXPECT_TRUE( std::regex_match( lines[0], STAMP ) ) << lines[0];
                EXPECT_EQ( lines[0].substr( 13 ), "Nuv session started, logging to " + std::string( path.ToUTF8() ) );

                struct stat st;
                ASSERT_EQ( stat( folder.fn_str(), &st ), 0 );
                // The mask drops the file type bits of st_mode and leaves the permissions: the
                // owner alone may enter the folder or read the log.
                EXPECT_EQ( st.st_mode & 0777, 0700u );
                ASSERT_EQ( stat( path.fn_str(), &st ), 0 );
                EXPECT_EQ( st.st_mode & 0777, 0600u );
            } );

    EXPECT_EQ( rc, 0 );
}


TEST( SessionLog, RecordsSplitIntoStampedLines )
{
    TEMP_DIR dir;
    wxString path = dir.File( wxS( "out.log" ) );
    FILE*    file = fopen( path.fn_str(), "w" );
    ASSERT_TRUE( file );

    {
        wxLogTimestamped target( file, false );
        // The target lives on the stack and writes to file, so it must be flushed and replaced
        // before the block ends and before fclose.
        wxLog*           old = wxLog::SetActiveTarget( &target );
        wxLog::SetLogLevel( wxLOG_Trace );
        wxLog::EnableLogging( true );

        // The four lines expected below come from here: this record gives "a", a blank line and
        // "b", its last newline adding nothing; the empty record gives no line at all, and the
        // last record gives one.
        wxLogMessage( wxS( "a\n\nb\n" ) );
        wxLogMessage( wxS( "" ) );
        wxLogMessage( wxS( "caf\u00e9" ) );
        wxLog::FlushActive();
        wxLog::SetActiveTarget( old );
    }

    fclose( file );

    std::vector<std::string> lines = splitLines( ReadTextFile( path ) );
    ASSERT_EQ( lines.size(), 4u );

    for( const std::string& line : lines )
        EXPECT_TRUE( std::regex_match( line, STAMP ) ) << line;

    EXPECT_EQ( lines[0].substr( 13 ), "a" );
    // Checked from index 12, one earlier than the others, to show that a blank line keeps the
    // space after its stamp and nothing more.
    EXPECT_EQ( lines[1].substr( 12 ), " " );
    EXPECT_EQ( lines[2].substr( 13 ), "b" );
    EXPECT_EQ( lines[3].substr( 13 ), "caf\xc3\xa9" );
    // One record, one stamp.
    EXPECT_EQ( lines[0].substr( 0, 12 ), lines[2].substr( 0, 12 ) );
}


TEST( SessionLog, ErrorsReportedOnceWarningsNot )
{
    // The counter belongs to a shared instance and may already be above zero, so the test compares
    // the difference.
    int before = USAGE_SYNC::Instance().ErrorCount();

    {
        // With no file to write to, the target must still report the error.
        wxLogTimestamped target( nullptr, false );
        wxLog*           old = wxLog::SetActiveTarget( &target );
        wxLog::EnableLogging( true );

        wxLogError( wxS( "broken" ) );
        wxLogWarning( wxS( "odd" ) );
        wxLog::FlushActive();
        wxLog::SetActiveTarget( old );
    }

    EXPECT_EQ( USAGE_SYNC::Instance().ErrorCount(), before + 1 );
}


TEST( SessionLog, PruneKeepsTwentyNewestAndDropsEmpty )
{
    TEMP_DIR dir;
    wxString folder = dir.Path();

    for( int i = 0; i < 25; ++i )
        WriteTextFile( folder + wxString::Format( wxS( "/agent-2026-01-%02d-120000.log" ), i + 1 ), "x\n" );

    for( int i = 0; i < 3; ++i )
        WriteTextFile( folder + wxString::Format( wxS( "/agent-2025-06-%02d-120000.log" ), i + 1 ), "" );

    WriteTextFile( folder + wxS( "/agent-notes.log" ), "notes\n" );
    WriteTextFile( folder + wxS( "/other.txt" ), "" );

    wxString current = folder + wxS( "/agent-2026-12-31-235959.log" );
    WriteTextFile( current, "" ); // empty, but it is this session's: never touched

    // Current is passed along so that pruning can leave it out: it is empty and would otherwise go
    // the way of the three empty logs above.
    SESSION_LOG::PruneLogs( folder, current );

    std::vector<std::string> left = listLogs( folder );

    // 20 earlier logs (agent-notes.log is the newest by name), the current one and the unrelated file.
    ASSERT_EQ( left.size(), 22u );
    // Letters sort after digits, so agent-notes.log takes one of the 20 places. The other 19 go to
    // the dated logs from the 25th back to the 7th, and the 1st to the 6th are deleted.
    EXPECT_EQ( left.front(), "agent-2026-01-07-120000.log" );
    EXPECT_NE( std::find( left.begin(), left.end(), "agent-notes.log" ), left.end() );
    EXPECT_NE( std::find( left.begin(), left.end(), "agent-2026-12-31-235959.log" ), left.end() );
    EXPECT_NE( std::find( left.begin(), left.end(), "other.txt" ), left.end() );
}


TEST( SessionLog, SameSecondGetsItsOwnFile )
{
    TEMP_DIR dir;
    time_t   now = time( nullptr );
    wxString first, second;

    FILE* a = SESSION_LOG::CreateLogFile( dir.Path(), now, first );
    ASSERT_TRUE( a );
    fputs( "first process\n", a );
    // The text has to reach the disk now, while the file stays open as it would in a running
    // process.
    fflush( a );

    FILE* b = SESSION_LOG::CreateLogFile( dir.Path(), now, second );
    ASSERT_TRUE( b );
    fclose( a );
    fclose( b );

    EXPECT_NE( first, second );
    // The same time gives the same base name, so the second file gets a suffix. It sorts after the
    // first because '.' comes before '_' in ASCII.
    EXPECT_TRUE( second.EndsWith( wxS( "_2.log" ) ) ) << second;
    // Shows that the second call neither reopened nor truncated the first file.
    EXPECT_EQ( ReadTextFile( first ), "first process\n" );
    // Creation order is still name order.
    EXPECT_LT( first, second );
}


TEST( SessionLog, UnwritableFolderDoesNotStopStartUp )
{
    TEMP_DIR dir;
    // A plain file where the data folder should be: no log folder can be made, whatever our rights.
    wxString blocked = dir.File( wxS( "blocked" ) );
    WriteTextFile( blocked, "" );

    int rc = RunInChild(
            [&]()
            {
                wxString errFile = dir.File( wxS( "stderr.txt" ) );
                redirectStderr( errFile );
                wxSetEnv( wxS( "XDG_DATA_HOME" ), blocked );

                EXPECT_TRUE( QOPLATFORM::APP::Init() );
                // Start-up goes on without a log, and calling Init again must not repeat the
                // message.
                EXPECT_TRUE( QOPLATFORM::APP::Init() );
                EXPECT_TRUE( QOPLATFORM::APP::SessionLogPath().IsEmpty() );

                std::string err = ReadTextFile( errFile );
                size_t      first = err.find( "Cannot write the session log" );
                EXPECT_NE( first, std::string::npos ) << err;
                // Searching from one past the first hit finds a second message if there is one.
                // Had the first search failed, npos + 1 wraps to 0 and the search is still valid.
                EXPECT_EQ( err.find( "Cannot write the session log", first + 1 ), std::string::npos ) << err;
            } );

    EXPECT_EQ( rc, 0 );
}


TEST( SessionLog, EchoAndGlibFilterFollowEnvironment )
{
    struct CASE
    {
        const char* wxtrace;  // null: unset
        const char* showGtk;  // null: unset
        bool        echo;
        bool        glibShown;
    };

    // For the echo any non-empty WXTRACE will do, even "0", while an empty one counts as unset.
    // The GTK switch is stricter: of the values tried, only "1" lets GLib messages through, and
    // "yes" and "0" do not.
    const CASE cases[] = {
        { "0", nullptr, true, false },
        { "", "1", false, true },
        { nullptr, "yes", false, false },
        { "1", "0", true, false },
    };

    for( const CASE& c : cases )
    {
        TEMP_DIR dir;

        int rc = RunInChild(
                [&]()
                {
                    wxString errFile = dir.File( wxS( "stderr.txt" ) );
                    // Comes before Init, whose first log line is the one that shows whether the
                    // echo is on.
                    redirectStderr( errFile );
                    wxSetEnv( wxS( "XDG_DATA_HOME" ), dir.Path() );

                    if( c.wxtrace )
                        wxSetEnv( wxS( "WXTRACE" ), c.wxtrace );
                    else
                        wxUnsetEnv( wxS( "WXTRACE" ) );

                    if( c.showGtk )
                        wxSetEnv( wxS( "ORVIL_SHOW_GTK_MESSAGES" ), c.showGtk );
                    else
                        wxUnsetEnv( wxS( "ORVIL_SHOW_GTK_MESSAGES" ) );

                    QOPLATFORM::APP::Init();
                    // Sent after Init, so that it meets the filter that Init is expected to
                    // install.
                    g_warning( "glib-probe-message" );
                    wxLog::FlushActive();

                    std::string err = ReadTextFile( errFile );
                    EXPECT_EQ( err.find( "Nuv session started" ) != std::string::npos, c.echo ) << err;
                    EXPECT_EQ( err.find( "glib-probe-message" ) != std::string::npos, c.glibShown ) << err;
                } );

        EXPECT_EQ( rc, 0 ) << "WXTRACE=" << ( c.wxtrace ? c.wxtrace : "(unset)" )
                           << " ORVIL_SHOW_GTK_MESSAGES=" << ( c.showGtk ? c.showGtk : "(unset)" );
    }
}


TEST( PlatformEnvironment, GtkVariables )
{
    struct CASE
    {
        const char* desktop;
        const char* backendBefore;
        bool        menuProxySet;
    };

    // The desktop name is compared as a whole and without regard to case: "unity" and "Unity"
    // match, but "ubuntu:Unity" does not. The other two variables come out the same in each row.
    const CASE cases[] = {
        { "unity", "wayland", true },
        { "Unity", nullptr, true },
        { "ubuntu:Unity", "x11", false },
        { "GNOME", "wayland", false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_ENV desktop( wxS( "XDG_CURRENT_DESKTOP" ), c.desktop );
        SCOPED_ENV proxy( wxS( "UBUNTU_MENUPROXY" ) );
        // A row with null starts from an empty GDK_BACKEND, not from a missing one.
        SCOPED_ENV backend( wxS( "GDK_BACKEND" ), c.backendBefore ? c.backendBefore : "" );
        // Starts from the opposite value, so the "1" found below must have been written by
        // SetupGtkEnvironment.
        SCOPED_ENV core( wxS( "GDK_CORE_DEVICE_EVENTS" ), wxS( "0" ) );

        QOPLATFORM::ENV::SetupGtkEnvironment();

        wxString value;
        EXPECT_EQ( wxGetEnv( wxS( "UBUNTU_MENUPROXY" ), &value ), c.menuProxySet ) << c.desktop;

        if( c.menuProxySet )
        {
            EXPECT_EQ( value, wxS( "0" ) );
        }

        wxGetEnv( wxS( "GDK_BACKEND" ), &value );
        EXPECT_EQ( value, wxS( "x11" ) );
        wxGetEnv( wxS( "GDK_CORE_DEVICE_EVENTS" ), &value );
        EXPECT_EQ( value, wxS( "1" ) );
    }
}
