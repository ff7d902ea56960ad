#ifndef TEST_PCM_REPOSITORY_FIXTURE_H
#define TEST_PCM_REPOSITORY_FIXTURE_H

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <background_jobs_monitor.h>
#include <env_vars.h>
#include <paths.h>
#include <pgm_base.h>

#include <pcm/pcm_sha256.h>
#include <pcm/plugin_content_manager.h>

#include <repository_server.h>
#include <test_env.h>

namespace pcm_test
{
using json = nlohmann::json;

/// One version record; aOrvil is the lowest suite version it needs.
inline json Version( const std::string& aVersion, const std::string& aStatus = "stable",
                     const std::string& aOrvil = "0.0" )
{
    return { { "version", aVersion }, { "status", aStatus }, { "orvil_version", aOrvil } };
}


/// A plug-in package with the given versions.
inline json Package( const std::string& aIdentifier, json aVersions = json::array( { Version( "1.0" ) } ) )
{
    return { { "name", "Package " + aIdentifier },
             { "description", "d" },
             { "description_full", "f" },
             { "identifier", aIdentifier },
             { "type", "plugin" },
             { "author", { { "name", "Ann" }, { "contact", json::object() } } },
             { "license", "MIT" },
             { "resources", json::object() },
             { "versions", std::move( aVersions ) } };
}


/// An installed entry of aPackage at aVersion from aRepositoryId.
inline json Installed( const json& aPackage, const std::string& aVersion, const std::string& aRepositoryId,
                       bool aPinned = false, uint64_t aTimestamp = 1700000000 )
{
    return { { "package", aPackage },
             { "current_version", aVersion },
             { "repository_id", aRepositoryId },
             { "repository_name", "Repo" },
             { "install_timestamp", aTimestamp },
             { "pinned", aPinned } };
}


/// A repository published by a loopback server under a path prefix.
class FAKE_REPOSITORY
{
public:
    FAKE_REPOSITORY( REPOSITORY_SERVER& aServer, const std::string& aPrefix = "/repo" ) :
            m_server( aServer ),
            m_prefix( aPrefix )
    {
    }

    std::string RepositoryPath() const { return m_prefix + "/repository.json"; }
    std::string PackagesPath() const { return m_prefix + "/packages.json"; }
    std::string ResourcesPath() const { return m_prefix + "/resources.zip"; }

    wxString Url() const { return wxString::FromUTF8( m_server.Url( RepositoryPath() ) ); }
    wxString Id() const { return PcmRepositoryId( Url() ); }

    /// Publishes aPackages with the packages timestamp aTimestamp. With aHash the repository
    /// announces the list's SHA-256 (aWrongHash: one that does not match).
    void Publish( const json& aPackages, uint64_t aTimestamp = 1000, bool aHash = true, bool aWrongHash = false )
    {
        std::string packages = json{ { "packages", aPackages } }.dump();
        m_server.ServeFile( PackagesPath(), packages );

        m_repository = { { "name", "Test repository" },
                         { "packages", { { "url", m_server.Url( PackagesPath() ) },
                                         { "update_timestamp", aTimestamp } } } };

        if( aHash )
            m_repository["packages"]["sha256"] = aWrongHash ? std::string( 64, '0' ) : PCM_SHA256::Of( packages );

        serveRepository();
    }

    /// Adds a resources archive with aBody, announced with aTimestamp and its hash (or a wrong one).
    void PublishResources( const std::string& aBody, uint64_t aTimestamp, bool aHash = true, bool aWrongHash = false )
    {
        m_server.ServeFile( ResourcesPath(), aBody );
        m_repository["resources"] = { { "url", m_server.Url( ResourcesPath() ) }, { "update_timestamp", aTimestamp } };

        if( aHash )
            m_repository["resources"]["sha256"] = aWrongHash ? std::string( 64, '0' ) : PCM_SHA256::Of( aBody );

        serveRepository();
    }

    json& Repository() { return m_repository; }

    void serveRepository() { m_server.ServeFile( RepositoryPath(), m_repository.dump() ); }

    int Requests( const std::string& aPath ) const { return m_server.RequestCount( aPath ); }

private:
    REPOSITORY_SERVER& m_server;
    std::string        m_prefix;
    json               m_repository;
};


/// The manager with its protected steps open to the tests.
class TEST_PCM : public PLUGIN_CONTENT_MANAGER
{
public:
    explicit TEST_PCM( UPDATE_COUNT_CALLBACK aCallback = []( int ) {} ) :
            PLUGIN_CONTENT_MANAGER( std::move( aCallback ) )
    {
    }

    using PLUGIN_CONTENT_MANAGER::fetchPackages;
    using PLUGIN_CONTENT_MANAGER::getCachedRepository;
};


inline wxString CacheFolder( const wxString& aRepositoryId = wxEmptyString )
{
    wxString folder = PATHS::GetUserCachePath() + wxS( "/pcm" );
    return aRepositoryId.IsEmpty() ? folder : folder + wxS( "/" ) + aRepositoryId;
}


inline wxString InstalledListPath()
{
    return PATHS::GetUserSettingsPath() + wxS( "/installed_packages.json" );
}


/// The installed entry of aIdentifier, or null.
inline std::optional<PCM_INSTALLATION_ENTRY> FindInstalled( const PLUGIN_CONTENT_MANAGER& aPcm,
                                                            const wxString& aIdentifier )
{
    for( const PCM_INSTALLATION_ENTRY& entry : aPcm.GetInstalledPackages() )
    {
        if( entry.package.identifier == aIdentifier )
            return entry;
    }

    return std::nullopt;
}


/// Waits until no background job is registered; false after aSeconds.
inline bool WaitForNoJobs( double aSeconds = 20.0 )
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>( aSeconds );

    while( !Pgm().GetBackgroundJobsMonitor().Jobs().empty() )
    {
        if( std::chrono::steady_clock::now() > end )
            return false;

        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
    }

    return true;
}


/// An empty install root, no installed list and no repository cache, before and after each test.
class PCM_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }

    void TearDown() override
    {
        clear();
        Pgm().SetLocalEnvVariable( ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ), wxEmptyString );
    }

    /// Starts again from nothing, for each case of a table.
    void Reset()
    {
        clear();
        m_root = std::make_unique<TEMP_DIR>();
        Pgm().SetLocalEnvVariable( ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ), m_root->Path() );
        PATHS::EnsurePathExists( PATHS::GetUserSettingsPath() );
    }

    /// Writes the installed list with aEntries.
    void WriteInstalled( const std::vector<json>& aEntries )
    {
        json list = { { "packages", json::array() } };

        for( const json& entry : aEntries )
            list["packages"].push_back( entry );

        ASSERT_TRUE( WriteTextFile( InstalledListPath(), list.dump() ) );
    }

    std::unique_ptr<TEMP_DIR> m_root;

private:
    void clear()
    {
        unlink( InstalledListPath().fn_str() );
        RemoveTree( CacheFolder() );
    }
};
} // namespace pcm_test

#endif
