#include <csignal>
#include <string>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <qoplatform/secrets.h>

#include "test_env.h"

using namespace QOPLATFORM::SECRETS;

namespace
{
void dieWithParent( gpointer )
{
    prctl( PR_SET_PDEATHSIG, SIGTERM );
}

/// A private message bus with a secret service on it, for the tests of this process alone.
/// The keyring lives in a throw-away folder and is unlocked with a password made up per run.
class PRIVATE_SECRET_SERVICE
{
public:
    bool Start( std::string& aError )
    {
        wxString root;
        wxGetEnv( wxS( "ORVIL_TEST_ROOT" ), &root );
        m_root = std::string( root.fn_str() ) + "/secret-service";
        g_mkdir_with_parents( ( m_root + "/run" ).c_str(), 0700 );
        g_mkdir_with_parents( ( m_root + "/data" ).c_str(), 0700 );

        std::string config = m_root + "/bus.conf";
        std::string socket = m_root + "/bus";
        std::string text =
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:path=" + socket + "</listen>"
                "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

        if( !g_file_set_contents( config.c_str(), text.c_str(), -1, nullptr ) )
            return failed( aError, "cannot write the bus configuration" );

        std::string configArg = "--config-file=" + config;
        const char* busArgv[] = { "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile", nullptr };

        if( !spawn( busArgv, nullptr, m_busPid, nullptr ) )
            return failed( aError, "cannot start dbus-daemon" );

        m_address = "unix:path=" + socket;

        if( !waitFor( [&]() { return connect() != nullptr; } ) )
            return failed( aError, "the private bus did not come up" );

        char** env = g_get_environ();
        env = g_environ_setenv( env, "DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), TRUE );
        env = g_environ_setenv( env, "XDG_RUNTIME_DIR", ( m_root + "/run" ).c_str(), TRUE );
        env = g_environ_setenv( env, "XDG_DATA_HOME", ( m_root + "/data" ).c_str(), TRUE );

        const char* keyringArgv[] = { "gnome-keyring-daemon", "--foreground", "--components=secrets",
                                      "--unlock", nullptr };
        int         input = -1;
        bool        started = spawn( keyringArgv, env, m_keyringPid, &input );
        g_strfreev( env );

        if( !started )
            return failed( aError, "cannot start gnome-keyring-daemon" );

        // The password of the login keyring it creates, read from standard input.
        std::string password = g_uuid_string_random();
        bool        written = write( input, password.data(), password.size() ) == (ssize_t) password.size();
        close( input );

        if( !written )
            return failed( aError, "cannot hand the keyring its password" );

        if( !waitFor( [&]() { return hasSecretService(); } ) )
            return failed( aError, "the secret service did not appear on the private bus" );

        setenv( "DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1 );

        // libsecret uses the process's session bus connection: it must be ours.
        GDBusConnection* session = g_bus_get_sync( G_BUS_TYPE_SESSION, nullptr, nullptr );

        if( !session )
            return failed( aError, "no session bus connection" );

        // Our bus goes away at the end; the process must not go with it.
        g_dbus_connection_set_exit_on_close( session, FALSE );
        bool ours = ownsSecrets( session );
        g_object_unref( session );

        if( !ours )
            return failed( aError, "this process was already on another session bus" );

        return true;
    }

    void Stop()
    {
        for( GPid* pid : { &m_keyringPid, &m_busPid } )
        {
            if( *pid > 0 )
            {
                kill( *pid, SIGTERM );
                waitpid( *pid, nullptr, 0 );
                *pid = 0;
            }
        }

        if( !m_root.empty() )
            RemoveTree( wxString( m_root.c_str(), *wxConvFileName ) );
    }

private:
    static bool failed( std::string& aError, const char* aWhat )
    {
        aError = aWhat;
        return false;
    }

    static bool spawn( const char** aArgv, char** aEnv, GPid& aPid, int* aInput )
    {
        GError* error = nullptr;
        bool    ok = g_spawn_async_with_pipes( nullptr, const_cast<char**>( aArgv ), aEnv,
                                               GSpawnFlags( G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD ),
                                               dieWithParent, nullptr, &aPid, aInput, nullptr, nullptr,
                                               &error );

        if( error )
            g_error_free( error );

        return ok;
    }

    static bool waitFor( const std::function<bool()>& aCondition )
    {
        for( int i = 0; i < 200; ++i )
        {
            if( aCondition() )
                return true;

            g_usleep( 50000 );
        }

        return false;
    }

    GDBusConnection* connect()
    {
        if( m_probe )
            return m_probe;

        m_probe = g_dbus_connection_new_for_address_sync(
                m_address.c_str(),
                GDBusConnectionFlags( G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                      | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION ),
                nullptr, nullptr, nullptr );
        return m_probe;
    }

    bool hasSecretService() { return connect() && ownsSecrets( m_probe ); }

    static bool ownsSecrets( GDBusConnection* aConnection )
    {
        GVariant* reply = g_dbus_connection_call_sync(
                aConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", g_variant_new( "(s)", "org.freedesktop.secrets" ), G_VARIANT_TYPE( "(b)" ),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr );

        if( !reply )
            return false;

        gboolean owned = FALSE;
        g_variant_get( reply, "(b)", &owned );
        g_variant_unref( reply );
        return owned;
    }

public:
    ~PRIVATE_SECRET_SERVICE()
    {
        if( m_probe )
        {
            g_dbus_connection_close_sync( m_probe, nullptr, nullptr );
            g_object_unref( m_probe );
        }
    }

private:
    std::string      m_root;
    std::string      m_address;
    GPid             m_busPid = 0;
    GPid             m_keyringPid = 0;
    GDBusConnection* m_probe = nullptr;
};

const SecretSchema* testSchema()
{
    static const SecretSchema s_schema = {
        SCHEMA_NAME,
        SECRET_SCHEMA_NONE,
        { { "service", SECRET_SCHEMA_ATTRIBUTE_STRING }, { "key", SECRET_SCHEMA_ATTRIBUTE_STRING },
          { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
    };

    return &s_schema;
}

/// Labels of the items stored under the pair, straight from the store.
std::vector<std::string> labelsOf( const char* aService, const char* aKey )
{
    std::vector<std::string> labels;
    GList* items = secret_password_search_sync( testSchema(), SECRET_SEARCH_ALL, nullptr, nullptr,
                                                "service", aService, "key", aKey, nullptr );

    for( GList* l = items; l; l = l->next )
    {
        gchar* label = secret_retrievable_get_label( SECRET_RETRIEVABLE( l->data ) );
        labels.push_back( label ? label : "" );
        g_free( label );
    }

    g_list_free_full( items, g_object_unref );
    return labels;
}
} // namespace


class SecretStore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new PRIVATE_SECRET_SERVICE;

        if( !s_service->Start( s_error ) )
            s_service->Stop();
    }

    static void TearDownTestSuite()
    {
        s_service->Stop();
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override { ASSERT_TRUE( s_error.empty() ) << "secret service: " << s_error; }

    static PRIVATE_SECRET_SERVICE* s_service;
    static std::string             s_error;
};

PRIVATE_SECRET_SERVICE* SecretStore::s_service = nullptr;
std::string             SecretStore::s_error;


TEST_F( SecretStore, StoreReadAndDelete )
{
    const wxString service = wxS( "https://git.example.org" );
    const wxString key = wxS( "alice" );
    const wxString secret = wxS( "p\u00e4ss:w\u00f6rd \u2713" );

    ASSERT_TRUE( SaveSecret( service, key, secret ) );

    wxString loaded;
    ASSERT_TRUE( LoadSecret( service, key, loaded ) );
    EXPECT_EQ( loaded, secret );
    EXPECT_EQ( labelsOf( "https://git.example.org", "alice" ),
               std::vector<std::string>{ "https://git.example.org:alice" } );

    // Saving again under the pair replaces the secret; another key is another secret.
    ASSERT_TRUE( SaveSecret( service, key, wxS( "second" ) ) );
    ASSERT_TRUE( SaveSecret( service, wxS( "bob" ), wxS( "bobs" ) ) );
    ASSERT_TRUE( LoadSecret( service, key, loaded ) );
    EXPECT_EQ( loaded, wxS( "second" ) );
    EXPECT_EQ( labelsOf( "https://git.example.org", "alice" ).size(), 1u );

    EXPECT_TRUE( RemoveSecret( service, key ) );
    loaded = wxS( "stale" );
    ASSERT_TRUE( LoadSecret( service, key, loaded ) );
    EXPECT_TRUE( loaded.IsEmpty() );
    EXPECT_TRUE( labelsOf( "https://git.example.org", "alice" ).empty() );

    ASSERT_TRUE( LoadSecret( service, wxS( "bob" ), loaded ) );
    EXPECT_EQ( loaded, wxS( "bobs" ) );
    EXPECT_TRUE( RemoveSecret( service, wxS( "bob" ) ) );
}


TEST_F( SecretStore, MissingSecret )
{
    wxString loaded = wxS( "stale" );
    EXPECT_TRUE( LoadSecret( wxS( "never" ), wxS( "saved" ), loaded ) );
    EXPECT_TRUE( loaded.IsEmpty() );
    EXPECT_TRUE( RemoveSecret( wxS( "never" ), wxS( "saved" ) ) );
}
