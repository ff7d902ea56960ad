/*
 * Exercises the jobset model in three stages: saving and rereading a jobset file, choosing which
 * jobs a destination runs, and delivering a finished work folder to a folder or an archive. The
 * first two work on JOBSET objects alone. The delivery tests share a fixture that lays out a small
 * work folder and a project path in a temporary directory, hand both to an output handler, and
 * then compare what reached the disk with the expected names. The refusal cases run one after
 * another on the same work folder, so each must undo what it set up.
 */
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <job.h>
#include <jobset.h>
#include <project.h>
#include <reporter.h>

#include "test_env.h"

namespace
{
// The pointer leads into the jobset's own vector, so adding, removing or moving jobs can make it
// stale or let it refer to another job. An unknown id gives null.
JOBSET_JOB* jobById( JOBSET& aJobset, const wxString& aId )
{
    for( JOBSET_JOB& job : aJobset.GetJobs() )
    {
        if( job.m_id == aId )
            return &job;
    }

    return nullptr;
}
} // namespace


TEST( JobsetModel, JobsAndDestinationsRoundTripThroughTheFile )
{
    TEMP_DIR dir;
    wxString file = dir.File( wxS( "fab.orvil_jobset" ) );

    // Settings of a type nobody here knows survive a save.
    ASSERT_TRUE( WriteTextFile( file, R"({"jobs": [{"id": "x", "type": "pcb_export_odd",
                                          "settings": {"output_path": "o", "layers": [1, 2]}}]})" ) );

    {
        JOBSET jobset( file );
        ASSERT_TRUE( jobset.LoadFromFile() );

        // The job is handed over by raw pointer and not deleted here; the jobset's entry keeps it
        // in a smart pointer.
        auto* command = new JOB_SPECIAL_EXECUTE();
        command->m_command = wxS( "make \"${QOPRJMOD}\"" );
        command->m_ignoreExitStatus = true;
        command->m_saveOutput = true;
        command->SetConfiguredOutputPath( wxS( "log.txt" ) );
        jobset.AddNewJob( wxS( "special_execute" ), command );

        auto* copy = new JOB_SPECIAL_COPYFILES();
        copy->m_source = wxS( "docs/*.pdf" );
        copy->m_destSubfolder = wxS( "pdf" );
        copy->m_errorIfNoneCopied = true;
        copy->m_overwrite = false;
        jobset.AddNewJob( wxS( "special_copyfiles" ), copy );
        // The description belongs to the jobset's entry, not to the job object, so it can be set
        // only once the job has been added.
        jobset.GetJobs().back().SetDescription( wxS( "Copy PDFs" ) );
        EXPECT_TRUE( jobset.GetDirty() );

        JOBSET_DESTINATION* zip = jobset.AddNewDestination( JOBSET_DESTINATION_T::ARCHIVE );
        zip->m_handler->SetOutputPath( wxS( "out/fab.zip" ) );
        zip->SetDescription( wxS( "Fab ZIP" ) );
        // Index 0 is the job loaded from the file, so index 1 is the command job added above.
        zip->m_onlyJobs = { jobset.GetJobs()[1].m_id };

        // An empty name writes to the path the jobset was built with, the one reread opens below.
        ASSERT_TRUE( jobset.SaveToFile( wxEmptyString, true ) );
    }

    // The first jobset is already destroyed, so everything checked from here on came from the
    // file.
    JOBSET reread( file );
    ASSERT_TRUE( reread.LoadFromFile() );
    ASSERT_EQ( reread.GetJobs().size(), 3u );

    nlohmann::json odd;
    // The unknown job type must write its unread settings back out, here the layers array [1, 2],
    // while its output path is still readable through the common job interface.
    reread.GetJobs()[0].m_job->ToJson( odd );
    EXPECT_EQ( odd["layers"], nlohmann::json::array( { 1, 2 } ) );
    EXPECT_EQ( reread.GetJobs()[0].m_job->GetConfiguredOutputPath(), wxS( "o" ) );

    auto* command = dynamic_cast<JOB_SPECIAL_EXECUTE*>( reread.GetJobs()[1].m_job.get() );
    ASSERT_NE( command, nullptr );
    EXPECT_EQ( command->m_command, wxS( "make \"${QOPRJMOD}\"" ) );
    EXPECT_TRUE( command->m_ignoreExitStatus );
    EXPECT_TRUE( command->m_saveOutput );
    EXPECT_EQ( command->GetConfiguredOutputPath(), wxS( "log.txt" ) );
    EXPECT_EQ( reread.GetJobs()[1].GetDescription(), wxS( "Execute Command" ) ); // type title

    auto* copy = dynamic_cast<JOB_SPECIAL_COPYFILES*>( reread.GetJobs()[2].m_job.get() );
    ASSERT_NE( copy, nullptr );
    EXPECT_EQ( copy->m_source, wxS( "docs/*.pdf" ) );
    EXPECT_EQ( copy->m_destSubfolder, wxS( "pdf" ) );
    EXPECT_TRUE( copy->m_errorIfNoneCopied );
    EXPECT_FALSE( copy->m_overwrite );
    EXPECT_EQ( reread.GetJobs()[2].GetDescription(), wxS( "Copy PDFs" ) );

    ASSERT_EQ( reread.GetDestinations().size(), 1u );
    JOBSET_DESTINATION& zip = reread.GetDestinations()[0];
    EXPECT_EQ( zip.m_type, JOBSET_DESTINATION_T::ARCHIVE );
    EXPECT_EQ( zip.GetDescription(), wxS( "Fab ZIP" ) );
    EXPECT_EQ( zip.GetPathInfo(), wxS( "out/fab.zip" ) );
    EXPECT_NE( dynamic_cast<JOBSET_OUTPUT_HANDLER_ARCHIVE*>( zip.m_handler.get() ), nullptr );
    // Job ids are kept across a save; otherwise the include list would point at nothing after
    // loading.
    EXPECT_EQ( zip.m_onlyJobs, std::vector<wxString>{ reread.GetJobs()[1].m_id } );
    EXPECT_FALSE( zip.m_lastRunResult.has_value() );
}


TEST( JobsetModel, IncludeListPicksJobsInJobOrder )
{
    JOBSET jobset( wxS( "/nowhere/a.orvil_jobset" ) );

    // Three jobs are added without a job object, since this test compares nothing but their ids
    // and order.
    for( int i = 0; i < 3; ++i )
        jobset.AddNewJob( wxS( "special_execute" ), nullptr );

    // A reference to the live vector, so after a move jobs[n] means the job now at that place.
    std::vector<JOBSET_JOB>& jobs = jobset.GetJobs();
    JOBSET_DESTINATION*      dest = jobset.AddNewDestination( JOBSET_DESTINATION_T::FOLDER );

    auto ids = [&]()
    {
        std::vector<wxString> result;

        for( const JOBSET_JOB& job : jobset.GetJobsForDestination( dest ) )
            result.push_back( job.m_id );

        return result;
    };

    EXPECT_EQ( ids(), ( std::vector<wxString>{ jobs[0].m_id, jobs[1].m_id, jobs[2].m_id } ) ); // empty: every job

    // The list names the third job before the first, yet the result follows job order, and the id
    // that matches no job is skipped.
    dest->m_onlyJobs = { jobs[2].m_id, wxS( "gone" ), jobs[0].m_id };
    EXPECT_EQ( ids(), ( std::vector<wxString>{ jobs[0].m_id, jobs[2].m_id } ) );

    // Moving index 2 up turns the order 0, 1, 2 into 0, 2, 1. The two listed jobs are now at
    // places 0 and 1, and the include list needs no change because it holds ids.
    jobset.MoveJobUp( 2 );
    EXPECT_EQ( ids(), ( std::vector<wxString>{ jobs[0].m_id, jobs[1].m_id } ) );
    EXPECT_EQ( jobById( jobset, jobs[1].m_id ), &jobs[1] );

    // The flag is cleared first, so it shows that moving the last job down and removing index 7 of
    // 3 change nothing, and then that a real removal sets it.
    jobset.SetDirty( false );
    jobset.MoveJobDown( 2 ); // already last
    jobset.RemoveJob( 7 );
    EXPECT_FALSE( jobset.GetDirty() );
    jobset.RemoveJob( 0 );
    EXPECT_TRUE( jobset.GetDirty() );
    EXPECT_EQ( jobs.size(), 2u );
}


namespace
{
namespace fs = std::filesystem;

/// A work folder with a file at the top and one in a sub-folder.
struct JobsetDelivery : public ::testing::Test
{
    void SetUp() override
    {
        // The trailing slash matters: file names are appended to m_work directly.
        m_work = m_dir.File( wxS( "work/" ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_work + wxS( "sub" ), 0700, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( m_work + wxS( "a.txt" ), "A" ) );
        ASSERT_TRUE( WriteTextFile( m_work + wxS( "sub/b.txt" ), "B" ) );
        // Relative output paths and ${QOPRJMOD} are resolved against this file's folder, prj.
        m_project.SetProjectFullName( m_dir.File( wxS( "prj/p.orvil_pro" ) ) );
    }

    /// Every file and folder below aRoot, relative, folders with a trailing '/'.
    std::set<std::string> tree( const wxString& aRoot )
    {
        std::set<std::string> names;
        // The iterator throws when the root does not exist, so callers have to make sure that it
        // does. It does not descend into linked folders.
        fs::path              root( aRoot.ToStdString() );

        for( const fs::directory_entry& entry : fs::recursive_directory_iterator( root ) )
        {
            // A purely textual step: work/sub/b.txt below work/ becomes sub/b.txt.
            std::string name = entry.path().lexically_relative( root ).string();
            names.insert( entry.is_directory() ? name + "/" : name );
        }

        return names;
    }

    std::set<std::string> zipEntries( const wxString& aArchive )
    {
        std::set<std::string> names;
        wxFFileInputStream    in( aArchive );
        // The zip stream reads from the file stream, which therefore has to be declared first and
        // destroyed last.
        wxZipInputStream      zip( in );

        while( wxZipEntry* entry = zip.GetNextEntry() )
        {
            // The internal name of a folder has no trailing slash; adding it gives the same form
            // as tree(), so both can be compared with one expected set.
            names.insert( entry->GetInternalName().ToStdString() + ( entry->IsDir() ? "/" : "" ) );
            // GetNextEntry() passes ownership of the entry to the caller.
            delete entry;
        }

        return names;
    }

    TEMP_DIR           m_dir;
    wxString           m_work;
    PROJECT            m_project;
    WX_STRING_REPORTER m_reporter;
};
} // namespace


TEST_F( JobsetDelivery, FolderAndArchiveReceiveExactlyTheWorkFolder )
{
    std::set<std::string> expected = { "a.txt", "sub/", "sub/b.txt" };

    JOBSET_OUTPUT_HANDLER_FOLDER folder;
    // The ".." is taken from the project folder, so prj/../out lands beside prj, which leaves prj
    // itself free for the archive check below.
    folder.SetOutputPath( wxS( "../out/${QOPRJMOD_MISSING}x" ) ); // unknown variable stays as it is
    std::optional<wxString> resolved;

    // Just a.txt is named as an output, yet the whole tree is expected: the work folder decides
    // what is delivered, not this list.
    ASSERT_TRUE( folder.DeliverOutputs( m_work, &m_project, { wxS( "a.txt" ) }, {}, resolved, &m_reporter ) )
            << m_reporter.GetMessages();
    EXPECT_EQ( resolved, m_dir.File( wxS( "out/${QOPRJMOD_MISSING}x" ) ) );
    EXPECT_EQ( tree( *resolved ), expected );
    EXPECT_EQ( ReadTextFile( *resolved + wxS( "/sub/b.txt" ) ), "B" );

    JOBSET_OUTPUT_HANDLER_ARCHIVE archive;
    archive.SetOutputPath( wxS( "${QOPRJMOD}/fab.zip" ) );
    // Emptied so that the folder's result cannot pass for the archive's.
    resolved.reset();

    ASSERT_TRUE( archive.DeliverOutputs( m_work, &m_project, {}, {}, resolved, &m_reporter ) )
            << m_reporter.GetMessages();
    EXPECT_EQ( resolved, m_dir.File( wxS( "prj/fab.zip" ) ) );
    EXPECT_EQ( zipEntries( *resolved ), expected );
    EXPECT_EQ( tree( m_dir.File( wxS( "prj" ) ) ), std::set<std::string>{ "fab.zip" } ); // no partial file left
}


TEST_F( JobsetDelivery, NothingIsWrittenOutsideTheDestination )
{
    // The folder that the links point to. It starts empty, so any entry found in it later was
    // written through a link.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "secret" ) ) ) );

    struct CASE
    {
        const char*           name;
        std::function<void()> prepare;
        std::vector<wxString> outputs;
    };

    // Taken from the work folder, sub/../../x ends one level above it. The linked destination is
    // subtler: sub/b.txt has an ordinary name, but prj/out/sub leads to secret, so a plain copy
    // would create secret/b.txt.
    const CASE cases[] = {
        { "absolute output name", [] {}, { wxS( "/etc/passwd" ) } },
        { "output name with ..", [] {}, { wxS( "sub/../../x" ) } },
        { "link leading out of the work folder",
          [&] { fs::create_directory_symlink( m_dir.File( wxS( "secret" ) ).ToStdString(),
                                              ( m_work + wxS( "leak" ) ).ToStdString() ); },
          {} },
        { "link in the destination leading out",
          [&] {
              fs::create_directories( m_dir.File( wxS( "prj/out" ) ).ToStdString() );
              fs::create_directory_symlink( m_dir.File( wxS( "secret" ) ).ToStdString(),
                                            m_dir.File( wxS( "prj/out/sub" ) ).ToStdString() );
          },
          {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        c.prepare();
        // Messages of an earlier case would otherwise satisfy the error check of this one.
        m_reporter.Clear();

        JOBSET_OUTPUT_HANDLER_FOLDER folder;
        folder.SetOutputPath( wxS( "out" ) );
        std::optional<wxString> resolved;

        EXPECT_FALSE( folder.DeliverOutputs( m_work, &m_project, c.outputs, {}, resolved, &m_reporter ) );
        EXPECT_TRUE( m_reporter.HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );
        EXPECT_FALSE( resolved.has_value() );
        // Even a.txt, harmless in itself, must be absent: a refused delivery leaves no part of the
        // output behind.
        EXPECT_FALSE( wxFileExists( m_dir.File( wxS( "prj/out/a.txt" ) ) ) );
        EXPECT_TRUE( tree( m_dir.File( wxS( "secret" ) ) ).empty() );

        // This removes the link and not its target, and does nothing in cases that made no link.
        // Left in place, it would make the last case fail for the wrong reason.
        fs::remove( ( m_work + wxS( "leak" ) ).ToStdString() );
        // Links are removed without being followed, so secret outlives the clean-up and can be
        // checked again.
        fs::remove_all( m_dir.File( wxS( "prj" ) ).ToStdString() );
    }

    // A run needs an output path.
    JOBSET_OUTPUT_HANDLER_ARCHIVE archive;
    // A path of nothing but spaces counts as no path.
    archive.SetOutputPath( wxS( "  " ) );
    EXPECT_FALSE( archive.CheckBeforeRun() );
    archive.SetOutputPath( wxS( "x.zip" ) );
    EXPECT_TRUE( archive.CheckBeforeRun() );
}
