/*
 * Finds a program file and starts it without waiting for it to end. The overload taking a
 * parameter string splits it and hands over to the one taking a list, which resolves the name,
 * builds a null-terminated argument array and returns the process id, or 0 on failure.
 * TERMINATE_HANDLER is a process callback that deletes itself when the process ends and keeps a
 * count of its live instances.
 */
#include <execute_file.h>

#include <atomic>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <display_error.h>
#include <paths.h>
#include <pgm_base.h>

namespace
{
std::atomic<int> s_liveHandlers{ 0 };


bool isExecutableFile( const wxString& aPath )
{
    // The existence test is needed because a folder can carry execute permission too.
    return wxFileName::FileExists( aPath ) && wxFileName::IsFileExecutable( aPath );
}


wxString findInPath( const wxString& aName )
{
    wxString path;

    if( !wxGetEnv( wxS( "PATH" ), &path ) )
        return wxEmptyString;

    // The null escape character switches off wxSplit's escaping, so a backslash in a folder name
    // is kept.
    for( const wxString& folder : wxSplit( path, ':', '\0' ) )
    {
        // An empty entry stands for the current folder.
        wxFileName candidate( folder.IsEmpty() ? wxString( wxS( "." ) ) : folder, aName );

        if( isExecutableFile( candidate.GetFullPath() ) )
            return candidate.GetFullPath();
    }

    return wxEmptyString;
}


void reportNotFound( const wxString& aProgram )
{
    wxString msg = wxString::Format( _( "Command '%s' could not be found." ), aProgram );
    // A dialog needs a running GUI application, so without one the message goes to the log. The
    // fixed "%s" there keeps a percent sign in the program name from being read as a format.
    PGM_BASE* pgm = PgmOrNull();

    if( pgm && pgm->IsGUI() && wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI() )
        DisplayErrorMessage( nullptr, msg );
    else
        wxLogWarning( wxS( "%s" ), msg );
}
} // namespace


// For a bare name, a suite program is looked for beside the running executable first, so that copy
// wins over one of the same name in PATH. An empty result means nothing executable was found.
wxString FindProgramFile( const wxString& aProgram, bool aSuiteProgram )
{
    if( aProgram.IsEmpty() )
        return wxEmptyString;

    // A name with a folder part is taken as it is.
    if( aProgram.Find( '/' ) != wxNOT_FOUND )
        return isExecutableFile( aProgram ) ? aProgram : wxString();

    if( aSuiteProgram )
    {
        wxFileName beside( PATHS::GetExecutablePath(), aProgram );

        if( isExecutableFile( beside.GetFullPath() ) )
            return beside.GetFullPath();
    }

    return findInPath( aProgram );
}


long ExecuteFile( const wxString& aProgram, const wxString& aParameters, wxProcess* aCallback,
                  bool aSuiteProgram )
{
    std::vector<wxString> arguments;

    // Unix rules apply: -a "b c" becomes the two arguments -a and b c.
    for( const wxString& arg : wxCmdLineParser::ConvertStringToArgs( aParameters, wxCMD_LINE_SPLIT_UNIX ) )
        arguments.push_back( arg );

    return ExecuteFile( aProgram, arguments, aCallback, aSuiteProgram );
}


long ExecuteFile( const wxString& aProgram, const std::vector<wxString>& aArguments, wxProcess* aCallback,
                  bool aSuiteProgram )
{
    wxString file = FindProgramFile( aProgram, aSuiteProgram );

    if( file.IsEmpty() )
    {
        reportNotFound( aProgram );
        return 0;
    }

    // The program and each argument are separate entries: nothing reaches a shell.
    std::vector<std::wstring> args;
    args.push_back( file.ToStdWstring() );

    for( const wxString& arg : aArguments )
        args.push_back( arg.ToStdWstring() );

    // These pointers refer to the strings in args, so args must be complete first: growing it
    // later could move the strings and leave the pointers dangling.
    std::vector<const wchar_t*> argv;

    for( const std::wstring& arg : args )
        argv.push_back( arg.c_str() );

    // wxExecute finds the end of the list by this null entry.
    argv.push_back( nullptr );

    long pid = wxExecute( argv.data(), wxEXEC_ASYNC, aCallback );

    return pid > 0 ? pid : 0;
}


TERMINATE_HANDLER::TERMINATE_HANDLER() :
        wxProcess( nullptr, -1 )
{
    ++s_liveHandlers;
}


TERMINATE_HANDLER::~TERMINATE_HANDLER()
{
    --s_liveHandlers;
}


// The object must come from new, and nobody may use it after this call.
void TERMINATE_HANDLER::OnTerminate( int aPid, int aStatus )
{
    delete this;
}


int TERMINATE_HANDLER::LiveCount()
{
    return s_liveHandlers;
}
