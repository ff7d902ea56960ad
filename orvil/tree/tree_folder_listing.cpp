#include "tree_folder_listing.h"

#include <algorithm>
#include <cstring>
#include <string>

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
    std::wstring wide = prefix.ToStdWstring();
    size_t       prefixLength = wide.size();

    if( !dir )
        return entries;

    while( dirent* entry = readdir( dir ) )
    {
        const char* name = entry->d_name;

        if( name[0] == '.' && ( name[1] == 0 || ( name[1] == '.' && name[2] == 0 ) ) )
            continue;

        size_t   length = std::strlen( name );
        wxString path;

        // Plain ASCII reads the same in every file-name encoding: widened in place.
        if( std::all_of( name, name + length, []( char c ) { return ( c & 0x80 ) == 0; } ) )
        {
            wide.resize( prefixLength );
            wide.insert( wide.end(), name, name + length );
            path = wxString( wide.data(), wide.size() );
        }
        else
        {
            wxString wideName( name, *wxConvFileName );

            // A name the file-name encoding cannot express is left out, as the toolkit's
            // listing does.
            if( wideName.IsEmpty() )
                continue;

            path = prefix + wideName;
        }

        bool isDir = entry->d_type == DT_DIR;

        if( entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK )
        {
            struct stat info;
            isDir = stat( ( localPrefix + name ).c_str(), &info ) == 0 && S_ISDIR( info.st_mode );
        }

        entries.push_back( { std::move( path ), isDir } );
    }

    closedir( dir );
    return entries;
}
