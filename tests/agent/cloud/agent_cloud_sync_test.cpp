#include <thread>

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include <cloud/agent_cloud_sync.h>

#include "test_env.h"


TEST( AgentCloudSync, LatestLogFile )
{
    TEMP_DIR dir;
    EXPECT_EQ( AGENT_CLOUD_SYNC::LatestLogFileIn( dir.PathUtf8() + "/missing" ), "" );
    EXPECT_EQ( AGENT_CLOUD_SYNC::LatestLogFileIn( dir.PathUtf8() ), "" );

    struct FILE_AGE
    {
        const char* name;
        int         ageSeconds;
    };

    const FILE_AGE files[] = {
        { "agent-1.log", 300 }, { "agent-2.log", 100 }, { "agent-3.log", 200 },
        { "other-0.log", 0 },   { "agent-9.txt", 0 },   { "agent-monitor.jsonl", 0 },
    };

    for( const FILE_AGE& f : files )
    {
        wxString path = dir.File( wxString::FromUTF8( f.name ) );
        ASSERT_TRUE( WriteTextFile( path, "x" ) );
        wxDateTime when = wxDateTime::Now() - wxTimeSpan::Seconds( f.ageSeconds );
        ASSERT_TRUE( wxFileName( path ).SetTimes( &when, &when, nullptr ) );
    }

    EXPECT_EQ( AGENT_CLOUD_SYNC::LatestLogFileIn( dir.PathUtf8() ), "agent-2.log" );
}


TEST( AgentCloudSync, StoragePrefix )
{
    AGENT_CLOUD_SYNC sync;
    EXPECT_EQ( sync.GetStoragePrefix(), "" );
    sync.SetStoragePrefix( "user-42" );
    EXPECT_EQ( sync.GetStoragePrefix(), "user-42" );
    EXPECT_FALSE( sync.m_shuttingDown );
}
