/*
 * Runs the jobs of a job set destination in a temporary work folder and hands what they produced
 * to the destination's handler. RunJobsForDestination drives it: it makes the folder, runs the
 * precheck, then passes each job to QOWAY or to one of the two local runners, where 0 means
 * success. Results and collected messages are kept in the destination. The work folder ties the
 * steps together: job objects receive it, output paths are checked against it, and delivery starts
 * from it.
 */
#include <jobsets/jobs_runner.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <expand_vars.h>
#include <job.h>
#include <jobset.h>
#include <project.h>
#include <qoid.h>
#include <qoway.h>

#include <jobsets/shell_command.h>

namespace
{
const wxString BAR_LINE = wxS( "|--------------------------------\n" );
const wxString WORK_PATH_VAR = wxS( "JOBSET_OUTPUT_WORK_PATH" );


/// Whether aJob's output goes into its work folder; reports to aReporter when not.
bool checkOutputInside( const JOB* aJob, const PROJECT* aProject, REPORTER* aReporter )
{
    // Without a work folder there is nothing to stay inside; this is the case for a job that
    // RunJobsForDestination has not prepared.
    if( aJob->GetTempOutputDirectory().IsEmpty() )
        return true;

    wxString path = aJob->GetFullOutputPath( aProject );

    if( IsPathInside( path, aJob->GetTempOutputDirectory() ) )
        return true;

    if( aReporter )
    {
        aReporter->Report( wxString::Format( _( "Output path %s lies outside the work folder" ),
                                             aJob->GetConfiguredOutputPath() ),
                           RPT_SEVERITY_ERROR );
    }

    return false;
}


/// A name of one file, without folders.
bool isPlainFileName( const wxString& aName )
{
    // Used on job ids, which become file names in RunExecuteCommandJob: a slash would put the file
    // in another folder, so "a1" passes while "x/a1", "." and the empty id are refused.
    return !aName.IsEmpty() && aName != wxS( "." ) && aName != wxS( ".." ) && !aName.Contains( wxS( "/" ) );
}
} // namespace


JOBSET_OUTPUT_REPORTER::JOBSET_OUTPUT_REPORTER( const wxString& aWorkFolder, PROGRESS_REPORTER* aProgressReporter ) :
        m_workFolder( aWorkFolder ),
        m_keepDebug( false ),
        m_progressReporter( aProgressReporter )
{
}


JOBSET_OUTPUT_REPORTER::~JOBSET_OUTPUT_REPORTER() = default;


REPORTER& JOBSET_OUTPUT_REPORTER::Report( const wxString& aText, SEVERITY aSeverity )
{
    if( aSeverity == RPT_SEVERITY_DEBUG && !m_keepDebug )
        return *this;

    wxString text = aText;

    // Only warnings are shortened: with the work folder "/tmp/w/" the text "/tmp/w/out/a.txt"
    // becomes "out/a.txt". An empty folder name is skipped because there is nothing to search for.
    if( aSeverity == RPT_SEVERITY_WARNING && !m_workFolder.IsEmpty() )
        text.Replace( m_workFolder, wxEmptyString, true );

    if( m_progressReporter )
    {
        m_progressReporter->Report( text );
        m_progressReporter->KeepRefreshing( false );
    }

    return WX_STRING_REPORTER::Report( text, aSeverity );
}


JOBS_PROGRESS_REPORTER::JOBS_PROGRESS_REPORTER( wxWindow* aParent, const wxString& aTitle, int aNumPhases,
                                                int aCanAbort, bool aReserveSpace ) :
        WX_PROGRESS_REPORTER( aParent, aTitle, aNumPhases, aCanAbort, aReserveSpace )
{
}


void JOBS_PROGRESS_REPORTER::Report( const wxString& aMessage )
{
    PROGRESS_REPORTER_BASE::Report( m_jobTitle + wxS( "\n" ) + aMessage );
}


JOBS_RUNNER::JOBS_RUNNER( QOWAY* aQoway, JOBSET* aJobset, PROJECT* aProject, REPORTER* aReporter,
                          JOBS_PROGRESS_REPORTER* aProgressReporter ) :
        m_qoway( aQoway ),
        m_jobset( aJobset ),
        m_reporter( aReporter ),
        m_progressReporter( aProgressReporter ),
        m_project( aProject )
{
}


bool JOBS_RUNNER::RunJobsAllDestinations( bool aBail )
{
    bool success = true;

    // The &= form calls RunJobsForDestination even when success is already false, so aBail ends
    // the jobs of one destination but not the remaining destinations.
    for( JOBSET_DESTINATION& destination : m_jobset->GetDestinations() )
        success &= RunJobsForDestination( &destination, aBail );

    return success;
}


bool JOBS_RUNNER::RunJobsForDestination( JOBSET_DESTINATION* aDestination, bool aBail )
{
    std::vector<JOBSET_JOB> jobs = m_jobset->GetJobsForDestination( aDestination );

    // A new QOID gives each run a folder name of its own. The path ends with a separator, which
    // the reporter needs to leave a relative name after cutting it out.
    wxFileName workDir = wxFileName::DirName( wxFileName::GetTempDir() );
    workDir.AppendDir( QOID().AsString() );
    wxString workFolder = workDir.GetPathWithSep();

    // Cleared before the first return below, so a run that fails early leaves no results, messages
    // or output path of the previous one.
    aDestination->m_jobResults.clear();
    aDestination->m_jobReporters.clear();
    aDestination->m_resolvedOutputPath.reset();

    bool created;

    {
        wxLogNull quiet; // reported below
        created = wxMkdir( workFolder, 0700 );
    }

    // Only the owner may look into what the jobs produce.
    if( !created )
    {
        m_reporter->Report( wxString::Format( _( "Failed to create temporary directory %s" ), workFolder ),
                            RPT_SEVERITY_ERROR );
        aDestination->m_lastRunResult = false;
        return false;
    }

    // The handler is asked before the jobs start, so a destination that cannot take the outputs
    // costs no job run. A missing handler counts as a failed check, and the delivery below relies
    // on this test when it uses m_handler.
    if( !aDestination->m_handler || !aDestination->m_handler->CheckBeforeRun() )
    {
        m_reporter->Report( wxString::Format( _( "Destination precheck failed for destination %s" ),
                                              aDestination->m_id ),
                            RPT_SEVERITY_ERROR );
        aDestination->m_lastRunResult = false;
        return false;
    }

    wxString plan = BAR_LINE;
    plan << wxS( "| " ) << wxString::Format( _( "Running jobs for destination %s" ), aDestination->m_id ) << wxS( "\n" );
    plan << BAR_LINE;
    plan << wxString::Format( wxS( "|%-5s | %-50s\n" ), _( "No." ), _( "Description" ) );

    int number = 1;

    for( const JOBSET_JOB& job : jobs )
        plan << wxString::Format( wxS( "|%-5d | %-50s\n" ), number++, job.GetDescription() );

    plan << BAR_LINE << wxS( "\n" ) << wxS( "\n" );
    m_reporter->Report( plan, RPT_SEVERITY_ACTION );

    // RunShellCommand copies the process environment for its child, so commands find the work
    // folder under this name. It is set after the early returns, and both bail exits reach the
    // wxUnsetEnv after the loop.
    wxSetEnv( WORK_PATH_VAR, workFolder );

    bool                  success = true;
    bool                  deliver = true;
    int                   succeeded = 0;
    int                   failed = 0;
    std::vector<wxString> outputs;

    number = 1;

    for( const JOBSET_JOB& job : jobs )
    {
        wxString header = BAR_LINE;
        header << wxString::Format( wxS( "| Running job %d: %s" ), number, job.GetDescription() ) << wxS( "\n" )
               << BAR_LINE;
        m_reporter->Report( header, RPT_SEVERITY_ACTION );

        if( m_progressReporter )
        {
            wxString title = wxString::Format( _( "Running job %d: %s" ), number, job.GetDescription() );
            m_progressReporter->m_jobTitle = title;
            // The base version is called because the override would put m_jobTitle in front and
            // show the title twice.
            m_progressReporter->PROGRESS_REPORTER_BASE::Report( title );
            m_progressReporter->PROGRESS_REPORTER_BASE::KeepRefreshing( false );
        }

        number++;

        FACE_T face = JOB_REGISTRY::GetQofaceType( std::string( job.m_type.ToUTF8() ) );

        // checkOutputInside lets a job without a work folder pass, so the folder must be set
        // before the job runs.
        if( job.m_job )
            job.m_job->SetTempOutputDirectory( workFolder );

        REPORTER* reporter = m_reporter;

        // The null reporter would lose the messages, so each job gets a collector. The
        // destination's map keeps it after this block ends, which keeps the raw pointer valid
        // during the job. With another reporter the messages go there and the map stays empty.
        if( m_reporter == &NULL_REPORTER::GetInstance() )
        {
            auto collector = std::make_shared<JOBSET_OUTPUT_REPORTER>( workFolder, m_progressReporter );
            aDestination->m_jobReporters[job.m_id] = collector;
            reporter = collector.get();
        }

        REDIRECT_REPORTER redirect( reporter );
        int               result = 0;

        if( !job.m_job )
        {
            result = 1;
        }
        else if( face < FACE_JOB_MANAGER )
        {
            if( !checkOutputInside( job.m_job.get(), m_project, &redirect ) )
                result = 1;
            else if( m_qoway )
                result = m_qoway->ProcessJob( face, job.m_job.get(), &redirect, m_progressReporter );
            else
                result = 1;
        }
        else if( job.m_job->GetType() == "special_execute" )
        {
            result = RunExecuteCommandJob( &job, &redirect, m_project );
        }
        else if( job.m_job->GetType() == "special_copyfiles" )
        {
            std::vector<wxString> copied;
            result = RunCopyFilesJob( job.m_job.get(), m_project, copied, &redirect );

            auto* copyJob = dynamic_cast<JOB_SPECIAL_COPYFILES*>( job.m_job.get() );

            if( copyJob && !copyJob->m_overwrite )
            {
                for( const wxString& file : copied )
                {
                    wxFileName name( file );
                    name.MakeRelativeTo( workFolder );
                    outputs.push_back( name.GetFullPath() );
                }
            }
        }

        // Written for jobs that ran; after a bail the later jobs have no entry, which differs from
        // a false one.
        aDestination->m_jobResults[job.m_id] = ( result == 0 );

        if( result == 0 )
        {
            m_reporter->Report( wxString::Format( wxS( "\033[32;1m%s\033[0m\n" ), _( "Job successful" ) )
                                        + wxS( "\n\n" ),
                                RPT_SEVERITY_ACTION );
            succeeded++;
        }
        else
        {
            m_reporter->Report( wxString::Format( wxS( "\033[31;1m%s\033[0m\n" ), _( "Job failed" ) ) + wxS( "\n\n" ),
                                RPT_SEVERITY_ACTION );
            failed++;
        }

        // Code 5 fails the run but leaves delivery on; another non-zero code turns delivery off
        // for all outputs of the run. Results 0, 5, 0 deliver and return false, while 0, 1, 0
        // deliver nothing. With aBail a 5 stops the loop, and what the jobs made so far is still
        // delivered.
        if( result == 5 )
        {
            success = false;

            if( aBail )
                break;
        }
        else if( result != 0 )
        {
            success = false;
            deliver = false;

            if( aBail )
                break;
        }
    }

    wxUnsetEnv( WORK_PATH_VAR );

    if( deliver )
    {
        bool delivered = aDestination->m_handler->DeliverOutputs( workFolder, m_project, outputs, {},
                                                                  aDestination->m_resolvedOutputPath, m_reporter );
        success &= delivered;

        // Delivered outputs have their copy; when delivery failed the work folder holds the only
        // one and stays.
        if( delivered )
        {
            wxLogNull quiet;
            wxFileName::Rmdir( workFolder, wxPATH_RMDIR_RECURSIVE );
        }
    }

    aDestination->m_lastRunResult = success;

    m_reporter->Report( wxString::Format( wxS( "\n\n\033[33;1m%d %s, %d %s\033[0m\n" ), succeeded,
                                          wxS( "jobs succeeded" ), failed, wxS( "job failed" ) ),
                        RPT_SEVERITY_ACTION );

    return success;
}


// The output is reported only after the command has ended, with the standard lines before the
// error lines, so their order in time is lost.
int JOBS_RUNNER::RunExecuteCommandJob( const JOBSET_JOB* aJob, REPORTER* aReporter, PROJECT* aProject )
{
    auto* job = dynamic_cast<JOB_SPECIAL_EXECUTE*>( aJob->m_job.get() );

    if( !job )
        return 1;

    SHELL_COMMAND command = PrepareShellCommand( job->m_command, aProject );

    aReporter->Report( command.command, RPT_SEVERITY_ACTION );
    aReporter->Report( wxEmptyString, RPT_SEVERITY_ACTION );

    // The progress window keeps the program answering and offers Cancel while the command runs.
    std::function<bool()> keepGoing;

    if( m_progressReporter )
        keepGoing = [this]() { return m_progressReporter->KeepRefreshing( false ); };

    SHELL_RESULT result = RunShellCommand( command.command, command.env, keepGoing );

    if( result.cancelled )
    {
        aReporter->Report( _( "Command cancelled" ), RPT_SEVERITY_ERROR );
        // A command may end with 0 just as the cancel comes; returning 1 then keeps a cancelled
        // job from counting as successful. A command killed by SIGKILL gives 128 + 9 = 137.
        return result.status == 0 ? 1 : result.status;
    }

    for( const wxString& line : result.output )
        aReporter->Report( line, RPT_SEVERITY_ACTION );

    for( const wxString& line : result.errors )
        aReporter->Report( line, RPT_SEVERITY_ERROR );

    if( job->m_saveOutput )
    {
        if( job->GetConfiguredOutputPath().IsEmpty() )
        {
            if( !isPlainFileName( aJob->m_id ) )
            {
                aReporter->Report( wxString::Format( _( "Job id %s cannot name an output file" ), aJob->m_id ),
                                   RPT_SEVERITY_ERROR );
                return 4;
            }

            // An id of "a1" gives "a1.log". The name is stored in the job itself, so
            // GetFullOutputPath below uses it and a later run of the same object finds the path
            // already set.
            job->SetConfiguredOutputPath( aJob->m_id + wxS( ".log" ) );
        }

        // Checked here because RunJobsForDestination makes this test only for the jobs it passes
        // to m_qoway.
        if( !checkOutputInside( job, aProject, aReporter ) )
            return 4;

        wxString            path = job->GetFullOutputPath( aProject );
        wxLogNull           quiet; // the failure is reported below, in the job's messages
        wxFFileOutputStream out( path, wxS( "wb" ) );

        if( !out.IsOk() )
        {
            aReporter->Report( wxString::Format( _( "Cannot write the command output to %s" ),
                                                 job->GetConfiguredOutputPath() ),
                               RPT_SEVERITY_ERROR );
            return 4;
        }

        for( const std::vector<wxString>* lines : { &result.output, &result.errors } )
        {
            for( const wxString& line : *lines )
            {
                std::string bytes( ( line + wxS( "\n" ) ).ToUTF8() );
                out.Write( bytes.data(), bytes.size() );
            }
        }

        out.Close();
    }

    // m_ignoreExitStatus covers only the status from RunShellCommand; a cancel or a log file that
    // could not be opened has returned before this point.
    return job->m_ignoreExitStatus ? 0 : result.status;
}


int JOBS_RUNNER::RunCopyFilesJob( JOB* aJob, PROJECT* aProject, std::vector<wxString>& aCopied,
                                  REPORTER* aReporter )
{
    auto* job = dynamic_cast<JOB_SPECIAL_COPYFILES*>( aJob );

    if( !job )
        return 1;

    wxString source = ExpandEnvVarSubstitutions( job->m_source, aProject );

    if( source.IsEmpty() )
        return 1;

    wxFileName sourceName( source );
    wxString   projectPath = aProject ? aProject->GetProjectPath() : wxString();
    // A relative source is taken from the project folder: "docs/a.pdf" with the project in
    // "/home/p/" gives "/home/p/docs/a.pdf". With an empty projectPath wxWidgets uses the current
    // folder.
    sourceName.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, projectPath );

    wxString targetPath = job->GetFullOutputPath( aProject );

    // The sub-folder may hold several levels, so it is joined as text.
    if( !job->m_destSubfolder.IsEmpty() )
        targetPath = wxFileName::DirName( targetPath ).GetPathWithSep() + job->m_destSubfolder;

    wxFileName target = wxFileName::DirName( targetPath );

    // Checked after the sub-folder is joined, so that the folder the copy goes to is the one
    // tested. A job without a work folder is not limited.
    if( !job->GetTempOutputDirectory().IsEmpty()
        && !IsPathInside( target.GetFullPath(), job->GetTempOutputDirectory() ) )
    {
        if( aReporter )
        {
            aReporter->Report( wxString::Format( _( "Copy target %s lies outside the work folder" ),
                                                 target.GetFullPath() ),
                               RPT_SEVERITY_ERROR );
        }

        return 2;
    }

    wxString errors;

    if( !CopyFilesOrDirectory( sourceName.GetFullPath(), target.GetFullPath(), job->m_overwrite, errors, aCopied ) )
        return 2;

    // Finding nothing to copy is a success unless the job asks otherwise. The test reads aCopied,
    // so it has to follow the copy.
    if( job->m_errorIfNoneCopied && aCopied.empty() )
        return 2;

    return 0;
}
