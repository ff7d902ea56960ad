/*
 * Checks how auto-saved files become saved files again or end up as recovered copies, using real
 * files in temporary folders. The naming tests ask RecoveredCopyPath for names alone; the others
 * hand pairs of auto-save and saved file to ApplyAutosaveRecovery, then compare contents,
 * existence and logged errors. A fixed modification time on the auto-save file makes the copy
 * names predictable; once that file is gone, the names follow the clock instead. The log recorder
 * is created after the files are set up, so that its counts cover the recovery and not the
 * preparation.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <autosave_recovery.h>

#include "../widgets/widget_test_utils.h"
#include "test_env.h"

#include "root_rights.h"

namespace
{
// The tests spell this time out in the expected names: 5 March 2026, 14:07:09 gives
// "2026-03-05_140709". Change both together.
const wxDateTime AUTOSAVE_TIME( 5, wxDateTime::Mar, 2026, 14, 7, 9 );

// Call this after the last write to the file, because writing sets the modification time to now
// again.
void setModificationTime( const wxString& aPath, const wxDateTime& aTime )
{
    ASSERT_TRUE( wxFileName( aPath ).SetTimes( nullptr, &aTime, nullptr ) );
}

/// A folder that an unprivileged user can reach too, so that a case can run as one.
class SHARED_AUTOSAVE_DIR
{
public:
    SHARED_AUTOSAVE_DIR()
    {
        char pattern[] = "/tmp/orvil-recovery-XXXXXX";
        m_path = wxString::FromUTF8( mkdtemp( pattern ) );
        // mkdtemp creates the folder with mode 0700, which would keep out the unprivileged user.
        chmod( m_path.fn_str(), 0777 );
    }

    ~SHARED_AUTOSAVE_DIR() { RemoveTree( m_path ); }

    wxString File( const wxString& aName ) const { return m_path + wxS( "/" ) + aName; }

private:
    wxString m_path;
};

// The stamp comes from the auto-save file's modification time, while the folder, base name and
// extension come from the saved file.
TEST( AutosaveRecovery, RecoveredCopyNames )
{
    TEMP_DIR dir;
    wxString autosave = dir.File( wxS( "autosave.ext" ) );
    ASSERT_TRUE( WriteTextFile( autosave, "auto" ) );
    setModificationTime( autosave, AUTOSAVE_TIME );

    EXPECT_EQ( RecoveredCopyPath( dir.File( wxS( "board.ext" ) ), autosave ),
               dir.File( wxS( "board.recovered.2026-03-05_140709.ext" ) ) );

    // Without an extension the stamp ends the name, with no trailing dot.
    EXPECT_EQ( RecoveredCopyPath( dir.File( wxS( "Makefile" ) ), autosave ),
               dir.File( wxS( "Makefile.recovered.2026-03-05_140709" ) ) );

    // Copies made earlier within the same second take the first free counter.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "board.recovered.2026-03-05_140709.ext" ) ), "1st" ) );
    EXPECT_EQ( RecoveredCopyPath( dir.File( wxS( "board.ext" ) ), autosave ),
               dir.File( wxS( "board.recovered.2026-03-05_140709.1.ext" ) ) );

    // With the plain name and counter 1 both taken, the search must go on to 2.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "board.recovered.2026-03-05_140709.1.ext" ) ), "2nd" ) );
    EXPECT_EQ( RecoveredCopyPath( dir.File( wxS( "board.ext" ) ), autosave ),
               dir.File( wxS( "board.recovered.2026-03-05_140709.2.ext" ) ) );

    // A default-constructed wxDateTime is invalid and cannot be formatted, so a fixed word stands
    // in for the stamp.
    EXPECT_EQ( RecoveredCopyTimeStamp( wxDateTime() ), wxS( "unknown-time" ) );
}


// The clock may tick during the call, so the name is compared with stamps taken before and after
// it. If they read 140709 and 140710, either one is a correct result.
TEST( AutosaveRecovery, MissingAutosaveFileIsNamedWithTheCurrentTime )
{
    TEMP_DIR dir;
    wxString before = RecoveredCopyTimeStamp( wxDateTime::Now() );
    wxString path = RecoveredCopyPath( dir.File( wxS( "board.ext" ) ), dir.File( wxS( "gone.ext" ) ) );
    wxString after = RecoveredCopyTimeStamp( wxDateTime::Now() );

    EXPECT_TRUE( path == dir.File( wxS( "board.recovered." ) + before + wxS( ".ext" ) )
                 || path == dir.File( wxS( "board.recovered." ) + after + wxS( ".ext" ) ) )
            << path;
}


/// One saved file with its auto-save file in a temporary folder.
struct RECOVERY_FILES
{
    explicit RECOVERY_FILES( const wxString& aFolder ) :
            saved( aFolder + wxS( "/board.ext" ) ),
            autosave( aFolder + wxS( "/.history/autosave/board.ext" ) )
    {
        // Creates the missing parents too, including aFolder itself, so it has to run before the
        // saved file is written.
        wxFileName::Mkdir( wxFileName( autosave ).GetPath(), 0777, wxPATH_MKDIR_FULL );
        // Fatal assertions return from the function and do not compile in a constructor, hence
        // EXPECT here.
        EXPECT_TRUE( WriteTextFile( saved, "saved" ) );
        EXPECT_TRUE( WriteTextFile( autosave, "auto-saved" ) );
        setModificationTime( autosave, AUTOSAVE_TIME );
    }

    // The auto-save file comes first in an entry, the saved file second; swapped, a restore would
    // copy the wrong way.
    std::vector<AUTOSAVE_ENTRY> Entries() const { return { { autosave, saved } }; }

    // Holds only while the auto-save file carries AUTOSAVE_TIME and no earlier copy has taken the
    // name.
    wxString RecoveredCopy() const
    {
        return wxFileName( saved ).GetPath() + wxS( "/board.recovered.2026-03-05_140709.ext" );
    }

    wxString saved;
    wxString autosave;
};


// Cancelling is the one action that keeps the auto-save file, so that it can still be recovered
// later. The other three use it up: restore moves its content into the saved file, keep current
// drops it, and keep both turns it into the recovered copy.
TEST( AutosaveRecovery, EachActionOnTheFiles )
{
    struct CASE
    {
        int         action;
        const char* saved;     ///< content of the saved file after the action
        bool        autosaveKept;
        const char* recovered; ///< content of the recovered copy, or null when there is none
    };

    const CASE cases[] = {
        { AUTOSAVE_RESTORE, "auto-saved", false, nullptr },
        { AUTOSAVE_KEEP_CURRENT, "saved", false, nullptr },
        { AUTOSAVE_KEEP_BOTH, "saved", false, "auto-saved" },
        { AUTOSAVE_CANCEL_OPEN, "saved", true, nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action );
        // The actions delete and overwrite files, so a case cannot reuse the folder of the one
        // before.
        TEMP_DIR       dir;
        RECOVERY_FILES files( dir.Path() );
        LOG_RECORDER   log;

        ApplyAutosaveRecovery( files.Entries(), c.action );

        EXPECT_EQ( ReadTextFile( files.saved ), c.saved );
        EXPECT_EQ( wxFileName::FileExists( files.autosave ), c.autosaveKept );
        EXPECT_EQ( wxFileName::FileExists( files.RecoveredCopy() ), c.recovered != nullptr );

        if( c.recovered )
        {
            EXPECT_EQ( ReadTextFile( files.RecoveredCopy() ), c.recovered );
        }

        EXPECT_EQ( log.Count( wxLOG_Error ), 0 ) << log.Describe();
    }
}


// Keeping the current file asks for the auto-save file to be gone. If it is gone already, there is
// nothing left to do and no error to report.
TEST( AutosaveRecovery, KeepCurrentWithoutTheAutosaveFile )
{
    TEMP_DIR       dir;
    RECOVERY_FILES files( dir.Path() );
    wxRemoveFile( files.autosave );
    LOG_RECORDER log;

    ApplyAutosaveRecovery( files.Entries(), AUTOSAVE_KEEP_CURRENT );

    EXPECT_EQ( ReadTextFile( files.saved ), "saved" );
    EXPECT_EQ( log.Count( wxLOG_Error ), 0 ) << log.Describe();
}


TEST( AutosaveRecovery, VanishedAutosaveFileFailsKeepBothWithTheCopyName )
{
    TEMP_DIR       dir;
    RECOVERY_FILES files( dir.Path() );
    wxRemoveFile( files.autosave );
    LOG_RECORDER log;

    // Without the auto-save file the name uses the current time, so the error may carry the name
    // computed before the call or the one computed after it.
    wxString before = RecoveredCopyPath( files.saved, files.autosave );
    ApplyAutosaveRecovery( files.Entries(), AUTOSAVE_KEEP_BOTH );
    wxString after = RecoveredCopyPath( files.saved, files.autosave );

    const wxString error = wxS( "Failed to write recovered file '%s'." );
    // Within one second both names are equal and the second count is left out, since the same
    // message would otherwise count twice and give 2. Across a tick just one of the names matches,
    // so the sum is 1 again.
    EXPECT_EQ( log.Count( wxLOG_Error, wxString::Format( error, before ) )
                       + ( before == after ? 0 : log.Count( wxLOG_Error, wxString::Format( error, after ) ) ),
               1 )
            << log.Describe();
    EXPECT_FALSE( wxFileName::FileExists( before ) );
    EXPECT_FALSE( wxFileName::FileExists( after ) );
    EXPECT_EQ( ReadTextFile( files.saved ), "saved" );
}


// The auto-save file may hold the only copy of the changes, so it must outlive a failed write with
// its content intact.
TEST( AutosaveRecovery, NothingIsLostWhenTheTargetCannotBeWritten )
{
    struct CASE
    {
        const char* name;
        int         action;
        const char* error;
    };

    const CASE cases[] = {
        { "restore", AUTOSAVE_RESTORE, "Failed to recover auto-saved file '%s'." },
        { "keep both", AUTOSAVE_KEEP_BOTH, "Failed to write recovered file '%s'." },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEMP_DIR dir;

        // The saved file's folder is a plain file now: nothing can be written below it.
        wxString blocked = dir.File( wxS( "project" ) );
        ASSERT_TRUE( WriteTextFile( blocked, "not a folder" ) );

        wxString autosave = dir.File( wxS( "board.autosave" ) );
        ASSERT_TRUE( WriteTextFile( autosave, "auto-saved" ) );
        setModificationTime( autosave, AUTOSAVE_TIME );

        // A path below a plain file fails for root as well, which permission bits would not
        // ensure.
        wxString saved = blocked + wxS( "/board.ext" );
        // The error names the file that could not be written: the saved file for a restore, the
        // recovered copy for keep both.
        wxString target = c.action == AUTOSAVE_RESTORE ? saved
                                                        : blocked + wxS( "/board.recovered.2026-03-05_140709.ext" );
        LOG_RECORDER log;

        ApplyAutosaveRecovery( { { autosave, saved } }, c.action );

        EXPECT_EQ( log.Count( wxLOG_Error, wxString::Format( c.error, target ) ), 1 ) << log.Describe();
        EXPECT_EQ( ReadTextFile( autosave ), "auto-saved" );
        EXPECT_EQ( ReadTextFile( blocked ), "not a folder" );
    }
}


// A restore must not get round the protection by replacing the file, which the writable folder
// would permit.
TEST( AutosaveRecovery, RestoreLeavesAWriteProtectedSavedFile )
{
    SHARED_AUTOSAVE_DIR     dir;
    RECOVERY_FILES files( dir.File( wxS( "project" ) ) );

    // The folder stays writable: only the file's own protection may stop the restore.
    chmod( dir.File( wxS( "project" ) ).fn_str(), 0777 );
    // The auto-save file and its folder are opened up as well, so that reading or deleting there
    // cannot be what fails.
    chmod( files.autosave.fn_str(), 0666 );
    chmod( wxFileName( files.autosave ).GetPath().fn_str(), 0777 );
    chmod( files.saved.fn_str(), 0444 );

    // Root may write to a file of mode 0444, so the restore runs without root rights. It does so
    // in a child, which leaves the rights of the test program itself as they were.
    int result = RunInChild(
            [&]()
            {
                // A failure here leaves the lambda before the restore is tried, as a restore run
                // by root would prove nothing.
                ASSERT_TRUE( dropRootRights() );
                LOG_RECORDER log;

                ApplyAutosaveRecovery( files.Entries(), AUTOSAVE_RESTORE );

                EXPECT_EQ( log.Count( wxLOG_Error, wxString::Format( wxS( "Failed to recover auto-saved file '%s'." ),
                                                                     files.saved ) ),
                           1 )
                        << log.Describe();
            } );

    EXPECT_EQ( result, 0 );
    // Checked in the parent after the child has ended, on the files both of them see.
    EXPECT_EQ( ReadTextFile( files.saved ), "saved" );
    EXPECT_EQ( ReadTextFile( files.autosave ), "auto-saved" );
}
} // namespace
