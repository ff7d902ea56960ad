/*
 * Drives the manager frame through loading, closing, creating and restoring projects, with real
 * project and lock files in a temporary directory. A test prepares the files first, then calls the
 * frame and reads the outcome from its title, its active state and the files on disk. The fixture
 * collects lock questions in m_asked and error messages in m_errors, and m_override sets the
 * answer to a lock question before it is asked.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <unistd.h>

#include <local_history.h>
#include <lockfile.h>
#include <pgm_base.h>
#include <project.h>
#include <settings_manager.h>

#include <frame/orvil_manager_frame.h>
#include <project/project_lock.h>

#include "../lock_json.h"
#include "../open/open_fixture.h"
#include "assert_recorder.h"

namespace
{

// Lock text naming another user and host, which makes the frame treat the lock as someone else's.
// Both names come back in the question the user is asked.
std::string foreignLock()
{
    return LockJson( wxS( "someone" ), wxS( "elsewhere" ) );
}


/// The manager frame of the open tests; each project is a "{}" file named aName.orvil_pro.
class GuiProjectLoad : public GuiOpenFixture
{
protected:
    // Adds the extension, so tests pass the bare name: "amp" gives amp.orvil_pro. This method
    // hides the base one of the same name, hence the qualified call.
    wxString project( const char* aName )
    {
        return GuiOpenFixture::project( wxString::FromUTF8( aName ) + wxS( ".orvil_pro" ) );
    }
};

} // namespace


TEST_F( GuiProjectLoad, LoadTakesTheLockAndTitlesTheFrame )
{
    EXPECT_FALSE( m_frame->LoadProject( wxFileName( m_dir.File( wxS( "missing.orvil_pro" ) ) ) ) );
    EXPECT_FALSE( m_frame->IsProjectActive() );

    wxString file = project( "amp" );
    ASSERT_TRUE( m_frame->LoadProject( wxFileName( file ) ) );

    EXPECT_TRUE( m_frame->IsProjectActive() );
    EXPECT_EQ( m_frame->GetProjectFileName(), file );
    EXPECT_EQ( m_frame->GetTitle(), wxS( "amp" ) );
    EXPECT_TRUE( ProjectLockFileName( wxFileName( file ) ).FileExists() );
    EXPECT_TRUE( m_frame->GetReopenEditors() );
    // The schematic name comes from the project's, with the extension replaced. With no project
    // open the base name is empty and ".orvil_sch" is left, as checked after closing.
    EXPECT_EQ( m_frame->GetSchematicFileName(), m_dir.File( wxS( "amp.orvil_sch" ) ) );

    ASSERT_TRUE( m_frame->CloseProject( true ) );
    EXPECT_FALSE( m_frame->IsProjectActive() );
    EXPECT_EQ( m_frame->GetTitle(), wxS( "[no project loaded]" ) );
    EXPECT_FALSE( ProjectLockFileName( wxFileName( file ) ).FileExists() );
    EXPECT_EQ( m_frame->GetSchematicFileName(), wxS( ".orvil_sch" ) );
}


TEST_F( GuiProjectLoad, RefusingAForeignLockKeepsTheOpenProject )
{
    wxString first = project( "first" );
    ASSERT_TRUE( m_frame->LoadProject( wxFileName( first ) ) );

    wxString second = project( "second" );
    wxString lockPath = ProjectLockFileName( wxFileName( second ) ).GetFullPath();
    // The lock has to be on disk before the load, which looks for it. m_override is not set here,
    // so the question is answered with a refusal.
    ASSERT_TRUE( WriteTextFile( lockPath, foreignLock() ) );

    EXPECT_FALSE( m_frame->LoadProject( wxFileName( second ) ) );

    ASSERT_EQ( m_asked.size(), 1u );
    EXPECT_EQ( m_asked[0], wxS( "Project '" ) + second + wxS( "' is already open by 'someone' at 'elsewhere'." ) );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    EXPECT_EQ( m_frame->GetProjectFileName(), first );
    // The refused load must leave the other user's lock file as it was, byte for byte.
    EXPECT_EQ( ReadTextFile( lockPath ), foreignLock() );
}


TEST_F( GuiProjectLoad, OverridingAForeignLockOpensTheProjectWritable )
{
    wxString file = project( "shared" );
    ASSERT_TRUE( WriteTextFile( ProjectLockFileName( wxFileName( file ) ).GetFullPath(), foreignLock() ) );
    m_override = true;

    ASSERT_TRUE( m_frame->LoadProject( wxFileName( file ) ) );

    // Overriding differs from opening read-only: the project records the override and stays
    // writable, and the title carries no "[Read Only]" suffix.
    EXPECT_TRUE( Pgm().GetSettingsManager().Prj().GetLockOverride() );
    EXPECT_FALSE( Pgm().GetSettingsManager().Prj().IsReadOnly() );
    EXPECT_EQ( m_frame->GetTitle(), wxS( "shared" ) );
}


TEST_F( GuiProjectLoad, LockKeptByItsOwnerMakesTheProjectReadOnly )
{
    wxString file = project( "held" );
    ASSERT_TRUE( m_frame->LoadProject( wxFileName( file ) ) );

    // Someone else takes the lock before the project is next told of a change.
    PROJECT& prj = Pgm().GetSettingsManager().Prj();
    // The project stays loaded but gives up its own lock, so that ProjectChanged() has to ask for
    // one again and meets the foreign lock written next.
    prj.SetProjectLock( nullptr );
    ASSERT_TRUE( WriteTextFile( ProjectLockFileName( wxFileName( file ) ).GetFullPath(), foreignLock() ) );

    m_frame->ProjectChanged();

    EXPECT_EQ( m_asked.size(), 1u );
    EXPECT_TRUE( prj.IsReadOnly() );
    EXPECT_EQ( m_frame->GetTitle(), wxS( "held [Read Only]" ) );
}


TEST_F( GuiProjectLoad, FailuresAreReportedAsFailures )
{
    // A project file the settings manager cannot read is not reported as open.
    wxString broken = m_dir.File( wxS( "broken.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( broken, "{ not json" ) );
    EXPECT_FALSE( m_frame->LoadProject( wxFileName( broken ) ) );
    EXPECT_FALSE( m_frame->IsProjectActive() );
    // A failed load leaves no half-open state behind: the file name is empty and the title is the
    // one for no project.
    EXPECT_EQ( m_frame->GetProjectFileName(), wxEmptyString );
    EXPECT_EQ( m_frame->GetTitle(), wxS( "[no project loaded]" ) );

    // ... and the user is told why.
    ASSERT_EQ( m_errors.size(), 1u );
    EXPECT_EQ( m_errors[0], wxS( "Project file '" ) + broken + wxS( "' could not be read: it is not a valid project file." ) );

    // A restore to a commit the history does not hold fails.
    ASSERT_TRUE( m_frame->LoadProject( wxFileName( project( "amp" ) ) ) );
    // The hash has the full 40 hex digits, so the restore fails because the commit is absent, not
    // because the text is malformed.
    EXPECT_FALSE( m_frame->RestoreCommitFromHistory( wxS( "0123456789abcdef0123456789abcdef01234567" ) ) );
}


TEST_F( GuiProjectLoad, RestoreThatWouldWriteOutsideTheProjectSaysWhy )
{
    wxString file = project( "amp" );
    wxString victim = m_dir.File( wxS( "notes.txt" ) );
    // Written before the snapshot, so that the commit holds this file and a restore would have to
    // write it back.
    ASSERT_TRUE( WriteTextFile( victim, "project notes\n" ) );
    ASSERT_TRUE( m_frame->LoadProject( wxFileName( file ) ) );

    LOCAL_HISTORY& history = m_switchboard.LocalHistory();
    ASSERT_TRUE( history.CommitFullProjectSnapshot( m_dir.Path(), wxS( "Snapshot" ) ) );
    wxString hash = history.GetHeadHash( m_dir.Path() );

    // The file is now a link to a file outside the project.
    TEMP_DIR outside;
    wxString target = outside.File( wxS( "private.txt" ) );
    ASSERT_TRUE( WriteTextFile( target, "mine\n" ) );
    // symlink() fails if the path already exists, so the regular file is removed first.
    ASSERT_TRUE( wxRemoveFile( victim ) );
    ASSERT_EQ( symlink( target.fn_str(), victim.fn_str() ), 0 );

    // Writing through the link would replace "mine\n" with "project notes\n" in the outside file.
    // The restore has to fail before that, and its message has to name the entry as it is known
    // inside the project.
    EXPECT_FALSE( m_frame->RestoreCommitFromHistory( hash ) );
    EXPECT_EQ( ReadTextFile( target ), "mine\n" );

    ASSERT_EQ( m_errors.size(), 1u );
    EXPECT_NE( m_errors[0].Find( wxS( "'notes.txt'" ) ), wxNOT_FOUND ) << m_errors[0];
}


TEST_F( GuiProjectLoad, NewProjectWritesMissingFilesAndAsksForEditors )
{
    {
        // The directory "nowhere" does not exist, so creation is expected to raise one assertion
        // and leave the editors flag off. The block ends the recorder before the call that should
        // succeed.
        ASSERT_RECORDER recorder;
        m_frame->CreateNewProject( wxFileName( m_dir.File( wxS( "nowhere/amp.orvil_pro" ) ) ), true );
        EXPECT_EQ( recorder.Count(), 1u );
        EXPECT_FALSE( m_frame->GetReopenEditors() );
    }

    wxFileName file( m_dir.File( wxS( "amp.orvil_pro" ) ) );
    m_frame->CreateNewProject( file, true );

    // Checked before LoadProject() below, because a load sets this flag too and would hide whether
    // creation had set it.
    EXPECT_TRUE( m_frame->GetReopenEditors() );
    EXPECT_EQ( ReadTextFile( file.GetFullPath() ), "{\n}\n" );
    EXPECT_TRUE( ReadTextFile( m_dir.File( wxS( "amp.orvil_sch" ) ) ).find( "(version 20260306)" ) != std::string::npos );
    EXPECT_TRUE( ReadTextFile( m_dir.File( wxS( "amp.orvil_pcb" ) ) ).find( "(version 20260206)" ) != std::string::npos );
    EXPECT_TRUE( m_frame->LoadProject( file ) );
}
