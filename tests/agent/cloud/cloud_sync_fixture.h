#ifndef TEST_CLOUD_SYNC_FIXTURE_H
#define TEST_CLOUD_SYNC_FIXTURE_H

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cloud/agent_cloud_sync.h>

#include "../agent_log.h"
#include "../cloud_test_auth.h"
#include "fake_web_service.h"
#include "test_env.h"

/// Waits until aDone answers true; false after aMs.
inline bool CloudWaitUntil( const std::function<bool()>& aDone, int aMs = 10000 )
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds( aMs );

    while( !aDone() )
    {
        if( std::chrono::steady_clock::now() > until )
            return false;

        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
    }

    return true;
}


/**
 * A signed-in user, the storage service on loopback and private home and data folders, so the
 * chats folder, the logs folder and the state file start empty. The "Agent" trace is captured.
 */
class CLOUD_SYNC_FIXTURE : public ::testing::Test
{
protected:
    static constexpr const char* USER = "u@x.org";
    static constexpr const char* USER_SEGMENT = "u%40x.org";
    static constexpr const char* TOKEN = "tok-SECRET-1";
    static constexpr const char* KEY = "pk-SECRET-2";

    CLOUD_SYNC_FIXTURE() :
            m_homeEnv( wxS( "HOME" ), m_home.File( wxS( "home" ) ) ),
            m_dataEnv( wxS( "XDG_DATA_HOME" ), m_home.File( wxS( "data" ) ) ),
            m_configEnv( wxS( "XDG_CONFIG_HOME" ), m_home.File( wxS( "config" ) ) )
    {
        for( const char* sub : { "home", "data", "config" } )
            wxFileName::Mkdir( m_home.File( wxString::FromUTF8( sub ) ), 0700, wxPATH_MKDIR_FULL );

        wxLog::AddTraceMask( wxS( "Agent" ) );
        m_auth.SignIn( USER, TOKEN );
    }

    ~CLOUD_SYNC_FIXTURE() override { wxLog::RemoveTraceMask( wxS( "Agent" ) ); }

    /// A sync object owned as the agent window owns it, signed in and, unless told, configured.
    std::shared_ptr<AGENT_CLOUD_SYNC> MakeSync( bool aConfigure = true, const std::string& aUrl = "" )
    {
        auto sync = std::make_shared<AGENT_CLOUD_SYNC>();
        sync->SetAuth( &m_auth );

        if( aConfigure )
            sync->Configure( aUrl.empty() ? m_service.BaseUrl() : aUrl, KEY );

        return sync;
    }

    static wxString ChatsDir() { return wxString::FromUTF8( AGENT_CLOUD_SYNC::GetChatsDirectory() ); }
    static wxString LogsDir() { return wxString::FromUTF8( AGENT_CLOUD_SYNC::GetLogsDirectory() ); }
    static wxString StatePath() { return wxString::FromUTF8( AGENT_CLOUD_SYNC::GetSyncStatePath() ); }

    static void PutFile( const wxString& aDir, const std::string& aName, const std::string& aContent )
    {
        ASSERT_TRUE( wxFileName::Mkdir( aDir, 0700, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( aDir + wxS( "/" ) + wxString::FromUTF8( aName ), aContent ) );
    }

    static void PutChat( const std::string& aName, const std::string& aContent ) { PutFile( ChatsDir(), aName, aContent ); }
    static void PutLog( const std::string& aName, const std::string& aContent ) { PutFile( LogsDir(), aName, aContent ); }

    static std::string ReadChat( const std::string& aName )
    {
        return ReadTextFile( ChatsDir() + wxS( "/" ) + wxString::FromUTF8( aName ) );
    }

    /// Writes the state file as the test gives it; the folder is made first.
    static void PutState( const std::string& aText )
    {
        ASSERT_TRUE( wxFileName::Mkdir( wxFileName( StatePath() ).GetPath(), 0700, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( StatePath(), aText ) );
    }

    /// The address of an object of the signed-in user as the service receives it.
    static std::string Object( const std::string& aRest )
    {
        return std::string( "/storage/v1/object/user-data/" ) + USER_SEGMENT + "/" + aRest;
    }

    static constexpr const char* LIST = "/storage/v1/object/list/user-data";

    /// The paths of the requests received with aMethod, in order of arrival.
    std::vector<std::string> Paths( const std::string& aMethod ) const
    {
        std::vector<std::string> paths;

        for( const FAKE_WEB_SERVICE::REQUEST& request : m_service.Requests() )
        {
            if( request.method == aMethod )
                paths.push_back( request.path );
        }

        return paths;
    }

    /// The trace lines of the sync so far, without the mask's prefix.
    std::vector<std::string> Traces() const
    {
        std::vector<std::string> lines;

        for( std::string line : LogLinesStartingWith( m_log, "(Agent) CLOUD_SYNC: " ) )
            lines.push_back( line.substr( 8 ) );

        return lines;
    }

    /// The number of trace lines so far that start with aStart.
    size_t CountTraces( const std::string& aStart ) const
    {
        std::vector<std::string> lines = Traces();
        return static_cast<size_t>( std::count_if( lines.begin(), lines.end(), [&]( const std::string& l )
                                                   { return l.rfind( aStart, 0 ) == 0; } ) );
    }

    /// Waits for aCount trace lines that start with aStart.
    bool WaitForTrace( const std::string& aStart, size_t aCount = 1, int aMs = 10000 )
    {
        return CloudWaitUntil(
                [&]()
                {
                    std::vector<std::string> lines = Traces();
                    return static_cast<size_t>( std::count_if( lines.begin(), lines.end(),
                                                               [&]( const std::string& l )
                                                               { return l.rfind( aStart, 0 ) == 0; } ) )
                           >= aCount;
                },
                aMs );
    }

    TEMP_DIR          m_home;
    SCOPED_ENV        m_homeEnv;
    SCOPED_ENV        m_dataEnv;
    SCOPED_ENV        m_configEnv;
    FAKE_WEB_SERVICE  m_service;
    CLOUD_TEST_AUTH   m_auth;
    AGENT_LOG_CAPTURE m_log;
};

#endif
