/*
 * Checks how a MODULE_INFO reports its names and how it gives up its settings. The settings test
 * uses the program's shared settings manager and a real file, whose content shows whether a
 * release wrote to it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <app_settings.h>
#include <module_info.h>
#include <pgm_base.h>
#include <settings_manager.h>

#include "test_env.h"

namespace
{
class MODULE_SETTINGS : public APP_SETTINGS_BASE
{
public:
    MODULE_SETTINGS() : APP_SETTINGS_BASE( wxS( "module_info_test" ), 1 ) { addParam( "value", &m_value, 1 ); }
    int m_value;
};
} // namespace


TEST( ModuleInfo, NamesAndHelpName )
{
    MODULE_INFO info( "caf\xc3\xa9-module" );
    EXPECT_STREQ( info.GetName(), "caf\xc3\xa9-module" );
    EXPECT_EQ( info.GetSettings(), nullptr );
    EXPECT_TRUE( info.GetHelpName().IsEmpty() );
    EXPECT_TRUE( info.SearchPaths().IsEmpty() );

    info.SetupHelpName();
    EXPECT_EQ( info.GetHelpName(), wxString::FromUTF8( "caf\xc3\xa9-module" ) );
    // The two bytes C3 A9 are one character in UTF-8, so the 12 bytes make 11 characters.
    EXPECT_EQ( info.GetHelpName().length(), 11u );

    EXPECT_EQ( FOTMAP_EXE, wxS( "fotmap" ) );
    EXPECT_EQ( AGENT_EXE, wxS( "agent" ) );
}


TEST( ModuleInfo, SettingsReleasedOnlyOnce )
{
    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();
    MODULE_INFO       info( "test" );

    // Without settings, release does nothing.
    info.ReleaseSettings();
    EXPECT_EQ( info.GetSettings(), nullptr );

    MODULE_SETTINGS* settings = mgr.RegisterSettings( new MODULE_SETTINGS );
    // Differs from the 1 given to addParam, so finding 5 in the file proves that this value was
    // saved.
    settings->m_value = 5;
    info.SetSettings( settings );

    info.ReleaseSettings();
    EXPECT_EQ( info.GetSettings(), nullptr );
    // The release also takes the settings out of the manager, so the pointer above must not be
    // used any more.
    EXPECT_EQ( mgr.GetAppSettings<MODULE_SETTINGS>(), nullptr );

    wxString file = mgr.GetPathForSettingsFile( nullptr ) + wxS( "/module_info_test.json" );
    std::string first = ReadTextFile( file );
    EXPECT_EQ( nlohmann::json::parse( first )["value"], 5 );

    // Marks the file, so that a second save would show by replacing this text.
    WriteTextFile( file, "changed outside" );
    info.ReleaseSettings();
    EXPECT_EQ( ReadTextFile( file ), "changed outside" );
}
