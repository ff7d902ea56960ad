/*
 * Gathers the texts and the icon for the about dialog into a record the caller supplies. The icon
 * comes from the parent frame, the version lines from the build and the linked libraries, and the
 * description and license are assembled as HTML around links from the common settings' web pages.
 * Nothing is displayed here; the dialog reads the record afterwards.
 */
#include <dialogs/about_app_info.h>

#include <boost/version.hpp>

#include <wx/app.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <build_version.h>
#include <common_settings.h>
#include <eda_base_frame.h>
#include <pgm_base.h>
#include <qoplatform/app.h>


namespace
{

// BOOST_VERSION packs three numbers into one integer: 107400 gives 107400 / 100000 = 1, 1074 %
// 1000 = 74 and 107400 % 100 = 0, hence "1.74.0".
wxString boostVersion()
{
    return wxString::Format( wxS( "%d.%d.%d" ), BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000,
                             BOOST_VERSION % 100 );
}
} // namespace


// Both texts go into the markup unchanged, so they must already be valid HTML, and the address
// must contain no single quote.
wxString MakeHtmlLink( const wxString& aUrl, const wxString& aDescription )
{
    return wxS( "<a href='" ) + aUrl + wxS( "'>" ) + ( aDescription.IsEmpty() ? aUrl : aDescription )
           + wxS( "</a>" );
}


void BuildAboutAppInfo( EDA_BASE_FRAME* aParent, ABOUT_APP_INFO& aInfo )
{
    if( aParent )
        aInfo.SetAppIcon( aParent->GetIcon() );

    aInfo.SetAppName( Pgm().App().GetAppName() );

    // An unsupported system shows the marker in place of the version number, giving
    // "(UNSUPPORTED), release build".
    wxString version = QOPLATFORM::APP::IsUnsupportedSystem() ? wxString( wxS( "(UNSUPPORTED)" ) )
                                                                : GetBuildVersion();
    version << wxS( ", release" ) << wxS( " build" );
    aInfo.SetBuildVersion( version );

    aInfo.SetBuildDate( GetBuildDate() );

    wxString libVersion;
    libVersion << wxGetLibraryVersionInfo().GetVersionString() << wxS( " Unicode " ) << wxS( "and Boost " )
               << boostVersion() << wxS( "\n" ) << wxS( "Platform: " ) << wxGetOsDescription() << wxS( ", " )
               << GetPlatformGetBitnessName();
    aInfo.SetLibVersion( libVersion );

    const COMMON_SETTINGS::WEB_PAGES& pages = COMMON_SETTINGS::CurrentWebPages();

    wxString description;
    description << wxS( "<p>" ) << wxS( "<b><u>" ) << _( "Description" ) << wxS( "</u></b>" ) << wxS( "<p>" )
                << _( "Nuv is an open source fork of Orvil with a focus on automation and AI." )
                << wxS( "</p>" ) << wxS( "</p>" );

    description << wxS( "<p><b><u>" ) << _( "Nuv on the web" ) << wxS( "</u></b>" ) << wxS( "<ul>" )
                << wxS( "<li>" ) << _( "Website - " ) << MakeHtmlLink( pages.website ) << wxS( "</li>" )
                << wxS( "<li>" ) << _( "GitHub - " ) << MakeHtmlLink( pages.code_host ) << wxS( "</li>" )
                << wxS( "</ul></p>" );

    aInfo.SetDescription( description );

    wxString license;
    license << wxS( "<p>" ) << _( "The license under which Nuv is distributed: " )
            << MakeHtmlLink( pages.license ) << wxS( "</p>" );

    aInfo.SetLicense( license );
}
