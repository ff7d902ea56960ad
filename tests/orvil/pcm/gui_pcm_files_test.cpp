/*
 * Exercises the steps that touch the disk: unpacking an archive into the package folders, copying
 * a stream in chunks, and removing a package's folders with or without files to keep. Most tests
 * build a zip in memory, write it to a temporary folder, run one step of the task manager directly
 * without its queue, and then compare the files below the root and the recorded report lines with
 * what is expected. Begin() is called on the task manager before such a step.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/mstream.h>

#include <wxstream_helper.h>

#include "pcm_task_fixture.h"

using namespace pcm_test;

namespace
{
class GuiPcmFiles : public PCM_FIXTURE
{
protected:
    std::shared_ptr<TEST_PCM> makePcm() { return std::make_shared<TEST_PCM>(); }

    // With the default name each call overwrites the previous package.zip in m_files, so a test
    // that needs two archives at once has to pass names of its own.
    wxString writeArchive( const std::vector<ZIP_ITEM>& aItems, const std::string& aName = "package.zip" )
    {
        wxString path = m_files.File( wxString::FromUTF8( aName ) );
        EXPECT_TRUE( WriteTextFile( path, MakeZip( aItems ) ) );
        return path;
    }

    /// Every file below aRoot, relative to it, sorted.
    static std::vector<wxString> filesBelow( const wxString& aRoot )
    {
        wxArrayString found;
        // GetAllFiles lists files and not the folders it walks through, so an empty folder leaves
        // no trace in the result. The hidden flag brings in dot files, which would otherwise go
        // unnoticed.
        wxDir::GetAllFiles( aRoot, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );

        std::vector<wxString> files;

        // The paths found start with aRoot; one more character is cut for the separator, so aRoot
        // must not end with one itself.
        for( const wxString& file : found )
            files.push_back( file.Mid( aRoot.length() + 1 ) );

        // The order in which a directory is listed is not defined, and the tests compare whole
        // vectors.
        std::sort( files.begin(), files.end() );
        return files;
    }

    TEMP_DIR m_files;
};


/// An input that records the sizes asked of it.
class COUNTING_INPUT : public wxInputStream
{
public:
    explicit COUNTING_INPUT( size_t aSize ) : m_left( aSize ) {}

    std::vector<size_t> asked;

protected:
    // Fills the buffer with as many bytes as are left and records the size asked for, not the size
    // delivered. Reading past the end returns 0 and sets the end-of-file state, which is how a
    // caller learns that no more will come.
    size_t OnSysRead( void* aBuffer, size_t aSize ) override
    {
        asked.push_back( aSize );
        size_t n = std::min( aSize, m_left );
        memset( aBuffer, 'x', n );
        m_left -= n;

        if( n == 0 )
            m_lasterror = wxSTREAM_EOF;

        return n;
    }

private:
    size_t m_left;
};
} // namespace


TEST_F( GuiPcmFiles, ExtractsOnlyThePackageFolders )
{
    auto              pcm = makePcm();
    TEST_TASK_MANAGER tasks( pcm );
    tasks.Begin();

    // The entries added here cover the choices made while unpacking: a folder name in the wrong
    // case, a folder that belongs to no package type, a bare directory entry, a file without
    // execute bits, one with the set-user-id bit, and a nested file whose name must keep its
    // sub-folder.
    std::vector<ZIP_ITEM> items = ToolArchive();
    items.push_back( { "Plugins/x.py", "x" } );
    items.push_back( { "docs/readme.txt", "r" } );
    items.push_back( { "plugins/sub/", "", 040755 } );
    items.push_back( { "plugins/b.py", "b", 0100644 } );
    items.push_back( { "scripts/run.sh", "s", 0104755 } );
    items.push_back( { "colors/theme.json", "{}" } );
    items.push_back( { "plugins/sub/c.py", "c" } );

    ASSERT_TRUE( tasks.extractArchive( writeArchive( items ), wxS( "com.example.tool" ), true ) );

    wxString root = m_root->Path();
    // The dots of the identifier become underscores in the folder name. Neither Plugins/x.py nor
    // docs/readme.txt may turn up, and sub/ shows only through the file in it.
    EXPECT_EQ( filesBelow( root ),
               ( std::vector<wxString>{ wxS( "colors/com_example_tool/theme.json" ),
                                        wxS( "plugins/com_example_tool/__init__.py" ),
                                        wxS( "plugins/com_example_tool/b.py" ),
                                        wxS( "plugins/com_example_tool/sub/c.py" ),
                                        wxS( "resources/com_example_tool/icon.png" ),
                                        wxS( "scripts/com_example_tool/run.sh" ) } ) );

    struct stat info;
    ASSERT_EQ( stat( m_root->File( wxS( "plugins/com_example_tool/__init__.py" ) ).fn_str(), &info ), 0 );
    // All three execute bits are expected here, while b.py, stored as 0644, must have none.
    EXPECT_EQ( info.st_mode & 0111, 0111u );
    ASSERT_EQ( stat( m_root->File( wxS( "plugins/com_example_tool/b.py" ) ).fn_str(), &info ), 0 );
    EXPECT_EQ( info.st_mode & 0111, 0u );
    ASSERT_EQ( stat( m_root->File( wxS( "scripts/com_example_tool/run.sh" ) ).fn_str(), &info ), 0 );
    EXPECT_EQ( info.st_mode & 0111, 0111u );
    EXPECT_EQ( info.st_mode & 07000, 0u ) << "no set-id bits from the archive";

    // Ten entries, six written.
    std::vector<std::pair<uint64_t, uint64_t>> progress = tasks.record.taskProgress;
    // The sixth report stands at 6 of 10 and the seventh at 10 of 10, so the four entries that
    // were not written still count towards a full gauge at the end.
    ASSERT_EQ( progress.size(), 8u );
    EXPECT_EQ( progress[5], std::make_pair( uint64_t( 6 ), uint64_t( 10 ) ) );
    EXPECT_EQ( progress[6], std::make_pair( uint64_t( 10 ), uint64_t( 10 ) ) );
}


TEST_F( GuiPcmFiles, DamagedArchivesEndWithAnError )
{
    std::string good = MakeZip( ToolArchive() );

    // A zip keeps its directory of entries at the end, so the first 80 bytes of a good archive
    // have lost it. An archive that is well formed but has no entries must fail just like
    // unreadable data.
    const std::pair<const char*, std::string> cases[] = {
        { "not a zip", std::string( 3000, 'z' ) },
        { "empty archive", MakeZip( {} ) },
        { "empty file", std::string() },
        { "truncated", good.substr( 0, 80 ) },
    };

    for( const auto& [name, body] : cases )
    {
        SCOPED_TRACE( name );
        Reset();
        auto              pcm = makePcm();
        TEST_TASK_MANAGER tasks( pcm );
        tasks.Begin();

        wxString path = m_files.File( wxS( "damaged.zip" ) );
        ASSERT_TRUE( WriteTextFile( path, body ) );

        EXPECT_FALSE( tasks.extractArchive( path, wxS( "com.example.tool" ), true ) );
        EXPECT_TRUE( tasks.record.Has( wxS( "Error extracting file!" ) ) );
    }
}


TEST_F( GuiPcmFiles, HostileEntriesRefuseTheWholeArchive )
{
    // The first two names would lead out of the package folder. The third is a symbolic link, told
    // by the file type bits 0120000 in its mode, with its target as the entry's content.
    const std::pair<const char*, ZIP_ITEM> cases[] = {
        { "parent part", { "plugins/../../evil.py", "e" } },
        { "absolute", { "/plugins/evil.py", "e" } },
        { "link", { "plugins/evil", "/etc", 0120777 } },
    };

    for( const auto& [name, hostile] : cases )
    {
        SCOPED_TRACE( name );
        Reset();
        auto              pcm = makePcm();
        TEST_TASK_MANAGER tasks( pcm );
        tasks.Begin();

        std::vector<ZIP_ITEM> items = ToolArchive();
        // The bad entry comes last, behind good ones, so the empty root checked below shows that
        // those were not left on disk either.
        items.push_back( hostile );

        EXPECT_FALSE( tasks.extractArchive( writeArchive( items ), wxS( "com.example.tool" ), true ) );
        EXPECT_TRUE( tasks.record.Has( wxS( "Error extracting file!" ) ) );
        // The second report line has to name the offending entry. The size is tested first because
        // indexing a shorter vector would be undefined.
        EXPECT_TRUE( tasks.record.Texts().size() >= 2
                     && tasks.record.Texts()[1].Contains( wxS( "evil" ) ) );
        EXPECT_TRUE( filesBelow( m_root->Path() ).empty() ) << "nothing written";
        EXPECT_FALSE( wxFileExists( m_files.File( wxS( "evil.py" ) ) ) );
    }
}


TEST_F( GuiPcmFiles, CopyReadsInChunksAndEndsOnTruncatedInput )
{
    COUNTING_INPUT        input( 300000 );
    wxMemoryOutputStream out;
    ASSERT_TRUE( CopyStreamData( input, out, 300000 ) );
    // Two full chunks of 131072 make 262144, which leaves 37856 of the 300000. The last request is
    // cut to that rest, and no further read is made to look for the end.
    EXPECT_EQ( input.asked, ( std::vector<size_t>{ 131072, 131072, 37856 } ) );
    EXPECT_EQ( out.GetLength(), 300000 );

    COUNTING_INPUT        shortInput( 1000 );
    wxMemoryOutputStream shortOut;
    // The input ends after 1000 of the 300000 bytes promised; a short copy must be reported and
    // not pass as complete.
    EXPECT_FALSE( CopyStreamData( shortInput, shortOut, 300000 ) );
}


TEST_F( GuiPcmFiles, RemovalWithAndWithoutKeepPatterns )
{
    struct CASE
    {
        const char*              name;
        bool                     trailingSeparator;
        std::vector<std::string> patterns;
        bool                     kept;
    };

    // A pattern anchored with ^/ keeps the file when the root has no trailing separator and misses
    // it when there is one, whereas a pattern that matches the end of the path works with both. In
    // the last row the broken pattern must not stop the valid one after it from working.
    const CASE cases[] = {
        { "no patterns", false, {}, false },
        { "anchored, plain root", false, { "^/plugins/com_example_tool/config\\.json$" }, true },
        { "anchored, root with separator", true, { "^/plugins/com_example_tool/config\\.json$" }, false },
        { "suffix, plain root", false, { "config\\.json$" }, true },
        { "suffix, root with separator", true, { "config\\.json$" }, true },
        { "a pattern that does not compile", false, { "((", "config\\.json$" }, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();

        // Points the package root at the same folder, only spelled with a separator at the end.
        if( c.trailingSeparator )
            Pgm().SetLocalEnvVariable( ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ),
                                       m_root->Path() + wxS( "/" ) );

        wxString pkg = m_root->File( wxS( "plugins/com_example_tool" ) );
        ASSERT_TRUE( wxFileName::Mkdir( pkg + wxS( "/a/b" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/config.json" ), "{}" ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/a/b/c.py" ), "c" ) );
        ASSERT_TRUE( WriteTextFile( pkg + wxS( "/a/d.py" ), "d" ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_root->File( wxS( "resources/com_example_tool" ) ), wxS_DIR_DEFAULT,
                                        wxPATH_MKDIR_FULL ) );

        auto              pcm = makePcm();
        TEST_TASK_MANAGER tasks( pcm );
        tasks.Begin();

        PCM_KEEP_PATTERNS keep;
        CompileKeepPatterns( c.patterns, keep );
        EXPECT_TRUE( tasks.removePackageFolders( wxS( "com.example.tool" ), keep ) );

        EXPECT_EQ( wxFileExists( pkg + wxS( "/config.json" ) ), c.kept );
        EXPECT_FALSE( wxDirExists( pkg + wxS( "/a" ) ) ) << "emptied folders go, deepest first";
        // The package folder itself stays whenever patterns were given, even in the row where the
        // anchored pattern matched nothing and config.json is gone. It is removed only when there
        // are no patterns.
        EXPECT_EQ( wxDirExists( pkg ), !c.patterns.empty() );
        EXPECT_TRUE( wxDirExists( m_root->File( wxS( "plugins" ) ) ) );

        std::vector<wxString> texts = tasks.record.Texts();
        // One line for the folder below plugins and one for the folder below resources; the nested
        // folders a and a/b get none of this kind.
        EXPECT_EQ( std::count_if( texts.begin(), texts.end(),
                                  []( const wxString& t ) { return t.StartsWith( wxS( "Removing directory " ) ); } ),
                   2 );
        // The same text is expected for both spellings of the root, so the extra separator must
        // not show in the path.
        EXPECT_TRUE( tasks.record.Has( wxS( "Removing directory " ) + m_root->File( wxS( "plugins/com_example_tool" ) ) ) );
    }
}


TEST_F( GuiPcmFiles, RemovalNeverRunsForABadIdentifier )
{
    ASSERT_TRUE( wxFileName::Mkdir( m_root->File( wxS( "plugins" ) ) ) );
    ASSERT_TRUE( WriteTextFile( m_root->File( wxS( "plugins/other.py" ) ), "o" ) );
    auto              pcm = makePcm();
    TEST_TASK_MANAGER tasks( pcm );
    tasks.Begin();

    // Joined to the plugins folder, an empty identifier would name that folder itself and the
    // other two would climb out of it, which would put other.py and more at risk.
    for( const wxString& id : { wxString(), wxString( wxS( ".." ) ), wxString( wxS( "a/../.." ) ) } )
        EXPECT_FALSE( tasks.removePackageFolders( id, {} ) );

    EXPECT_TRUE( wxFileExists( m_root->File( wxS( "plugins/other.py" ) ) ) );
}
