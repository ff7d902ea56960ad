#include <qogit_status_scan.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <dirent.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <git2.h>


bool QogitLibraryStatus( git_repository* aRepo, const std::string& aPrefix, std::vector<QOGIT_PATH_STATUS>& aOut )
{
    aOut.clear();

    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS
                    | GIT_STATUS_OPT_INCLUDE_UNMODIFIED | GIT_STATUS_OPT_INCLUDE_IGNORED
                    | GIT_STATUS_OPT_EXCLUDE_SUBMODULES;

    std::string spec = aPrefix;
    char*       specs[] = { spec.data() };

    if( !spec.empty() )
    {
        options.pathspec.strings = specs;
        options.pathspec.count = 1;
    }

    git_status_list* list = nullptr;

    if( git_status_list_new( &list, aRepo, &options ) != 0 )
        return false;

    size_t count = git_status_list_entrycount( list );
    aOut.reserve( count );

    for( size_t i = 0; i < count; ++i )
    {
        const git_status_entry* entry = git_status_byindex( list, i );
        const git_diff_delta*   delta = entry->index_to_workdir ? entry->index_to_workdir : entry->head_to_index;

        if( !delta )
            continue;

        const char* path = delta->new_file.path ? delta->new_file.path : delta->old_file.path;
        aOut.push_back( { path, entry->status } );
    }

    git_status_list_free( list );
    return true;
}


namespace
{
constexpr uint32_t SCAN_MODE_FILE = 0100644;
constexpr uint32_t SCAN_MODE_EXEC = 0100755;
constexpr uint32_t SCAN_MODE_LINK = 0120000;

/// One tracked file below the prefix with the stat data the index keeps of it.
struct SCAN_TRACKED
{
    std::string_view path; ///< NUL-terminated: in the index file or in SCAN_STATE::expanded
    size_t      nameStart = 0;
    uint32_t    mode = 0;
    uint32_t    size = 0;
    uint32_t    ino = 0;
    uint32_t    uid = 0;
    uint32_t    gid = 0;
    int32_t     mtimeS = 0;
    uint32_t    mtimeNs = 0;
    int32_t     ctimeS = 0;
    uint32_t    ctimeNs = 0;
    git_oid     oid{};
    unsigned    flags = 0;      ///< of the work folder, set by the folder threads
    unsigned    indexFlags = 0; ///< of the index against HEAD, set meanwhile by the calling thread
    bool        readContent = false;
    bool        seen = false;

    const char* name() const { return path.data() + nameStart; }
};

/// A folder holding tracked files, somewhere below it or directly.
struct SCAN_FOLDER
{
    std::string              path;
    std::vector<size_t>      files;
    std::vector<std::string> subfolders;

    /// Untracked entries found in it: name and directory-entry type.
    std::vector<std::pair<std::string, unsigned char>> untracked;
};

/// A file mapped for reading, unmapped at the end.
struct SCAN_MAPPING
{
    void*  data = MAP_FAILED;
    size_t size = 0;

    ~SCAN_MAPPING()
    {
        if( data != MAP_FAILED )
            munmap( data, size );
    }
};


/// What the threads share: the index's copy, the folders, the verdict.
struct SCAN_STATE
{
    std::string               workdir;
    std::vector<SCAN_TRACKED> tracked;
    std::deque<std::string>   expanded; ///< paths of a version 4 index, written out
    std::vector<SCAN_FOLDER>  folders;
    int32_t                   indexMtimeS = 0;
    uint32_t                  indexMtimeNs = 0;
    bool                      useCtime = true;
    bool                      attributeFiles = false; ///< some .gitattributes is in the index
    std::atomic<size_t>       next{ 0 };
    std::atomic<bool>         unhandled{ false };
};


bool scanFlagSet( git_config* aConfig, const char* aName, bool aDefault )
{
    int value = aDefault;

    if( git_config_get_bool( &value, aConfig, aName ) != 0 )
    {
        git_error_clear();
        return aDefault;
    }

    return value != 0;
}


/// "." or "..", which every folder listing holds.
bool scanIsSelfOrParent( const char* aName )
{
    return aName[0] == '.' && ( aName[1] == 0 || ( aName[1] == '.' && aName[2] == 0 ) );
}


/// Whether a file's stat data no longer matches its index entry; sets its flags or marks it
/// for reading. False when the file turned into something the scan leaves to libgit2.
bool scanCompareStat( SCAN_STATE& aState, SCAN_TRACKED& aFile, const struct stat& aInfo )
{
    uint32_t mode = 0;

    if( S_ISREG( aInfo.st_mode ) )
        mode = ( aInfo.st_mode & S_IXUSR ) ? SCAN_MODE_EXEC : SCAN_MODE_FILE;
    else if( S_ISLNK( aInfo.st_mode ) )
        mode = SCAN_MODE_LINK;
    else
        return false;

    // A file that became a link or the other way round.
    if( ( mode & 0170000 ) != ( aFile.mode & 0170000 ) )
        return false;

    int32_t  mtimeS = static_cast<int32_t>( aInfo.st_mtim.tv_sec );
    uint32_t mtimeNs = static_cast<uint32_t>( aInfo.st_mtim.tv_nsec );
    uint32_t size = static_cast<uint32_t>( aInfo.st_size );

    if( mode != aFile.mode )
    {
        aFile.flags |= GIT_STATUS_WT_MODIFIED;
    }
    else if( size != aFile.size )
    {
        // An entry written with size 0 (as git marks entries it could not trust) is read.
        if( aFile.size == 0 )
            aFile.readContent = true;
        else
            aFile.flags |= GIT_STATUS_WT_MODIFIED;
    }
    else if( mtimeS != aFile.mtimeS || mtimeNs != aFile.mtimeNs
             || ( aState.useCtime
                  && ( static_cast<int32_t>( aInfo.st_ctim.tv_sec ) != aFile.ctimeS
                       || static_cast<uint32_t>( aInfo.st_ctim.tv_nsec ) != aFile.ctimeNs ) )
             || static_cast<uint32_t>( aInfo.st_ino ) != aFile.ino || aInfo.st_uid != aFile.uid
             || aInfo.st_gid != aFile.gid )
    {
        aFile.readContent = true;
    }
    else if( mtimeS > aState.indexMtimeS || ( mtimeS == aState.indexMtimeS && mtimeNs >= aState.indexMtimeNs ) )
    {
        // Written no earlier than the index: an edit in the same instant leaves the stat data
        // as it was.
        aFile.readContent = true;
    }

    return true;
}


/// Reads one folder: checks the stat data of its tracked files and notes its untracked entries.
bool scanFolder( SCAN_STATE& aState, SCAN_FOLDER& aFolder )
{
    std::string path = aState.workdir + aFolder.path;
    int         flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | ( aFolder.path.empty() ? 0 : O_NOFOLLOW );
    int         fd = open( path.c_str(), flags );

    if( fd < 0 )
    {
        if( errno != ENOENT )
            return false;

        // The folder is gone, and with it every tracked file directly in it; its sub-folders
        // find the same.
        for( size_t index : aFolder.files )
            aState.tracked[index].flags |= GIT_STATUS_WT_DELETED;

        return true;
    }

    DIR* dir = fdopendir( fd );

    if( !dir )
    {
        close( fd );
        return false;
    }

    auto byName = [&]( size_t aIndex, const char* aName )
    {
        return std::strcmp( aState.tracked[aIndex].name(), aName ) < 0;
    };

    bool handled = true;

    while( dirent* entry = readdir( dir ) )
    {
        const char* name = entry->d_name;

        if( scanIsSelfOrParent( name ) )
            continue;

        if( std::strcmp( name, ".git" ) == 0 )
        {
            // The repository's own folder; anywhere else, a repository inside this one.
            if( aFolder.path.empty() )
                continue;

            handled = false;
            break;
        }

        auto it = std::lower_bound( aFolder.files.begin(), aFolder.files.end(), name, byName );

        if( it != aFolder.files.end() && std::strcmp( aState.tracked[*it].name(), name ) == 0 )
        {
            SCAN_TRACKED& file = aState.tracked[*it];
            struct stat   info;

            file.seen = true;

            if( fstatat( fd, name, &info, AT_SYMLINK_NOFOLLOW ) != 0 )
            {
                if( errno != ENOENT )
                {
                    handled = false;
                    break;
                }

                file.flags |= GIT_STATUS_WT_DELETED;
            }
            else if( !scanCompareStat( aState, file, info ) )
            {
                handled = false;
                break;
            }

            continue;
        }

        unsigned char type = entry->d_type;

        if( std::binary_search( aFolder.subfolders.begin(), aFolder.subfolders.end(), name ) )
        {
            struct stat info;

            // A tracked folder replaced by a file or a link is left to libgit2.
            if( type != DT_DIR
                && ( type != DT_UNKNOWN || fstatat( fd, name, &info, AT_SYMLINK_NOFOLLOW ) != 0
                     || !S_ISDIR( info.st_mode ) ) )
            {
                handled = false;
                break;
            }

            continue;
        }

        aFolder.untracked.emplace_back( name, type );
    }

    closedir( dir );

    if( handled )
    {
        for( size_t index : aFolder.files )
        {
            if( !aState.tracked[index].seen )
                aState.tracked[index].flags |= GIT_STATUS_WT_DELETED;
        }
    }

    return handled;
}


void scanFolders( SCAN_STATE& aState )
{
    for( size_t i = aState.next++; i < aState.folders.size() && !aState.unhandled; i = aState.next++ )
    {
        if( !scanFolder( aState, aState.folders[i] ) )
            aState.unhandled = true;
    }
}


/// The kind of an untracked entry: 'f' file or link, 'd' folder, 0 anything else (left out).
char scanEntryKind( const std::string& aFullPath, unsigned char aType )
{
    if( aType == DT_REG || aType == DT_LNK )
        return 'f';

    if( aType == DT_DIR )
        return 'd';

    struct stat info;

    if( aType != DT_UNKNOWN || lstat( aFullPath.c_str(), &info ) != 0 )
        return 0;

    if( S_ISREG( info.st_mode ) || S_ISLNK( info.st_mode ) )
        return 'f';

    return S_ISDIR( info.st_mode ) ? 'd' : 0;
}


/// Reports the untracked entry aPath (relative) and, for a folder that is not ignored, every
/// file below it. False when a repository lies inside.
bool scanUntracked( git_repository* aRepo, const std::string& aWorkdir, const std::string& aPath, unsigned char aType,
                    std::vector<QOGIT_PATH_STATUS>& aOut )
{
    std::string full = aWorkdir + aPath;
    char        kind = scanEntryKind( full, aType );

    if( !kind )
        return true;

    int ignored = 0;

    if( git_ignore_path_is_ignored( &ignored, aRepo, kind == 'd' ? ( aPath + "/" ).c_str() : aPath.c_str() ) != 0 )
        return false;

    if( kind == 'f' )
    {
        aOut.push_back( { aPath, ignored ? GIT_STATUS_IGNORED : GIT_STATUS_WT_NEW } );
        return true;
    }

    if( ignored )
    {
        aOut.push_back( { aPath + "/", GIT_STATUS_IGNORED } );
        return true;
    }

    DIR* dir = opendir( full.c_str() );

    if( !dir )
        return false;

    std::vector<std::pair<std::string, unsigned char>> entries;
    bool                                               handled = true;

    while( dirent* entry = readdir( dir ) )
    {
        const char* name = entry->d_name;

        if( scanIsSelfOrParent( name ) )
            continue;

        if( std::strcmp( name, ".git" ) == 0 )
            handled = false;

        entries.emplace_back( name, entry->d_type );
    }

    closedir( dir );

    for( size_t i = 0; handled && i < entries.size(); ++i )
        handled = scanUntracked( aRepo, aWorkdir, aPath + "/" + entries[i].first, entries[i].second, aOut );

    return handled;
}


/// Tree ids the index keeps for its folders ("" for the top, else "a/b/"), valid ones only.
using SCAN_CACHED_TREES = std::unordered_map<std::string, git_oid>;


/// The index's tracked files of the folder aPath and below: a range of the sorted list.
std::pair<size_t, size_t> scanRangeBelow( const SCAN_STATE& aState, const std::string& aPath )
{
    auto byPath = []( const SCAN_TRACKED& aFile, const std::string& aText )
    {
        return aFile.path < std::string_view( aText );
    };
    auto first = std::lower_bound( aState.tracked.begin(), aState.tracked.end(), aPath, byPath );
    auto last = first;

    while( last != aState.tracked.end() && last->path.compare( 0, aPath.size(), aPath ) == 0 )
        ++last;

    return { first - aState.tracked.begin(), last - aState.tracked.begin() };
}


/// Compares the HEAD tree aTree of folder aPath with the index; false on what libgit2 must do.
bool scanStagedTree( git_repository* aRepo, git_tree* aTree, const std::string& aPath, const SCAN_CACHED_TREES& aTrees,
                     SCAN_STATE& aState, std::vector<bool>& aInHead, std::vector<QOGIT_PATH_STATUS>& aHeadOnly )
{
    auto cached = aTrees.find( aPath );

    // The index says this folder's files make exactly this tree.
    if( cached != aTrees.end() && git_oid_equal( &cached->second, git_tree_id( aTree ) ) )
    {
        auto [first, last] = scanRangeBelow( aState, aPath );

        for( size_t i = first; i < last; ++i )
            aInHead[i] = true;

        return true;
    }

    auto byPath = []( const SCAN_TRACKED& aFile, const std::string& aText )
    {
        return aFile.path < std::string_view( aText );
    };

    for( size_t i = 0, count = git_tree_entrycount( aTree ); i < count; ++i )
    {
        const git_tree_entry* entry = git_tree_entry_byindex( aTree, i );
        git_filemode_t        mode = git_tree_entry_filemode( entry );
        std::string           path = aPath + git_tree_entry_name( entry );

        if( mode == GIT_FILEMODE_TREE )
        {
            git_tree* subtree = nullptr;

            if( git_tree_lookup( &subtree, aRepo, git_tree_entry_id( entry ) ) != 0 )
                return false;

            bool handled = scanStagedTree( aRepo, subtree, path + "/", aTrees, aState, aInHead, aHeadOnly );
            git_tree_free( subtree );

            if( !handled )
                return false;

            continue;
        }

        if( mode != GIT_FILEMODE_BLOB && mode != GIT_FILEMODE_BLOB_EXECUTABLE && mode != GIT_FILEMODE_LINK )
            return false;

        auto it = std::lower_bound( aState.tracked.begin(), aState.tracked.end(), path, byPath );

        if( it == aState.tracked.end() || it->path != std::string_view( path ) )
        {
            aHeadOnly.push_back( { path, GIT_STATUS_INDEX_DELETED } );
            continue;
        }

        aInHead[it - aState.tracked.begin()] = true;

        if( ( it->mode & 0170000 ) != ( static_cast<uint32_t>( mode ) & 0170000 ) )
            it->indexFlags |= GIT_STATUS_INDEX_TYPECHANGE;
        else if( it->mode != static_cast<uint32_t>( mode ) || !git_oid_equal( &it->oid, git_tree_entry_id( entry ) ) )
            it->indexFlags |= GIT_STATUS_INDEX_MODIFIED;
    }

    return true;
}


/// Flags of the index against HEAD below aPrefix: on the tracked files, and for paths only HEAD
/// has in aHeadOnly.
bool scanStaged( git_repository* aRepo, const std::string& aPrefix, const SCAN_CACHED_TREES& aTrees,
                 SCAN_STATE& aState, std::vector<QOGIT_PATH_STATUS>& aHeadOnly )
{
    git_reference* ref = nullptr;
    git_object*    top = nullptr;
    git_tree*      tree = nullptr;
    int            rc = git_repository_head( &ref, aRepo );

    if( rc == 0 )
        rc = git_reference_peel( &top, ref, GIT_OBJECT_TREE );

    git_reference_free( ref );

    if( rc == 0 && !aPrefix.empty() )
    {
        git_tree_entry* entry = nullptr;

        rc = git_tree_entry_bypath( &entry, reinterpret_cast<git_tree*>( top ),
                                    aPrefix.substr( 0, aPrefix.size() - 1 ).c_str() );

        if( rc == 0 )
        {
            if( git_tree_entry_type( entry ) == GIT_OBJECT_TREE )
                rc = git_tree_lookup( &tree, aRepo, git_tree_entry_id( entry ) );
            else
                rc = -1;
        }

        git_tree_entry_free( entry );
        git_object_free( top );
    }
    else
    {
        tree = reinterpret_cast<git_tree*>( top );
    }

    // No commit yet, or the folder is not in it: everything in the index is new.
    if( rc != 0 && rc != GIT_ENOTFOUND && rc != GIT_EUNBORNBRANCH )
        return false;

    git_error_clear();
    std::vector<bool> inHead( aState.tracked.size(), false );
    bool              handled = !tree || scanStagedTree( aRepo, tree, aPrefix, aTrees, aState, inHead, aHeadOnly );

    git_tree_free( tree );

    for( size_t i = 0; handled && i < inHead.size(); ++i )
    {
        if( !inHead[i] )
            aState.tracked[i].indexFlags |= GIT_STATUS_INDEX_NEW;
    }

    return handled;
}


bool scanFileExists( const std::string& aPath )
{
    struct stat info;
    return !aPath.empty() && stat( aPath.c_str(), &info ) == 0;
}


/// Whether a file's content may be converted on its way into the repository (line ends,
/// attributes' filters): then libgit2 hashes it, reading its attributes (and the index with
/// them); else its bytes are hashed as they are.
bool scanFiltersMayApply( git_repository* aRepo, git_config* aConfig, const std::string& aPrefix,
                          const SCAN_STATE& aState )
{
    git_config_entry* entry = nullptr;
    bool              converts = false;

    if( git_config_get_entry( &entry, aConfig, "core.autocrlf" ) == 0 )
    {
        int value = 1;
        converts = git_config_parse_bool( &value, entry->value ) != 0 || value;
    }

    git_config_entry_free( entry );
    entry = nullptr;

    if( git_config_get_entry( &entry, aConfig, "core.attributesfile" ) == 0 )
        converts = true;

    git_config_entry_free( entry );
    git_error_clear();

    if( converts || aState.attributeFiles )
        return true;

    const char* xdg = std::getenv( "XDG_CONFIG_HOME" );
    const char* home = std::getenv( "HOME" );
    std::string user = xdg && *xdg ? std::string( xdg ) + "/git/attributes"
                                   : home && *home ? std::string( home ) + "/.config/git/attributes" : std::string();

    if( scanFileExists( std::string( git_repository_path( aRepo ) ) + "info/attributes" ) || scanFileExists( user )
        || scanFileExists( "/etc/gitattributes" ) )
    {
        return true;
    }

    // Attribute files not in the index: in the folders above the prefix, or found by the walk.
    for( size_t slash = 0; slash != std::string::npos && slash < aPrefix.size();
         slash = aPrefix.find( '/', slash + 1 ) )
    {
        std::string folder = slash == 0 ? std::string() : aPrefix.substr( 0, slash + 1 );

        if( scanFileExists( aState.workdir + folder + ".gitattributes" ) )
            return true;
    }

    for( const SCAN_FOLDER& folder : aState.folders )
    {
        for( const auto& [name, type] : folder.untracked )
        {
            if( name == ".gitattributes" )
                return true;
        }
    }

    return false;
}


/// Whether the content of a file whose stat data differs still is its index entry's.
bool scanContentUnchanged( git_repository* aRepo, const std::string& aWorkdir, const SCAN_TRACKED& aFile,
                           bool aFiltered, bool& aUnchanged )
{
    std::string full = aWorkdir;
    git_oid     oid;

    full.append( aFile.path );

    if( aFile.mode == SCAN_MODE_LINK )
    {
        std::vector<char> target( 4096 );
        ssize_t           length = readlink( full.c_str(), target.data(), target.size() );

        if( length < 0 || static_cast<size_t>( length ) >= target.size()
            || git_odb_hash( &oid, target.data(), static_cast<size_t>( length ), GIT_OBJECT_BLOB ) != 0 )
        {
            return false;
        }
    }
    else if( !aFiltered )
    {
        if( git_odb_hashfile( &oid, full.c_str(), GIT_OBJECT_BLOB ) != 0 )
            return false;
    }
    else if( git_repository_hashfile( &oid, aRepo, full.c_str(), GIT_OBJECT_BLOB, aFile.path.data() ) != 0 )
    {
        return false;
    }

    aUnchanged = git_oid_equal( &oid, &aFile.oid ) != 0;
    return true;
}


uint32_t scanBe32( const unsigned char* aData )
{
    return ( uint32_t( aData[0] ) << 24 ) | ( uint32_t( aData[1] ) << 16 ) | ( uint32_t( aData[2] ) << 8 ) | aData[3];
}


/// One folder of the index's tree cache and, after it, its sub-folders.
bool scanCachedTree( const unsigned char*& aData, const unsigned char* aEnd, const std::string& aParent, bool aTop,
                     SCAN_CACHED_TREES& aTrees )
{
    const unsigned char* nul = static_cast<const unsigned char*>( std::memchr( aData, 0, aEnd - aData ) );

    if( !nul )
        return false;

    std::string path = aTop ? std::string() : aParent + std::string( aData, nul ) + "/";
    const unsigned char* line = nul + 1;
    const unsigned char* newline = static_cast<const unsigned char*>( std::memchr( line, '\n', aEnd - line ) );

    if( !newline )
        return false;

    long entries = 0;
    long subtrees = 0;

    if( std::sscanf( std::string( line, newline ).c_str(), "%ld %ld", &entries, &subtrees ) != 2 || subtrees < 0 )
        return false;

    aData = newline + 1;

    if( entries >= 0 )
    {
        if( aEnd - aData < GIT_OID_RAWSZ )
            return false;

        git_oid oid;
        git_oid_fromraw( &oid, aData );
        aTrees.emplace( path, oid );
        aData += GIT_OID_RAWSZ;
    }

    for( long i = 0; i < subtrees; ++i )
    {
        if( !scanCachedTree( aData, aEnd, path, false, aTrees ) )
            return false;
    }

    return true;
}


/// The folder of aState for aPath (the prefix or a folder below it, ending with "/"), made
/// with its parents when new.
size_t scanFolderIndex( SCAN_STATE& aState, std::unordered_map<std::string, size_t>& aFolderOf,
                        const std::string& aPrefix, const std::string& aPath )
{
    auto found = aFolderOf.find( aPath );

    if( found != aFolderOf.end() )
        return found->second;

    if( aPath.size() > aPrefix.size() )
    {
        size_t slash = aPath.rfind( '/', aPath.size() - 2 );
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        size_t parent = scanFolderIndex( aState, aFolderOf, aPrefix, aPath.substr( 0, start ) );

        aState.folders[parent].subfolders.push_back( aPath.substr( start, aPath.size() - start - 1 ) );
    }

    aFolderOf.emplace( aPath, aState.folders.size() );
    aState.folders.push_back( SCAN_FOLDER{ aPath, {}, {}, {} } );
    return aState.folders.size() - 1;
}


/// Reads the index file aData (versions 2 to 4): its entries below aPrefix with the folders that
/// hold them, and its tree cache. False on anything libgit2 must handle: conflicts, special
/// flags, submodules, extensions that change the meaning of the entries, a malformed file.
bool scanReadIndex( const unsigned char* aData, size_t aSize, const std::string& aPrefix, SCAN_STATE& aState,
                    SCAN_CACHED_TREES& aTrees )
{
    const unsigned char* data = aData;
    constexpr size_t     trailer = GIT_OID_RAWSZ;

    if( aSize < 12 + trailer || std::memcmp( data, "DIRC", 4 ) != 0 )
        return false;

    uint32_t version = scanBe32( data + 4 );
    uint32_t count = scanBe32( data + 8 );
    size_t   end = aSize - trailer;
    size_t   pos = 12;

    if( version < 2 || version > 4 )
        return false;

    std::unordered_map<std::string, size_t> folderOf;
    std::string                             path;
    std::string                             lastFolder;
    size_t                                  lastFolderIndex = scanFolderIndex( aState, folderOf, aPrefix, aPrefix );

    lastFolder = aPrefix;
    aState.tracked.reserve( count );

    for( uint32_t i = 0; i < count; ++i )
    {
        if( pos + 62 > end )
            return false;

        const unsigned char* entry = data + pos;
        unsigned             flags = ( entry[60] << 8 ) | entry[61];
        size_t               head = 62;

        // Assumed unchanged, skip-worktree, intent-to-add, a conflict stage.
        if( ( flags & 0x8000 ) || ( flags & 0x3000 ) )
            return false;

        if( flags & 0x4000 )
        {
            if( version < 3 || pos + 64 > end || ( ( entry[62] << 8 ) | entry[63] ) != 0 )
                return false;

            head = 64;
        }

        size_t nameStart = pos + head;

        if( version == 4 )
        {
            // The length to cut from the previous path, then the rest of this one.
            uint64_t strip = 0;
            unsigned char byte = 0;

            do
            {
                if( nameStart >= end )
                    return false;

                byte = data[nameStart++];
                strip = ( strip << 7 ) | ( byte & 0x7f );

                if( byte & 0x80 )
                    ++strip;
            } while( byte & 0x80 );

            if( strip > path.size() )
                return false;

            path.resize( path.size() - strip );
        }
        else
        {
            path.clear();
        }

        const unsigned char* nul =
                static_cast<const unsigned char*>( std::memchr( data + nameStart, 0, end - nameStart ) );

        if( !nul )
            return false;

        std::string_view view;

        if( version == 4 )
        {
            path.append( data + nameStart, nul );
            view = path;
        }
        else
        {
            view = std::string_view( reinterpret_cast<const char*>( data + nameStart ), nul - data - nameStart );
        }

        size_t next = version == 4 ? static_cast<size_t>( nul + 1 - data ) : pos + ( ( head + ( nul - data - nameStart ) + 8 ) & ~size_t( 7 ) );

        uint32_t mode = scanBe32( entry + 24 );
        size_t   lastSlash = view.rfind( '/' );

        if( view.substr( lastSlash == std::string::npos ? 0 : lastSlash + 1 ) == ".gitattributes" )
            aState.attributeFiles = true;

        if( mode != SCAN_MODE_FILE && mode != SCAN_MODE_EXEC && mode != SCAN_MODE_LINK )
            return false;

        if( view.substr( 0, aPrefix.size() ) == aPrefix )
        {
            if( version == 4 )
                view = aState.expanded.emplace_back( path );

            SCAN_TRACKED file;
            file.path = view;
            file.ctimeS = static_cast<int32_t>( scanBe32( entry ) );
            file.ctimeNs = scanBe32( entry + 4 );
            file.mtimeS = static_cast<int32_t>( scanBe32( entry + 8 ) );
            file.mtimeNs = scanBe32( entry + 12 );
            file.ino = scanBe32( entry + 20 );
            file.mode = mode;
            file.uid = scanBe32( entry + 28 );
            file.gid = scanBe32( entry + 32 );
            file.size = scanBe32( entry + 36 );
            git_oid_fromraw( &file.oid, entry + 40 );

            file.nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;

            // Files come sorted, so neighbours mostly share their folder.
            if( view.substr( 0, file.nameStart ) != lastFolder )
            {
                lastFolder = view.substr( 0, file.nameStart );
                lastFolderIndex = scanFolderIndex( aState, folderOf, aPrefix, lastFolder );
            }

            aState.folders[lastFolderIndex].files.push_back( aState.tracked.size() );
            aState.tracked.push_back( std::move( file ) );
        }

        pos = next;
    }

    // Extensions: only the tree cache is read; one whose name starts with a lower-case letter
    // changes what the entries mean.
    while( pos + 8 <= end )
    {
        const unsigned char* extension = data + pos;
        size_t               size = scanBe32( extension + 4 );

        if( size > end - pos - 8 || extension[0] < 'A' || extension[0] > 'Z' )
            return false;

        if( std::memcmp( extension, "TREE", 4 ) == 0 && size > 0 )
        {
            const unsigned char* cursor = extension + 8;

            if( !scanCachedTree( cursor, extension + 8 + size, std::string(), true, aTrees ) )
                aTrees.clear();
        }

        pos += 8 + size;
    }

    if( pos != end )
        return false;

    for( SCAN_FOLDER& folder : aState.folders )
        std::sort( folder.subfolders.begin(), folder.subfolders.end() );

    return !aState.tracked.empty();
}
} // namespace


bool QogitScanStatus( git_repository* aRepo, const std::string& aPrefix, std::vector<QOGIT_PATH_STATUS>& aOut )
{
    aOut.clear();

    const char* workdir = aRepo ? git_repository_workdir( aRepo ) : nullptr;

    if( !workdir || aPrefix.find_first_of( "*?[\\" ) != std::string::npos
        || ( !aPrefix.empty() && aPrefix.back() != '/' ) )
    {
        return false;
    }

    git_config* config = nullptr;

    if( git_repository_config_snapshot( &config, aRepo ) != 0 )
        return false;

    bool fileMode = scanFlagSet( config, "core.filemode", true );
    bool symlinks = scanFlagSet( config, "core.symlinks", true );
    bool ignoreCase = scanFlagSet( config, "core.ignorecase", false );
    bool useCtime = scanFlagSet( config, "core.trustctime", true );

    if( !fileMode || !symlinks || ignoreCase )
    {
        git_config_free( config );
        return false;
    }

    // The index file, mapped: git replaces it as a whole, never in place.
    std::string  indexPath = std::string( git_repository_path( aRepo ) ) + "index";
    int          fd = open( indexPath.c_str(), O_RDONLY | O_CLOEXEC );
    struct stat  indexInfo;
    SCAN_MAPPING index;

    if( fd >= 0 )
    {
        if( fstat( fd, &indexInfo ) == 0 && indexInfo.st_size > 0 )
        {
            index.size = static_cast<size_t>( indexInfo.st_size );
            index.data = mmap( nullptr, index.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0 );
        }

        close( fd );
    }

    SCAN_STATE        state;
    SCAN_CACHED_TREES trees;

    state.workdir = workdir;
    state.useCtime = useCtime;

    if( index.data == MAP_FAILED
        || !scanReadIndex( static_cast<const unsigned char*>( index.data ), index.size, aPrefix, state, trees ) )
    {
        git_config_free( config );
        git_error_clear();
        return false;
    }

    state.indexMtimeS = static_cast<int32_t>( indexInfo.st_mtim.tv_sec );
    state.indexMtimeNs = static_cast<uint32_t>( indexInfo.st_mtim.tv_nsec );

    // The folders on worker threads (they use no libgit2 object), the index against HEAD here.
    unsigned cores = std::max( 1u, std::thread::hardware_concurrency() );
    size_t   workers = std::min<size_t>( { cores / 2, 4, state.tracked.size() / 2000 } );

    std::vector<std::thread>       threads;
    std::vector<QOGIT_PATH_STATUS> others;

    for( size_t i = 0; i < workers; ++i )
        threads.emplace_back( [&state]() { scanFolders( state ); } );

    bool handled = scanStaged( aRepo, aPrefix, trees, state, others );

    scanFolders( state );

    for( std::thread& thread : threads )
        thread.join();

    handled = handled && !state.unhandled;

    int filtered = -1;

    for( size_t i = 0; handled && i < state.tracked.size(); ++i )
    {
        SCAN_TRACKED& file = state.tracked[i];
        bool          unchanged = false;

        if( !file.readContent || file.flags )
            continue;

        if( filtered < 0 )
            filtered = scanFiltersMayApply( aRepo, config, aPrefix, state ) ? 1 : 0;

        handled = scanContentUnchanged( aRepo, state.workdir, file, filtered != 0, unchanged );

        if( !unchanged )
            file.flags |= GIT_STATUS_WT_MODIFIED;
    }

    for( size_t i = 0; handled && i < state.folders.size(); ++i )
    {
        const SCAN_FOLDER& folder = state.folders[i];

        for( size_t j = 0; handled && j < folder.untracked.size(); ++j )
        {
            handled = scanUntracked( aRepo, state.workdir, folder.path + folder.untracked[j].first,
                                     folder.untracked[j].second, others );
        }
    }

    git_config_free( config );

    if( !handled )
    {
        git_error_clear();
        return false;
    }

    std::sort( others.begin(), others.end(),
               []( const QOGIT_PATH_STATUS& a, const QOGIT_PATH_STATUS& b ) { return a.path < b.path; } );

    aOut.reserve( state.tracked.size() + others.size() );

    auto add = [&]( std::string&& aPath, unsigned aFlags )
    {
        if( !aOut.empty() && aOut.back().path == aPath )
            aOut.back().flags |= aFlags;
        else
            aOut.push_back( { std::move( aPath ), aFlags } );
    };

    size_t j = 0;

    for( SCAN_TRACKED& file : state.tracked )
    {
        while( j < others.size() && std::string_view( others[j].path ) < file.path )
        {
            add( std::move( others[j].path ), others[j].flags );
            ++j;
        }

        add( std::string( file.path ), file.flags | file.indexFlags );
    }

    for( ; j < others.size(); ++j )
        add( std::move( others[j].path ), others[j].flags );

    return true;
}
