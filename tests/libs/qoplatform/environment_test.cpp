#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <qoplatform/environment.h>
#include <qoplatform/policy.h>

#include "test_env.h"

using QOPLATFORM::ENV::SYSTEM_PROXY;


TEST( PlatformEnvironment, UserFoldersFollowTheBaseDirectoryVariables )
{
    // The test main sets the XDG variables before GLib first reads them.
    wxString cache, data, config;
    ASSERT_TRUE( wxGetEnv( wxS( "XDG_CACHE_HOME" ), &cache ) );
    ASSERT_TRUE( wxGetEnv( wxS( "XDG_DATA_HOME" ), &data ) );
    ASSERT_TRUE( wxGetEnv( wxS( "XDG_CONFIG_HOME" ), &config ) );

    EXPECT_EQ( QOPLATFORM::ENV::UserCacheDir(), cache );
    EXPECT_EQ( QOPLATFORM::ENV::UserDataDir(), data );
    EXPECT_EQ( QOPLATFORM::ENV::UserConfigDir(), config );
    EXPECT_EQ( QOPLATFORM::ENV::UserLocalDataDir(), data );
}


TEST( PlatformEnvironment, NoPolicyIsConfigured )
{
    for( const wxString& key : { wxString(), wxString( "PluginAndContentManager" ), wxString( "x" ) } )
        EXPECT_EQ( QOPLATFORM::POLICY::QueryPolicy( key ), QOPLATFORM::POLICY::NOT_CONFIGURED ) << key;
}


TEST( PlatformEnvironment, SendToTrash )
{
    TEMP_DIR dir;
    wxString file = dir.File( wxS( "d\u00e9j\u00e0 vu.txt" ) );
    ASSERT_TRUE( WriteTextFile( file, "content" ) );

    wxString error = wxS( "untouched" );
    EXPECT_TRUE( QOPLATFORM::ENV::SendToTrash( file, error ) );
    EXPECT_EQ( error, wxS( "untouched" ) );
    EXPECT_FALSE( wxFileName::FileExists( file ) );

    wxString trashed = QOPLATFORM::ENV::UserDataDir() + wxS( "/Trash/files/d\u00e9j\u00e0 vu.txt" );
    EXPECT_EQ( ReadTextFile( trashed ), "content" );

    // A file that is not there: false, and the reason in readable text.
    EXPECT_FALSE( QOPLATFORM::ENV::SendToTrash( file, error ) );
    EXPECT_NE( error, wxS( "untouched" ) );
    EXPECT_FALSE( error.IsEmpty() );
    EXPECT_TRUE( error.Contains( wxS( "d\u00e9j\u00e0 vu.txt" ) ) ) << error;
}


TEST( PlatformEnvironment, ProxyFromResolverAnswer )
{
    struct CASE
    {
        std::vector<wxString> entries;
        bool                  found;
        const char*           address = "";
        const char*           user = "";
        const char*           password = "";
    };

    const CASE cases[] = {
        { {}, false },
        { { "direct://" }, false },
        { { "direct://", "direct://" }, false },
        { { "direct://", "http://alice:s3cret@proxy.example:3128" }, true, "http://proxy.example:3128", "alice", "s3cret" },
        { { "socks5://[fd00::1]:1080" }, true, "socks5://[fd00::1]:1080", "", "" },
        { { "http://[fd00::1]" }, true, "http://fd00::1", "", "" },
        { { "http://bob@proxy.example" }, true, "http://proxy.example", "bob", "" },
        { { "http://u:a:b@proxy.example:8080" }, true, "http://proxy.example:8080", "u", "a:b" },
        { { "http://us%40er:p%3Aw@proxy.example:8080" }, true, "http://proxy.example:8080", "us%40er", "p%3Aw" },
        { { "http://first.example:1", "http://second.example:2" }, true, "http://first.example:1", "", "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.entries.empty() ? wxString( "(empty)" ) : c.entries.back() );
        SYSTEM_PROXY proxy{ wxS( "old" ), wxS( "old user" ), wxS( "old password" ) };

        EXPECT_EQ( QOPLATFORM::ENV::ProxyFromList( c.entries, proxy ), c.found );

        if( c.found )
        {
            EXPECT_EQ( proxy.address, wxString( c.address ) );
            EXPECT_EQ( proxy.user, wxString( c.user ) );
            EXPECT_EQ( proxy.password, wxString( c.password ) );
        }
        else
        {
            EXPECT_EQ( proxy.address, wxS( "old" ) );
            EXPECT_EQ( proxy.user, wxS( "old user" ) );
            EXPECT_EQ( proxy.password, wxS( "old password" ) );
        }
    }
}


TEST( PlatformEnvironment, LookupSystemProxy )
{
    // GIO keeps its resolver for the life of the process: each setting gets its own child.
    int rc = RunInChild(
            []()
            {
                SCOPED_ENV   resolver( wxS( "GIO_USE_PROXY_RESOLVER" ), wxS( "dummy" ) );
                SYSTEM_PROXY proxy{ wxS( "old" ), wxS( "" ), wxS( "" ) };
                EXPECT_FALSE( QOPLATFORM::ENV::LookupSystemProxy( wxS( "http://example.com/" ), proxy ) );
                EXPECT_EQ( proxy.address, wxS( "old" ) );
            } );
    EXPECT_EQ( rc, 0 );

    rc = RunInChild(
            []()
            {
                SCOPED_ENV   resolver( wxS( "GIO_USE_PROXY_RESOLVER" ), wxS( "libproxy" ) );
                SCOPED_ENV   http( wxS( "http_proxy" ), wxS( "http://carol:pw@127.0.0.1:3128" ) );
                SCOPED_ENV   noProxy( wxS( "no_proxy" ) );
                SYSTEM_PROXY proxy;
                ASSERT_TRUE( QOPLATFORM::ENV::LookupSystemProxy( wxS( "http://example.com/" ), proxy ) );
                EXPECT_EQ( proxy.address, wxS( "http://127.0.0.1:3128" ) );
                EXPECT_EQ( proxy.user, wxS( "carol" ) );
                EXPECT_EQ( proxy.password, wxS( "pw" ) );
            } );
    EXPECT_EQ( rc, 0 );
}
