/*
 * Packs a folder into a zip file and unpacks such a file into a folder, telling results by return
 * value and by messages to a REPORTER. Unpacking takes entries in stream order: the name becomes a
 * path below the destination, the data goes to a spare name beside it, and a rename puts it in
 * place. A failed entry is noted and the next one is tried. Packing lists the files first and
 * gives up at the first failure, because the archive is renamed into place as a whole.
 */
#include <project_archiver.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <file_ext.h>
#include <reporter.h>

namespace
{
/// aName (an entry name, '/' separated) below aDestDir; empty when it would leave that folder.
wxString entryPath( const wxString& aDestDir, const wxString& aName )
{
    wxString name = aName;
    // Backslashes count as separators too, so a name like a\..\b is split below and its .. part is
    // seen.
    name.Replace( wxS( "\\" ), wxS( "/" ) );

    if( name.IsEmpty() || name.StartsWith( wxS( "/" ) ) )
        return wxString();

    wxString path = aDestDir;

    if( !path.EndsWith( wxS( "/" ) ) )
        path += wxS( "/" );

    wxArrayString parts = wxSplit( name, '/', '\0' );

    for( size_t i = 0; i < parts.size(); ++i )
    {
        const wxString& part = parts[i];

        // Empty and . parts add nothing: a//./b.txt below /out becomes /out/a/b.txt. A name made
        // of nothing else yields the destination folder itself.
        if( part.IsEmpty() || part == wxS( "." ) )
            continue;

        // One .. rejects the whole name, even where the result would stay inside, as in a/../b.
        if( part == wxS( ".." ) )
            return wxString();

        path += part;

        if( i + 1 < parts.size() )
            path += wxS( "/" );
    }

    return path;
}


/// A free name beside aPath for the entry while it is written; empty when none is found.
wxString unpackPartialName( const wxString& aPath )
{
    for( int i = 0; i < 100; ++i )
    {
        wxString candidate = wxString::Format( wxS( "%s.part%d" ), aPath, i );

        // Without following links, a dangling link also counts as taken, and the entry is not
        // written through it.
        if( !wxFileName::Exists( candidate, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW ) )
            return candidate;
    }

    return wxString();
}


/// Copies the current entry of aZip into the new file aPartial, then renames it to aPath.
bool unpackEntry( wxZipInputStream& aZip, const wxString& aPartial, const wxString& aName, const wxString& aPath,
                  REPORTER& aReporter )
{
    if( aPartial.IsEmpty() )
    {
        aReporter.Report( wxString::Format( _( "Cannot create file '%s'." ), aPath ), RPT_SEVERITY_ERROR );
        return false;
    }

    {
        wxFFileOutputStream out( aPartial );

        if( !out.IsOk() )
        {
            aReporter.Report( wxString::Format( _( "Cannot create file '%s'." ), aPath ), RPT_SEVERITY_ERROR );
            return false;
        }

        aZip.Read( out );

        if( aZip.GetLastError() != wxSTREAM_EOF && aZip.GetLastError() != wxSTREAM_NO_ERROR )
        {
            aReporter.Report( wxString::Format( _( "Cannot read '%s' from the archive." ), aName ),
                              RPT_SEVERITY_ERROR );
            return false;
        }

        // Closed by hand because buffered bytes may fail to reach the disk only at this point, and
        // the destructor could not tell.
        if( !out.Close() )
        {
            aReporter.Report( wxString::Format( _( "Cannot write file '%s'." ), aPath ), RPT_SEVERITY_ERROR );
            return false;
        }
    }

    if( !wxRenameFile( aPartial, aPath, true ) )
    {
        aReporter.Report( wxString::Format( _( "Cannot write file '%s'." ), aPath ), RPT_SEVERITY_ERROR );
        return false;
    }

    return true;
}
} // namespace


// True means that there was at least one entry and that none failed. With entries a, ../b and c,
// the files a and c are extracted, ../b is reported, and the result is false.
bool PROJECT_ARCHIVER::Unarchive( const wxString& aSrcFile, const wxString& aDestDir, REPORTER& aReporter )
{
    wxLogNull quiet; // failures are reported to aReporter

    wxFFileInputStream stream( aSrcFile );

    if( !stream.IsOk() )
    {
        aReporter.Report( wxString::Format( _( "Cannot open file '%s'." ), aSrcFile ), RPT_SEVERITY_ERROR );
        return false;
    }

    wxZipInputStream zip( stream );
    bool             ok = true;
    bool             any = false;

    // GetNextEntry hands over ownership of the entry and places the stream at its data, so
    // unpackEntry must read it before the next step. Null ends the loop, at the end as well as on
    // an error.
    for( std::unique_ptr<wxZipEntry> entry( zip.GetNextEntry() ); entry; entry.reset( zip.GetNextEntry() ) )
    {
        any = true;
        wxString name = entry->GetName( wxPATH_UNIX );
        wxString path = entryPath( aDestDir, name );

        if( path.IsEmpty() )
        {
            aReporter.Report( wxString::Format( _( "Skipped entry '%s': it would be written outside '%s'." ), name,
                                                aDestDir ),
                              RPT_SEVERITY_ERROR );
            ok = false;
            continue;
        }

        if( entry->IsDir() )
        {
            if( !wxFileName::Mkdir( path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) && !wxDirExists( path ) )
            {
                aReporter.Report( wxString::Format( _( "Cannot create folder '%s'." ), path ), RPT_SEVERITY_ERROR );
                ok = false;
            }

            continue;
        }

        // Archives may hold files without entries for their folders, as those from Archive() do. A
        // failure here shows up when the file cannot be created.
        wxFileName::Mkdir( wxFileName( path ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        if( wxDirExists( path ) )
        {
            aReporter.Report( wxString::Format( _( "Cannot create file '%s'." ), path ), RPT_SEVERITY_ERROR );
            ok = false;
            continue;
        }

        // Written beside its final name and renamed once complete: a broken entry never
        // replaces a file that is already there.
        wxString partial = unpackPartialName( path );

        if( !unpackEntry( zip, partial, name, path, aReporter ) )
        {
            if( !partial.IsEmpty() )
                wxRemoveFile( partial );

            ok = false;
            continue;
        }

        aReporter.Report( wxString::Format( _( "Extracted file '%s'." ), path ), RPT_SEVERITY_INFO );
    }

    // A file that is not a zip yields no entry, and so does an empty archive; both fail here.
    // Files extracted before a read error stay in place.
    if( !any || zip.GetLastError() == wxSTREAM_READ_ERROR )
    {
        aReporter.Report( wxString::Format( _( "'%s' is not a readable zip archive." ), aSrcFile ), RPT_SEVERITY_ERROR );
        return false;
    }

    return ok;
}


namespace
{
/// Files below aDir (recursively), hidden ones only with aHidden, as full paths in name order.
void archiverCollect( const wxString& aDir, bool aHidden, std::vector<wxString>& aFiles )
{
    wxDir dir( aDir );

    if( !dir.IsOpened() )
        return;

    // wxDIR_DOTDOT is left out, since . and .. would make the recursion endless. Without aHidden,
    // a hidden folder is skipped with all it contains.
    int      flags = wxDIR_FILES | wxDIR_DIRS | ( aHidden ? wxDIR_HIDDEN : 0 );
    wxString name;
    std::vector<wxString> names;

    for( bool more = dir.GetFirst( &name, wxEmptyString, flags ); more; more = dir.GetNext( &name ) )
        names.push_back( name );

    std::sort( names.begin(), names.end() );

    for( const wxString& entry : names )
    {
        wxString path = dir.GetNameWithSep() + entry;

        if( wxDirExists( path ) )
            archiverCollect( path, aHidden, aFiles );
        else
            aFiles.push_back( path );
    }
}
} // namespace


// aVerbose affects just the success messages, and aIncludeExtraFiles adds hidden files. On failure
// an existing aDestFile keeps its content.
bool PROJECT_ARCHIVER::Archive( const wxString& aSrcDir, const wxString& aDestFile, REPORTER& aReporter,
                                bool aVerbose, bool aIncludeExtraFiles )
{
    wxLogNull quiet; // failures are reported to aReporter

    // Both paths are made absolute, because the loop compares files with the destination as plain
    // strings and cuts the source off by length.
    wxFileName source = wxFileName::DirName( aSrcDir );
    source.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    wxFileName dest( aDestFile );
    dest.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );

    if( !wxDirExists( source.GetPath() ) )
    {
        aReporter.Report( wxString::Format( _( "Folder '%s' not found." ), aSrcDir ), RPT_SEVERITY_ERROR );
        return false;
    }

    std::vector<wxString> files;
    archiverCollect( source.GetPath(), aIncludeExtraFiles, files );

    // Written beside its final name, so that a failure leaves neither half an archive nor a
    // damaged older one.
    wxString            partial = dest.GetFullPath() + wxS( ".part" );
    wxFFileOutputStream out( partial );

    if( !out.IsOk() )
    {
        aReporter.Report( wxString::Format( _( "Cannot create file '%s'." ), dest.GetFullPath() ), RPT_SEVERITY_ERROR );
        return false;
    }

    wxZipOutputStream zip( out );
    wxString          base = source.GetPathWithSep();
    bool              ok = true;

    for( const wxString& file : files )
    {
        wxFileName fn( file );

        // When the destination lies in the source folder, the old archive and the one being
        // written must not be packed. Lock files need both the prefix and the extension to match.
        if( file == dest.GetFullPath() || file == partial
            || ( fn.GetName().StartsWith( wxString::FromUTF8( FILEEXT::LockFilePrefix ) )
                 && fn.GetExt() == wxString::FromUTF8( FILEEXT::LockFileExtension ) ) )
        {
            continue;
        }

        wxFFileInputStream in( file );
        // base ends with a separator: with /p/ the file /p/sub/a.txt is stored as sub/a.txt.
        wxString           name = file.Mid( base.length() );

        if( !in.IsOk() || !zip.PutNextEntry( name ) || !zip.Write( in ).IsOk()
            || ( in.GetLastError() != wxSTREAM_EOF && in.GetLastError() != wxSTREAM_NO_ERROR ) )
        {
            aReporter.Report( wxString::Format( _( "Cannot add file '%s' to the archive." ), file ),
                              RPT_SEVERITY_ERROR );
            ok = false;
            break;
        }

        if( aVerbose )
            aReporter.Report( wxString::Format( _( "Archived file '%s'." ), name ), RPT_SEVERITY_INFO );
    }

    // Close() stands first so that it runs even after a failure. The zip is closed before the file
    // because it still writes its central directory.
    ok = zip.Close() && ok;
    ok = out.Close() && ok;

    if( ok && !wxRenameFile( partial, dest.GetFullPath(), true ) )
    {
        aReporter.Report( wxString::Format( _( "Cannot write file '%s'." ), dest.GetFullPath() ), RPT_SEVERITY_ERROR );
        ok = false;
    }

    if( !ok )
    {
        wxRemoveFile( partial );
        aReporter.Report( wxString::Format( _( "Failed to create archive '%s'." ), dest.GetFullPath() ),
                          RPT_SEVERITY_ERROR );
        return false;
    }

    if( aVerbose )
        aReporter.Report( wxString::Format( _( "Created archive '%s'." ), dest.GetFullPath() ), RPT_SEVERITY_INFO );

    return true;
}
