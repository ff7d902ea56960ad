// Search rank of packages and their icons.

#include <pcm/plugin_content_manager.h>

#include <memory>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <paths.h>

namespace
{
/// The largest icon read from a resources archive, whatever size the archive declares.
constexpr size_t ICON_MAX_BYTES = 1024 * 1024;


void ensurePngHandler()
{
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );
}


/// Traces a failed icon of an archive, also while other log output is silenced.
void traceArchiveIcon( const wxString& aEntry, const wxString& aArchive )
{
    bool enabled = wxLog::EnableLogging( true );
    wxLogTrace( tracePcm, wxS( "Error loading png bitmap for entry %s from %s" ), aEntry, aArchive );
    wxLog::EnableLogging( enabled );
}


/// Reads aStream to its end into aBytes; false when it holds more than aLimit bytes.
bool readCapped( wxInputStream& aStream, std::vector<char>& aBytes, size_t aLimit )
{
    aBytes.clear();
    char buffer[16384];

    while( !aStream.Eof() )
    {
        aStream.Read( buffer, sizeof( buffer ) );
        size_t got = aStream.LastRead();

        if( got == 0 )
            break;

        if( aBytes.size() + got > aLimit )
            return false;

        aBytes.insert( aBytes.end(), buffer, buffer + got );
    }

    return true;
}
} // namespace


int PLUGIN_CONTENT_MANAGER::ScorePackageForFilter( const PCM_PACKAGE& aPackage, const wxString& aSearchTerm )
{
    wxArrayString keywords;

    for( const wxString& piece : wxSplit( aSearchTerm.Lower(), ' ', '\0' ) )
    {
        if( !piece.IsEmpty() )
            keywords.Add( piece );
    }

    if( keywords.IsEmpty() )
        return 0;

    auto matches = [&]( const wxString& aText )
    {
        wxString lower = aText.Lower();
        int      count = 0;

        for( const wxString& keyword : keywords )
        {
            if( lower.Contains( keyword ) )
                ++count;
        }

        return count;
    };

    auto narrow = []( const std::string& aText ) { return wxString( aText.c_str(), wxConvLibc ); };

    int rank = 0;

    if( keywords.size() == 1 )
    {
        // Exact only for a lower-case identifier: the search text is lower-cased, the identifier not.
        if( keywords[0] == aPackage.identifier )
            rank += 10000;

        if( matches( aPackage.identifier ) == 1 )
            rank += 1000;
    }

    rank += 500 * matches( aPackage.name );

    for( const std::string& tag : aPackage.tags )
        rank += 100 * matches( narrow( tag ) );

    rank += 10 * matches( aPackage.description );
    rank += 10 * matches( aPackage.description_full );
    rank += matches( aPackage.author.name );

    if( aPackage.maintainer )
        rank += 3 * matches( aPackage.maintainer->name );

    for( const auto& [name, address] : aPackage.resources )
        rank += matches( narrow( name ) ) + matches( address );

    if( keywords.size() == 1 && keywords[0] == aPackage.license )
        rank += 1;

    return rank;
}


PCM_ICON_MAP PLUGIN_CONTENT_MANAGER::GetInstalledPackageBitmaps()
{
    PCM_ICON_MAP   icons;
    const wxString root = m_3rd_party_path + wxS( "/resources" );
    wxDir          dir;

    {
        wxLogNull silence;

        if( !wxDirExists( root ) || !dir.Open( root ) )
            return icons;
    }

    ensurePngHandler();

    wxString name;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN ); more;
         more = dir.GetNext( &name ) )
    {
        wxString file = root + wxS( "/" ) + name + wxS( "/icon.png" );

        if( !wxFileName::FileExists( file ) )
            continue;

        wxString identifier = name;
        identifier.Replace( wxS( "_" ), wxS( "." ) );

        if( icons.count( identifier ) )
            continue;

        wxImage image;
        bool    loaded;

        {
            wxLogNull silence;
            loaded = image.LoadFile( file, wxBITMAP_TYPE_PNG );
        }

        // A file that does not decode is traced; it gives an invalid icon, the views decide.
        if( !loaded )
        {
            wxLogTrace( tracePcm, wxS( "Error loading png bitmap from %s" ), file );
            icons.emplace( identifier, wxBitmap() );
            continue;
        }

        icons.emplace( identifier, wxBitmap( image ) );
    }

    return icons;
}


PCM_ICON_MAP PLUGIN_CONTENT_MANAGER::GetRepositoryPackageBitmaps( const wxString& aRepositoryId )
{
    PCM_ICON_MAP   icons;
    const wxString archive = PATHS::GetUserCachePath() + wxS( "/pcm/" ) + aRepositoryId + wxS( "/resources.zip" );

    if( !wxFileName::FileExists( archive ) )
        return icons;

    // A damaged archive gives fewer icons, not error messages.
    wxLogNull          silence;
    wxFFileInputStream file( archive, wxS( "rb" ) );

    if( !file.IsOk() )
        return icons;

    wxZipInputStream zip( file, wxConvLocal );

    if( !zip.IsOk() || zip.GetTotalEntries() == 0 )
        return icons;

    ensurePngHandler();

    std::vector<char> bytes;

    while( wxZipEntry* next = zip.GetNextEntry() )
    {
        std::unique_ptr<wxZipEntry> entry( next );
        wxString                    entryName = entry->GetName( wxPATH_UNIX );
        wxArrayString               parts = wxSplit( entryName, '/', '\0' );

        if( parts.size() != 2 || parts[1] != wxS( "icon.png" ) )
            continue;

        if( icons.count( parts[0] ) )
            continue;

        // Read no further than the cap, whatever the entry claims, so an archive cannot exhaust memory.
        if( !zip.OpenEntry( *entry ) || !readCapped( zip, bytes, ICON_MAX_BYTES ) )
        {
            traceArchiveIcon( entryName, archive );
            continue;
        }

        wxMemoryInputStream memory( bytes.data(), bytes.size() );
        wxImage             image;

        if( !image.LoadFile( memory, wxBITMAP_TYPE_PNG ) )
        {
            traceArchiveIcon( entryName, archive );
            icons.emplace( parts[0], wxBitmap() );
            continue;
        }

        icons.emplace( parts[0], wxBitmap( image ) );
    }

    return icons;
}
