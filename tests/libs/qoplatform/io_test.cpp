#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <qoplatform/io.h>

#include "test_env.h"

using namespace QOPLATFORM::IO;

namespace
{
/// Writes aSize bytes and sets the modification time to aSeconds.
void makeFile( const wxString& aPath, size_t aSize, time_t aSeconds )
{
    ASSERT_TRUE( WriteTextFile( aPath, std::string( aSize, 'x' ) ) );
    struct timeval times[2] = { { aSeconds, 0 }, { aSeconds, 0 } };
    ASSERT_EQ( utimes( aPath.fn_str(), times ), 0 );
}

int64_t weight( size_t aSize, time_t aSeconds )
{
    return static_cast<int64_t>( aSeconds ) * 1000 + static_cast<int64_t>( aSize );
}

mode_t modeOf( const wxString& aPath )
{
    struct stat st;
    return stat( aPath.fn_str(), &st ) == 0 ? ( st.st_mode & 07777 ) : 0;
}
} // namespace


TEST( FileHelpers, IsDotFile )
{
    const std::pair<const char*, bool> cases[] = {
        { "/a/.hidden", true },   { "/a/.config.json", true }, { "/a/b.txt", false },
        { "/a/.dir/b.txt", false }, { "/a/.dir/", false },     { ".x", true },
        { "x", false },           { "", false },
    };

    for( const auto& [path, expected] : cases )
        EXPECT_EQ( IsDotFile( path ), expected ) << path;
}


TEST( FileHelpers, PermissionHelpers )
{
    TEMP_DIR dir;
    wxString source = dir.File( "source" );
    wxString target = dir.File( "target" );
    wxString missing = dir.File( "missing" );

    struct CASE
    {
        const char* name;
        mode_t      sourceMode;
        mode_t      targetMode;
        std::function<bool()> action;
        bool        result;
        mode_t      expected; // of the target afterwards
    };

    const CASE cases[] = {
        { "copy drops set-id bits", 04755, 0600, [&]() { return CopyFileMode( source, target ); }, true, 0755 },
        { "copy plain", 0640, 0777, [&]() { return CopyFileMode( source, target ); }, true, 0640 },
        { "copy from missing", 0640, 0600, [&]() { return CopyFileMode( missing, target ); }, false, 0600 },
        { "copy to missing", 0640, 0600, [&]() { return CopyFileMode( source, missing ); }, false, 0600 },
        { "owner write", 0644, 0444, [&]() { return AddOwnerWrite( target ); }, true, 0644 },
        { "owner write keeps other bits", 0644, 02555, [&]() { return AddOwnerWrite( target ); }, true, 02755 },
        { "owner write of missing", 0644, 0444, [&]() { return AddOwnerWrite( missing ); }, false, 0444 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        ASSERT_TRUE( WriteTextFile( source, "s" ) );
        ASSERT_TRUE( WriteTextFile( target, "t" ) );
        ASSERT_EQ( chmod( source.fn_str(), c.sourceMode ), 0 );
        ASSERT_EQ( chmod( target.fn_str(), c.targetMode ), 0 );

        EXPECT_EQ( c.action(), c.result );
        EXPECT_EQ( modeOf( target ), c.expected );
        EXPECT_FALSE( wxFileName::Exists( missing ) );
    }
}


TEST( FileHelpers, OpenSequential )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( "a.txt" ), "hello" ) );

    EXPECT_EQ( OpenSequential( dir.File( "missing" ), wxS( "rb" ) ), nullptr );

    FILE* file = OpenSequential( dir.File( "a.txt" ), wxS( "rb" ) );
    ASSERT_NE( file, nullptr );
    char text[6] = {};
    EXPECT_EQ( fread( text, 1, 5, file ), 5u );
    EXPECT_STREQ( text, "hello" );
    fclose( file );

    // A pipe opens but takes no read-ahead advice.
    int fds[2];
    ASSERT_EQ( pipe( fds ), 0 );
    EXPECT_EQ( OpenSequential( wxString::Format( "/proc/self/fd/%d", fds[0] ), wxS( "r" ) ), nullptr );
    close( fds[0] );
    close( fds[1] );
}


TEST( FileHelpers, DirectoryChangeStamp )
{
    TEMP_DIR outside;
    makeFile( outside.File( "far.bin" ), 7, 1700000000 );

    struct CASE
    {
        const char* name;
        const char* wildcard;
        // Fills the folder and returns the stamp it should give.
        std::function<int64_t( const TEMP_DIR& )> fill;
    };

    const CASE cases[] = {
        { "empty folder", "*", []( const TEMP_DIR& ) { return int64_t( 0 ); } },
        { "case ignored, dot files left out", "*.txt",
          []( const TEMP_DIR& d )
          {
              makeFile( d.File( "A.TXT" ), 3, 1600000000 );
              makeFile( d.File( "b.txt" ), 5, 1600000100 );
              makeFile( d.File( ".hidden.txt" ), 11, 1600000200 );
              makeFile( d.File( "c.dat" ), 13, 1600000300 );
              return weight( 3, 1600000000 ) + weight( 5, 1600000100 );
          } },
        { "folders count nothing", "*",
          []( const TEMP_DIR& d )
          {
              wxFileName::Mkdir( d.File( "sub.txt" ) );
              makeFile( d.File( "f" ), 2, 1600000000 );
              return weight( 2, 1600000000 );
          } },
        { "relative link counts its target", "*.lnk",
          []( const TEMP_DIR& d )
          {
              makeFile( d.File( "target.bin" ), 9, 1650000000 );
              EXPECT_EQ( symlink( "target.bin", d.File( "r.lnk" ).fn_str() ), 0 );
              return weight( 9, 1650000000 );
          } },
        { "absolute link counts its target", "*.lnk",
          [&outside]( const TEMP_DIR& d )
          {
              EXPECT_EQ( symlink( outside.File( "far.bin" ).fn_str(), d.File( "a.lnk" ).fn_str() ), 0 );
              return weight( 7, 1700000000 );
          } },
        { "dangling link counts nothing", "*",
          []( const TEMP_DIR& d )
          {
              EXPECT_EQ( symlink( "nowhere", d.File( "dangling" ).fn_str() ), 0 );
              return int64_t( 0 );
          } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEMP_DIR dir;
        int64_t  expected = c.fill( dir );
        EXPECT_EQ( DirectoryChangeStamp( dir.Path(), c.wildcard ), expected );
    }

    EXPECT_EQ( DirectoryChangeStamp( outside.File( "no such folder" ), wxS( "*" ) ), 0 );

    // Touching a file moves the stamp by 1000 per second.
    TEMP_DIR dir;
    makeFile( dir.File( "f.txt" ), 4, 1600000000 );
    int64_t before = DirectoryChangeStamp( dir.Path(), wxS( "*.txt" ) );
    makeFile( dir.File( "f.txt" ), 4, 1600000042 );
    EXPECT_EQ( DirectoryChangeStamp( dir.Path(), wxS( "*.txt" ) ) - before, 42000 );
}


TEST( FileHelpers, FileContentView )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( "empty" ), "" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( "ten" ), std::string( "0123\0" "56789", 10 ) ) );

    {
        FILE_CONTENT_VIEW view( dir.File( "empty" ) );
        EXPECT_EQ( view.Data(), nullptr );
        EXPECT_EQ( view.Size(), 0u );
    }

    {
        FILE_CONTENT_VIEW view( dir.File( "ten" ) );
        ASSERT_EQ( view.Size(), 10u );
        EXPECT_EQ( std::memcmp( view.Data(), "0123\0" "56789", 10 ), 0 );
    }

    const std::pair<wxString, std::string> failures[] = {
        { dir.File( "missing" ), "Cannot open file: " },
        { dir.Path(), "Failed to read file: " }, // a folder opens but cannot be read
    };

    for( const auto& [path, message] : failures )
    {
        try
        {
            FILE_CONTENT_VIEW view( path );
            ADD_FAILURE() << "no exception for " << path;
        }
        catch( const std::runtime_error& e )
        {
            EXPECT_EQ( std::string( e.what() ), message + std::string( path.utf8_str() ) );
        }
    }
}


TEST( FileHelpers, FileContentViewSurvivesTheFileShrinking )
{
    TEMP_DIR dir;
    wxString path = dir.File( "big" );
    ASSERT_TRUE( WriteTextFile( path, std::string( 1 << 20, 'q' ) ) );

    // Reading pages of a mapping past the new end of its file faults: run it in a child.
    int rc = RunInChild(
            [&]()
            {
                FILE_CONTENT_VIEW view( path );
                ASSERT_EQ( truncate( path.fn_str(), 0 ), 0 );

                size_t count = 0;

                for( uint64_t i = 0; i < view.Size(); ++i )
                    count += view.Data()[i] == 'q';

                EXPECT_EQ( count, size_t( 1 ) << 20 );
            } );

    EXPECT_EQ( rc, 0 );
}
