#include "tree_folder_listing.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>

#include <wx/filefn.h>


std::vector<TREE_FOLDER_ENTRY> ListTreeFolder( const wxString& aDir )
{
    std::vector<TREE_FOLDER_ENTRY> entries;
    wxString                       prefix = aDir;

    if( !prefix.EndsWith( wxS( "/" ) ) )
        prefix += wxS( "/" );

    wxCharBuffer local = prefix.fn_str();

    if( !local.data() || local.length() == 0 )
        return entries;

    std::string localPrefix( local.data(), local.length() );
    DIR*        dir = opendir( localPrefix.c_str() );

    if( !dir )
        return entries;

    // The names first, so that each path is made once in its final place (a wxString is
    // copied, never moved, when the vector grows).
    std::string                                  names;
    std::vector<std::pair<size_t, unsigned char>> found;

    while( dirent* entry = readdir( dir ) )
    {
        const char* name = entry->d_name;

        if( name[0] == '.' && ( name[1] == 0 || ( name[1] == '.' && name[2] == 0 ) ) )
            continue;

        found.emplace_back( names.size(), entry->d_type );
        names.append( name, std::strlen( name ) + 1 );
    }

    closedir( dir );

    std::wstring wide = prefix.ToStdWstring();
    size_t       prefixLength = wide.size();

    entries.resize( found.size() );
    size_t count = 0;

    for( const auto& [offset, type] : found )
    {
        const char*        name = names.c_str() + offset;
        size_t             length = std::strlen( name );
        TREE_FOLDER_ENTRY& listed = entries[count];

        // Plain ASCII reads the same in every file-name encoding: widened in place.
        if( std::all_of( name, name + length, []( char c ) { return ( c & 0x80 ) == 0; } ) )
        {
            wide.resize( prefixLength );
            wide.insert( wide.end(), name, name + length );
            listed.m_path.assign( wide.data(), wide.size() );
        }
        else
        {
            wxString wideName( name, *wxConvFileName );

            // A name the file-name encoding cannot express is left out, as the toolkit's
            // listing does.
            if( wideName.IsEmpty() )
                continue;

            listed.m_path = prefix + wideName;
        }

        listed.m_isDir = type == DT_DIR;

        if( type == DT_UNKNOWN || type == DT_LNK )
        {
            struct stat info;
            listed.m_isDir = stat( ( localPrefix + name ).c_str(), &info ) == 0 && S_ISDIR( info.st_mode );
        }

        ++count;
    }

    entries.resize( count );
    return entries;
}


std::vector<std::vector<TREE_FOLDER_ENTRY>> ListTreeFolders( const std::vector<wxString>& aDirs )
{
    std::vector<std::vector<TREE_FOLDER_ENTRY>> listings( aDirs.size() );
    std::atomic<size_t>                         next{ 0 };

    auto work = [&]()
    {
        for( size_t i = next++; i < aDirs.size(); i = next++ )
            listings[i] = ListTreeFolder( aDirs[i] );
    };

    // A thread is worth its start for a few folders; the machine's other work keeps some cores.
    unsigned                 cores = std::max( 1u, std::thread::hardware_concurrency() );
    size_t                   helpers = std::min<size_t>( { cores / 2, 4, aDirs.size() / 4 } );
    std::vector<std::thread> threads;

    // The file-name conversion is used once here first, so that no helper sets it up.
    if( helpers > 0 )
    {
        wxCharBuffer warm = aDirs.front().fn_str();
    }

    for( size_t i = 0; i < helpers; ++i )
        threads.emplace_back( work );

    work();

    for( std::thread& thread : threads )
        thread.join();

    return listings;
}
