/*
 * Opens files and web addresses through the desktop unless a replacement launcher is set. The two
 * static launchers start empty; the setters swap them and hand back the old one, and a launch
 * looks at its launcher first. The portal call stands apart and consults neither.
 */
#include <launch_external.h>

#include <gio/gio.h>

#include <wx/utils.h>

namespace
{
BROWSER_LAUNCHER  s_browserLauncher;
EXTERNAL_LAUNCHER s_externalLauncher;
}


bool LaunchExternal( const wxString& aPath )
{
    if( s_externalLauncher )
        return s_externalLauncher( aPath );

    return wxLaunchDefaultApplication( aPath );
}


bool OpenPDF( const wxString& aPath )
{
    return LaunchExternal( aPath );
}


// Handing back the old launcher lets a caller restore it later; passing an empty one brings back
// the wxWidgets default.
EXTERNAL_LAUNCHER SetExternalLauncher( EXTERNAL_LAUNCHER aLauncher )
{
    EXTERNAL_LAUNCHER previous = std::move( s_externalLauncher );
    s_externalLauncher = std::move( aLauncher );
    return previous;
}


bool LaunchBrowser( const wxString& aUrl )
{
    if( s_browserLauncher )
        return s_browserLauncher( aUrl );

    return wxLaunchDefaultBrowser( aUrl );
}


BROWSER_LAUNCHER SetBrowserLauncher( BROWSER_LAUNCHER aLauncher )
{
    BROWSER_LAUNCHER previous = std::move( s_browserLauncher );
    s_browserLauncher = std::move( aLauncher );
    return previous;
}


bool OpenThroughDesktopPortal( const std::string& aUrl )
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

    // Blocks for at most 5000 ms. A reply means that the portal took the request, not that
    // anything opened. The call consumes the options builder, so nothing clears it here.
    GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
            "org.freedesktop.portal.OpenURI", "OpenURI",
            g_variant_new( "(ssa{sv})", "", aUrl.c_str(), &options ), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error );

    g_object_unref( bus );
    g_clear_error( &error );

    if( !reply )
        return false;

    g_variant_unref( reply );
    return true;
}
