#include "tree_folder_states.h"

#include <unordered_map>

#include <qogit_utils.h>

#include "tree_path_hash.h"

namespace
{
/// How pressing a state is for the folder above it: a folder shows its most pressing one.
int folderStateRank( int aState )
{
    switch( aState )
    {
    case GIT_FILE_STATE_CONFLICT:  return 8;
    case GIT_FILE_STATE_MODIFIED:  return 7;
    case GIT_FILE_STATE_DELETED:   return 6;
    case GIT_FILE_STATE_ADDED:     return 5;
    case GIT_FILE_STATE_UNTRACKED: return 4;
    case GIT_FILE_STATE_BEHIND:    return 3;
    case GIT_FILE_STATE_AHEAD:     return 2;
    case GIT_FILE_STATE_CURRENT:   return 1;
    default:                       return 0;
    }
}
} // namespace


std::map<wxString, int> RollUpFolderStates( const std::map<wxString, int>& aStates, const wxString& aTreeDir )
{
    std::unordered_map<wxString, int, TREE_PATH_HASH> folders;
    size_t                                            top = aTreeDir.length();

    for( const auto& [path, state] : aStates )
    {
        if( !path.StartsWith( aTreeDir ) )
            continue;

        int    rank = folderStateRank( state );
        size_t slash = path.length() > top ? path.rfind( '/', path.length() - 2 ) : wxString::npos;

        // Every folder above holds at least the rank of those below it: the walk up ends at the
        // first folder that already has this one's.
        while( slash != wxString::npos && slash >= top )
        {
            auto [it, added] = folders.try_emplace( path.Left( slash ), state );

            if( !added )
            {
                if( folderStateRank( it->second ) >= rank )
                    break;

                it->second = state;
            }

            slash = slash > top ? path.rfind( '/', slash - 1 ) : wxString::npos;
        }
    }

    return std::map<wxString, int>( folders.begin(), folders.end() );
}
