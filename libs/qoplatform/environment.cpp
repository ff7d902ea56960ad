/*
 * Asks GLib and GIO about the user's desktop: standard folders, the trash and the proxy for a URL.
 * The folder functions share one conversion from GLib's raw file names to wxString. A proxy lookup
 * runs in two stages: the resolver's answers are first copied into a list, then a separate
 * function chooses among them without needing a resolver.
 */
#include <qoplatform/environment.h>

#include <gio/gio.h>
#include <glib.h>

#include <wx/filename.h>

namespace
{
/// GLib hands out file names as raw bytes.
wxString fromFileName( const char* aName )
{
    // The folder strings stay owned by GLib, so nothing is freed here; null becomes an empty
    // string.
    return aName ? wxString( aName, *wxConvFileName ) : wxString();
}
} // namespace


namespace QOPLATFORM
{
namespace ENV
{
wxString UserCacheDir()
{
    return fromFileName( g_get_user_cache_dir() );
}


wxString UserDataDir()
{
    return fromFileName( g_get_user_data_dir() );
}


wxString UserConfigDir()
{
    return fromFileName( g_get_user_config_dir() );
}


wxString UserLocalDataDir()
{
    wxString dir = UserDataDir();

    if( !dir.IsEmpty() )
        return dir;

    wxFileName fallback = wxFileName::DirName( fromFileName( g_get_home_dir() ) );
    fallback.AppendDir( wxS( ".local" ) );
    fallback.AppendDir( wxS( "share" ) );
    fallback.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );
    return fallback.GetFullPath();
}


bool SendToTrash( const wxString& aPath, wxString& aError )
{
    GError* error = nullptr;
    GFile*  file = g_file_new_for_path( aPath.fn_str() );
    bool    ok = g_file_trash( file, nullptr, &error );

    if( !ok && error )
    {
        // GLib messages are UTF-8 whatever the locale.
        aError = error->message ? wxString::FromUTF8( error->message ) : wxString();
    }

    if( error )
        g_error_free( error );

    g_object_unref( file );
    return ok;
}


bool ProxyFromList( const std::vector<wxString>& aEntries, SYSTEM_PROXY& aProxy )
{
    // The first entry that is not direct decides. If it cannot be parsed the result is false and
    // later entries are not tried; an empty or all-direct list also gives false.
    for( const wxString& entry : aEntries )
    {
        if( entry == wxS( "direct://" ) )
            continue;

        // User information stays as written, percent-escapes included.
        GUri* uri = g_uri_parse( entry.utf8_str(), G_URI_FLAGS_ENCODED, nullptr );

        if( !uri )
            return false;

        wxString address;

        if( const char* scheme = g_uri_get_scheme( uri ) )
            address << wxString::FromUTF8( scheme ) << wxS( "://" );

        wxString host = wxString::FromUTF8( g_uri_get_host( uri ) ? g_uri_get_host( uri ) : "" );
        int      port = g_uri_get_port( uri );

        if( host.Contains( wxS( ":" ) ) && port >= 0 )
            address << wxS( "[" ) << host << wxS( "]" );
        else
            address << host;

        if( port >= 0 )
            address << wxS( ":" ) << port;

        wxString userInfo = wxString::FromUTF8( g_uri_get_userinfo( uri ) ? g_uri_get_userinfo( uri ) : "" );
        g_uri_unref( uri );

        aProxy.address = address;
        // Cleared so that credentials already in aProxy do not stay with the new address.
        aProxy.user.clear();
        aProxy.password.clear();

        if( !userInfo.IsEmpty() )
        {
            // Split at the first colon, so the password may hold more of them: "joe:a:b" gives
            // user "joe" and password "a:b".
            if( userInfo.Contains( wxS( ":" ) ) )
            {
                aProxy.user = userInfo.BeforeFirst( ':' );
                aProxy.password = userInfo.AfterFirst( ':' );
            }
            else
            {
                aProxy.user = userInfo;
            }
        }

        return true;
    }

    return false;
}


bool LookupSystemProxy( const wxString& aURL, SYSTEM_PROXY& aProxy )
{
    // The default resolver is borrowed and must not be released, while the array from the lookup
    // is owned and needs g_strfreev.
    GProxyResolver* resolver = g_proxy_resolver_get_default();

    if( !resolver )
        return false;

    GError* error = nullptr;
    gchar** proxies = g_proxy_resolver_lookup( resolver, aURL.utf8_str(), nullptr, &error );

    if( error )
    {
        g_error_free( error );
        g_strfreev( proxies );
        return false;
    }

    if( !proxies )
        return false;

    std::vector<wxString> entries;

    for( gchar** p = proxies; *p; ++p )
        entries.push_back( wxString::FromUTF8( *p ) );

    g_strfreev( proxies );
    return ProxyFromList( entries, aProxy );
}
} // namespace ENV
} // namespace QOPLATFORM
