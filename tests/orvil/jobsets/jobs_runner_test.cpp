/*
 * Runs job sets through JOBS_RUNNER and checks the messages, results, files and environment a run
 * leaves behind. The fixture sets up a project in a temporary folder and points TMPDIR at a
 * sub-folder, where the runner makes its work folders. Editor jobs go to RUNNER_RECORDING_QOWAY,
 * which answers with a code the test chose, while command and copy jobs are really carried out.
 * RECORDING_HANDLER takes the place of the delivery step, so a test can decide its answer and
 * count its calls. A run with the null reporter keeps the messages for each job in the
 * destination, where messagesOf finds them.
 */
#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <job.h>
#include <jobset.h>
#include <project.h>
#include <qoway.h>
#include <reporter.h>

#include <jobsets/jobs_runner.h>
#include <jobsets/shell_command.h>

#include "test_env.h"

namespace
{
/// Editor modules as the runner sees them: each job type answers with the code the test set.
class RUNNER_RECORDING_QOWAY : public QOWAY
{
public:
    int ProcessJob( FACE_T aFace, JOB* aJob, REPORTER* aReporter, PROGRESS_REPORTER* aProgress ) override
    {
        // The variable is read during the call because it is set only while a run is going on;
        // after the run the tests expect it to be gone. If it is not set, workPath stays empty.
        wxString workPath;
        wxGetEnv( wxS( "JOBSET_OUTPUT_WORK_PATH" ), &workPath );
        m_calls.push_back( { aFace, aJob->GetType(), aJob->GetTempOutputDirectory(), workPath } );
        // Sent as information, so that it can be told from the runner's own reports, which are
        // actions.
        aReporter->Report( wxS( "module says hello" ), RPT_SEVERITY_INFO );
        // A type that is not in the map is added with 0, so it counts as a success.
        return m_codes[aJob->GetType()];
    }

    struct CALL
    {
        FACE_T      face;
        std::string type;
        wxString    tempDir;
        wxString    workPathVar;
    };

    std::map<std::string, int> m_codes;
    std::vector<CALL>          m_calls;
};


/// Keeps every message with its severity.
class JOBS_RUNNER_REPORTER : public REPORTER
{
public:
    REPORTER& Report( const wxString& aText, SEVERITY aSeverity ) override
    {
        m_messages.push_back( { aText, aSeverity } );
        return *this;
    }

    bool HoldsMessage() const override { return !m_messages.empty(); }

    // Joins the texts without any separator, so every line break in the result was sent by a
    // reporter's caller.
    wxString All() const
    {
        wxString all;

        for( const auto& [text, severity] : m_messages )
            all << text;

        return all;
    }

    std::vector<std::pair<wxString, SEVERITY>> m_messages;
};


/// Delivers nothing; records what it was handed.
class RECORDING_HANDLER : public JOBSET_OUTPUT_HANDLER
{
public:
    // A path is set from the start because the runner's precheck refuses a destination whose path
    // is blank, and no delivery would then be tried.
    RECORDING_HANDLER() : JOBSET_OUTPUT_HANDLER( JOBSET_DESTINATION_T::FOLDER ) { SetOutputPath( wxS( "out" ) ); }

    bool DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject, const std::vector<wxString>& aOutputs,
                         const std::vector<wxString>& aOther, std::optional<wxString>& aResolvedPath,
                         REPORTER* aReporter ) override
    {
        m_deliveries++;
        m_workFolder = aWorkFolder;
        m_outputs = aOutputs;
        // Set whatever the answer is, so a destination with a resolved path is one whose delivery
        // was at least tried.
        aResolvedPath = wxS( "resolved" );
        return m_answer;
    }

    bool                  m_answer = true;
    int                   m_deliveries = 0;
    wxString              m_workFolder;
    std::vector<wxString> m_outputs;
};


class JobsRunner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers one type for each of the two editors, so a test can see from the recorded face
        // where a job was sent.
        JOB_REGISTRY::Add( "pcb_test", { wxS( "Board job" ), false, FACE_PCB, [] { return new JOB( "pcb_test" ); } } );
        JOB_REGISTRY::Add( "sch_test", { wxS( "Schematic job" ), false, FACE_SCH, [] { return new JOB( "sch_test" ); } } );

        // TMPDIR already points at this folder, since m_tmp is set when the fixture is
        // constructed, but the folder itself exists only from here on.
        ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "tmp" ) ) ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "prj" ) ) ) );
        m_project.SetProjectFullName( m_dir.File( wxS( "prj/p.orvil_pro" ) ) );
        m_oldCwd = wxGetCwd();
        // With the project folder as the current one, a file that a command creates under a bare
        // name would appear in prj, where the tests look for it.
        wxSetWorkingDirectory( m_dir.File( wxS( "prj" ) ) );
    }

    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time m_dir goes.
    void TearDown() override { wxSetWorkingDirectory( m_oldCwd ); }

    /// Adds a job of aType (with aCode for editor jobs) and returns it.
    JOBSET_JOB& addJob( const char* aType, const wxString& aDescription, int aCode = 0 )
    {
        m_jobset.AddNewJob( wxString( aType ), nullptr );
        m_jobset.GetJobs().back().SetDescription( aDescription );
        m_qoway.m_codes[aType] = aCode;
        return m_jobset.GetJobs().back();
    }

    JOBSET_JOB& addCommand( const wxString& aCommand, bool aSave = false )
    {
        JOBSET_JOB& job = addJob( "special_execute", wxS( "Command" ) );
        // The cast holds because the registered type special_execute creates a
        // JOB_SPECIAL_EXECUTE.
        auto*       command = static_cast<JOB_SPECIAL_EXECUTE*>( job.m_job.get() );
        command->m_command = aCommand;
        command->m_saveOutput = aSave;
        return job;
    }

    /// A destination whose deliveries are recorded.
    JOBSET_DESTINATION* addRecordedDestination( RECORDING_HANDLER** aHandler )
    {
        JOBSET_DESTINATION* dest = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::FOLDER );
        // The destination owns the handler through its shared pointer and the caller gets a bare
        // one, which is good only as long as the destination keeps this handler.
        auto                handler = std::make_shared<RECORDING_HANDLER>();
        *aHandler = handler.get();
        dest->m_handler = handler;
        return dest;
    }

    bool run( JOBSET_DESTINATION* aDest, REPORTER* aReporter )
    {
        JOBS_RUNNER runner( &m_qoway, &m_jobset, &m_project, aReporter, nullptr );
        // The second argument is the choice to stop at the first failure; false lets the remaining
        // jobs run.
        return runner.RunJobsForDestination( aDest, false );
    }

    /// The messages the null-reporter run kept for aJob.
    wxString messagesOf( JOBSET_DESTINATION* aDest, const JOBSET_JOB& aJob )
    {
        auto it = aDest->m_jobReporters.find( aJob.m_id );
        return it == aDest->m_jobReporters.end() ? wxString( wxS( "<none>" ) ) : it->second->GetMessages();
    }

    // The order matters: m_tmp and m_jobset are initialised from m_dir, and as members are
    // destroyed in reverse, the environment is restored before the folder goes.
    TEMP_DIR        m_dir;
    SCOPED_ENV      m_tmp{ wxS( "TMPDIR" ), m_dir.File( wxS( "tmp" ) ) };
    PROJECT         m_project;
    JOBSET          m_jobset{ m_dir.File( wxS( "prj/fab.orvil_jobset" ) ) };
    RUNNER_RECORDING_QOWAY m_qoway;
    wxString        m_oldCwd;
};

const wxString BAR = wxS( "|--------------------------------\n" );
} // namespace


// One job succeeds and one fails, so a single run shows both endings, a false result and a
// delivery that is left out.
TEST_F( JobsRunner, ReportsThePlanEachJobAndTheSummary )
{
    addJob( "pcb_test", wxS( "Gerbers" ), 0 );
    addJob( "sch_test", wxS( "Schematic PDF" ), 1 );
    RECORDING_HANDLER*  handler;
    JOBSET_DESTINATION* dest = addRecordedDestination( &handler );
    dest->m_id = wxS( "dest-1" );
    JOBS_RUNNER_REPORTER reporter;

    EXPECT_FALSE( run( dest, &reporter ) );

    // The whole text is compared, so the padding of the description column and the blank lines
    // count too. The escape sequences are ANSI colours: green for a successful job, red for a
    // failed one and yellow for the summary.
    wxString expected = BAR + wxS( "| Running jobs for destination dest-1\n" ) + BAR
                        + wxS( "|No.   | Description                                       \n" )
                        + wxS( "|1     | Gerbers                                           \n" )
                        + wxS( "|2     | Schematic PDF                                     \n" ) + BAR + wxS( "\n\n" )
                        + BAR + wxS( "| Running job 1: Gerbers\n" ) + BAR
                        + wxS( "module says hello" )
                        + wxS( "\033[32;1mJob successful\033[0m\n\n\n" )
                        + BAR + wxS( "| Running job 2: Schematic PDF\n" ) + BAR
                        + wxS( "module says hello" )
                        + wxS( "\033[31;1mJob failed\033[0m\n\n\n" )
                        + wxS( "\n\n\033[33;1m1 jobs succeeded, 1 job failed\033[0m\n" );
    EXPECT_EQ( reporter.All(), expected );

    // The runner's own reports are actions; the job's message reached the same reporter.
    for( const auto& [text, severity] : reporter.m_messages )
        EXPECT_EQ( severity, text == wxS( "module says hello" ) ? RPT_SEVERITY_INFO : RPT_SEVERITY_ACTION ) << text;

    ASSERT_EQ( m_qoway.m_calls.size(), 2u );
    EXPECT_EQ( m_qoway.m_calls[0].face, FACE_PCB );
    EXPECT_EQ( m_qoway.m_calls[1].face, FACE_SCH );
    EXPECT_TRUE( m_qoway.m_calls[0].tempDir.StartsWith( m_dir.File( wxS( "tmp/" ) ) ) );
    // Commands learn the work folder from the variable and editor modules from the job; both must
    // name the same place.
    EXPECT_EQ( m_qoway.m_calls[0].workPathVar, m_qoway.m_calls[0].tempDir );
    EXPECT_EQ( handler->m_deliveries, 0 );
    EXPECT_TRUE( dest->m_jobReporters.empty() ); // not the null reporter
}


TEST_F( JobsRunner, OutcomesDecideDeliveryAndResults )
{
    struct CASE
    {
        const char*      name;
        std::vector<int> codes;        ///< editor jobs and their codes
        const char*      command;      ///< a command job after them, or null
        bool             result;
        bool             delivered;
        const char*      summary;
    };

    // A code of 5 counts as a failed job in the summary and the results, yet the outputs are still
    // delivered; the other non-zero codes tried, 1 and 3, hold the delivery back. An exit status
    // is treated like an editor's code. With no jobs at all nothing has failed, so the run
    // succeeds and delivers.
    const CASE cases[] = {
        { "all succeed", { 0, 0 }, nullptr, true, true, "2 jobs succeeded, 0 job failed" },
        { "one fails", { 0, 1 }, nullptr, false, false, "1 jobs succeeded, 1 job failed" },
        { "five still delivers", { 5, 0 }, nullptr, false, true, "1 jobs succeeded, 1 job failed" },
        { "command exit status", {}, "exit 3", false, false, "0 jobs succeeded, 1 job failed" },
        { "command exit five", {}, "exit 5", false, true, "0 jobs succeeded, 1 job failed" },
        { "no jobs", {}, nullptr, true, true, "0 jobs succeeded, 0 job failed" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Jobs and destinations are emptied for each case, so that ids and results of the case
        // before cannot mix in.
        m_jobset.GetJobs().clear();
        m_jobset.GetDestinations().clear();

        std::vector<wxString> ids;

        for( size_t i = 0; i < c.codes.size(); ++i )
        {
            // Codes are kept by type, so each job needs a type of its own to fail or succeed
            // alone. The case with 0 and 1 gets pcb_case_0 and pcb_case_1.
            std::string type = "pcb_case_" + std::to_string( i );
            // The factory captures the name by value because it is kept in the registry beyond
            // this round of the loop.
            JOB_REGISTRY::Add( type, { wxS( "Case job" ), false, FACE_PCB, [type] { return new JOB( type ); } } );
            ids.push_back( addJob( type.c_str(), wxS( "Job" ), c.codes[i] ).m_id );
        }

        // The command comes last in the set, so its id follows those of the editor jobs and the
        // indices of c.codes fit ids.
        if( c.command )
            ids.push_back( addCommand( wxString( c.command ) ).m_id );

        RECORDING_HANDLER*  handler;
        JOBSET_DESTINATION* dest = addRecordedDestination( &handler );
        JOBS_RUNNER_REPORTER  reporter;

        EXPECT_EQ( run( dest, &reporter ), c.result );
        EXPECT_EQ( handler->m_deliveries, c.delivered ? 1 : 0 );
        EXPECT_EQ( dest->m_lastRunResult, c.result );
        EXPECT_EQ( dest->m_resolvedOutputPath.has_value(), c.delivered );
        EXPECT_TRUE( reporter.All().EndsWith( wxString::Format( wxS( "\033[33;1m%s\033[0m\n" ), c.summary ) ) );

        // Equal sizes show that each job left a result, even where one before it failed.
        ASSERT_EQ( dest->m_jobResults.size(), ids.size() );

        // Checks the editor jobs only. A 5 has to be recorded as false here although it let the
        // delivery go ahead.
        for( size_t i = 0; i < c.codes.size(); ++i )
            EXPECT_EQ( dest->m_jobResults[ids[i]], c.codes[i] == 0 );
    }

    // The runs above, including those with failures, must have taken the variable out of this
    // process again.
    EXPECT_FALSE( wxGetEnv( wxS( "JOBSET_OUTPUT_WORK_PATH" ), nullptr ) );
}


// The job succeeds for both destinations and only the first delivery fails, so the test shows that
// this failure neither stops the second destination nor changes the result of the job.
TEST_F( JobsRunner, EveryDestinationRunsAfterOneFailed )
{
    addJob( "pcb_test", wxS( "Gerbers" ), 0 );
    // These pointers stay good when the second destination is added, since the handlers are held
    // by shared pointers and do not move. The destinations may move, which is why they are looked
    // up by index below.
    RECORDING_HANDLER* first;
    RECORDING_HANDLER* second;
    addRecordedDestination( &first );
    addRecordedDestination( &second );
    first->m_answer = false;

    JOBS_RUNNER runner( &m_qoway, &m_jobset, &m_project, &NULL_REPORTER::GetInstance(), nullptr );
    EXPECT_FALSE( runner.RunJobsAllDestinations( false ) );

    EXPECT_EQ( first->m_deliveries, 1 );
    EXPECT_EQ( second->m_deliveries, 1 );
    EXPECT_EQ( m_jobset.GetDestinations()[0].m_lastRunResult, false );
    EXPECT_EQ( m_jobset.GetDestinations()[1].m_lastRunResult, true );
    EXPECT_EQ( m_jobset.GetDestinations()[0].m_jobResults.begin()->second, true ); // delivery failure only
    // Each destination gets a work folder of its own, so the outputs of one cannot turn up in the
    // other.
    EXPECT_NE( first->m_workFolder, second->m_workFolder );

    m_jobset.GetDestinations().clear();
    // With no destinations left there is nothing that could fail, and the answer is true.
    EXPECT_TRUE( runner.RunJobsAllDestinations( false ) );
}


TEST_F( JobsRunner, BailEndsTheDestinationAtTheFirstFailure )
{
    addJob( "pcb_test", wxS( "Gerbers" ), 1 );
    addJob( "sch_test", wxS( "Schematic" ), 0 );
    RECORDING_HANDLER*  handler;
    JOBSET_DESTINATION* dest = addRecordedDestination( &handler );
    JOBS_RUNNER_REPORTER  reporter;

    JOBS_RUNNER runner( &m_qoway, &m_jobset, &m_project, &reporter, nullptr );
    // With true as the second argument the failing first job ends the run: the schematic module is
    // not called, and the second job gets no result entry, not even a false one.
    EXPECT_FALSE( runner.RunJobsForDestination( dest, true ) );

    EXPECT_EQ( m_qoway.m_calls.size(), 1u );
    EXPECT_EQ( dest->m_jobResults.size(), 1u );
    EXPECT_EQ( handler->m_deliveries, 0 );
    EXPECT_TRUE( reporter.All().EndsWith( wxS( "\033[33;1m0 jobs succeeded, 1 job failed\033[0m\n" ) ) );
    // The early end has to clear the variable just as a complete run does.
    EXPECT_FALSE( wxGetEnv( wxS( "JOBSET_OUTPUT_WORK_PATH" ), nullptr ) );
}


TEST_F( JobsRunner, BadStartsStopBeforeAnyJob )
{
    addJob( "pcb_test", wxS( "Gerbers" ), 0 );
    RECORDING_HANDLER*  handler;
    JOBSET_DESTINATION* dest = addRecordedDestination( &handler );
    dest->m_id = wxS( "d7" );
    // A leftover from an earlier run, put there to show that results are cleared even if the new
    // run fails before its first job.
    dest->m_jobResults[wxS( "old" )] = true;
    JOBS_RUNNER_REPORTER reporter;

    {
        // A folder in which not even root may make folders.
        wxString blocker = wxS( "/proc" );
        SCOPED_ENV tmp( wxS( "TMPDIR" ), blocker );

        // The work folder is the first thing that can fail here: one error is reported, no plan is
        // printed and no job starts.
        EXPECT_FALSE( run( dest, &reporter ) );
        ASSERT_EQ( reporter.m_messages.size(), 1u );
        EXPECT_TRUE( reporter.m_messages[0].first.StartsWith( wxS( "Failed to create temporary directory " ) + blocker + wxS( "/" ) ) );
        EXPECT_EQ( reporter.m_messages[0].second, RPT_SEVERITY_ERROR );
    }

    EXPECT_EQ( dest->m_lastRunResult, false );
    EXPECT_TRUE( dest->m_jobResults.empty() );

    reporter.m_messages.clear();
    // A path of blanks is treated as no path. TMPDIR is back at the fixture's folder, so this time
    // the work folder can be made and the precheck is what refuses.
    handler->SetOutputPath( wxS( " " ) );
    EXPECT_FALSE( run( dest, &reporter ) );
    ASSERT_EQ( reporter.m_messages.size(), 1u );
    EXPECT_EQ( reporter.m_messages[0].first, wxS( "Destination precheck failed for destination d7" ) );
    EXPECT_EQ( reporter.m_messages[0].second, RPT_SEVERITY_ERROR );
    EXPECT_TRUE( m_qoway.m_calls.empty() );
    EXPECT_EQ( handler->m_deliveries, 0 );

    // The work folder of the refused run stays, and only its owner may enter it.
    wxDir      tmp( m_dir.File( wxS( "tmp" ) ) );
    wxString   name;
    // The first attempt aimed at another place, so the folder found here was made by the second
    // run.
    ASSERT_TRUE( tmp.GetFirst( &name, wxEmptyString, wxDIR_DIRS ) );
    struct stat info;
    ASSERT_EQ( stat( ( m_dir.File( wxS( "tmp/" ) ) + name ).fn_str(), &info ), 0 );
    // The mask keeps the permission bits and drops the file type. The value 0700 leaves group and
    // others no access at all.
    EXPECT_EQ( info.st_mode & 0777, 0700u );
}


// The first command writes to both streams in turn. All of its standard output is expected before
// all of its error output, after the command line and a blank line. The second command prints the
// work folder and tries to read its input.
TEST_F( JobsRunner, CommandOutputEnvironmentAndSavedLog )
{
    // The id is assigned through the returned reference at once, because the next addCommand may
    // move the jobs.
    addCommand( wxS( "echo out1; echo err1 >&2; echo out2; echo err2 >&2" ), true ).m_id = wxS( "job-7" );
    addCommand( wxS( "echo \"$JOBSET_OUTPUT_WORK_PATH\"; read line; echo \"read:$line\"" ) );
    // Taken by index only after both jobs exist, for the same reason.
    const JOBSET_JOB& both = m_jobset.GetJobs()[0];
    const JOBSET_JOB& env = m_jobset.GetJobs()[1];
    JOBSET_DESTINATION* dest = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::FOLDER );
    dest->m_handler->SetOutputPath( wxS( "out" ) );

    ASSERT_TRUE( run( dest, &NULL_REPORTER::GetInstance() ) );

    EXPECT_EQ( messagesOf( dest, both ),
               wxS( "echo out1; echo err1 >&2; echo out2; echo err2 >&2\n\nout1\nout2\nerr1\nerr2\n" ) );
    // Text on the error stream is kept as an error message, yet the job counts as successful
    // because its exit status is 0.
    EXPECT_TRUE( dest->m_jobReporters[both.m_id]->HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );

    // The log went with the other outputs, and kept its name.
    EXPECT_EQ( ReadTextFile( m_dir.File( wxS( "prj/out/job-7.log" ) ) ), "out1\nout2\nerr1\nerr2\n" );
    EXPECT_EQ( m_jobset.GetJobs()[0].m_job->GetConfiguredOutputPath(), wxS( "job-7.log" ) );

    wxArrayString lines = wxSplit( messagesOf( dest, env ), '\n' );
    ASSERT_GE( lines.size(), 4u );
    EXPECT_TRUE( lines[2].StartsWith( m_dir.File( wxS( "tmp/" ) ) ) ) << lines[2];
    EXPECT_TRUE( lines[2].EndsWith( wxS( "/" ) ) );
    EXPECT_EQ( lines[3], wxS( "read:" ) ); // empty input, no hang
    EXPECT_FALSE( wxGetEnv( wxS( "JOBSET_OUTPUT_WORK_PATH" ), nullptr ) );
}


// Calls RunExecuteCommandJob directly with a job that is not in the set, so the return code can be
// seen itself and not only as success or failure.
TEST_F( JobsRunner, CommandResults )
{
    JOBSET_JOB          job;
    auto*               command = new JOB_SPECIAL_EXECUTE();
    job.m_id = wxS( "j" );
    // The job takes ownership here; the bare pointer stays in use to change the settings between
    // calls.
    job.m_job.reset( command );
    WX_STRING_REPORTER  reporter;
    JOBS_RUNNER         runner( &m_qoway, &m_jobset, &m_project, &reporter, nullptr );

    command->m_command = wxS( "exit 9" );
    EXPECT_EQ( runner.RunExecuteCommandJob( &job, &reporter, &m_project ), 9 );
    command->m_ignoreExitStatus = true;
    EXPECT_EQ( runner.RunExecuteCommandJob( &job, &reporter, &m_project ), 0 );
    command->m_ignoreExitStatus = false;

    // Too long an argument for the system: the shell cannot start.
    command->m_command = wxS( "true #" ) + wxString( 'x', 200000 );
    EXPECT_EQ( runner.RunExecuteCommandJob( &job, &reporter, &m_project ), -1 );

    // Saving without a work folder to write into, or under a name that leaves it.
    wxString work = m_dir.File( wxS( "work/" ) );
    ASSERT_TRUE( wxFileName::Mkdir( work ) );
    command->SetTempOutputDirectory( work );
    command->m_command = wxS( "echo hi" );
    command->m_saveOutput = true;

    // Each pair is a configured output path and a job id. With an empty path the log name is built
    // from the id, so the last pair would end up at ../up.log.
    const std::pair<const char*, const char*> refused[] = { { "../x", "" }, { "/tmp/x.log", "" }, { "", "../up" } };

    for( const auto& [path, id] : refused )
    {
        SCOPED_TRACE( path + std::string( "|" ) + id );
        // Cleared so that the error found below comes from this round.
        reporter.Clear();
        command->SetConfiguredOutputPath( wxString( path ) );
        // An empty id in the table stands for the plain one, leaving the path as the only thing at
        // fault.
        job.m_id = *id ? wxString( id ) : wxString( wxS( "j" ) );
        EXPECT_EQ( runner.RunExecuteCommandJob( &job, &reporter, &m_project ), 4 );
        EXPECT_TRUE( reporter.HasMessageOfSeverity( RPT_SEVERITY_ERROR ) );
    }

    // From the work folder, ../x and ../up.log would be files directly in m_dir, so that is where
    // nothing may have appeared.
    EXPECT_FALSE( wxFileExists( m_dir.File( wxS( "x" ) ) ) );
    EXPECT_FALSE( wxFileExists( m_dir.File( wxS( "up.log" ) ) ) );

    // A file where the log should go cannot be opened.
    ASSERT_TRUE( wxFileName::Mkdir( work + wxS( "dir.log" ) ) );
    command->SetConfiguredOutputPath( wxS( "dir.log" ) );
    // Ignoring the exit status covers only the command's own result; a log that cannot be written
    // still gives 4.
    command->m_ignoreExitStatus = true;
    EXPECT_EQ( runner.RunExecuteCommandJob( &job, &reporter, &m_project ), 4 );
}


// The value contains a semicolon, both forms of command substitution and quotes. If it were pasted
// into the command text, the shell would run its parts; handed over as a variable, it comes out of
// echo unchanged.
TEST_F( JobsRunner, VariableValuesReachTheShellAsData )
{
    SCOPED_ENV  evil( wxS( "EVIL_VALUE" ), wxS( "a; touch pwned1 $(touch pwned2) `touch pwned3` \"'" ) );
    JOBSET_JOB& job = addCommand( wxS( "echo ${EVIL_VALUE}; echo \"$(QOPRJMOD)\"; echo ${UNKNOWN_NAME}x" ) );
    JOBSET_DESTINATION* dest = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::FOLDER );
    dest->m_handler->SetOutputPath( wxS( "out" ) );

    ASSERT_TRUE( run( dest, &NULL_REPORTER::GetInstance() ) );

    wxArrayString lines = wxSplit( messagesOf( dest, job ), '\n' );
    ASSERT_GE( lines.size(), 5u );
    // The shown command keeps the names of the variables and not their values, and $(QOPRJMOD) is
    // rewritten as ${QOPRJMOD}, because the shell would take the round brackets for a command to
    // run.
    EXPECT_EQ( lines[0], wxS( "echo ${EVIL_VALUE}; echo \"${QOPRJMOD}\"; echo ${UNKNOWN_NAME}x" ) ); // no value shown
    EXPECT_EQ( lines[2], wxS( "a; touch pwned1 $(touch pwned2) `touch pwned3` \"'" ) );
    EXPECT_EQ( lines[3], m_dir.File( wxS( "prj" ) ) );
    // An unknown name expands to nothing and leaves only the x after it.
    EXPECT_EQ( lines[4], wxS( "x" ) );

    // A touch that did run would have left its file in the project folder, which SetUp made the
    // current one.
    for( const char* file : { "pwned1", "pwned2", "pwned3" } )
        EXPECT_FALSE( wxFileExists( m_dir.File( wxString( "prj/" ) + file ) ) ) << file;
}


// Goes through the return codes first: 1 for a source that expands to nothing, 2 for a copy that
// could not be made and 0 for success. The second half puts symbolic links in the way, in the
// target and in the source.
TEST_F( JobsRunner, CopyJobs )
{
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "prj/docs" ) ) ) );
    ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "prj/docs/a.pdf" ) ), "A" ) );
    ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "prj/docs/b.txt" ) ), "B" ) );

    wxString work = m_dir.File( wxS( "work/" ) );
    ASSERT_TRUE( wxFileName::Mkdir( work ) );

    JOBS_RUNNER runner( &m_qoway, &m_jobset, &m_project, &NULL_REPORTER::GetInstance(), nullptr );
    SCOPED_ENV  empty( wxS( "EMPTY_SOURCE" ), wxEmptyString );

    struct CASE
    {
        const char* name;
        const char* source;
        const char* subfolder;
        bool        errorIfNone;
        int         result;
        size_t      copied;
    };

    // A named file that is missing gives 2 even when an empty result is allowed, whereas a pattern
    // without a match gives 2 only when errorIfNone is set. Copying the folder docs counts its two
    // files, a.pdf and b.txt.
    const CASE cases[] = {
        { "source expands to nothing", "${EMPTY_SOURCE}", "", false, 1, 0 },
        { "missing source", "docs/none.pdf", "", false, 2, 0 },
        { "nothing matched, allowed", "docs/*.svg", "", false, 0, 0 },
        { "nothing matched, an error", "docs/*.svg", "", true, 2, 0 },
        { "pattern", "docs/*.pdf", "pdf", true, 0, 1 },
        { "folder", "${QOPRJMOD}/docs", "", false, 0, 2 },
        { "sub-folder leaving the work folder", "docs/a.pdf", "../escape", false, 2, 0 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        JOB_SPECIAL_COPYFILES job;
        job.SetTempOutputDirectory( work );
        job.m_source = wxString( c.source );
        job.m_destSubfolder = wxString( c.subfolder );
        job.m_errorIfNoneCopied = c.errorIfNone;

        std::vector<wxString> copied;
        WX_STRING_REPORTER    reporter;
        EXPECT_EQ( runner.RunCopyFilesJob( &job, &m_project, copied, &reporter ), c.result );
        EXPECT_EQ( copied.size(), c.copied );
    }

    EXPECT_EQ( ReadTextFile( work + wxS( "pdf/a.pdf" ) ), "A" );
    // A copied folder keeps its own name below the target, so b.txt arrives in docs and not
    // directly in the work folder.
    EXPECT_EQ( ReadTextFile( work + wxS( "docs/b.txt" ) ), "B" );
    EXPECT_FALSE( wxDirExists( m_dir.File( wxS( "escape" ) ) ) );

    // Links an earlier job left in the work folder are not written through, and a linked folder
    // in the source does not send the copy round in circles.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "outside" ) ) ) );
    ASSERT_EQ( symlink( m_dir.File( wxS( "outside" ) ).fn_str(), ( work + wxS( "linked" ) ).fn_str() ), 0 );
    // The link leads from docs back to its parent prj, so a copy that followed it would meet docs
    // again and again.
    ASSERT_EQ( symlink( m_dir.File( wxS( "prj" ) ).fn_str(), m_dir.File( wxS( "prj/docs/loop" ) ).fn_str() ), 0 );

    JOB_SPECIAL_COPYFILES job;
    job.SetTempOutputDirectory( work );
    job.m_source = wxS( "docs" );
    job.m_destSubfolder = wxS( "linked" );
    std::vector<wxString> copied;
    EXPECT_EQ( runner.RunCopyFilesJob( &job, &m_project, copied ), 2 ); // the target itself leads out

    // The folder case above left a real docs in the work folder. It is moved away so that a link
    // can take its name.
    ASSERT_TRUE( wxRenameFile( work + wxS( "docs" ), work + wxS( "old" ) ) );
    ASSERT_EQ( symlink( m_dir.File( wxS( "outside" ) ).fn_str(), ( work + wxS( "docs" ) ).fn_str() ), 0 );
    job.m_destSubfolder = wxEmptyString;
    // This time the target is the work folder itself, but copying docs into it would write through
    // the link of that name.
    EXPECT_EQ( runner.RunCopyFilesJob( &job, &m_project, copied ), 2 );
    EXPECT_FALSE( wxFileExists( m_dir.File( wxS( "outside/a.pdf" ) ) ) );

    // A sub-folder that does not exist yet has no link in the way, so the files are copied. The
    // link inside the source is left out, without making the copy fail.
    job.m_destSubfolder = wxS( "fresh" );
    EXPECT_EQ( runner.RunCopyFilesJob( &job, &m_project, copied ), 0 );
    EXPECT_EQ( ReadTextFile( work + wxS( "fresh/docs/a.pdf" ) ), "A" );
    EXPECT_FALSE( wxFileName::Exists( work + wxS( "fresh/docs/loop" ) ) );
}


// A job set to overwrite keeps its copied files out of the list given to the handler; otherwise
// they are listed by their path relative to the work folder, here docs/readme.txt.
TEST_F( JobsRunner, CopiedFilesJoinTheOutputsOnlyWithoutOverwrite )
{
    ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "prj/readme.txt" ) ), "R" ) );

    for( bool overwrite : { true, false } )
    {
        SCOPED_TRACE( overwrite );
        m_jobset.GetJobs().clear();
        m_jobset.GetDestinations().clear();

        JOBSET_JOB& job = addJob( "special_copyfiles", wxS( "Copy" ) );
        auto*       copy = static_cast<JOB_SPECIAL_COPYFILES*>( job.m_job.get() );
        copy->m_source = wxS( "readme.txt" );
        copy->m_destSubfolder = wxS( "docs" );
        copy->m_overwrite = overwrite;

        RECORDING_HANDLER*  handler;
        JOBSET_DESTINATION* dest = addRecordedDestination( &handler );
        ASSERT_TRUE( run( dest, &NULL_REPORTER::GetInstance() ) );

        EXPECT_EQ( handler->m_outputs, overwrite ? std::vector<wxString>{}
                                                 : std::vector<wxString>{ wxS( "docs/readme.txt" ) } );
    }
}


// The path is checked before the module is called, so a job that would write elsewhere is never
// started. It counts as failed, which also holds back the delivery.
TEST_F( JobsRunner, EditorJobOutputMustStayInTheWorkFolder )
{
    JOBSET_JOB& job = addJob( "pcb_test", wxS( "Gerbers" ), 0 );
    job.m_job->SetConfiguredOutputPath( wxS( "../../elsewhere" ) );
    RECORDING_HANDLER*  handler;
    JOBSET_DESTINATION* dest = addRecordedDestination( &handler );

    EXPECT_FALSE( run( dest, &NULL_REPORTER::GetInstance() ) );
    EXPECT_TRUE( m_qoway.m_calls.empty() );
    EXPECT_EQ( handler->m_deliveries, 0 );
    EXPECT_TRUE( messagesOf( dest, job ).Contains( wxS( "outside the work folder" ) ) );
}


TEST( JobsetOutputReporter, DropsDebugAndShortensWarnings )
{
    // The folder is given with its trailing slash, so that cutting it from /tmp/w1/gerbers/top.gbr
    // leaves the relative name gerbers/top.gbr.
    JOBSET_OUTPUT_REPORTER reporter( wxS( "/tmp/w1/" ), nullptr );

    reporter.Report( wxS( "secret debug" ), RPT_SEVERITY_DEBUG );
    reporter.Report( wxS( "wrote /tmp/w1/gerbers/top.gbr and /tmp/w1/x" ), RPT_SEVERITY_WARNING );
    // Only the warning is shortened, at both places where the folder occurs in it; this
    // information message must keep its path.
    reporter.Report( wxS( "info /tmp/w1/kept" ), RPT_SEVERITY_INFO );

    EXPECT_EQ( reporter.GetMessages(), wxS( "wrote gerbers/top.gbr and x\ninfo /tmp/w1/kept\n" ) );
    EXPECT_FALSE( reporter.HasMessageOfSeverity( RPT_SEVERITY_DEBUG ) );
    EXPECT_TRUE( reporter.HasMessageOfSeverity( RPT_SEVERITY_WARNING ) );
}


TEST_F( JobsRunner, CommandsNeverSeeTheSignInToken )
{
    SCOPED_ENV  token( wxS( "_NUV_AUTH_TOKEN" ), wxS( "s3cr3t-token" ) );
    // Asks in three ways: env lists what the shell inherited, and the two echoed forms go through
    // the runner's own handling of variables. The result of the run is not what matters here, only
    // the messages.
    JOBSET_JOB& job = addCommand( wxS( "env; echo \"[${_NUV_AUTH_TOKEN}]\" \"[$(_NUV_AUTH_TOKEN)]\"" ) );
    JOBSET_DESTINATION* dest = m_jobset.AddNewDestination( JOBSET_DESTINATION_T::FOLDER );
    dest->m_handler->SetOutputPath( wxS( "out" ) );

    run( dest, &NULL_REPORTER::GetInstance() );

    wxString messages = messagesOf( dest, job );
    EXPECT_TRUE( messages.Contains( wxS( "PATH=" ) ) ) << messages; // the rest of the environment is there
    // The command line shown at the start has the variable names between its brackets, so an empty
    // pair has to come from the output.
    EXPECT_TRUE( messages.Contains( wxS( "[]" ) ) ) << messages;
    EXPECT_FALSE( messages.Contains( wxS( "s3cr3t" ) ) ) << messages;
}


// The function passed last is asked while the command runs: true lets it go on, false cancels it.
// The background process writes its id to a file, so the test can check afterwards that ending the
// shell ended its child as well.
TEST_F( JobsRunner, CancelEndsTheCommandsWholeGroupAtOnce )
{
    const wxString pidFile = m_dir.File( wxS( "pid" ) );
    const auto     start = std::chrono::steady_clock::now();
    int            asked = 0;

    // The command starts a second process and waits; Cancel comes after 300 ms.
    SHELL_RESULT result = RunShellCommand( wxS( "sleep 600 & echo $! > \"$PID_FILE\"; sleep 600" ),
                                           { { wxS( "PID_FILE" ), pidFile } },
                                           [&]()
                                           {
                                               ++asked;
                                               return std::chrono::steady_clock::now() - start
                                                      < std::chrono::milliseconds( 300 );
                                           } );
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE( result.cancelled );
    EXPECT_NE( result.status, 0 );
    // Both sleeps would last 600 seconds, so a time below one second shows that neither was waited
    // for.
    EXPECT_LT( took, std::chrono::seconds( 1 ) );
    // Asked again while the command ran (a busy machine may leave time for only a few rounds).
    EXPECT_GE( asked, 2 ) << "the caller kept its turn while the command ran";

    // The process the command started is gone too (or only waits to be reaped).
    long pid = 0;
    // The file ends with the line break from echo, which Trim removes because ToLong accepts only
    // a string that is a number as a whole.
    ASSERT_TRUE( wxString( ReadTextFile( pidFile ) ).Trim().ToLong( &pid ) );

    // Signal 0 sends nothing and only tells whether the process exists. The loop waits at most 100
    // times 10 ms, about one second, for it to disappear.
    for( int i = 0; i < 100 && kill( static_cast<pid_t>( pid ), 0 ) == 0; ++i )
    {
        std::string stat = ReadTextFile( wxString::Format( wxS( "/proc/%ld/stat" ), pid ) );

        // In /proc the state letter follows the process name in round brackets, and Z marks a
        // process that has ended but has not been reaped by its parent.
        if( stat.find( ") Z " ) != std::string::npos )
            break;

        wxMilliSleep( 10 );
    }

    // Read again because the loop may have ended with the process gone, in which case the text is
    // empty, or by running out of rounds, in which case the check below has to fail.
    std::string stat = ReadTextFile( wxString::Format( wxS( "/proc/%ld/stat" ), pid ) );
    EXPECT_TRUE( stat.empty() || stat.find( ") Z " ) != std::string::npos ) << stat;

    // Without a caller to ask, a command simply runs to its end.
    EXPECT_EQ( RunShellCommand( wxS( "exit 4" ), {} ).status, 4 );
}


TEST_F( JobsRunner, WorkFolderGoesOnlyOnceItsOutputsAreDelivered )
{
    // The variable ends with a slash already, and the doubled slash in the path makes no
    // difference to the system.
    addCommand( wxS( "echo made > \"$JOBSET_OUTPUT_WORK_PATH/made.txt\"" ) );
    RECORDING_HANDLER*  handler;
    JOBSET_DESTINATION* dest = addRecordedDestination( &handler );

    // Lists the folders under TMPDIR afresh at each call, so it shows what the latest run has left
    // there.
    auto folders = [&]()
    {
        std::vector<wxString> names;
        wxDir                 tmp( m_dir.File( wxS( "tmp" ) ) );
        wxString              name;

        for( bool more = tmp.GetFirst( &name, wxEmptyString, wxDIR_DIRS ); more; more = tmp.GetNext( &name ) )
            names.push_back( name );

        return names;
    };

    handler->m_answer = true;
    ASSERT_TRUE( run( dest, &NULL_REPORTER::GetInstance() ) );
    EXPECT_EQ( handler->m_deliveries, 1 );
    EXPECT_TRUE( folders().empty() );

    // A failed delivery keeps the only copy of the outputs.
    handler->m_answer = false;
    EXPECT_FALSE( run( dest, &NULL_REPORTER::GetInstance() ) );
    std::vector<wxString> kept = folders();
    // The first run's folder was removed, so the one found here belongs to the run whose delivery
    // failed, and the command's file must still be in it.
    ASSERT_EQ( kept.size(), 1u );
    EXPECT_EQ( ReadTextFile( m_dir.File( wxS( "tmp/" ) + kept[0] + wxS( "/made.txt" ) ) ), "made\n" );
}
