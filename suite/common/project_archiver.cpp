#include <project_archiver.h>

#include <memory>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <reporter.h>

namespace
{
/// aName (an entry name, '/' separated) below aDestDir; empty when it would leave that folder.
wxString entryPath( const wxString& aDestDir, const wxString& aName )
{
    wxString name = aName;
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

        if( part.IsEmpty() || part == wxS( "." ) )
            continue;

        if( part == wxS( ".." ) )
            return wxString();

        path += part;

        if( i + 1 < parts.size() )
            path += wxS( "/" );
    }

    return path;
}
} // namespace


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

        wxFileName::Mkdir( wxFileName( path ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        wxFFileOutputStream out( path );

        if( !out.IsOk() )
        {
            aReporter.Report( wxString::Format( _( "Cannot create file '%s'." ), path ), RPT_SEVERITY_ERROR );
            ok = false;
            continue;
        }

        zip.Read( out );

        if( zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR )
        {
            aReporter.Report( wxString::Format( _( "Cannot read '%s' from the archive." ), name ), RPT_SEVERITY_ERROR );
            ok = false;
            continue;
        }

        if( !out.Close() )
        {
            aReporter.Report( wxString::Format( _( "Cannot write file '%s'." ), path ), RPT_SEVERITY_ERROR );
            ok = false;
            continue;
        }

        aReporter.Report( wxString::Format( _( "Extracted file '%s'." ), path ), RPT_SEVERITY_INFO );
    }

    if( !any || zip.GetLastError() == wxSTREAM_READ_ERROR )
    {
        aReporter.Report( wxString::Format( _( "'%s' is not a readable zip archive." ), aSrcFile ), RPT_SEVERITY_ERROR );
        return false;
    }

    return ok;
}
