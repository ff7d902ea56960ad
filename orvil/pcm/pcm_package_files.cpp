/*
 * Installs, replaces and removes a package's files under the third-party root, where a package has
 * a folder of its own inside each type folder it uses. For an update, setPreviousAside renames the
 * old folders away and copies back the files matched by keep patterns, extractArchive writes the
 * new ones, and then discardPrevious drops the old state or restorePrevious brings it back. What
 * links these steps is the layout below .pcm_previous on disk, not a field. Extraction looks
 * through the whole archive before its first write.
 */
#include <pcm/pcm_task_manager.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <reporter.h>
#include <wxstream_helper.h>

#include <pcm/dialogs/dialog_pcm_progress.h>
#include <pcm/plugin_content_manager.h>

#include "pcm_package_folder.h"

namespace
{
// Sits in the root beside the type folders. Below it the order is package, then type, the reverse
// of the installed layout, so one removeTree call clears everything set aside for a package.
const wxString PREVIOUS_FOLDER = wxS( ".pcm_previous" );

int removeEntry( const char* aPath, const struct stat*, int, struct FTW* )
{
    return ::remove( aPath );
}


/// Removes aPath with everything below it; links are removed, never followed.
bool removeTree( const wxString& aPath )
{
    struct stat info;

    // Nothing at the path counts as success, so callers can clear a place without checking it
    // first.
    if( lstat( aPath.fn_str(), &info ) != 0 )
        return true;

    if( !S_ISDIR( info.st_mode ) )
        return ::remove( aPath.fn_str() ) == 0;

    // FTW_DEPTH reports a folder after its content, so it is empty by the time remove gets to it.
    // FTW_PHYS reports links instead of walking through them. A failing removeEntry stops the
    // walk.
    return nftw( aPath.fn_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS ) == 0;
}


bool isLink( const wxString& aPath )
{
    struct stat info;
    return lstat( aPath.fn_str(), &info ) == 0 && S_ISLNK( info.st_mode );
}


/// Whether an entry name or Unix mode could reach outside the package folder.
bool isHostileEntry( const std::string& aName, bool aUnix, uint32_t aExternalAttributes )
{
    if( !aName.empty() && ( aName[0] == '/' || aName[0] == '\\' ) )
        return true;

    // The '\0' turns off wxSplit's escaping; with the default backslash, "a\/.." would stay one
    // part and its ".." would go unseen.
    for( const wxString& part : wxSplit( wxString::FromUTF8( aName.c_str() ), '/', '\0' ) )
    {
        if( part == wxS( ".." ) )
            return true;
    }

    // Repeats the test on the raw bytes, because FromUTF8 yields an empty string for a name that
    // is not valid UTF-8, and the loop above then finds nothing to refuse.
    if( aName.find( "/../" ) != std::string::npos || aName.rfind( "../", 0 ) == 0
        || ( aName.size() >= 3 && aName.compare( aName.size() - 3, 3, "/.." ) == 0 ) )
        return true;

    // The upper 16 bits hold the Unix mode. A link with mode 0120777 has the attributes
    // 0xA1FF0000; shifted and masked they give 0xA000, which is S_IFLNK.
    return aUnix && ( ( aExternalAttributes >> 16 ) & S_IFMT ) == S_IFLNK;
}


uint32_t readLe( const std::string& aData, size_t aAt, int aBytes )
{
    uint32_t value = 0;

    // Goes from the last byte to the first, since the lowest byte is stored first: 50 4b 01 02
    // becomes 0x02014b50. The index is not checked, so the caller must make sure that aAt + aBytes
    // stays within aData.
    for( int i = aBytes - 1; i >= 0; --i )
        value = ( value << 8 ) | static_cast<unsigned char>( aData[aAt + i] );

    return value;
}


/// The first hostile entry of the archive's central directory, read as stored (the zip reader
/// tidies names and drops file types). Empty when there is none or no directory to read.
std::optional<std::string> findHostileEntry( const wxString& aFilePath )
{
    std::ifstream in( aFilePath.fn_str(), std::ios::binary );
    std::string   data( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );

    if( data.size() < 22 )
        return std::nullopt;

    size_t end = std::string::npos;
    // The comment behind the 22-byte end record can have up to 65535 bytes, so the record cannot
    // begin earlier than this. For 100000 bytes of data the lowest place is 34443.
    size_t lowest = data.size() > 22 + 65535 ? data.size() - 22 - 65535 : 0;

    // Searches backwards, so the last signature wins. The decrement inside the condition makes
    // size - 22 the first place tried and lowest the last, and lets the unsigned counter stop at
    // 0.
    for( size_t at = data.size() - 22 + 1; at-- > lowest; )
    {
        if( readLe( data, at, 4 ) == 0x06054b50 )
        {
            end = at;
            break;
        }
    }

    if( end == std::string::npos )
        return std::nullopt;

    uint32_t count = readLe( data, end + 10, 2 );
    size_t   at = readLe( data, end + 16, 4 );

    for( uint32_t i = 0; i < count && at + 46 <= data.size(); ++i )
    {
        if( readLe( data, at, 4 ) != 0x02014b50 )
            break;

        bool     unix = ( readLe( data, at + 4, 2 ) >> 8 ) == 3;
        size_t   nameLength = readLe( data, at + 28, 2 );
        size_t   extraLength = readLe( data, at + 30, 2 );
        size_t   commentLength = readLe( data, at + 32, 2 );
        uint32_t attributes = readLe( data, at + 38, 4 );

        if( at + 46 + nameLength > data.size() )
            break;

        std::string name = data.substr( at + 46, nameLength );

        if( isHostileEntry( name, unix, attributes ) )
            return name;

        // Records follow each other directly. With a 10-byte name, 28 bytes of extra data and no
        // comment, the next one starts 84 bytes on.
        at += 46 + nameLength + extraLength + commentLength;
    }

    return std::nullopt;
}
} // namespace


uint64_t PcmArchiveSizeLimit( const PCM_PACKAGE_VERSION& aVersion )
{
    // An announced size of 0 would turn the cap off.
    if( aVersion.download_size && *aVersion.download_size > 0 )
        return *aVersion.download_size;

    return 2ULL * 1024 * 1024 * 1024;
}


bool PcmIsValidVersionText( const wxString& aVersion )
{
    if( aVersion.IsEmpty() )
        return false;

    for( wxUniChar c : aVersion )
    {
        if( c == '/' || c == '\\' || c.GetValue() < 0x20 || c.GetValue() == 0x7f )
            return false;
    }

    return true;
}


void CompileKeepPatterns( const std::vector<std::string>& aPatterns, PCM_KEEP_PATTERNS& aTarget )
{
    wxLogNull quiet;

    for( const std::string& pattern : aPatterns )
    {
        // Compiled in place, since a wxRegEx cannot be copied into the container. A failed one is
        // taken out again, as Matches needs a compiled expression. An aTarget that ends up empty
        // means that nothing is kept.
        aTarget.emplace_front();

        if( !aTarget.front().Compile( wxString( pattern.c_str(), wxConvLibc ), wxRE_EXTENDED ) )
            aTarget.pop_front();
    }
}


void CollectKeepPatterns( const PCM_PACKAGE& aPackage, const PCM_PACKAGE_VERSION& aVersion,
                          PCM_KEEP_PATTERNS& aTarget )
{
    CompileKeepPatterns( aPackage.keep_on_update, aTarget );
    CompileKeepPatterns( aVersion.keep_on_update, aTarget );
}


// Moves each installed type folder to a place like .pcm_previous/com_example_tool/plugins and
// leaves a new folder with the kept files behind. On failure it returns false at once, with the
// folders moved so far still aside; restorePrevious with aExtracted false puts them back.
bool PCM_TASK_MANAGER::setPreviousAside( const wxString& aPackageId, const PCM_KEEP_PATTERNS& aKeep )
{
    if( !PcmIsValidIdentifier( aPackageId ) )
        return false;

    const wxString  sep = wxFileName::GetPathSeparator();
    const wxString& root = m_pcm->Get3rdPartyPath();
    wxString        folder = packageFolderName( aPackageId );
    wxString        previous = root + sep + PREVIOUS_FOLDER + sep + folder;

    // Left over from a run that did not end.
    removeTree( previous );

    for( const wxString& type : PCM_PACKAGE_DIRECTORIES )
    {
        wxString installed = root + sep + type + sep + folder;

        if( !wxDirExists( installed ) )
            continue;

        report( wxString::Format( _( "Removing directory %s" ), installed ), RPT_SEVERITY_ACTION );

        wxString aside = previous + sep + type;

        // Only the parent is created, as the rename itself makes the last level. wxPATH_MKDIR_FULL
        // accepts a parent that already exists, which is so from the second moved type on.
        if( !wxFileName::Mkdir( previous, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL )
            || !wxRenameFile( installed, aside, false ) )
        {
            report( wxString::Format( _( "Failed to remove directory %s" ), installed ), RPT_SEVERITY_ERROR );
            return false;
        }

        // The folder stays, with the files the package keeps over an update.
        wxFileName::Mkdir( installed, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        if( aKeep.empty() )
            continue;

        std::vector<wxString> files, dirs;
        PATH_COLLECTOR        collector( files, dirs );
        wxDir                 dir( aside );

        if( dir.IsOpened() )
            dir.Traverse( collector, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW );

        for( const wxString& file : files )
        {
            // Maps the file back to its installed path, then cuts the root off. Patterns thus see
            // "/plugins/com_example_tool/settings.json" with its leading slash, the same form as
            // in removePackageFolders.
            wxString original = installed + file.Mid( aside.length() );
            wxString relative = original.Mid( root.length() );
            relative.Replace( wxS( "\\" ), wxS( "/" ) );

            bool kept = std::any_of( aKeep.begin(), aKeep.end(),
                                     [&]( const wxRegEx& aPattern ) { return aPattern.Matches( relative ); } );

            // A link is not carried over even when it matches: wxCopyFile would follow it and
            // store the content behind it.
            if( !kept || isLink( file ) )
                continue;

            wxFileName::Mkdir( wxFileName( original ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

            if( !wxCopyFile( file, original, true ) )
            {
                report( wxString::Format( _( "Failed to remove directory %s" ), installed ), RPT_SEVERITY_ERROR );
                return false;
            }
        }
    }

    return true;
}


void PCM_TASK_MANAGER::restorePrevious( const wxString& aPackageId, bool aExtracted )
{
    const wxString  sep = wxFileName::GetPathSeparator();
    const wxString& root = m_pcm->Get3rdPartyPath();
    wxString        folder = packageFolderName( aPackageId );
    wxString        previous = root + sep + PREVIOUS_FOLDER + sep + folder;

    if( !wxDirExists( previous ) )
        return;

    // What was written of the new version goes. Before any extraction only the folders moved
    // aside were touched.
    if( aExtracted )
        removePackageFolders( aPackageId, {} );

    for( const wxString& type : PCM_PACKAGE_DIRECTORIES )
    {
        wxString aside = previous + sep + type;
        wxString installed = root + sep + type + sep + folder;

        if( !wxDirExists( aside ) )
            continue;

        // setPreviousAside left a folder here, perhaps with copies of kept files, and a filled
        // folder would make the rename fail. The originals of those copies are in aside and return
        // with it.
        removeTree( installed );
        wxRenameFile( aside, installed, false );
    }

    discardPrevious( aPackageId );
}


void PCM_TASK_MANAGER::discardPrevious( const wxString& aPackageId )
{
    const wxString  sep = wxFileName::GetPathSeparator();
    const wxString& root = m_pcm->Get3rdPartyPath();

    removeTree( root + sep + PREVIOUS_FOLDER + sep + packageFolderName( aPackageId ) );
    wxFileName::Rmdir( root + sep + PREVIOUS_FOLDER ); // only when empty
}


// Works in two passes, first looking at every entry, then extracting. False means an error or a
// cancelled run; files written until then stay on disk, and restorePrevious clears them when an
// older state was set aside.
bool PCM_TASK_MANAGER::extractArchive( const wxString& aFilePath, const wxString& aPackageId, bool aMultiThreaded )
{
    // Stream and archive classes would show their own messages.
    wxLogNull quiet;

    if( !PcmIsValidIdentifier( aPackageId ) )
    {
        report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
        return false;
    }

    const wxString  sep = wxFileName::GetPathSeparator();
    const wxString& root = m_pcm->Get3rdPartyPath();
    wxString        folder = packageFolderName( aPackageId );

    // Every entry is looked at before anything is written.
    {
        wxFFileInputStream stream( aFilePath, wxS( "rb" ) );
        wxZipInputStream   zip( stream, wxConvLocal );
        bool               any = false;

        // The two checks complement each other: this one sees names and modes as stored, the loop
        // below sees the names as the reader hands them to extraction.
        if( std::optional<std::string> hostile = findHostileEntry( aFilePath ) )
        {
            report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
            report( wxString::Format( _( "Archive entry '%s' would be written outside the package folder." ),
                                      wxString::FromUTF8( hostile->c_str() ) ),
                    RPT_SEVERITY_ERROR );
            return false;
        }

        while( wxZipEntry* next = zip.GetNextEntry() )
        {
            std::unique_ptr<wxZipEntry> entry( next );
            any = true;

            if( wxSplit( entry->GetName( wxPATH_UNIX ), '/', '\0' ).Index( wxS( ".." ) ) != wxNOT_FOUND )
            {
                report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
                report( wxString::Format( _( "Archive entry '%s' would be written outside the package folder." ),
                                          entry->GetName( wxPATH_UNIX ) ),
                        RPT_SEVERITY_ERROR );
                return false;
            }
        }

        // Reaching the end puts the reader in an end-of-file state, so only a read error counts as
        // failure. An archive without entries is refused as well.
        if( !stream.IsOk() || !any || zip.GetLastError() == wxSTREAM_READ_ERROR )
        {
            report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
            return false;
        }
    }

    wxFFileInputStream stream( aFilePath, wxS( "rb" ) );
    wxZipInputStream   zip( stream, wxConvLocal );

    // Counts skipped entries too, while extracted counts written files. With 10 entries of which 3
    // are skipped, the bar reaches 7 of 10 and the calls at the end set it to full.
    int  total = zip.GetTotalEntries();
    int  extracted = 0;
    auto entry = std::unique_ptr<wxZipEntry>( zip.GetNextEntry() );

    if( !entry || !zip.IsOk() )
    {
        report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
        return false;
    }

    for( ; entry; entry.reset( zip.GetNextEntry() ) )
    {
        wxArrayString parts = wxSplit( entry->GetName(), wxFileName::GetPathSeparator(), '\0' );

        // Skips files at the top level, unknown type folders, and folder entries, whose trailing
        // separator leaves an empty last part. Folders are made on demand by the files in them.
        if( parts.size() < 2 || !PCM_PACKAGE_DIRECTORIES.count( parts[0] ) || parts.back().IsEmpty() )
            continue;

        // The order of the two insertions matters: [plugins, a.py] becomes [plugins,
        // com_example_tool, a.py] and then gets the root in front. From there on the type is
        // parts[1].
        parts.Insert( folder, 1 );
        parts.Insert( root, 0 );

        wxString   target = wxJoin( parts, wxFileName::GetPathSeparator(), '\0' );
        wxFileName targetName( target );
        wxString   packageDir = root + sep + parts[1] + sep + folder;

        if( !wxDirExists( targetName.GetPath() )
            && !wxFileName::Mkdir( targetName.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) )
        {
            report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
            return false;
        }

        // Nothing may lead out of the package folder through a link on disk.
        for( wxString dir = targetName.GetPath(); dir.length() >= packageDir.length();
             dir = wxFileName( dir ).GetPath() )
        {
            // Tests the file's folder, then each parent up to and including the package folder:
            // for packageDir/a/b these are b, a and packageDir. Levels above that are not tested.
            if( isLink( dir ) )
            {
                report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
                report( wxString::Format( _( "Archive entry '%s' would be written outside the package folder." ),
                                          entry->GetName( wxPATH_UNIX ) ),
                        RPT_SEVERITY_ERROR );
                return false;
            }

            if( dir.length() == packageDir.length() )
                break;
        }

        {
            // The data goes to a temporary file that takes the target's place at Commit, so a
            // failed copy leaves the target as it was. An archive file replaces one of the same
            // path that setPreviousAside kept.
            wxTempFileOutputStream out( target );

            if( !CopyStreamData( zip, out, entry->GetSize() ) || !out.Commit() )
            {
                out.Discard();
                report( _( "Error extracting file!" ), RPT_SEVERITY_ERROR );
                return false;
            }
        }

        // Only the execute bits are taken over: with 0755 in the archive and 0644 on disk, the
        // file becomes 0755.
        int executeBits = entry->GetMode() & 0111;

        if( executeBits )
        {
            struct stat info;

            if( stat( target.fn_str(), &info ) == 0 )
                chmod( target.fn_str(), ( info.st_mode & 07777 ) | executeBits );
        }

        ++extracted;
        m_progress_dialog->SetTaskProgress( extracted, total );

        if( !aMultiThreaded )
            m_progress_dialog->KeepRefreshing( false );

        if( m_progress_dialog->IsCancelled() )
            break;
    }

    zip.CloseEntry();

    if( m_progress_dialog->IsCancelled() )
    {
        report( _( "Aborting package installation." ), RPT_SEVERITY_ACTION );
        return false;
    }

    m_progress_dialog->SetTaskProgress( total, total );
    m_progress_dialog->SetTaskProgress( total, total );
    return true;
}


// Without patterns each type folder is deleted whole. With patterns files go one by one, and
// folders that still hold something survive. False reports an invalid identifier or a failed
// removeTree; single files that could not be removed do not affect the result.
bool PCM_TASK_MANAGER::removePackageFolders( const wxString& aPackageId, const PCM_KEEP_PATTERNS& aKeep )
{
    // An empty or odd identifier would name a whole type folder or something outside the root.
    if( !PcmIsValidIdentifier( aPackageId ) )
        return false;

    const wxString  sep = wxFileName::GetPathSeparator();
    const wxString& root = m_pcm->Get3rdPartyPath();
    wxString        folder = packageFolderName( aPackageId );
    bool            ok = true;

    for( const wxString& type : PCM_PACKAGE_DIRECTORIES )
    {
        wxFileName dirName = wxFileName::DirName( root + sep + type + sep + folder );
        wxString   path = dirName.GetPath();

        if( !wxDirExists( path ) )
            continue;

        report( wxString::Format( _( "Removing directory %s" ), path ), RPT_SEVERITY_ACTION );

        if( aKeep.empty() )
        {
            if( !removeTree( path ) )
            {
                report( wxString::Format( _( "Failed to remove directory %s" ), path ), RPT_SEVERITY_ERROR );
                ok = false;
            }

            continue;
        }

        std::vector<wxString> files, dirs;
        PATH_COLLECTOR        collector( files, dirs );
        wxDir                 dir( path );

        if( dir.IsOpened() )
            dir.Traverse( collector, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW );

        // A path is longer than that of any folder above it, so sorting by length puts children
        // before their parents.
        auto deeperFirst = []( const wxString& a, const wxString& b )
        {
            return a.length() != b.length() ? a.length() > b.length() : a < b;
        };

        std::sort( files.begin(), files.end(), deeperFirst );
        std::sort( dirs.begin(), dirs.end(), deeperFirst );

        for( const wxString& file : files )
        {
            wxString relative = file.Mid( root.length() );
            relative.Replace( wxS( "\\" ), wxS( "/" ) );

            bool kept = std::any_of( aKeep.begin(), aKeep.end(),
                                     [&]( const wxRegEx& aPattern ) { return aPattern.Matches( relative ); } );

            if( !kept )
                ::remove( file.fn_str() );
        }

        // rmdir refuses a folder that is not empty, which spares the folders of kept files. It
        // depends on deeperFirst: a parent tried before its empty child would stay.
        for( const wxString& sub : dirs )
            ::rmdir( sub.fn_str() );
    }

    return ok;
}

