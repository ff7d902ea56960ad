/*
 * Runs the whole task queue against a local test server: tasks are added with DownloadAndInstall
 * and Uninstall, and RunQueue then works through them. publish() puts an archive on the server and
 * returns the package record that points to it, with a right, wrong or absent checksum. The tests
 * compare the order of report lines, the count of failed operations, the files on disk and the
 * installed entries. Two rules recur: a failed task leaves the previous version in place, and no
 * archive stays behind in the cache folder.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <modal_capture.h>

#include "../log_capture.h"
#include "pcm_task_fixture.h"

using namespace pcm_test;

namespace
{
class GuiPcmQueue : public PCM_FIXTURE
{
protected:
    /// Publishes aBody at /pkg/<aName> and returns a package record whose version points there.
    PCM_PACKAGE publish( const std::string& aIdentifier, const std::string& aVersion, const std::string& aBody,
                         const std::string& aName, bool aHash = true, bool aWrongHash = false,
                         std::optional<uint64_t> aSize = std::nullopt )
    {
        m_server.ServeFile( "/pkg/" + aName, aBody );

        json version = Version( aVersion );
        // The address points to this test's own server, so that the download goes there.
        version["download_url"] = m_server.Url( "/pkg/" + aName );

        // The correct sum is taken from the body as passed in, so a damaged archive still passes
        // the hash check and fails later, when it is unpacked. Without aHash no sum is added here.
        if( aHash )
            version["download_sha256"] = aWrongHash ? std::string( 64, '0' ) : PCM_SHA256::Of( aBody );

        // A declared size smaller than the body makes the download exceed its limit.
        if( aSize )
            version["download_size"] = *aSize;

        json package = Package( aIdentifier, json::array( { version } ) );
        package["keep_on_update"] = json::array( { "config\\.json$" } );
        return package.get<PCM_PACKAGE>();
    }

    /// An installed com.example.tool 1.0 with two files on disk.
    void installOld()
    {
        WriteInstalled( { Installed( Package( "com.example.tool" ), "1.0", "" ) } );
        wxString pkg = m_root->File( wxS( "plugins/com_example_tool" ) );
        ASSERT_TRUE( wxFileName::Mkdir( pkg, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/old.py" ), "old" ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/config.json" ), "mine" ) );
    }

    wxString pkgFile( const char* aName ) { return m_root->File( wxString( wxS( "plugins/com_example_tool/" ) ) + aName ); }

    bool cacheHoldsArchives()
    {
        wxArrayString found;

        // The cache folder may not have been created yet, which counts as holding no archive.
        // Sub-folders are searched as well, but just for names ending in .zip.
        if( wxDirExists( CacheFolder() ) )
            wxDir::GetAllFiles( CacheFolder(), &found, wxS( "*.zip" ) );

        return !found.empty();
    }

    REPOSITORY_SERVER m_server;
};
} // namespace


TEST_F( GuiPcmQueue, TwoInstallsAndAnUninstall )
{
    ASSERT_TRUE( wxFileName::Mkdir( m_root->File( wxS( "footprints/com_example_lib" ) ), wxS_DIR_DEFAULT,
                                    wxPATH_MKDIR_FULL ) );
    // The type is changed to library so that the uninstall has to clear a folder below footprints
    // and the set of changed types gets a second member.
    json lib = Package( "com.example.lib" );
    lib["type"] = "library";
    WriteInstalled( { Installed( lib, "1.0", "" ) } );

    auto pcm = std::make_shared<TEST_PCM>();
    PCM_PACKAGE one = publish( "com.example.tool", "2.0.1", MakeZip( ToolArchive() ), "one.zip" );
    PCM_PACKAGE two = publish( "com.example.other", "1.0", MakeZip( { { "plugins/x.py", "x" } } ), "two.zip" );

    TEST_TASK_MANAGER tasks( pcm );
    tasks.Uninstall( lib.get<PCM_PACKAGE>() );
    tasks.DownloadAndInstall( one, wxS( "2.0.1" ), wxEmptyString, false );
    tasks.DownloadAndInstall( two, wxS( "1.0" ), wxEmptyString, false );
    tasks.RunQueue( nullptr );

    EXPECT_TRUE( tasks.record.waitedForClose );
    EXPECT_TRUE( tasks.record.Has( wxS( "All operations completed successfully." ) ) );
    EXPECT_TRUE( tasks.record.Has( wxS( "Package Package com.example.lib uninstalled" ) ) );

    int download1 = tasks.record.IndexOf( wxS( "Downloading package url: '" ) + wxString( m_server.Url( "/pkg/one.zip" ) ) + wxS( "'" ) );
    int download2 = tasks.record.IndexOf( wxS( "Downloading package url: '" ) + wxString( m_server.Url( "/pkg/two.zip" ) ) + wxS( "'" ) );
    int install1 = tasks.record.IndexOf( wxS( "Installing package 'Package com.example.tool'." ) );
    int install2 = tasks.record.IndexOf( wxS( "Installing package 'Package com.example.other'." ) );
    // Both download lines must exist before positions are compared. Since these are at least 0,
    // the greater-than checks that follow also prove that the install lines are there.
    ASSERT_GE( download1, 0 );
    ASSERT_GE( download2, 0 );
    EXPECT_GT( install1, download1 );
    EXPECT_GT( install2, download2 );
    // Downloads keep the order in which they were queued. Nothing is checked between the first
    // install and the second download, as either may come first.
    EXPECT_LT( download1, download2 );

    EXPECT_TRUE( wxFileExists( pkgFile( "__init__.py" ) ) );
    EXPECT_TRUE( wxFileExists( m_root->File( wxS( "plugins/com_example_other/x.py" ) ) ) );
    EXPECT_FALSE( wxDirExists( m_root->File( wxS( "footprints/com_example_lib" ) ) ) );
    EXPECT_FALSE( FindInstalled( *pcm, wxS( "com.example.lib" ) ) );
    ASSERT_TRUE( FindInstalled( *pcm, wxS( "com.example.tool" ) ) );
    EXPECT_EQ( FindInstalled( *pcm, wxS( "com.example.tool" ) )->current_version, wxS( "2.0.1" ) );
    // The library type comes from the uninstall and the plugin type from the two installs, so
    // removals count as changes too.
    EXPECT_EQ( tasks.GetChangedPackageTypes(), ( std::unordered_set<PCM_PACKAGE_TYPE>{ PT_PLUGIN, PT_LIBRARY } ) );
    EXPECT_FALSE( cacheHoldsArchives() ) << "archives are deleted after their install";
}


TEST_F( GuiPcmQueue, UpdateKeepsConfiguredFilesAndLineOrder )
{
    installOld();
    auto        pcm = std::make_shared<TEST_PCM>();
    PCM_PACKAGE tool = publish( "com.example.tool", "2.0", MakeZip( ToolArchive() ), "tool.zip" );

    TEST_TASK_MANAGER tasks( pcm );
    tasks.DownloadAndInstall( tool, wxS( "2.0" ), wxEmptyString, true );
    tasks.RunQueue( nullptr );

    int downloading = tasks.record.IndexOf( wxS( "Downloading package url: '" ) + wxString( m_server.Url( "/pkg/tool.zip" ) ) + wxS( "'" ) );
    int removing = tasks.record.IndexOf( wxS( "Removing previous version of package 'Package com.example.tool'." ) );
    int installing = tasks.record.IndexOf( wxS( "Installing package 'Package com.example.tool'." ) );
    EXPECT_GE( downloading, 0 );
    // The old version may go only after the archive has arrived, and the new one is unpacked after
    // that. A failed download therefore costs the user nothing.
    EXPECT_GT( removing, downloading );
    EXPECT_GT( installing, removing );
    EXPECT_TRUE( tasks.record.Has( wxS( "All operations completed successfully." ) ) );

    EXPECT_FALSE( wxFileExists( pkgFile( "old.py" ) ) );
    EXPECT_EQ( ReadTextFile( pkgFile( "config.json" ) ), "mine" );
    EXPECT_TRUE( wxFileExists( pkgFile( "__init__.py" ) ) );
    // The folder for the previous version must not be left behind once the update has succeeded.
    EXPECT_FALSE( wxDirExists( m_root->File( wxS( ".pcm_previous" ) ) ) );
    EXPECT_EQ( FindInstalled( *pcm, wxS( "com.example.tool" ) )->current_version, wxS( "2.0" ) );
}


TEST_F( GuiPcmQueue, FailedTasksLeaveThePreviousVersion )
{
    std::string corrupt = MakeZip( ToolArchive() );
    // The cut takes away the zip's directory of entries, which is stored at the end.
    corrupt = corrupt.substr( 0, 90 );

    struct CASE
    {
        const char* name;
        std::string body;
        bool        hash, wrongHash;
        std::optional<uint64_t> size;
        wxString    line;
        bool        serve;
    };

    // Each row fails at a different point: the request itself, the hash comparison, the missing
    // checksum, the size limit of 50 bytes, and the unpacking. The line is compared as a beginning
    // because some messages go on with the address and the cause.
    const CASE cases[] = {
        { "download fails", "", true, false, std::nullopt, wxS( "Failed to download url " ), false },
        { "hash mismatch", MakeZip( ToolArchive() ), true, true, std::nullopt,
          wxS( "Downloaded archive hash for package Package com.example.tool does not match repository entry. "
               "This may indicate a problem with the package, if the issue persists report this to repository "
               "maintainers." ),
          true },
        { "no checksum", MakeZip( ToolArchive() ), false, false, std::nullopt,
          wxS( "Package Package com.example.tool has no checksum and was not installed." ), true },
        { "too large", MakeZip( ToolArchive() ), true, false, uint64_t( 50 ), wxS( "Failed to download url " ), true },
        { "damaged archive", corrupt, true, false, std::nullopt, wxS( "Error extracting file!" ), true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();
        installOld();
        auto        pcm = std::make_shared<TEST_PCM>();
        PCM_PACKAGE tool = publish( "com.example.tool", "2.0", c.body, "tool.zip", c.hash, c.wrongHash, c.size );

        // Replaces the body that publish() has just put at this path.
        if( !c.serve )
            m_server.Serve( "/pkg/tool.zip", { .status = 404, .body = "gone" } );

        TEST_TASK_MANAGER tasks( pcm );
        tasks.DownloadAndInstall( tool, wxS( "2.0" ), wxEmptyString, true );
        tasks.RunQueue( nullptr );

        std::vector<wxString> texts = tasks.record.Texts();
        EXPECT_TRUE( std::any_of( texts.begin(), texts.end(),
                                  [&]( const wxString& t ) { return t.StartsWith( c.line ); } ) );
        // A failed download queues no install, which makes 1 out of 1. When the download succeeds
        // and the install fails, both are counted, which makes 1 out of 2.
        EXPECT_TRUE( tasks.record.Has( wxS( "1 out of 1 operations failed." ) )
                     || tasks.record.Has( wxS( "1 out of 2 operations failed." ) ) );

        // Old files, settings and the installed entry must all be as before, and nothing of the
        // new package may remain, wherever the task failed.
        EXPECT_EQ( ReadTextFile( pkgFile( "old.py" ) ), "old" );
        EXPECT_EQ( ReadTextFile( pkgFile( "config.json" ) ), "mine" );
        EXPECT_FALSE( wxFileExists( pkgFile( "__init__.py" ) ) );
        ASSERT_TRUE( FindInstalled( *pcm, wxS( "com.example.tool" ) ) );
        EXPECT_EQ( FindInstalled( *pcm, wxS( "com.example.tool" ) )->current_version, wxS( "1.0" ) );
        EXPECT_FALSE( cacheHoldsArchives() );
    }
}


TEST_F( GuiPcmQueue, FailedDownloadCountsOneOfOne )
{
    auto        pcm = std::make_shared<TEST_PCM>();
    PCM_PACKAGE tool = publish( "com.example.tool", "2.0", "x", "tool.zip" );
    // The record from publish() stays valid; only the answer to its address becomes an error.
    m_server.Serve( "/pkg/tool.zip", { .status = 500, .body = "no" } );

    TEST_TASK_MANAGER tasks( pcm );
    tasks.DownloadAndInstall( tool, wxS( "2.0" ), wxEmptyString, false );
    tasks.RunQueue( nullptr );

    std::vector<wxString> texts = tasks.record.Texts();
    // Three lines in all, so no install was started after the failed download. The middle one
    // gives the address, then a line break before the cause.
    ASSERT_EQ( texts.size(), 3u );
    EXPECT_TRUE( texts[1].StartsWith( wxS( "Failed to download url " ) + wxString( m_server.Url( "/pkg/tool.zip" ) ) + wxS( "\n" ) ) );
    EXPECT_EQ( texts[2], wxS( "1 out of 1 operations failed." ) );
    EXPECT_FALSE( FindInstalled( *pcm, wxS( "com.example.tool" ) ) );
}


TEST_F( GuiPcmQueue, SamePackageTwiceAndAFailedInstallCountsFourOperations )
{
    auto        pcm = std::make_shared<TEST_PCM>();
    PCM_PACKAGE tool = publish( "com.example.tool", "2.0", MakeZip( ToolArchive() ), "tool.zip" );
    // Its last argument asks for a wrong checksum, so the download works and the install is
    // refused.
    PCM_PACKAGE bad = publish( "com.example.bad", "1.0", MakeZip( ToolArchive() ), "bad.zip", true, true );

    {
        TEST_TASK_MANAGER tasks( pcm );
        tasks.DownloadAndInstall( tool, wxS( "2.0" ), wxEmptyString, false );
        // Both tasks use the same identifier and version and so the same archive name in the
        // cache. Deleting the archive after one install must not make the other fail.
        tasks.DownloadAndInstall( tool, wxS( "2.0" ), wxEmptyString, false );
        tasks.RunQueue( nullptr );
        EXPECT_TRUE( tasks.record.Has( wxS( "All operations completed successfully." ) ) );
        EXPECT_TRUE( wxFileExists( pkgFile( "__init__.py" ) ) );
    }

    {
        TEST_TASK_MANAGER tasks( pcm );
        // The package is installed by now, so it is queued as an update this time.
        tasks.DownloadAndInstall( tool, wxS( "2.0" ), wxEmptyString, true );
        tasks.DownloadAndInstall( bad, wxS( "1.0" ), wxEmptyString, false );
        tasks.RunQueue( nullptr );
        // Two packages with a download and an install each make four operations. Only the install
        // with the wrong checksum fails; its download is counted as a success.
        EXPECT_TRUE( tasks.record.Has( wxS( "1 out of 4 operations failed." ) ) );
    }

    EXPECT_FALSE( cacheHoldsArchives() );
}


TEST_F( GuiPcmQueue, CancelDuringADownload )
{
    auto pcm = std::make_shared<TEST_PCM>();
    PCM_PACKAGE tool = publish( "com.example.tool", "2.0.1", "", "tool.zip" );
    PCM_PACKAGE next = publish( "com.example.next", "1.0", MakeZip( ToolArchive() ), "next.zip" );
    // The server announces success, sends 5000 of the 200000 bytes and then stalls. The transfer
    // cannot finish by itself, which leaves time to cancel it midway.
    m_server.Serve( "/pkg/tool.zip", { .body = std::string( 200000, 'z' ), .contentType = "application/zip",
                                       .sendLimit = 5000, .after = REPOSITORY_SERVER::AFTER::STALL } );

    // Archives are cached as identifier, _v and version. The test needs the exact path to see the
    // partial file appear and vanish.
    wxString archive = CacheFolder() + wxS( "/com.example.tool_v2.0.1.zip" );
    bool     archiveSeen = false;

    TEST_TASK_MANAGER tasks( pcm );
    // Called while the progress window refreshes. It waits until the partial archive exists and
    // the download line has been reported, so that the cancel falls into a running transfer; the
    // check of IsCancelled keeps it from pressing twice.
    tasks.onRefresh = [&]( RECORDING_PROGRESS& aDialog )
    {
        if( !aDialog.IsCancelled() && wxFileExists( archive ) && tasks.record.IndexOf( wxS( "Downloading package url: '" ) + wxString( m_server.Url( "/pkg/tool.zip" ) ) + wxS( "'" ) ) >= 0 )
        {
            archiveSeen = true;
            aDialog.PressCancel();
        }
    };

    tasks.DownloadAndInstall( tool, wxS( "2.0.1" ), wxEmptyString, false );
    tasks.DownloadAndInstall( next, wxS( "1.0" ), wxEmptyString, false );
    tasks.RunQueue( nullptr );

    // Without this the test could pass although Cancel was never pressed during the download.
    EXPECT_TRUE( archiveSeen );
    std::vector<wxString> texts = tasks.record.Texts();
    // A transfer stopped by the user is not reported as a failed download.
    EXPECT_FALSE( std::any_of( texts.begin(), texts.end(),
                               []( const wxString& t ) { return t.StartsWith( wxS( "Failed to download" ) ); } ) );
    EXPECT_FALSE( wxFileExists( archive ) );
    // The second package was queued behind the stalled one, and after the cancel it may not even
    // be requested.
    EXPECT_EQ( m_server.RequestCount( "/pkg/next.zip" ), 0 );
    // A summary line is still written after a cancel; its numbers are left open here.
    EXPECT_TRUE( std::any_of( texts.begin(), texts.end(),
                              []( const wxString& t ) { return t.Contains( wxS( "operations" ) ); } ) );
}


TEST_F( GuiPcmQueue, BadIdentifiersAndVersionsNameNoFile )
{
    ASSERT_TRUE( wxFileName::Mkdir( m_root->File( wxS( "plugins" ) ) ) );
    ASSERT_TRUE( WriteTextFile( m_root->File( wxS( "plugins/other.py" ) ), "o" ) );

    auto        pcm = std::make_shared<TEST_PCM>();
    // The version is part of the archive name in the cache, so this one would lead out of that
    // folder if it were used.
    PCM_PACKAGE version = publish( "com.example.tool", "../../x", MakeZip( ToolArchive() ), "tool.zip" );
    PCM_PACKAGE empty = publish( "com.example.empty", "1.0", MakeZip( ToolArchive() ), "empty.zip" );
    // Cleared after publishing, so that the package keeps its readable name, which the message
    // checked below contains.
    empty.identifier.clear();

    TEST_TASK_MANAGER tasks( pcm );
    tasks.Uninstall( empty );
    tasks.DownloadAndInstall( version, wxS( "../../x" ), wxEmptyString, false );
    tasks.RunQueue( nullptr );

    EXPECT_TRUE( tasks.record.Has( wxS( "Package Package com.example.empty has an invalid identifier and was not removed." ) ) );
    EXPECT_TRUE( tasks.record.Has( wxS( "Package Package com.example.tool has an invalid identifier or version and was not installed." ) ) );
    // Each refused task counts as one operation. The install is turned down before its download
    // starts, so it adds no second one, and the server sees no request.
    EXPECT_TRUE( tasks.record.Has( wxS( "2 out of 2 operations failed." ) ) );
    EXPECT_EQ( m_server.RequestCount( "/pkg/tool.zip" ), 0 );
    // With an empty identifier the folder to remove would be plugins itself, and this file would
    // go with it.
    EXPECT_TRUE( wxFileExists( m_root->File( wxS( "plugins/other.py" ) ) ) );
    EXPECT_FALSE( cacheHoldsArchives() );
}


namespace
{
/// Sets or clears the immutable flag of aPath; false where the file system or rights refuse.
bool setImmutable( const wxString& aPath, bool aOn )
{
    int fd = open( aPath.fn_str(), O_RDONLY );

    if( fd < 0 )
        return false;

    // The current flags are read first so that the others set on the file survive the change.
    int  flags = 0;
    bool ok = ioctl( fd, FS_IOC_GETFLAGS, &flags ) == 0;

    flags = aOn ? ( flags | FS_IMMUTABLE_FL ) : ( flags & ~FS_IMMUTABLE_FL );
    // If reading failed, ok is false and the write is skipped, so flags that were never read are
    // not written back. The descriptor is closed in either case.
    ok = ok && ioctl( fd, FS_IOC_SETFLAGS, &flags ) == 0;
    close( fd );
    return ok;
}
} // namespace


TEST_F( GuiPcmQueue, AnUninstallThatCannotRemoveItsFolderFails )
{
    json lib = Package( "com.example.lib" );
    WriteInstalled( { Installed( lib, "1.0", "" ) } );

    wxString stuck = m_root->File( wxS( "plugins/com_example_lib/stuck.py" ) );
    ASSERT_TRUE( wxFileName::Mkdir( m_root->File( wxS( "plugins/com_example_lib" ) ), wxS_DIR_DEFAULT,
                                    wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( WriteTextFile( stuck, "s" ) );

    // An immutable file cannot be deleted even by root, which ignores plain permission bits.
    // Setting the flag needs special rights and a file system that supports it, so the test is
    // skipped where that is not given.
    if( !setImmutable( stuck, true ) )
        GTEST_SKIP() << "the file system cannot pin a file here";

    auto              pcm = std::make_shared<TEST_PCM>();
    TEST_TASK_MANAGER tasks( pcm );
    tasks.Uninstall( lib.get<PCM_PACKAGE>() );
    tasks.RunQueue( nullptr );
    // Lifted right after the run and before the checks, since the temporary folder could not be
    // cleaned up with the flag still set.
    setImmutable( stuck, false );

    EXPECT_TRUE( tasks.record.Has( wxS( "Failed to remove directory " )
                                   + m_root->File( wxS( "plugins/com_example_lib" ) ) ) );
    EXPECT_FALSE( tasks.record.Has( wxS( "Package Package com.example.lib uninstalled" ) ) );
    EXPECT_TRUE( tasks.record.Has( wxS( "1 out of 1 operations failed." ) ) );
    // The entry has to stay because the files are still there; without it the package would vanish
    // from the list and could not be uninstalled again.
    EXPECT_TRUE( FindInstalled( *pcm, wxS( "com.example.lib" ) ) ) << "the entry stays";
}
