/*
 * Tests the ranking of packages for a search text and the loading of package icons from the
 * install folder and from a repository's archive. The ranking cases list exact sums, so a changed
 * weight shows up at once. For the icons the tests write real images whose widths differ, and the
 * width found in the returned map tells which file was loaded. Decoding errors are visible only as
 * trace messages, so the fixture turns their mask on for each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "../log_capture.h"
#include "pcm_repository_fixture.h"

using namespace pcm_test;

namespace
{
// Builds a package with "tool" in its name, tags, descriptions, author and resource address, so
// one keyword can touch many weights at once. The licence varies because its comparison depends on
// case.
PCM_PACKAGE scored( const wxString& aIdentifier, const wxString& aLicense = wxS( "MIT" ) )
{
    PCM_PACKAGE package;
    package.identifier = aIdentifier;
    package.name = wxS( "Example Tool" );
    package.tags = { "tool", "pcb" };
    package.description = wxS( "A tool for boards" );
    package.description_full = wxS( "Long text tool" );
    package.author.name = wxS( "Ann Tool" );
    package.maintainer = PCM_CONTACT{ wxS( "Max" ), {} };
    package.license = aLicense;
    package.resources = { { "homepage", wxS( "https://example.com/tool" ) } };
    return package;
}


/// A PNG of aWidth x 1 pixels.
std::string png( int aWidth )
{
    // Without the handler SaveFile cannot write a PNG. The check keeps it from being registered
    // twice; wxImage owns it from then on.
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    wxImage                image( aWidth, 1 );
    wxMemoryOutputStream   out;
    // EXPECT is needed here because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE( image.SaveFile( out, wxBITMAP_TYPE_PNG ) );

    std::string bytes( out.GetLength(), '\0' );
    out.CopyTo( bytes.data(), bytes.size() );
    return bytes;
}


/// Writes a ZIP archive of (name, content) entries.
void writeZip( const wxString& aPath, const std::vector<std::pair<std::string, std::string>>& aEntries )
{
    wxFFileOutputStream file( aPath, wxS( "wb" ) );
    // Declared after the file stream it writes to, so it is also destroyed before it.
    wxZipOutputStream   zip( file );

    for( const auto& [name, content] : aEntries )
    {
        // A name ending in a slash is stored as a folder entry.
        zip.PutNextEntry( wxString::FromUTF8( name ) );
        zip.Write( content.data(), content.size() );
    }

    // Close writes the central directory, without which the file could not be read as an archive.
    zip.Close();
}
} // namespace


TEST( PcmSearch, Ranks )
{
    TEST_PCM pcm;

    struct CASE
    {
        const char* term;
        PCM_PACKAGE package;
        int         rank;
    };

    const PCM_PACKAGE tool = scored( wxS( "com.example.tool" ) );

    // The weights differ enough in size for a sum to show where the hits were: "pcb" stands only
    // in a tag and gives 100, while "homepage" stands only in a resource's key and gives 1.
    const std::vector<CASE> cases = {
        { "", tool, 0 },
        { "    ", tool, 0 },
        { "nothing", tool, 0 },
        // exact identifier 10000 + in the identifier 1000
        { "com.example.tool", tool, 11000 },
        { "COM.Example.TOOL", tool, 11000 },
        { "  com.example.tool ", tool, 11000 },
        // a capital in the identifier: never exact, still found in it
        { "com.example", scored( wxS( "com.Example" ) ), 1000 },
        { "com.example", scored( wxS( "com.examples" ) ), 1000 },
        // identifier 1000, name 500, tag 100, descriptions 10 + 10, author 1, resource address 1
        { "tool", tool, 1622 },
        // two keywords: no identifier bonus; name 2 x 500, tag 100, descriptions 10 + 10, author 1,
        // resource address 2
        { "  example   tool  ", tool, 1123 },
        { "pcb", tool, 100 },
        { "max", tool, 3 },
        { "homepage", tool, 1 },
        // the licence compares exactly with the lower-cased keyword
        { "MIT", tool, 0 },
        { "mit", scored( wxS( "com.x" ), wxS( "mit" ) ), 1 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.term );
        EXPECT_EQ( pcm.ScorePackageForFilter( c.package, wxString::FromUTF8( c.term ) ), c.rank );
    }
}


class GuiPcmIcons : public PCM_FIXTURE
{
protected:
    void SetUp() override
    {
        PCM_FIXTURE::SetUp();
        // wxWidgets drops trace messages whose mask is not enabled, so without this the expected
        // lines would be missing. The mask is removed again in TearDown because it is global to
        // the process.
        wxLog::AddTraceMask( tracePcm );
    }

    void TearDown() override
    {
        wxLog::RemoveTraceMask( tracePcm );
        PCM_FIXTURE::TearDown();
    }

    /// The traced lines without their "(mask)" prefix.
    static std::vector<wxString> traces( const LOG_CAPTURE& aCapture )
    {
        std::vector<wxString> lines;

        for( const LOG_CAPTURE::RECORD& record : aCapture.Records() )
        {
            if( record.level == wxLOG_Trace )
                lines.push_back( record.text.AfterFirst( ')' ).Trim( false ) );
        }

        return lines;
    }
};


TEST_F( GuiPcmIcons, InstalledIconsComeFromTheInstallRoot )
{
    TEST_PCM pcm;
    EXPECT_TRUE( pcm.GetInstalledPackageBitmaps().empty() ) << "no resources folder";

    const wxString resources = m_root->File( wxS( "resources" ) );

    // Folder names hold underscores where the identifier has dots, so com_example_tool is looked
    // up below as com.example.tool. The name with a leading dot checks that hidden folders are
    // listed too.
    for( const char* folder : { "com_example_tool", ".hidden_one", "bad", "no_icon" } )
        ASSERT_TRUE( wxFileName::Mkdir( resources + wxS( "/" ) + folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    ASSERT_TRUE( WriteTextFile( resources + wxS( "/com_example_tool/icon.png" ), png( 3 ) ) );
    ASSERT_TRUE( WriteTextFile( resources + wxS( "/.hidden_one/icon.png" ), png( 4 ) ) );
    ASSERT_TRUE( WriteTextFile( resources + wxS( "/bad/icon.png" ), "not a png" ) );
    ASSERT_TRUE( WriteTextFile( resources + wxS( "/no_icon/other.png" ), png( 5 ) ) );
    // An icon directly in the resources folder belongs to no package. The total of 3 further down
    // shows that it is ignored.
    ASSERT_TRUE( WriteTextFile( resources + wxS( "/icon.png" ), png( 6 ) ) );

    LOG_CAPTURE  capture;
    PCM_ICON_MAP icons = pcm.GetInstalledPackageBitmaps();

    ASSERT_EQ( icons.count( wxS( "com.example.tool" ) ), 1u );
    EXPECT_EQ( icons.at( wxS( "com.example.tool" ) ).GetWidth(), 3 );
    ASSERT_EQ( icons.count( wxS( ".hidden.one" ) ), 1u );
    EXPECT_EQ( icons.at( wxS( ".hidden.one" ) ).GetWidth(), 4 );
    EXPECT_EQ( icons.count( wxS( "no.icon" ) ), 0u );

    // A file that does not decode is traced and gives an invalid icon; the others load.
    ASSERT_EQ( icons.count( wxS( "bad" ) ), 1u );
    EXPECT_FALSE( icons.at( wxS( "bad" ) ).IsOk() );
    EXPECT_EQ( icons.size(), 3u );
    // Comparing the whole list shows that the undecodable file is traced once, with its path, and
    // that the folder without an icon is passed over silently.
    EXPECT_EQ( traces( capture ),
               std::vector<wxString>{ wxS( "Error loading png bitmap from " ) + resources + wxS( "/bad/icon.png" ) } );
    EXPECT_TRUE( capture.Errors().empty() );
}


TEST_F( GuiPcmIcons, RepositoryIconsComeFromTheResourcesArchive )
{
    const wxString id = wxS( "0123456789abcdef" );
    const wxString archive = CacheFolder( id ) + wxS( "/resources.zip" );
    ASSERT_TRUE( wxFileName::Mkdir( CacheFolder( id ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    TEST_PCM pcm;
    // A missing archive, a file that is no archive and an empty archive must all give an empty
    // map, so callers need no separate error path.
    EXPECT_TRUE( pcm.GetRepositoryPackageBitmaps( id ).empty() ) << "no archive";

    ASSERT_TRUE( WriteTextFile( archive, "not a zip" ) );
    EXPECT_TRUE( pcm.GetRepositoryPackageBitmaps( id ).empty() );

    writeZip( archive, {} );
    EXPECT_TRUE( pcm.GetRepositoryPackageBitmaps( id ).empty() );

    std::string huge = png( 1 );
    // A valid image padded with zeros to 1048577 bytes, one more than 1 MiB. It starts as a proper
    // PNG, so its size is the reason for leaving it out.
    huge.resize( 1024 * 1024 + 1, '\0' );

    // Only an icon.png exactly one folder deep counts, and that folder's name is the identifier as
    // it stands. The duplicate has width 7 against 3, which shows which one was kept. com.d comes
    // last to prove that reading goes on after the bad and the oversized entry.
    writeZip( archive, { { "com.a/", "" },
                         { "com.a/icon.png", png( 3 ) },
                         { "com.a/icon.png", png( 7 ) },
                         { "resources/com.b/icon.png", png( 4 ) },
                         { "com.c/logo.png", png( 5 ) },
                         { "icon.png", png( 6 ) },
                         { "com.bad/icon.png", "not a png" },
                         { "com.huge/icon.png", huge },
                         { "com.d/icon.png", png( 2 ) } } );

    LOG_CAPTURE  capture;
    PCM_ICON_MAP icons = pcm.GetRepositoryPackageBitmaps( id );

    ASSERT_EQ( icons.count( wxS( "com.a" ) ), 1u );
    EXPECT_EQ( icons.at( wxS( "com.a" ) ).GetWidth(), 3 ) << "the first entry of a package stays";
    ASSERT_EQ( icons.count( wxS( "com.d" ) ), 1u );
    EXPECT_EQ( icons.at( wxS( "com.d" ) ).GetWidth(), 2 );
    // Adding the counts checks three names at once: the sum is 0 only if none of them is in the
    // map.
    EXPECT_EQ( icons.count( wxS( "com.b" ) ) + icons.count( wxS( "resources" ) ) + icons.count( wxS( "com.c" ) ), 0u );
    EXPECT_EQ( icons.count( wxS( "com.huge" ) ), 0u ) << "over the cap, not read";
    ASSERT_EQ( icons.count( wxS( "com.bad" ) ), 1u );
    EXPECT_FALSE( icons.at( wxS( "com.bad" ) ).IsOk() );

    // The lines follow the order of the entries in the archive. Both failures are traced, but only
    // com.bad leaves an invalid icon in the map; com.huge has no entry.
    EXPECT_EQ( traces( capture ),
               ( std::vector<wxString>{
                       wxS( "Error loading png bitmap for entry com.bad/icon.png from " ) + archive,
                       wxS( "Error loading png bitmap for entry com.huge/icon.png from " ) + archive } ) );
}
