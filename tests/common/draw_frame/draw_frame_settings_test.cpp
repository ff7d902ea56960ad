/*
 * Checks the parts of EDA_DRAW_FRAME that work without a window, and how drawing-frame settings
 * are stored. The canvas tests feed a stored number and an environment variable to
 * loadCanvasTypeSetting and watch for assertions. The plug-in tests write plugin.json folders,
 * load them into the manager held by Pgm(), then ask for order and button visibility under given
 * settings. That manager and the common settings outlive a test, so a guard restores the one and
 * TearDown empties the other.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <api_plugin_manager.h>
#include <app_settings.h>
#include <common_settings.h>
#include <eda_draw_frame.h>
#include <pgm_base.h>

#include "assert_recorder.h"
#include "test_env.h"

namespace
{
/// Keeps the common settings' canvas type for the test and puts it back after.
class CANVAS_TYPE_GUARD
{
public:
    CANVAS_TYPE_GUARD() : m_saved( Pgm().GetCommonSettings()->m_CanvasBackend ) {}
    ~CANVAS_TYPE_GUARD() { Pgm().GetCommonSettings()->m_CanvasBackend = m_saved; }

private:
    int m_saved;
};


TEST( DrawFrameCanvasType, StoredTypeAndEnvironmentGiveTheLoadedType )
{
    CANVAS_TYPE_GUARD guard;

    struct CASE
    {
        int         stored;
        const char* env; ///< null: the variable is not set
        int         loaded;
        bool        asserts;
    };

    // Stored 0 gives 1 quietly, while 7 and -1 give 1 with an assertion. "1", "true" and "yes" in
    // mixed letter case force 2; "0", "on" and "no" leave the stored type in charge. In the last
    // row both rules act: 7 still asserts although the variable then decides on 2.
    const std::vector<CASE> cases = {
        { 0, nullptr, 1, false }, { 1, nullptr, 1, false }, { 2, nullptr, 2, false },
        { 7, nullptr, 1, true },  { -1, nullptr, 1, true }, { 1, "1", 2, false },
        { 1, "TRUE", 2, false },  { 1, "true", 2, false },  { 1, "Yes", 2, false },
        { 0, "yES", 2, false },   { 1, "0", 1, false },     { 1, "on", 1, false },
        { 1, "", 1, false },      { 2, "no", 2, false },    { 7, "yes", 2, true },
    };

    for( const CASE& c : cases )
    {
        Pgm().GetCommonSettings()->m_CanvasBackend = c.stored;

        // The optional lets either branch build the guard while it still lives to the end of this
        // pass, after the setting has been loaded.
        std::optional<SCOPED_ENV> env;

        if( c.env )
            env.emplace( wxS( "ORVIL_SOFTWARE_RENDERING" ), wxString( c.env ) );
        else
            env.emplace( wxS( "ORVIL_SOFTWARE_RENDERING" ) );

        ASSERT_RECORDER recorder;
        EXPECT_EQ( EDA_DRAW_FRAME::loadCanvasTypeSetting(), c.loaded )
                << "stored " << c.stored << " env " << ( c.env ? c.env : "(unset)" );
        // Compared with the flag, so an assertion in a row that expects none fails as well.
        EXPECT_EQ( recorder.Has( wxEmptyString, wxS( "false" ) ), c.asserts ) << recorder.Describe();
    }
}


TEST( DrawFrameCanvasType, OnlyEditorFramesKeepTheirCanvasType )
{
    const FRAME_T keeping[] = { FRAME_SCH,          FRAME_SYMBOL_EDITOR, FRAME_PCB_EDITOR, FRAME_FOOTPRINT_EDITOR,
                                FRAME_GERBER_VIEWER, FRAME_DRAWING_SHEET_EDITOR };
    const FRAME_T others[] = { FRAME_SIMULATOR, FRAME_CALCULATOR,       FRAME_3D_VIEWER, FRAME_AGENT,
                               FRAME_MBSCH,     FRAME_FOOTPRINT_BROWSER, FRAME_PROJECT_MANAGER };

    for( FRAME_T type : keeping )
        EXPECT_TRUE( EDA_DRAW_FRAME::KeepsCanvasType( type ) ) << type;

    for( FRAME_T type : others )
        EXPECT_FALSE( EDA_DRAW_FRAME::KeepsCanvasType( type ) ) << type;
}


/// Plug-in folders with actions, loaded into the program's plug-in manager for one test.
class DrawFramePluginOrder : public ::testing::Test
{
protected:
    // Members are destroyed after TearDown, so both folders still exist here. Loading from an
    // empty one drops this test's actions from the shared manager before the next test.
    void TearDown() override { Pgm().GetPluginManager().ReloadPlugins( m_empty.Path() ); }

    void writePlugin( const wxString& aFolder, const nlohmann::json& aDescription )
    {
        ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( aFolder ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( m_dir.File( aFolder + wxS( "/plugin.json" ) ), aDescription.dump() ) );
    }

    // nlohmann turns a braced list of pairs that start with a string into an object. Left out,
    // aScopes puts the action in scope 0.
    static nlohmann::json action( const char* aId, bool aShow, std::vector<int> aScopes = { 0 } )
    {
        return { { "identifier", aId }, { "name", std::string( "Run " ) + aId }, { "show_button", aShow },
                 { "scopes", aScopes } };
    }

    void load() { Pgm().GetPluginManager().ReloadPlugins( m_dir.Path() ); }

    static std::vector<wxString> ids( const std::vector<const PLUGIN_ACTION*>& aActions )
    {
        std::vector<wxString> out;

        for( const PLUGIN_ACTION* a : aActions )
            out.push_back( a->identifier );

        return out;
    }

    TEMP_DIR          m_dir;
    // Never written to, so that TearDown can load from it.
    TEMP_DIR          m_empty;
    APP_SETTINGS_BASE m_cfg{ wxS( "plugin_order_test" ), 1 };
};


TEST_F( DrawFramePluginOrder, SettingsOrderFirstThenTheRestByIdentifier )
{
    // The actions stand as b, a, c in the file, so the expected order cannot come from the file
    // itself.
    writePlugin( wxS( "one" ), { { "identifier", "org.one" },
                                 { "actions",
                                   { action( "b", false ), action( "a", true ), action( "c", true ),
                                     action( "other-scope", true, { 1 } ) } } } );
    load();

    // c leads because the settings list it, x matches no loaded action and drops out, and a and b
    // follow by identifier.
    m_cfg.m_PluginActions = { { wxS( "c" ), false }, { wxS( "x" ), true } };

    std::vector<const PLUGIN_ACTION*> ordered = EDA_DRAW_FRAME::GetOrderedPluginActions( 0, &m_cfg );
    ASSERT_EQ( ids( ordered ), ( std::vector<wxString>{ wxS( "c" ), wxS( "a" ), wxS( "b" ) } ) );

    // The settings decide for c; a and b follow their own defaults.
    EXPECT_FALSE( EDA_DRAW_FRAME::IsPluginActionButtonVisible( *ordered[0], &m_cfg ) );
    EXPECT_TRUE( EDA_DRAW_FRAME::IsPluginActionButtonVisible( *ordered[1], &m_cfg ) );
    EXPECT_FALSE( EDA_DRAW_FRAME::IsPluginActionButtonVisible( *ordered[2], &m_cfg ) );

    // Another scope sees only its own actions.
    EXPECT_EQ( ids( EDA_DRAW_FRAME::GetOrderedPluginActions( 1, &m_cfg ) ),
               ( std::vector<wxString>{ wxS( "other-scope" ) } ) );

    // A repeated identifier in the settings places its action twice; its first pair decides.
    m_cfg.m_PluginActions = { { wxS( "a" ), false }, { wxS( "b" ), true }, { wxS( "a" ), true } };
    // The pairs a, b, a are kept as they stand, and c, no longer named, is added at the end. b now
    // shows although its own default is off.
    ordered = EDA_DRAW_FRAME::GetOrderedPluginActions( 0, &m_cfg );
    EXPECT_EQ( ids( ordered ), ( std::vector<wxString>{ wxS( "a" ), wxS( "b" ), wxS( "a" ), wxS( "c" ) } ) );
    EXPECT_FALSE( EDA_DRAW_FRAME::IsPluginActionButtonVisible( *ordered[0], &m_cfg ) );
    EXPECT_TRUE( EDA_DRAW_FRAME::IsPluginActionButtonVisible( *ordered[1], &m_cfg ) );
}


TEST_F( DrawFramePluginOrder, LaterActionOfARepeatedIdentifierWinsAndCaseSortsUpperFirst )
{
    writePlugin( wxS( "1-first" ), { { "identifier", "org.first" },
                                     { "actions", { action( "dup", true ), action( "beta", true ) } } } );
    // Both plug-ins define dup. The list holds it once, with the entry from org.second, whose
    // folder name sorts later.
    writePlugin( wxS( "2-second" ), { { "identifier", "org.second" },
                                      { "actions", { action( "dup", false ), action( "Zeta", true ) } } } );
    load();

    std::vector<const PLUGIN_ACTION*> ordered = EDA_DRAW_FRAME::GetOrderedPluginActions( 0, &m_cfg );
    // The order goes by character code: 'Z' is 90 and 'b' is 98, so Zeta comes before beta.
    // Ignoring case would put it last.
    ASSERT_EQ( ids( ordered ), ( std::vector<wxString>{ wxS( "Zeta" ), wxS( "beta" ), wxS( "dup" ) } ) );
    EXPECT_EQ( ordered[2]->plugin, wxS( "org.second" ) );
}


TEST_F( DrawFramePluginOrder, MissingSettingsAssertAndFallBack )
{
    writePlugin( wxS( "one" ), { { "identifier", "org.one" }, { "actions", { action( "a", true ) } } } );
    load();

    // Without settings, ordering asserts and gives an empty list, while the visibility question
    // still gets an answer: true, for an action that has show_button set.
    ASSERT_RECORDER recorder;
    EXPECT_TRUE( EDA_DRAW_FRAME::GetOrderedPluginActions( 0, nullptr ).empty() );
    EXPECT_TRUE( recorder.Has( wxS( "GetOrderedPluginActions" ), wxS( "aCfg" ) ) ) << recorder.Describe();

    const PLUGIN_ACTION* a = Pgm().GetPluginManager().GetActionsForScope( 0 ).at( 0 );
    EXPECT_TRUE( EDA_DRAW_FRAME::IsPluginActionButtonVisible( *a, nullptr ) );
    EXPECT_TRUE( recorder.Has( wxS( "IsPluginActionButtonVisible" ), wxS( "aCfg" ) ) ) << recorder.Describe();
}


TEST( DrawFrameSettingsFile, DrawingFrameStateSurvivesSaveAndLoad )
{
    TEMP_DIR dir;

    {
        // The writing object ends with this block, and a second object does the loading, so the
        // values checked below come from the file.
        APP_SETTINGS_BASE cfg( wxS( "draw_state" ), 1 );
        cfg.m_Units.units = 5;
        cfg.m_Units.last_metric_units = 1;
        cfg.m_Units.last_imperial_units = 0;
        cfg.m_MaxUndoItems = 25;
        cfg.m_FindReplace.find_string = wxS( "R1" );
        // Characters outside ASCII show that text survives the way through the file as UTF-8.
        cfg.m_FindReplace.find_history = { wxS( "R1" ), wxString::FromUTF8( "Ω-net" ) };
        cfg.m_FindReplace.match_mode = 3;
        cfg.m_PluginActions = { { wxS( "c" ), false }, { wxString::FromUTF8( "é" ), true } };
        ASSERT_TRUE( cfg.SaveToFile( dir.Path(), true ) );
    }

    // An entry of another shape in the plug-in list is skipped.
    std::string text = ReadTextFile( dir.File( wxS( "draw_state.json" ) ) );
    nlohmann::json doc = nlohmann::json::parse( text );
    // The list is a JSON array under "plugins" and "actions". A bare string in it must not fail
    // the load or disturb the two real pairs.
    doc["plugins"]["actions"].push_back( "not-a-pair" );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "draw_state.json" ) ), doc.dump() ) );

    APP_SETTINGS_BASE cfg( wxS( "draw_state" ), 1 );
    ASSERT_TRUE( cfg.LoadFromFile( dir.Path() ) );
    EXPECT_EQ( cfg.m_Units.units, 5 );
    EXPECT_EQ( cfg.m_Units.last_imperial_units, 0 );
    EXPECT_EQ( cfg.m_MaxUndoItems, 25 );
    EXPECT_EQ( cfg.m_FindReplace.find_string, wxS( "R1" ) );
    EXPECT_EQ( cfg.m_FindReplace.find_history,
               ( std::vector<wxString>{ wxS( "R1" ), wxString::FromUTF8( "Ω-net" ) } ) );
    EXPECT_EQ( cfg.m_FindReplace.match_mode, 3 );
    EXPECT_EQ( cfg.m_PluginActions,
               ( std::vector<std::pair<wxString, bool>>{ { wxS( "c" ), false }, { wxString::FromUTF8( "é" ), true } } ) );
}
} // namespace
