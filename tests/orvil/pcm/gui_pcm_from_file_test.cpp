/*
 * Covers installing a package from an archive the user picked. Each test first records
 * com.example.tool 1.0 as installed and puts two of its files on disk, then calls InstallFromFile
 * with a prepared zip while MODAL_CAPTURE answers the message boxes. The result code, the
 * questions asked, the files on disk and the installed version together show whether the old
 * package was replaced or left as it was. Refusals that come before any question are read from the
 * error log, and the later steps from the recorded progress lines.
 */
#include <gtest/gtest.h>

#include <modal_capture.h>

#include "../log_capture.h"
#include "pcm_task_fixture.h"

using namespace pcm_test;

namespace
{
class GuiPcmFromFile : public PCM_FIXTURE
{
protected:
    // Returns the text for metadata.json: the package with a single version 2.0 unless other
    // versions are passed, and a pattern that protects config.json during an update.
    std::string metadata( json aVersions = json::array( { Version( "2.0" ) } ) )
    {
        json package = Package( "com.example.tool", std::move( aVersions ) );
        package["keep_on_update"] = json::array( { "config\\.json$" } );
        return package.dump();
    }

    wxString write( const std::string& aBody )
    {
        wxString path = m_files.File( wxS( "package.zip" ) );
        EXPECT_TRUE( WriteTextFile( path, aBody ) );
        return path;
    }

    // The repository id is deliberately not empty, so that a later install from a file can be seen
    // to replace it. Of the two files, config.json matches the keep pattern in metadata() and
    // old.py does not, so an update has to treat them differently.
    void installOld()
    {
        WriteInstalled( { Installed( Package( "com.example.tool" ), "1.0", "abcdefabcdefabcd" ) } );
        wxString pkg = m_root->File( wxS( "plugins/com_example_tool" ) );
        ASSERT_TRUE( wxFileName::Mkdir( pkg, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/old.py" ), "old" ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/config.json" ), "mine" ) );
    }

    wxString pkgFile( const char* aName ) { return m_root->File( wxString( wxS( "plugins/com_example_tool/" ) ) + aName ); }

    TEMP_DIR m_files;
};
} // namespace


TEST_F( GuiPcmFromFile, RefusedArchives )
{
    json bad = json::parse( metadata() );
    // A number where the name should be text: the result is still valid JSON, so it gets past the
    // parser and fails at the schema.
    bad["name"] = 5;
    std::string badName = bad.dump();

    // The strings are the beginnings of the expected log errors, in order. Metadata that was found
    // but cannot be used logs two errors, first the cause and then the general message. In the row
    // with two versions the first asks for 99.0, yet the count is refused before any question
    // about compatibility comes up.
    const std::tuple<const char*, std::string, std::vector<wxString>> cases[] = {
        { "missing file", "", { wxS( "Could not open archive file." ) } },
        { "not a zip", std::string( 500, 'q' ), { wxS( "Archive does not contain a valid metadata.json file" ) } },
        { "metadata in a sub-folder", MakeZip( { { "package/metadata.json", metadata() } } ),
          { wxS( "Archive does not contain a valid metadata.json file" ) } },
        { "not json", MakeZip( { { "metadata.json", "{ nope" } } ),
          { wxS( "Unable to parse package metadata:\n\n" ), wxS( "Archive does not contain a valid metadata.json file" ) } },
        { "fails the schema", MakeZip( { { "metadata.json", badName } } ),
          { wxS( "Unable to parse package metadata:\n\n" ), wxS( "Archive does not contain a valid metadata.json file" ) } },
        { "two versions", MakeZip( { { "metadata.json", metadata( json::array( { Version( "2.0", "stable", "99.0" ), Version( "1.0" ) } ) ) } } ),
          { wxS( "Archive metadata must have a single version defined" ) } },
    };

    for( const auto& [name, body, errors] : cases )
    {
        SCOPED_TRACE( name );
        Reset();
        installOld();
        auto              pcm = std::make_shared<TEST_PCM>();
        TEST_TASK_MANAGER tasks( pcm );
        // Would agree to any question, so an install that got as far as asking would go on and be
        // noticed.
        MODAL_CAPTURE     modal( wxID_YES );
        LOG_CAPTURE       log;

        // The name is turned into a std::string because comparing two const char pointers would
        // compare addresses. For this row nothing is written, so the path leads to no file.
        wxString path = std::string( name ) == "missing file" ? m_files.File( wxS( "none.zip" ) ) : write( body );
        EXPECT_EQ( tasks.InstallFromFile( nullptr, path ), FAILED );

        std::vector<wxString> logged = log.Errors();
        ASSERT_EQ( logged.size(), errors.size() );

        for( size_t i = 0; i < errors.size(); ++i )
            EXPECT_TRUE( logged[i].StartsWith( errors[i] ) ) << logged[i];

        EXPECT_TRUE( modal.Messages().empty() ) << "nothing is asked";
        EXPECT_EQ( ReadTextFile( pkgFile( "old.py" ) ), "old" );
        EXPECT_TRUE( tasks.GetChangedPackageTypes().empty() );
    }
}


TEST_F( GuiPcmFromFile, Questions )
{
    struct CASE
    {
        const char*           name;
        std::string           orvil;
        int                   answer;
        TASK_STATUS           result;
        std::vector<wxString> captions;
    };

    // The single answer in a row applies to every question in it. No to the incompatible version
    // ends the install as FAILED before the update is brought up; Yes leads on to the second
    // question. Declining only the update is no failure and leaves the status at INITIALIZED.
    const CASE cases[] = {
        { "incompatible, No", "99.0", wxID_NO, FAILED, { wxS( "Install package" ) } },
        { "incompatible and installed, Yes", "99.0", wxID_YES, SUCCESS,
          { wxS( "Install package" ), wxS( "Update package" ) } },
        { "installed, No", "0.0", wxID_NO, INITIALIZED, { wxS( "Update package" ) } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();
        installOld();
        auto              pcm = std::make_shared<TEST_PCM>();
        TEST_TASK_MANAGER tasks( pcm );
        MODAL_CAPTURE     modal( c.answer );

        std::vector<ZIP_ITEM> items = ToolArchive( metadata( json::array( { Version( "2.0", "stable", c.orvil ) } ) ) );
        EXPECT_EQ( tasks.InstallFromFile( nullptr, write( MakeZip( items ) ) ), c.result );

        ASSERT_EQ( modal.Messages().size(), c.captions.size() );

        for( size_t i = 0; i < c.captions.size(); ++i )
            EXPECT_EQ( modal.Messages()[i].caption, c.captions[i] );

        if( c.result != SUCCESS )
        {
            EXPECT_EQ( ReadTextFile( pkgFile( "old.py" ) ), "old" );
            EXPECT_EQ( FindInstalled( *pcm, wxS( "com.example.tool" ) )->current_version, wxS( "1.0" ) );
        }
    }
}


TEST_F( GuiPcmFromFile, InstallsAndUpdates )
{
    installOld();
    auto              pcm = std::make_shared<TEST_PCM>();
    TEST_TASK_MANAGER tasks( pcm );
    MODAL_CAPTURE     modal( wxID_YES );

    wxString path = write( MakeZip( ToolArchive( metadata() ) ) );
    EXPECT_EQ( tasks.InstallFromFile( nullptr, path ), SUCCESS );

    // An install from a file ends without waiting for the user to press Close, unlike a run of the
    // queue.
    EXPECT_FALSE( tasks.record.waitedForClose );
    // There is nothing to download, so the removal of the old version is the first line reported.
    EXPECT_EQ( tasks.record.Texts().front(), wxS( "Removing previous version of package 'Package com.example.tool'." ) );
    EXPECT_FALSE( wxFileExists( pkgFile( "old.py" ) ) );
    EXPECT_EQ( ReadTextFile( pkgFile( "config.json" ) ), "mine" );
    EXPECT_TRUE( wxFileExists( pkgFile( "__init__.py" ) ) );
    EXPECT_TRUE( wxFileExists( path ) ) << "the archive is left alone";

    std::optional<PCM_INSTALLATION_ENTRY> entry = FindInstalled( *pcm, wxS( "com.example.tool" ) );
    ASSERT_TRUE( entry );
    EXPECT_EQ( entry->current_version, wxS( "2.0" ) );
    // The id that installOld() recorded is gone: the package now counts as coming from a local
    // file and no longer from its former repository.
    EXPECT_EQ( entry->repository_id, wxEmptyString );
    EXPECT_EQ( entry->repository_name, wxS( "Local file" ) );
    EXPECT_EQ( tasks.GetChangedPackageTypes(), std::unordered_set<PCM_PACKAGE_TYPE>{ PT_PLUGIN } );
}


TEST_F( GuiPcmFromFile, FailedUpdateKeepsThePreviousVersion )
{
    installOld();
    auto              pcm = std::make_shared<TEST_PCM>();
    TEST_TASK_MANAGER tasks( pcm );
    MODAL_CAPTURE     modal( wxID_YES );

    std::vector<ZIP_ITEM> items = ToolArchive( metadata() );
    // The entry leads out of the package folder and makes the unpacking fail after the metadata
    // was accepted and the update confirmed, which is later than in RefusedArchives.
    items.push_back( { "plugins/../../evil.py", "e" } );
    EXPECT_EQ( tasks.InstallFromFile( nullptr, write( MakeZip( items ) ) ), FAILED );

    EXPECT_EQ( ReadTextFile( pkgFile( "old.py" ) ), "old" );
    EXPECT_EQ( ReadTextFile( pkgFile( "config.json" ) ), "mine" );
    EXPECT_FALSE( wxFileExists( pkgFile( "__init__.py" ) ) );
    EXPECT_EQ( FindInstalled( *pcm, wxS( "com.example.tool" ) )->current_version, wxS( "1.0" ) );
    // The plugin type is reported as changed although the update failed, whereas an archive
    // refused at the start reports no type at all.
    EXPECT_EQ( tasks.GetChangedPackageTypes(), std::unordered_set<PCM_PACKAGE_TYPE>{ PT_PLUGIN } );
}
