/*
 * Tests how a project's lock file is named, when a lock may be taken over, and the texts shown
 * about it. The main test runs once per LOCK_CASE: it writes a lock file, lets
 * ResolveProjectLock() decide through two stubbed questions, and compares the result, the
 * questions asked and the file left behind. Two smaller tests pin the exact wording of the
 * override question and of the frame title.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <lockfile.h>
#include <project/project_lock.h>

#include "../lock_json.h"
#include "test_env.h"

namespace
{

struct LOCK_CASE
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char*                name;
    std::optional<std::string> lockContent; // nullopt: no lock file
    bool                       otherInstance;
    // What the stub replies when asked to override; it has no effect in cases where expectAsked is
    // false.
    bool                       answer;
    bool                       expectResolved;
    bool                       expectAsked;
    bool                       expectOverrode;
};


// Empty, but it gives the parameterised tests their suite name and parameter type.
class ProjectLock : public ::testing::TestWithParam<LOCK_CASE>
{
};

} // namespace


TEST( ProjectLockName, LockFileSitsBesideTheProjectWithPrefixAndDoubleExtension )
{
    // The project's own extension stays inside the lock name, with ".lck" added after it.
    wxFileName lock = ProjectLockFileName( wxFileName( wxS( "/p/board.orvil_pro" ) ) );
    EXPECT_EQ( lock.GetFullPath(), wxS( "/p/~board.orvil_pro.lck" ) );
}


TEST_P( ProjectLock, ResolvesOwnStaleAndForeignLocks )
{
    const LOCK_CASE& c = GetParam();
    TEMP_DIR         dir;
    wxString         project = dir.File( wxS( "demo.orvil_pro" ) );
    wxString         lockPath = ProjectLockFileName( wxFileName( project ) ).GetFullPath();

    // The project file exists in all cases, so the lock is the one thing that varies.
    ASSERT_TRUE( WriteTextFile( project, "{}\n" ) );

    if( c.lockContent )
    {
        ASSERT_TRUE( WriteTextFile( lockPath, *c.lockContent ) );
    }

    bool     asked = false;
    bool     overrode = false;
    wxString message;

    // The stubs capture local variables by reference, so the questions must not be used outside
    // this test body.
    PROJECT_LOCK_QUESTIONS questions;
    questions.otherInstanceRuns = [&]() { return c.otherInstance; };
    questions.askOverride = [&]( const wxString& aMsg )
    {
        asked = true;
        message = aMsg;
        return c.answer;
    };

    std::optional<bool> resolved;

    {
        // Declared before the lock, so it is destroyed after it and also keeps the lock's
        // destructor quiet. The block ends the lock's life before the file is checked below.
        wxLogNull quiet; // a corrupt lock file is reported through the log
        LOCKFILE  lock( project, true );
        resolved = ResolveProjectLock( lock, project, questions, &overrode );
        // A resolved lock must also be one the object holds, and a refused one must not be.
        EXPECT_EQ( lock.IsValid(), *resolved );
    }

    EXPECT_EQ( *resolved, c.expectResolved );
    EXPECT_EQ( asked, c.expectAsked );
    EXPECT_EQ( overrode, c.expectOverrode );

    if( asked )
    {
        // Only the fixed beginning is compared, because the owner named after it differs from case
        // to case. The exact text is checked in NamesOwnerUserAndHost.
        EXPECT_TRUE( message.StartsWith( wxS( "Project '" ) + project + wxS( "' is already open by '" ) ) ) << message;
    }

    // A lock that stays with its owner keeps its file; one taken here goes with the object.
    if( c.lockContent && !c.expectResolved )
    {
        // Refused: the content must be untouched, even when it was not valid JSON.
        EXPECT_EQ( ReadTextFile( lockPath ), *c.lockContent );
    }
    else
    {
        // Reached with no lock at first, with an own stale lock and with an overridden one. In all
        // three the lock was taken, and its file must vanish with the object.
        EXPECT_FALSE( wxFileName::FileExists( lockPath ) );
    }
}


// A lock is taken silently only if user and host both match and no other instance runs. Changing
// any one of these leads to the question, as does unreadable content. The overridden case differs
// from the refused one in the answer alone, which shows that the answer decides.
INSTANTIATE_TEST_SUITE_P(
        Cases, ProjectLock,
        ::testing::Values(
                LOCK_CASE{ "NoLock", std::nullopt, false, false, true, false, false },
                LOCK_CASE{ "OwnStaleLockTakenSilently", LockJson( wxGetUserId(), wxGetHostName() ), false, false,
                           true, false, false },
                LOCK_CASE{ "OwnLockWithOtherInstanceAsks", LockJson( wxGetUserId(), wxGetHostName() ), true,
                           false, false, true, false },
                LOCK_CASE{ "OwnUserOnAnotherHostAsks", LockJson( wxGetUserId(), wxS( "elsewhere" ) ), false, false,
                           false, true, false },
                LOCK_CASE{ "AnotherUserOnThisHostAsks", LockJson( wxS( "someone" ), wxGetHostName() ), false, false,
                           false, true, false },
                LOCK_CASE{ "ForeignLockRefused", LockJson( wxS( "someone" ), wxS( "elsewhere" ) ), false, false,
                           false, true, false },
                LOCK_CASE{ "ForeignLockOverridden", LockJson( wxS( "someone" ), wxS( "elsewhere" ) ), false, true,
                           true, true, true },
                LOCK_CASE{ "CorruptLockAsks", std::string( "{ not json" ), false, false, false, true, false } ),
        []( const ::testing::TestParamInfo<LOCK_CASE>& aInfo ) { return std::string( aInfo.param.name ); } );


TEST( ProjectLockMessage, NamesOwnerUserAndHost )
{
    TEMP_DIR dir;
    wxString project = dir.File( wxS( "demo.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( project, "{}\n" ) );
    // A made-up user and host, so both names in the message come from the file and not from this
    // machine.
    ASSERT_TRUE( WriteTextFile( ProjectLockFileName( wxFileName( project ) ).GetFullPath(),
                                LockJson( wxS( "alice" ), wxS( "bench7" ) ) ) );

    wxString               message;
    // The other question is left unset, since the case is about a lock from another user and host.
    PROJECT_LOCK_QUESTIONS questions;
    questions.askOverride = [&]( const wxString& aMsg )
    {
        message = aMsg;
        return false;
    };

    LOCKFILE lock( project, true );
    // Called without the last argument, so reporting an override is optional.
    EXPECT_FALSE( ResolveProjectLock( lock, project, questions ) );
    EXPECT_EQ( message, wxS( "Project '" ) + project + wxS( "' is already open by 'alice' at 'bench7'." ) );
}


TEST( ProjectFrameTitle, NamesProjectAndReadOnlyState )
{
    // Without a project the read-only flag makes no difference to the title.
    EXPECT_EQ( ProjectFrameTitle( wxEmptyString, false ), wxS( "[no project loaded]" ) );
    EXPECT_EQ( ProjectFrameTitle( wxEmptyString, true ), wxS( "[no project loaded]" ) );
    // Only the last extension is dropped: "amp.v2.orvil_pro" gives "amp.v2".
    EXPECT_EQ( ProjectFrameTitle( wxS( "/a/b/amp.v2.orvil_pro" ), false ), wxS( "amp.v2" ) );
    EXPECT_EQ( ProjectFrameTitle( wxS( "/a/b/amp.orvil_pro" ), true ), wxS( "amp [Read Only]" ) );
}
