/*
 * Checks ReadHistoryLog() against real repositories: the order and texts of the entries, messages
 * that are not valid UTF-8, folders without a history, and repositories damaged on disk.
 * HISTORY_PROJECT supplies the commits, and LOG_CAPTURE shows that the failing cases stay silent
 * as well as empty.
 */
#include <functional>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <history/history_log.h>

#include "../log_capture.h"
#include "history_fixture.h"
#include "test_env.h"

TEST( HistoryLog, ListsCommitsFromHeadWithTheirTexts )
{
    HISTORY_PROJECT project;
    git_time_t      now = NowSeconds();
    wxString        older = project.AddCommit( "Saved board", now - 7200 );
    wxString        newer = project.AddCommit( "Autosave of 2 files\nsecond line\n\nbody paragraph\n", now - 60 );

    std::vector<HISTORY_ENTRY> log = ReadHistoryLog( project.Path() );

    // The two added commits plus the snapshot that the fixture makes itself.
    ASSERT_EQ( log.size(), 3u );
    EXPECT_EQ( log[0].hash, newer );
    EXPECT_EQ( log[1].hash, older );
    EXPECT_EQ( log[2].hash, project.FirstHash() );

    // The summary is the first paragraph (its lines joined), the message is kept whole.
    EXPECT_EQ( log[0].summary, wxS( "Autosave of 2 files second line" ) );
    EXPECT_EQ( log[0].message, wxS( "Autosave of 2 files\nsecond line\n\nbody paragraph\n" ) );
    // wxDateTime counts in milliseconds while Git stores seconds, hence the factor 1000.
    EXPECT_EQ( log[0].time.GetValue(), wxLongLong( now - 60 ) * 1000 );
    EXPECT_EQ( log[1].time.GetValue(), wxLongLong( now - 7200 ) * 1000 );
}


TEST( HistoryLog, TextThatIsNotUtf8BecomesEmpty )
{
    HISTORY_PROJECT project;
    // The bytes ff and fe never occur in UTF-8, and c3 must be followed by a continuation byte,
    // which 28 is not. Summary and body are thus both invalid, yet the commit stays in the list
    // with its hash.
    wxString        hash = project.AddCommit( "Saved \xff\xfe board\n\nbody \xc3\x28\n", NowSeconds() );

    std::vector<HISTORY_ENTRY> log = ReadHistoryLog( project.Path() );

    ASSERT_EQ( log.size(), 2u );
    EXPECT_EQ( log[0].hash, hash );
    EXPECT_TRUE( log[0].summary.IsEmpty() );
    EXPECT_TRUE( log[0].message.IsEmpty() );

    // Accented text that is valid UTF-8 survives.
    project.AddCommit( "Sch\xc3\xa9ma sauv\xc3\xa9", NowSeconds() );
    log = ReadHistoryLog( project.Path() );
    ASSERT_EQ( log.size(), 3u );
    EXPECT_EQ( log[0].message, wxString::FromUTF8( "Sch\xc3\xa9ma sauv\xc3\xa9" ) );
}


TEST( HistoryLog, NoProjectOrNoRepositoryGivesNothing )
{
    LOG_CAPTURE log;
    TEMP_DIR    plain;
    WriteTextFile( plain.File( wxS( "demo.orvil_pro" ) ), "{}\n" );

    EXPECT_TRUE( ReadHistoryLog( plain.Path() ).empty() );
    EXPECT_TRUE( ReadHistoryLog( plain.File( wxS( "missing" ) ) ).empty() );

    // No project must not mean the history of whatever folder the program runs in.
    HISTORY_PROJECT project;
    wxString        oldCwd = wxGetCwd();
    // The working folder now has a readable history, so an empty path taken as the current folder
    // would return entries.
    ASSERT_TRUE( wxSetWorkingDirectory( project.Path() ) );
    std::vector<HISTORY_ENTRY> fromEmpty = ReadHistoryLog( wxEmptyString );
    // Restored before the check, so later tests do not run inside a temporary folder that is about
    // to go.
    wxSetWorkingDirectory( oldCwd );
    EXPECT_TRUE( fromEmpty.empty() );

    EXPECT_TRUE( log.Records().empty() );
}


TEST( HistoryLog, DamagedRepositoriesGiveNothingAndNoMessage )
{
    struct CASE
    {
        const char* name;
        // Damages a history whose commits are, newest first, c2, c1 and the first snapshot. The
        // walk stops at the first commit it cannot read, parents included.
        std::function<void( HISTORY_PROJECT&, const wxString& c2, const wxString& c1 )> damage;
    };

    const CASE cases[] = {
        { "history is a plain file",
          []( HISTORY_PROJECT& p, const wxString&, const wxString& )
          {
              // The history is a folder at first, and a file of the same name can only be written
              // once it is gone.
              RemoveTree( p.HistoryDir() );
              WriteTextFile( p.HistoryDir(), "not a repository\n" );
          } },
        { "HEAD is garbage",
          []( HISTORY_PROJECT& p, const wxString&, const wxString& )
          { WriteTextFile( p.HistoryDir() + wxS( "/HEAD" ), "\x01\x02 garbage" ); } },
        { "HEAD names a branch without commits",
          []( HISTORY_PROJECT& p, const wxString&, const wxString& )
          { WriteTextFile( p.HistoryDir() + wxS( "/HEAD" ), "ref: refs/heads/nothing-yet\n" ); } },
        { "head commit object is gone",
          []( HISTORY_PROJECT& p, const wxString& c2, const wxString& )
          { wxRemoveFile( LooseObjectPath( p.HistoryDir(), c2 ) ); } },
        { "head commit object is garbage",
          []( HISTORY_PROJECT& p, const wxString& c2, const wxString& )
          {
              wxString obj = LooseObjectPath( p.HistoryDir(), c2 );
              // Git writes loose objects as read-only files, so the old one is removed instead of
              // overwritten.
              wxRemoveFile( obj );
              WriteTextFile( obj, "garbage instead of a compressed object" );
          } },
        { "an older commit object is gone",
          []( HISTORY_PROJECT& p, const wxString&, const wxString& c1 )
          { wxRemoveFile( LooseObjectPath( p.HistoryDir(), c1 ) ); } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new project for each case, since the damage is permanent.
        HISTORY_PROJECT project;
        wxString        c1 = project.AddCommit( "First change", NowSeconds() - 120 );
        wxString        c2 = project.AddCommit( "Second change", NowSeconds() - 60 );

        c.damage( project, c2, c1 );

        // Capturing starts after the damage is done, so only messages from reading the log are
        // counted.
        LOG_CAPTURE                log;
        std::vector<HISTORY_ENTRY> entries = ReadHistoryLog( project.Path() );

        // Also holds when just the older commit is missing: the readable head commit is not
        // returned as a partial list.
        EXPECT_TRUE( entries.empty() );
        EXPECT_TRUE( log.Records().empty() );
    }
}
