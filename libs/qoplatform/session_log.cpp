/*
 * Names, creates and prunes session log files, and splits messages into lines for them. File names
 * carry the local time from year down to second, and pruning relies on that to find the oldest by
 * sorting names. The folder is only computed here, not created.
 */
#include <qoplatform/session_log.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/utils.h>

namespace SESSION_LOG
{
wxString LogFolder()
{
    wxString home;

    if( !wxGetEnv( wxS( "XDG_DATA_HOME" ), &home ) || home.IsEmpty() )
        home = wxGetHomeDir() + wxS( "/.local/share" );

    return home + wxS( "/nuv/logs" );
}


wxString LogFileName( time_t aTime )
{
    struct tm local;
    localtime_r( &aTime, &local );

    char stamp[64];
    strftime( stamp, sizeof( stamp ), "%Y-%m-%d-%H%M%S", &local );
    return wxString::Format( wxS( "agent-%s.log" ), stamp );
}


FILE* CreateLogFile( const wxString& aFolder, time_t aTime, wxString& aPath )
{
    wxString base = LogFileName( aTime );
    wxString stem = base.BeforeLast( '.' );

    // Tries the plain name, then "_2" up to "_999", and gives null when all are taken. Only an
    // existing file leads to another try; other errors, such as a missing folder, end the search
    // at once.
    for( int attempt = 1; attempt < 1000; ++attempt )
    {
        wxString name = attempt == 1 ? base : wxString::Format( wxS( "%s_%d.log" ), stem, attempt );
        wxString path = aFolder + wxS( "/" ) + name;

        // Exclusive creation: a log of another process started in the same second is never truncated.
        int fd = open( path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600 );

        if( fd < 0 )
        {
            if( errno == EEXIST )
                continue;

            return nullptr;
        }

        FILE* file = fdopen( fd, "w" );

        if( !file )
        {
            close( fd );
            return nullptr;
        }

        // From here the FILE owns the descriptor, so fclose closes both. aPath is written only on
        // success.
        aPath = path;
        return file;
    }

    return nullptr;
}


void PruneLogs( const wxString& aFolder, const wxString& aCurrent )
{
    DIR* dir = opendir( aFolder.fn_str() );

    if( !dir )
        return;

    std::vector<std::string> candidates;
    std::string              folder( aFolder.fn_str() );
    std::string              current( aCurrent.fn_str() );

    while( dirent* entry = readdir( dir ) )
    {
        if( fnmatch( "agent-*.log", entry->d_name, 0 ) != 0 )
            continue;

        std::string path = folder + "/" + entry->d_name;

        // A plain text comparison, so aCurrent must be spelled as CreateLogFile builds it: folder,
        // slash, name.
        if( path == current )
            continue;

        struct stat info;

        // Links are not followed; only a regular file of size zero is removed here. Everything
        // else counts towards the limit.
        if( fstatat( dirfd( dir ), entry->d_name, &info, AT_SYMLINK_NOFOLLOW ) == 0 && S_ISREG( info.st_mode )
            && info.st_size == 0 )
        {
            unlink( path.c_str() );
            continue;
        }

        candidates.push_back( path );
    }

    closedir( dir );

    // The paths share the folder prefix, so the names decide and earlier times come first.
    std::sort( candidates.begin(), candidates.end() );

    // With 23 candidates the first 3 are deleted. The current log is not among them and does not
    // count.
    size_t excess = candidates.size() > KEEP_COUNT ? candidates.size() - KEEP_COUNT : 0;

    for( size_t i = 0; i < excess; ++i )
        unlink( candidates[i].c_str() );
}


std::vector<wxString> SplitLines( const wxString& aMessage )
{
    std::vector<wxString> lines;

    if( aMessage.IsEmpty() )
        return lines;

    size_t start = 0;

    // "a\n\nb\n" gives "a", "" and "b": after the last break start is 5, the length, so no empty
    // line follows.
    while( start < aMessage.length() )
    {
        size_t nl = aMessage.find( '\n', start );

        if( nl == wxString::npos )
        {
            lines.push_back( aMessage.Mid( start ) );
            break;
        }

        lines.push_back( aMessage.Mid( start, nl - start ) );
        start = nl + 1;
    }

    return lines;
}
} // namespace SESSION_LOG
