// The hosted-account requests against the desktop's own services: the token kept by a real secret
// service and the sign-in address handed to the desktop portal, both on a private message bus.
// Each test runs in a fresh copy of this program, so the private bus is the only one it ever saw.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>
#include <wx/filefn.h>
#include <wx/utils.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <launch_external.h>
#include <vcs_credentials.h>
#include <vcs_ipc_handler.h>
#include <vcs_page_host.h>

#include "private_secret_service.h"
#include "test_env.h"
#include "vcs_test_host.h"

using json = nlohmann::json;

namespace
{
const char* const PortalIntrospection = "<node><interface name='org.freedesktop.portal.OpenURI'>"
                                        "<method name='OpenURI'><arg type='s' direction='in'/>"
                                        "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
                                        "<arg type='o' direction='out'/></method></interface></node>";

/// The desktop portal's OpenURI, recording each call, served from a thread of its own.
class RECORDING_PORTAL
{
public:
    bool Start()
    {
        std::atomic<int> state{ 0 };

        m_thread = std::thread(
                [this, &state]()
                {
                    GMainContext* context = g_main_context_new();
                    g_main_context_push_thread_default( context );
                    bool ok = serve( context );
                    state = ok ? 1 : -1;

                    if( ok )
                    {
                        m_loop = g_main_loop_new( context, FALSE );
                        g_main_loop_run( m_loop );
                        g_main_loop_unref( m_loop );
                    }

                    if( m_connection )
                    {
                        g_dbus_connection_close_sync( m_connection, nullptr, nullptr );
                        g_object_unref( m_connection );
                    }

                    g_main_context_pop_thread_default( context );
                    g_main_context_unref( context );
                } );

        while( state == 0 )
            g_usleep( 10000 );

        return state == 1;
    }

    /// Leaves the bus: later calls find no portal.
    void Stop()
    {
        if( !m_thread.joinable() )
            return;

        while( !m_loop )
            g_usleep( 10000 );

        g_main_loop_quit( m_loop );
        m_thread.join();
    }

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        return m_calls;
    }

    ~RECORDING_PORTAL() { Stop(); }

private:
    bool serve( GMainContext* aContext )
    {
        const char* address = getenv( "DBUS_SESSION_BUS_ADDRESS" );

        if( !address )
            return false;

        m_connection = g_dbus_connection_new_for_address_sync(
                address,
                GDBusConnectionFlags( G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                      | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION ),
                nullptr, nullptr, nullptr );

        if( !m_connection )
            return false;

        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml( PortalIntrospection, nullptr );
        static const GDBusInterfaceVTable vtable = { &RECORDING_PORTAL::onCall, nullptr, nullptr, {} };
        guint registration = g_dbus_connection_register_object( m_connection, "/org/freedesktop/portal/desktop",
                                                                node->interfaces[0], &vtable, this, nullptr,
                                                                nullptr );
        g_dbus_node_info_unref( node );

        if( registration == 0 )
            return false;

        GVariant* reply = g_dbus_connection_call_sync(
                m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new( "(su)", "org.freedesktop.portal.Desktop", 4u /* do not queue */ ),
                G_VARIANT_TYPE( "(u)" ), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr );

        if( !reply )
            return false;

        guint32 result = 0;
        g_variant_get( reply, "(u)", &result );
        g_variant_unref( reply );
        return result == 1;
    }

    static void onCall( GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* aMethod,
                        GVariant* aParameters, GDBusMethodInvocation* aInvocation, gpointer aSelf )
    {
        RECORDING_PORTAL* self = static_cast<RECORDING_PORTAL*>( aSelf );
        const gchar*      parent = nullptr;
        const gchar*      uri = nullptr;
        GVariant*         options = nullptr;
        g_variant_get( aParameters, "(&s&s@a{sv})", &parent, &uri, &options );

        {
            std::lock_guard<std::mutex> lock( self->m_mutex );
            self->m_calls.push_back( std::string( aMethod ) + "|" + parent + "|" + uri + "|"
                                     + std::to_string( g_variant_n_children( options ) ) );
        }

        g_variant_unref( options );
        g_dbus_method_invocation_return_value(
                aInvocation, g_variant_new( "(o)", "/org/freedesktop/portal/desktop/request/1_1/t" ) );
    }

    std::thread              m_thread;
    GDBusConnection*         m_connection = nullptr;
    GMainLoop* volatile      m_loop = nullptr;
    std::mutex               m_mutex;
    std::vector<std::string> m_calls;
};


json lastReplyOf( const RECORDING_HOST& aHost )
{
    if( aHost.m_scripts.empty() )
        return nullptr;

    std::string script = aHost.m_scripts.back().utf8_string();
    std::string prefix = ReplyScript( "" ).substr( 0, ReplyScript( "" ).size() - 2 );
    return json::parse( script.substr( prefix.size(), script.size() - prefix.size() - 2 ) );
}


/// Runs aBody in a new copy of this program (a fork would share the parent's bus connection).
template <typename BODY>
void inFreshProcess( BODY aBody )
{
    GTEST_FLAG_SET( death_test_style, "threadsafe" );
    EXPECT_EXIT(
            {
                aBody();
                fflush( stdout );
                fflush( stderr );
                _exit( ::testing::Test::HasFailure() ? 1 : 0 );
            },
            ::testing::ExitedWithCode( 0 ), "" );
}
} // namespace


TEST( VcsDesktopServices, TokenRoundTripThroughTheSecretService )
{
    inFreshProcess(
            []()
            {
                PRIVATE_SECRET_SERVICE service;
                std::string            error;
                bool                   started = service.Start( error );
                ASSERT_TRUE( started ) << "secret service: " << error;

                RECORDING_HOST  host;
                VCS_IPC_HANDLER handler( &host );

                handler.OnMessage( wxS( R"({"action":"store_credential","requestId":"s","host":"gitlab.com","username":"lee","token":"glpat-1"})" ) );
                EXPECT_EQ( lastReplyOf( host )["success"], true ) << lastReplyOf( host ).dump();

                // The entry is the desktop store's: a second store object reads it back.
                VCS_SECRET_STORE other;
                std::string      secret;
                EXPECT_TRUE( other.Load( "gitlab.com", secret ) );
                EXPECT_EQ( secret, "lee:glpat-1" );

                // Only the store holds the token: no credentials line was written.
                EXPECT_FALSE( wxFileExists( wxGetHomeDir() + wxS( "/.git-credentials" ) ) );
                EXPECT_EQ( LookupHostToken( "gitlab.com" ), "glpat-1" );
                EXPECT_EQ( LookupHostUsername( "gitlab.com" ), "lee" );

                handler.OnMessage( wxS( R"({"action":"get_gitlab_token","requestId":"t"})" ) );
                EXPECT_EQ( lastReplyOf( host )["payload"]["token"], "glpat-1" );

                handler.OnMessage( wxS( R"({"action":"disconnect_gitlab","requestId":"d"})" ) );
                EXPECT_EQ( lastReplyOf( host )["success"], true );
                secret = "unchanged";
                other.Load( "gitlab.com", secret );
                EXPECT_EQ( secret, "" );
                EXPECT_EQ( LookupHostToken( "gitlab.com" ), "" );

                service.Stop();
            } );
}


TEST( VcsDesktopServices, AddressesGoToThePortalThenToTheBrowser )
{
    inFreshProcess(
            []()
            {
                PRIVATE_SECRET_SERVICE service;
                std::string            error;
                bool                   started = service.Start( error );
                ASSERT_TRUE( started ) << "private bus: " << error;

                std::vector<std::string> launched;
                SetBrowserLauncher(
                        [&]( const wxString& aUrl )
                        {
                            launched.push_back( aUrl.utf8_string() );
                            return true;
                        } );

                RECORDING_PORTAL portal;
                ASSERT_TRUE( portal.Start() );

                RECORDING_HOST  host;
                VCS_IPC_HANDLER handler( &host );
                const std::string url = "https://example.test/a b?x='1'&y=\"2\";$(true)";
                handler.OnMessage( wxString::FromUTF8( json{ { "action", "open_url" }, { "requestId", "o" },
                                                             { "url", url } }
                                                               .dump() ) );
                EXPECT_EQ( lastReplyOf( host ), json::parse( R"({"payload":{},"requestId":"o","success":true})" ) );

                // One call with an empty parent handle, the address as it was, no options.
                EXPECT_EQ( portal.Calls(), std::vector<std::string>{ "OpenURI||" + url + "|0" } );
                EXPECT_TRUE( launched.empty() );

                // No portal on the bus: the default launcher takes over.
                portal.Stop();
                handler.OnMessage( wxS( R"({"action":"open_url","requestId":"p","url":"https://example.test/b"})" ) );
                EXPECT_EQ( lastReplyOf( host )["success"], true );
                EXPECT_EQ( launched, std::vector<std::string>{ "https://example.test/b" } );

                SetBrowserLauncher( BROWSER_LAUNCHER() );
                service.Stop();
            } );
}
