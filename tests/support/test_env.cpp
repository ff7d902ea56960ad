/*
 * Helpers that keep tests apart from each other and from the user's system: numbered throw-away
 * folders, environment variables that are put back, a forked child for code that may crash, and
 * small text file functions. TEMP_DIR takes its number from a counter shared by the whole process
 * and leaves its clean-up to RemoveTree.
 */
#include "test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace
{
int s_counter = 0;
}


TEMP_DIR::TEMP_DIR()
{
    wxString root;
    wxGetEnv( wxS( "ORVIL_TEST_ROOT" ), &root );

    if( root.IsEmpty() )
        root = wxFileName::GetTempDir();

    // Process id and counter together keep names apart, such as tmp-4711-1 and tmp-4711-2 within
    // one process. A folder left by an earlier process with the same id is removed first.
    m_path = wxString::Format( wxS( "%s/tmp-%d-%d" ), root, (int) getpid(), ++s_counter );
    wxFileName::Rmdir( m_path, wxPATH_RMDIR_RECURSIVE );
    wxFileName::Mkdir( m_path, 0700, wxPATH_MKDIR_FULL );
}


TEMP_DIR::~TEMP_DIR()
{
    RemoveTree( m_path );
}


SCOPED_ENV::SCOPED_ENV( const wxString& aName, const wxString& aValue ) :
        m_name( aName )
{
    // Tells a variable that was set but empty from one that was not set, which m_old alone could
    // not.
    m_hadOld = wxGetEnv( aName, &m_old );
    wxSetEnv( aName, aValue );
}


SCOPED_ENV::SCOPED_ENV( const wxString& aName ) :
        m_name( aName )
{
    m_hadOld = wxGetEnv( aName, &m_old );
    wxUnsetEnv( aName );
}


SCOPED_ENV::~SCOPED_ENV()
{
    if( m_hadOld )
        wxSetEnv( m_name, m_old );
    else
        wxUnsetEnv( m_name );
}


void RemoveTree( const wxString& aPath )
{
    namespace fs = std::filesystem;
    // Failures of the file system calls land here and are ignored, so a missing folder is no
    // error.
    std::error_code ec;
    fs::path        root( std::string( aPath.fn_str() ) );

    // Folders made read-only by a test must be writable again to be removed.
    if( fs::is_directory( fs::symlink_status( root, ec ) ) )
    {
        fs::permissions( root, fs::perms::owner_all, fs::perm_options::add, ec );

        // A folder is visited before its contents, so it becomes readable before increment tries
        // to open it.
        for( auto it = fs::recursive_directory_iterator( root, ec ); it != fs::recursive_directory_iterator();
             it.increment( ec ) )
        {
            // Links are left out because permissions would follow them and change a target outside
            // the tree.
            if( it->is_directory( ec ) && !it->is_symlink( ec ) )
                fs::permissions( it->path(), fs::perms::owner_all, fs::perm_options::add, ec );
        }
    }

    fs::remove_all( root, ec );
}


int RunInChild( const std::function<void()>& aBody )
{
    // Text still in the buffers would be copied by fork and printed by both processes.
    fflush( stdout );
    fflush( stderr );

    pid_t pid = fork();

    if( pid < 0 )
        return -1;

    if( pid == 0 )
    {
        try
        {
            aBody();
        }
        catch( ... )
        {
            fprintf( stderr, "exception escaped the child body\n" );
            _exit( 2 );
        }

        fflush( stdout );
        fflush( stderr );
        // _exit skips the exit handlers and static destructors inherited from the parent.
        _exit( ::testing::Test::HasFailure() ? 1 : 0 );
    }

    int status = 0;
    waitpid( pid, &status, 0 );

    if( WIFEXITED( status ) )
        return WEXITSTATUS( status );

    // A child killed by SIGKILL (9), for example, gives 137.
    if( WIFSIGNALED( status ) )
        return 128 + WTERMSIG( status );

    return -1;
}


bool WriteTextFile( const wxString& aPath, const std::string& aText )
{
    std::ofstream out( aPath.fn_str(), std::ios::binary | std::ios::trunc );

    if( !out.is_open() )
        return false;

    out << aText;
    return out.good();
}


std::string ReadTextFile( const wxString& aPath )
{
    std::ifstream in( aPath.fn_str(), std::ios::binary );

    if( !in.is_open() )
        return std::string();

    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}


wxString TestBinaryDir()
{
    return wxFileName( wxStandardPaths::Get().GetExecutablePath() ).GetPath();
}


wxString ProgramDir()
{
    return wxS( ORVIL_PROGRAM_DIR );
}


wxString StandInDir()
{
    return wxS( ORVIL_STAND_IN_DIR );
}


std::vector<std::string> TextLines( const std::string& aText )
{
    std::vector<std::string> out;
    size_t                   start = 0;

    // Empty lines are kept: "a\n\nb" gives "a" and "", and the unfinished "b" is dropped.
    for( size_t end = aText.find( '\n' ); end != std::string::npos; end = aText.find( '\n', start ) )
    {
        out.push_back( aText.substr( start, end - start ) );
        start = end + 1;
    }

    return out;
}
