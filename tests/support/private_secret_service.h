/*
 * Runs dbus-daemon and gnome-keyring-daemon as child processes below $ORVIL_TEST_ROOT and makes
 * that bus the session bus of this process. Start works in a fixed order: bus, probe connection,
 * keyring, then the switch of this process's own environment and a check that the switch took
 * effect. It has to run before other code opens the session bus, because GIO shares one such
 * connection per process. Stop ends the daemons and deletes their folder, while the probe
 * connection is held until the destructor.
 */
#ifndef TEST_SUPPORT_PRIVATE_SECRET_SERVICE_H
#define TEST_SUPPORT_PRIVATE_SECRET_SERVICE_H

#include <csignal>
#include <functional>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <wx/utils.h>

#include "test_env.h"

// Runs in the child between fork and exec. The setting survives the exec, so the kernel sends the
// daemon SIGTERM when the thread that started it ends, even if Stop is not reached.
inline void dieWithParent( gpointer )
{
    prctl( PR_SET_PDEATHSIG, SIGTERM );
}

/// A private message bus with a secret service on it, for the tests of this process alone.
/// The keyring lives in a throw-away folder and is unlocked with a password made up per run.
class PRIVATE_SECRET_SERVICE
{
public:
    // Returns false at the first step that fails, with the reason in aError. Daemons started by
    // then stay recorded in m_busPid and m_keyringPid, so Stop is needed after a failure too.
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
        // With --nofork the daemon stays our direct child, so m_busPid is the process that Stop
        // signals and waits for.
        const char* busArgv[] = { "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile", nullptr };

        if( !spawn( busArgv, nullptr, m_busPid, nullptr ) )
            return failed( aError, "cannot start dbus-daemon" );

        m_address = "unix:path=" + socket;

        // Spawning returns before the daemon listens on its socket, so connecting is retried until
        // it succeeds.
        if( !waitFor( [&]() { return connect() != nullptr; } ) )
            return failed( aError, "the private bus did not come up" );

        // A copy of the environment for the keyring alone; this process keeps its old values until
        // the service is up. g_environ_setenv may move the array, so its result replaces env.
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
        // The password is sent without a line break; closing the pipe then gives the daemon the
        // end of its input.
        bool        written = write( input, password.data(), password.size() ) == (ssize_t) password.size();
        close( input );

        if( !written )
            return failed( aError, "cannot hand the keyring its password" );

        if( !waitFor( [&]() { return hasSecretService(); } ) )
            return failed( aError, "the secret service did not appear on the private bus" );

        // Must come before g_bus_get_sync, which takes the address from the environment when it
        // first connects.
        setenv( "DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1 );

        // libsecret uses the process's session bus connection: it must be ours.
        GDBusConnection* session = g_bus_get_sync( G_BUS_TYPE_SESSION, nullptr, nullptr );

        if( !session )
            return failed( aError, "no session bus connection" );

        // Our bus goes away at the end; the process must not go with it.
        g_dbus_connection_set_exit_on_close( session, FALSE );
        // A session connection opened earlier would be handed back here unchanged, whatever the
        // new address says. Asking it for the secrets name detects a bus that has no such service.
        bool ours = ownsSecrets( session );
        g_object_unref( session );

        if( !ours )
            return failed( aError, "this process was already on another session bus" );

        return true;
    }

    void Stop()
    {
        // The keyring goes first because it is a client of the bus. The waitpid is ours to do
        // since spawn asks GLib not to reap, and clearing the pid keeps a second Stop from
        // signalling a number that may have been reused.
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

    // A null aEnv lets the child inherit our environment. A null aInput gives it an empty standard
    // input; otherwise the caller receives the write end of a pipe and must close it.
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

    // Polls up to 200 times with 50 ms between tries, so it gives up after about 10 s plus the
    // time spent in the condition itself.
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

    // Keeps the first connection that succeeds for later calls. A failed try leaves m_probe null,
    // so the next poll tries again.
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

    // Asks the bus itself whether the name has an owner, so the service is not called. A failed
    // call counts as not owned.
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

#endif
