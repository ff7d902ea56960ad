/*
 * Keeps snapshots of a project in a bare git repository inside the project's hidden history
 * folder, with autosave copies in a subfolder there. A snapshot is built in an in-memory index,
 * either from the project's files or from the head plus what the registered savers write, and is
 * committed only when the content changed. Tags mark the snapshots that match a save; a restore
 * writes a snapshot's files back after checking the targets. The mutex guards the project path and
 * the saver map, not the repository, which is opened afresh per operation.
 */
#include <local_history.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <git2.h>
#include <git_handles.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "wx_text_conv.h"

namespace fs = std::filesystem;

namespace
{
const char* const HISTORY_DIR = ".history";
const char* const AUTOSAVE_DIR = "autosave";
const char* const SAVE_TAG_PREFIX = "refs/tags/Last_Save_";

using REPO_PTR = GIT_PTR<git_repository>;
using INDEX_PTR = GIT_PTR<git_index>;
using COMMIT_PTR = GIT_PTR<git_commit>;
using TREE_PTR = GIT_PTR<git_tree>;
using SIG_PTR = GIT_PTR<git_signature>;
using REF_PTR = GIT_PTR<git_reference>;

void ensureGit()
{
    // The static makes libgit2 start once per process, on first use, even with several threads
    // calling; the comma expression just yields a value to store.
    static bool initialised = ( git_libgit2_init(), true );
    (void) initialised;
}

void logGitError( const char* aWhat )
{
    const git_error* err = git_error_last();
    wxLogTrace( wxS( "ORVIL_LOCAL_HISTORY" ), wxS( "LOCAL_HISTORY: %s: %s" ), aWhat,
                err && err->message ? wxString::FromUTF8( err->message ) : wxString( wxS( "unknown error" ) ) );
}

REPO_PTR openRepo( const wxString& aProjectPath )
{
    ensureGit();
    git_repository* repo = nullptr;
    std::string     path = utf8( LOCAL_HISTORY::HistoryPath( aProjectPath ) );

    // NO_SEARCH matters: without it libgit2 would climb to parent folders and could open the git
    // repository in which the user keeps the project.
    if( git_repository_open_ext( &repo, path.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr ) != 0 )
        return REPO_PTR();

    return REPO_PTR( repo );
}

REPO_PTR openOrCreateRepo( const wxString& aProjectPath )
{
    if( REPO_PTR repo = openRepo( aProjectPath ) )
        return repo;

    git_repository* repo = nullptr;
    std::string     path = utf8( LOCAL_HISTORY::HistoryPath( aProjectPath ) );

    // The last argument makes the repository bare: it has no working tree, so files enter it from
    // memory buffers. The folder may exist already, since autosaving creates it without a
    // repository.
    if( git_repository_init( &repo, path.c_str(), 1 ) != 0 )
    {
        logGitError( "cannot create the history repository" );
        return REPO_PTR();
    }

    return REPO_PTR( repo );
}

COMMIT_PTR headCommit( git_repository* aRepo )
{
    git_oid oid;

    // In a repository without commits HEAD names a branch that does not exist yet, so this fails
    // and the caller gets an empty pointer.
    if( git_reference_name_to_id( &oid, aRepo, "HEAD" ) != 0 )
        return COMMIT_PTR();

    git_commit* commit = nullptr;

    if( git_commit_lookup( &commit, aRepo, &oid ) != 0 )
        return COMMIT_PTR();

    return COMMIT_PTR( commit );
}

/// The history repository of a project with its newest snapshot; either may be missing.
struct HISTORY_HEAD
{
    // Declared before head so that it is destroyed after it; a commit must not outlive its
    // repository.
    REPO_PTR   repo;
    COMMIT_PTR head;

    explicit operator bool() const { return repo && head; }
};

HISTORY_HEAD openHead( const wxString& aProjectPath )
{
    HISTORY_HEAD result;
    result.repo = openRepo( aProjectPath );

    if( result.repo )
        result.head = headCommit( result.repo.get() );

    return result;
}

bool readFile( const fs::path& aPath, std::string& aOut )
{
    std::ifstream in( aPath, std::ios::binary );

    if( !in.is_open() )
        return false;

    std::stringstream buffer;
    // For an empty file this inserts nothing and sets the fail bit of buffer, yet str() still
    // gives an empty string, so the file counts as read.
    buffer << in.rdbuf();
    aOut = buffer.str();
    return true;
}

bool addToIndex( git_index* aIndex, const std::string& aRelPath, const fs::path& aFile )
{
    std::string content;

    if( !readFile( aFile, content ) )
        return false;

    // The fixed blob mode means that the executable bit is not recorded. The call below stores the
    // content in the object database and copies the path, so entry may point into aRelPath.
    git_index_entry entry = {};
    entry.mode = GIT_FILEMODE_BLOB;
    entry.path = aRelPath.c_str();
    return git_index_add_from_buffer( aIndex, &entry, content.data(), content.size() ) == 0;
}

/// Every regular file below aRoot, hidden folders and files skipped, as paths relative to aRoot.
std::vector<std::string> projectFiles( const fs::path& aRoot )
{
    std::vector<std::string> files;
    std::error_code          ec;

    for( auto it = fs::recursive_directory_iterator( aRoot, ec ); !ec && it != fs::recursive_directory_iterator();
         it.increment( ec ) )
    {
        const std::string name = it->path().filename().string();

        if( !name.empty() && name[0] == '.' )
        {
            // Skipping the entry alone would still visit what lies below it. This also keeps the
            // history folder out of its own snapshots.
            if( it->is_directory( ec ) )
                it.disable_recursion_pending();

            continue;
        }

        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        // Git index paths use forward slashes, hence generic_string.
        if( it->is_regular_file( ec ) && !it->is_symlink( ec ) )
            files.push_back( fs::relative( it->path(), aRoot, ec ).generic_string() );
    }

    return files;
}

/// Commits the index as the new head, unless its tree equals the head's.
bool commitIndex( git_repository* aRepo, git_index* aIndex, const wxString& aMessage )
{
    git_oid treeOid;

    if( git_index_write_tree_to( &treeOid, aIndex, aRepo ) != 0 )
    {
        logGitError( "cannot write the snapshot" );
        return false;
    }

    COMMIT_PTR parent = headCommit( aRepo );

    // An unchanged tree is a success without a new commit, so true means that the head holds this
    // content, not that a snapshot was added.
    if( parent && git_oid_equal( git_commit_tree_id( parent.get() ), &treeOid ) )
        return true;

    git_tree* rawTree = nullptr;

    if( git_tree_lookup( &rawTree, aRepo, &treeOid ) != 0 )
        return false;

    TREE_PTR       tree( rawTree );
    git_signature* rawSig = nullptr;

    if( git_signature_now( &rawSig, "Local History", "history@localhost" ) != 0 )
        return false;

    SIG_PTR             sig( rawSig );
    // For the first commit parents[0] is null, but the count passed below is 0, so it is not read.
    // Otherwise parent must still be the commit HEAD points to, or libgit2 refuses to move HEAD.
    const git_commit*   parents[1] = { parent.get() };
    git_oid             commitOid;
    std::string         message = utf8( aMessage );

    if( git_commit_create( &commitOid, aRepo, "HEAD", sig.get(), sig.get(), nullptr, message.c_str(), tree.get(),
                           parent ? 1 : 0, parents ) != 0 )
    {
        logGitError( "cannot commit the snapshot" );
        return false;
    }

    return true;
}

unsigned long long folderSize( const fs::path& aRoot )
{
    unsigned long long total = 0;
    std::error_code    ec;

    for( auto it = fs::recursive_directory_iterator( aRoot, ec ); !ec && it != fs::recursive_directory_iterator();
         it.increment( ec ) )
    {
        if( it->is_regular_file( ec ) )
            total += it->file_size( ec );
    }

    return total;
}

/// One file of a snapshot to write back: its name in the snapshot, where it goes, its content.
struct RESTORE_ENTRY
{
    std::string name;
    fs::path    target;
    // A copy, because the tree entry it comes from is freed with its subtree while the list lives
    // on.
    git_oid     blob;
};


/// Whether aRoot / aRelative (made of plain names only) stays inside aRoot once every symbolic link
/// on the way is followed. Parts that do not exist yet are fine.
bool staysInside( const fs::path& aRoot, const fs::path& aRelative, wxString& aWhy )
{
    std::error_code ec;
    fs::path        root = fs::canonical( aRoot, ec );

    if( ec )
    {
        aWhy = _( "the project folder cannot be read" );
        return false;
    }

    fs::path walked = aRoot;

    for( const fs::path& part : aRelative )
    {
        walked /= part;

        // symlink_status looks at the link itself. A status that follows links would report a
        // dangling link as missing, and it would pass as a part still to be created.
        fs::file_status status = fs::symlink_status( walked, ec );

        if( ec || !fs::exists( status ) )
            return true;

        if( !fs::is_symlink( status ) )
            continue;

        fs::path resolved = fs::canonical( walked, ec );

        if( ec )
        {
            aWhy = _( "it is a symbolic link that leads nowhere" );
            return false;
        }

        // Compares whole path parts, not characters: with root /a/proj, a link to /a/proj2/x
        // differs at the part proj, so rootEnd stops short and the entry is refused; /a/proj/lib
        // matches to the end of root and passes.
        auto [rootEnd, resolvedEnd] = std::mismatch( root.begin(), root.end(), resolved.begin(), resolved.end() );

        if( rootEnd != root.end() )
        {
            aWhy = _( "a symbolic link on its way leads out of the project" );
            return false;
        }
    }

    return true;
}


/// Gathers every file of aTree (below aPrefix) with its target below aRoot; false with the entry and
/// the reason in aWhy at the first entry that could write outside the project.
bool collectRestoreEntries( git_repository* aRepo, const git_tree* aTree, const fs::path& aRoot,
                            const std::string& aPrefix, std::vector<RESTORE_ENTRY>& aOut, wxString& aWhy )
{
    for( size_t i = 0; i < git_tree_entrycount( aTree ); ++i )
    {
        const git_tree_entry* entry = git_tree_entry_byindex( aTree, i );
        std::string           name = git_tree_entry_name( entry );
        std::string           shown = aPrefix + name;
        wxString              reason;

        if( name.empty() || name == "." || name == ".." )
            reason = _( "its name is not a file name" );
        else if( name.find( '/' ) != std::string::npos || name.find( '\\' ) != std::string::npos )
            reason = _( "its name holds a folder separator" );

        fs::path relative = fs::path( aPrefix ) / name;
        fs::path target = aRoot / relative;

        // staysInside expects plain names, so it runs only once the name tests have passed. Its
        // result is not needed here, as it sets reason whenever it returns false.
        if( reason.IsEmpty() )
            staysInside( aRoot, relative, reason );

        if( !reason.IsEmpty() )
        {
            aWhy = wxString::Format( _( "The snapshot entry '%s' was not restored: %s." ), wxString::FromUTF8( shown ),
                                     reason );
            return false;
        }

        if( git_tree_entry_type( entry ) == GIT_OBJECT_TREE )
        {
            git_tree* rawSub = nullptr;

            if( git_tree_lookup( &rawSub, aRepo, git_tree_entry_id( entry ) ) != 0 )
            {
                aWhy = wxString::Format( _( "The snapshot folder '%s' cannot be read." ), wxString::FromUTF8( shown ) );
                return false;
            }

            TREE_PTR sub( rawSub );

            if( !collectRestoreEntries( aRepo, sub.get(), aRoot, shown + "/", aOut, aWhy ) )
                return false;
        }
        else if( git_tree_entry_type( entry ) == GIT_OBJECT_BLOB )
        {
            aOut.push_back( { shown, target, *git_tree_entry_id( entry ) } );
        }
    }

    return true;
}
} // namespace


wxString LOCAL_HISTORY::HistoryPath( const wxString& aProjectPath )
{
    // The empty name makes wxFileName take the whole path as a folder: /work/amp gives
    // /work/amp/.history.
    wxFileName dir( aProjectPath, wxEmptyString );
    dir.AppendDir( HISTORY_DIR );
    return dir.GetPath();
}


// Mirrors the project's folder layout: for project /work/amp, the file /work/amp/sub/a.txt maps to
// /work/amp/.history/autosave/sub/a.txt. Savers must use the same layout below the autosave
// folder, or FindStaleAutosaveFiles will not find their files.
wxString LOCAL_HISTORY::AutosaveFileFor( const wxString& aProjectPath, const wxString& aSavedFile )
{
    wxFileName file( aSavedFile );

    if( file.IsAbsolute() )
        file.MakeRelativeTo( aProjectPath );

    return HistoryPath( aProjectPath ) + wxS( "/" ) + AUTOSAVE_DIR + wxS( "/" ) + file.GetFullPath();
}


void LOCAL_HISTORY::Init( const wxString& aProjectPath )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_projectPath = aProjectPath;
}


bool LOCAL_HISTORY::HistoryExists( const wxString& aProjectPath )
{
    if( aProjectPath.IsEmpty() )
        return false;

    return static_cast<bool>( openRepo( aProjectPath ) );
}


// True while no save tag points at the head, also when there are no tags at all or they cannot be
// listed. False without a snapshot.
bool LOCAL_HISTORY::HeadNewerThanLastSave( const wxString& aProjectPath ) const
{
    auto [repo, head] = openHead( aProjectPath );

    if( !repo || !head )
        return false;

    git_reference_iterator* iter = nullptr;
    std::string             glob = SAVE_TAG_PREFIX;
    glob.push_back( '*' );

    if( git_reference_iterator_glob_new( &iter, repo.get(), glob.c_str() ) != 0 )
        return true;

    bool            newer = true;
    git_reference*  ref = nullptr;

    while( git_reference_next( &ref, iter ) == 0 )
    {
        const git_oid* target = git_reference_target( ref );

        // TagSave points the tag straight at the commit, so the target can be compared without
        // resolving a tag object first.
        if( target && git_oid_equal( target, git_commit_id( head.get() ) ) )
            newer = false;

        git_reference_free( ref );
    }

    git_reference_iterator_free( iter );
    return newer;
}


wxString LOCAL_HISTORY::GetHeadHash( const wxString& aProjectPath ) const
{
    HISTORY_HEAD history = openHead( aProjectPath );

    if( !history )
        return wxEmptyString;

    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr( hex, sizeof( hex ), git_commit_id( history.head.get() ) );
    return wxString::FromUTF8( hex );
}


bool LOCAL_HISTORY::CommitFullProjectSnapshot( const wxString& aProjectPath, const wxString& aMessage )
{
    if( aProjectPath.IsEmpty() || !wxFileName::DirExists( aProjectPath ) )
        return false;

    REPO_PTR repo = openOrCreateRepo( aProjectPath );

    if( !repo )
        return false;

    git_index* rawIndex = nullptr;

    if( git_repository_index( &rawIndex, repo.get() ) != 0 )
        return false;

    INDEX_PTR index( rawIndex );
    // Starting from an empty index drops files that have since been deleted from the project; with
    // old entries left in, they would live on in later snapshots.
    git_index_clear( index.get() );

    fs::path root = toPath( aProjectPath );

    for( const std::string& rel : projectFiles( root ) )
    {
        if( !addToIndex( index.get(), rel, root / rel ) )
            wxLogTrace( wxS( "ORVIL_LOCAL_HISTORY" ), wxS( "LOCAL_HISTORY: cannot read %s" ), wxString::FromUTF8( rel ) );
    }

    return commitIndex( repo.get(), index.get(), aMessage );
}


bool LOCAL_HISTORY::TagSave( const wxString& aProjectPath, const wxString& aTag )
{
    auto [repo, head] = openHead( aProjectPath );

    if( !repo || !head )
        return false;

    git_reference* ref = nullptr;
    std::string    name = SAVE_TAG_PREFIX + utf8( aTag );

    // The argument 1 allows overwriting: a tag name used again moves to the current head instead
    // of failing.
    if( git_reference_create( &ref, repo.get(), name.c_str(), git_commit_id( head.get() ), 1, "save" ) != 0 )
    {
        logGitError( "cannot tag the save" );
        return false;
    }

    git_reference_free( ref );
    return true;
}


// Writes the files of snapshot aHash back into the project. Files that the snapshot does not hold
// stay where they are.
bool LOCAL_HISTORY::RestoreCommit( const wxString& aProjectPath, const wxString& aHash, wxWindow* aParent )
{
    m_lastRestoreError.clear();

    REPO_PTR repo = openRepo( aProjectPath );

    if( !repo )
        return false;

    git_oid oid;

    // The lookup below needs the full id, as GetHeadHash and ListSnapshots give it; a shortened
    // hash is not resolved.
    if( git_oid_fromstrp( &oid, utf8( aHash ).c_str() ) != 0 )
        return false;

    git_commit* rawCommit = nullptr;

    if( git_commit_lookup( &rawCommit, repo.get(), &oid ) != 0 )
        return false;

    COMMIT_PTR commit( rawCommit );
    git_tree*  rawTree = nullptr;

    if( git_commit_tree( &rawTree, commit.get() ) != 0 )
        return false;

    TREE_PTR tree( rawTree );

    // Every entry is checked before anything is written: a tree that would write outside the
    // project restores nothing.
    std::vector<RESTORE_ENTRY> entries;
    wxString                   why;

    if( !collectRestoreEntries( repo.get(), tree.get(), toPath( aProjectPath ), "", entries, why ) )
    {
        m_lastRestoreError = why;
        wxLogTrace( wxS( "ORVIL_LOCAL_HISTORY" ), wxS( "LOCAL_HISTORY: restore refused: %s" ), why );
        return false;
    }

    // Keep what is there now, so the restore can be undone.
    CommitFullProjectSnapshot( aProjectPath, wxS( "Before restore" ) );

    // A file that fails does not stop the others, so false can mean a partly restored project; the
    // error text names the last file that could not be written.
    bool ok = true;

    for( const RESTORE_ENTRY& entry : entries )
    {
        git_blob* blob = nullptr;

        if( git_blob_lookup( &blob, repo.get(), &entry.blob ) != 0 )
        {
            ok = false;
            continue;
        }

        std::error_code ec;
        fs::create_directories( entry.target.parent_path(), ec );

        std::ofstream out( entry.target, std::ios::binary | std::ios::trunc );

        if( out.is_open() )
            out.write( static_cast<const char*>( git_blob_rawcontent( blob ) ), git_blob_rawsize( blob ) );

        if( !out.is_open() || !out.good() )
        {
            ok = false;
            m_lastRestoreError = wxString::Format( _( "Cannot write '%s'." ), wxString::FromUTF8( entry.name ) );
        }

        git_blob_free( blob );
    }

    if( ok )
        CommitFullProjectSnapshot( aProjectPath, wxString::Format( wxS( "Restored from %s" ), aHash.Left( 8 ) ) );

    return ok;
}


bool LOCAL_HISTORY::EnforceSizeLimit( const wxString& aProjectPath, unsigned long long aLimit,
                                      PROGRESS_REPORTER* aReporter )
{
    // A limit of 0 means no limit.
    if( aLimit == 0 )
        return true;

    fs::path historyDir = toPath( HistoryPath( aProjectPath ) );
    fs::path autosaveDir = historyDir / AUTOSAVE_DIR;

    if( !HistoryExists( aProjectPath ) )
        return true;

    // Autosave files do not count: with 120 MB in the folder, 30 MB of them autosaves, 90 MB is
    // compared with aLimit.
    if( folderSize( historyDir ) - folderSize( autosaveDir ) <= aLimit )
        return true;

    // Start again from the project as it is: older snapshots go.
    std::error_code ec;
    // Moving the old folder aside makes the commit below start a new repository, and keeps a copy
    // to put back if that fails. The name .history.old still begins with a dot, so projectFiles
    // skips it.
    fs::path        moved = historyDir;
    moved += ".old";
    fs::remove_all( moved, ec );
    fs::rename( historyDir, moved, ec );

    if( ec )
        return false;

    bool ok = CommitFullProjectSnapshot( aProjectPath, wxS( "Trimmed history" ) );

    if( !ok )
    {
        // The failed attempt may have created a new history folder, which has to go before the old
        // one can take its name again.
        fs::remove_all( historyDir, ec );
        fs::rename( moved, historyDir, ec );
        return false;
    }

    // Must come before the old folder is deleted, as the autosaves still lie in it.
    if( fs::exists( moved / AUTOSAVE_DIR ) )
        fs::rename( moved / AUTOSAVE_DIR, autosaveDir, ec );

    fs::remove_all( moved, ec );
    return true;
}


void LOCAL_HISTORY::RegisterSaver( const void* aKey, SAVER aSaver )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_savers[aKey] = std::move( aSaver );
}


void LOCAL_HISTORY::UnregisterSaver( const void* aKey )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_savers.erase( aKey );
}


size_t LOCAL_HISTORY::SaverCount() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_savers.size();
}


// Savers run from this copy with the mutex released, so one may register or unregister savers
// without a deadlock on the non-recursive mutex. One that is unregistered meanwhile can still be
// called from a copy taken earlier.
std::map<const void*, LOCAL_HISTORY::SAVER> LOCAL_HISTORY::copySavers() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_savers;
}


bool LOCAL_HISTORY::RunRegisteredSaversAndCommit( const wxString& aProjectPath, const wxString& aTitle,
                                                  const wxString& aDescription )
{
    if( aProjectPath.IsEmpty() )
        return false;

    REPO_PTR repo = openOrCreateRepo( aProjectPath );

    if( !repo )
        return false;

    // The savers write here, not into the project. Leftovers from a run that ended early would be
    // committed too, so the folder is emptied first.
    fs::path        staging = toPath( HistoryPath( aProjectPath ) ) / "staging";
    std::error_code ec;
    fs::remove_all( staging, ec );
    fs::create_directories( staging, ec );

    std::vector<wxString> written;
    wxString              stagingText = wxString( staging.string().c_str(), wxConvFile );

    for( auto& [key, saver] : copySavers() )
    {
        if( saver )
            saver( stagingText, written );
    }

    git_index* rawIndex = nullptr;

    if( git_repository_index( &rawIndex, repo.get() ) != 0 )
        return false;

    INDEX_PTR index( rawIndex );
    git_index_clear( index.get() );

    // Starting from the head's tree keeps files that no saver wrote as they were in the last
    // snapshot; without it they would vanish from the new one.
    if( COMMIT_PTR head = headCommit( repo.get() ) )
    {
        git_tree* rawTree = nullptr;

        if( git_commit_tree( &rawTree, head.get() ) == 0 )
        {
            TREE_PTR tree( rawTree );
            git_index_read_tree( index.get(), tree.get() );
        }
    }

    // Staging lies below a hidden folder, but projectFiles tests only the names below the root it
    // is given.
    for( const std::string& rel : projectFiles( staging ) )
        addToIndex( index.get(), rel, staging / rel );

    wxString message = aTitle;

    // The blank line ends the commit summary, so ListSnapshots shows the title alone.
    if( !aDescription.IsEmpty() )
        message << wxS( "\n\n" ) << aDescription;

    bool ok = commitIndex( repo.get(), index.get(), message );
    fs::remove_all( staging, ec );
    return ok;
}


// Needs no repository and makes no commit. Unlike staging, the folder is not emptied, so files
// from earlier runs stay until a saver overwrites them.
bool LOCAL_HISTORY::RunRegisteredSaversAsAutosaveFiles( const wxString& aProjectPath )
{
    if( aProjectPath.IsEmpty() )
        return false;

    fs::path        folder = toPath( HistoryPath( aProjectPath ) ) / AUTOSAVE_DIR;
    std::error_code ec;
    fs::create_directories( folder, ec );

    if( ec )
        return false;

    std::vector<wxString> written;
    wxString              folderText = wxString( folder.string().c_str(), wxConvFile );

    for( auto& [key, saver] : copySavers() )
    {
        if( saver )
            saver( folderText, written );
    }

    return true;
}


std::vector<LOCAL_HISTORY::STALE_ENTRY> LOCAL_HISTORY::FindStaleAutosaveFiles( const wxString& aProjectPath,
                                                                               const std::vector<wxString>& aFiles ) const
{
    std::vector<STALE_ENTRY> entries;

    for( const wxString& saved : aFiles )
    {
        wxString        autosave = AutosaveFileFor( aProjectPath, saved );
        std::error_code ec;
        fs::path        autoPath = toPath( autosave );
        fs::path        savedPath = toPath( saved );

        if( !fs::is_regular_file( autoPath, ec ) )
            continue;

        // Strictly newer: an autosave from 10:05 beside a file saved at 10:00 is listed, one with
        // the same time is not. If the saved file is gone, its autosave is listed too.
        if( !fs::exists( savedPath, ec )
            || fs::last_write_time( autoPath, ec ) > fs::last_write_time( savedPath, ec ) )
        {
            entries.emplace_back( autosave, saved );
        }
    }

    return entries;
}


std::vector<LOCAL_HISTORY::SNAPSHOT> LOCAL_HISTORY::ListSnapshots( const wxString& aProjectPath ) const
{
    std::vector<SNAPSHOT> snapshots;

    if( aProjectPath.IsEmpty() )
        return snapshots;

    REPO_PTR repo = openRepo( aProjectPath );

    if( !repo )
        return snapshots;

    git_revwalk* rawWalk = nullptr;

    if( git_revwalk_new( &rawWalk, repo.get() ) != 0 )
        return snapshots;

    GIT_PTR<git_revwalk> walk( rawWalk );
    git_revwalk_sorting( walk.get(), GIT_SORT_TIME );

    // Fails when the repository has no commit yet, which gives an empty list.
    if( git_revwalk_push_head( walk.get() ) != 0 )
        return snapshots;

    git_oid oid;

    while( git_revwalk_next( &oid, walk.get() ) == 0 )
    {
        git_commit* rawCommit = nullptr;

        if( git_commit_lookup( &rawCommit, repo.get(), &oid ) != 0 )
            continue;

        COMMIT_PTR  commit( rawCommit );
        const char* summary = git_commit_summary( commit.get() );

        // git_oid_tostr_s returns a shared buffer that later calls overwrite, so its text is
        // copied into a wxString at once.
        snapshots.push_back( { wxString::FromUTF8( git_oid_tostr_s( &oid ) ),
                               summary ? wxString::FromUTF8( summary ) : wxString(),
                               static_cast<long long>( git_commit_time( commit.get() ) ) } );
    }

    return snapshots;
}
