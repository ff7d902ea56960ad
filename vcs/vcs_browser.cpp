#include <vcs_browser.h>

#include <gio/gio.h>
#include <wx/string.h>

#include <launch_external.h>

namespace
{
bool openThroughDesktopPortal( const std::string& aUrl )
{
    GError*          error = nullptr;
    GDBusConnection* bus = g_bus_get_sync( G_BUS_TYPE_SESSION, nullptr, &error );

    if( !bus )
    {
        g_clear_error( &error );
        return false;
    }

    GVariantBuilder options;
    g_variant_builder_init( &options, G_VARIANT_TYPE_VARDICT );

    GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
            "org.freedesktop.portal.OpenURI", "OpenURI", g_variant_new( "(ssa{sv})", "", aUrl.c_str(), &options ),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error );

    g_object_unref( bus );
    g_clear_error( &error );

    if( !reply )
        return false;

    g_variant_unref( reply );
    return true;
}
} // namespace


void OpenUrlInBrowser( const std::string& aUrl )
{
    if( !openThroughDesktopPortal( aUrl ) )
        LaunchBrowser( wxString::FromUTF8( aUrl ) );
}
