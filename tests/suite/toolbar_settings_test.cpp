/*
 * Checks which toolbar layout a frame gets: the one stored in its settings file or the built-in
 * default. A small settings class supplies a default for one location. The tests save to JSON,
 * load the file into a fresh object and compare layouts as lists of short strings. The second test
 * also edits the saved JSON in between, so that the reader meets broken items.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <toolbar_settings.h>

#include "test_env.h"

namespace
{
/// Settings of a frame with a main toolbar of two tools around a separator.
class TWO_TOOL_SETTINGS : public TOOLBAR_SETTINGS
{
public:
    TWO_TOOL_SETTINGS() : TOOLBAR_SETTINGS( wxS( "sample-toolbars" ) ) {}

    std::optional<TOOLBAR_CONFIGURATION> DefaultToolbarConfiguration( TOOLBAR_LOC aLocation ) override
    {
        // An empty result means that the frame has no toolbar there, which the check on LEFT below
        // relies on.
        if( aLocation != TOOLBAR_LOC::TOP_MAIN )
            return std::nullopt;

        TOOLBAR_CONFIGURATION config;
        config.AppendAction( "app.Tool.first" ).AppendSeparator().AppendAction( "app.Tool.second" );
        return config;
    }
};

// Each item becomes one string with at most one detail, so a whole layout compares in a single
// assertion. The members of a group are not listed and need a check of their own.
std::vector<std::string> describe( const TOOLBAR_CONFIGURATION& aConfig )
{
    std::vector<std::string> out;

    for( const TOOLBAR_ITEM& item : aConfig.GetToolbarItems() )
    {
        switch( item.m_Type )
        {
        case TOOLBAR_ITEM_TYPE::TOOL:           out.push_back( "tool " + item.m_ActionName ); break;
        case TOOLBAR_ITEM_TYPE::SEPARATOR:      out.push_back( "separator" ); break;
        case TOOLBAR_ITEM_TYPE::STRETCH_SPACER: out.push_back( "stretch" ); break;
        case TOOLBAR_ITEM_TYPE::SPACER:         out.push_back( "spacer " + std::to_string( item.m_Size ) ); break;
        case TOOLBAR_ITEM_TYPE::CONTROL:        out.push_back( "control " + item.m_ControlName ); break;
        case TOOLBAR_ITEM_TYPE::TB_GROUP:       out.push_back( "group " + std::string( item.m_GroupName.ToUTF8() ) ); break;
        }
    }

    return out;
}
} // namespace


TEST( ToolbarSettings, StoredLayoutReplacesDefaultOnlyWhenCustomAllowed )
{
    TEMP_DIR dir;

    {
        TWO_TOOL_SETTINGS writer;
        TOOLBAR_CONFIGURATION custom;
        custom.AppendAction( "app.Tool.second" );
        custom.AppendSpacer( 12 );
        custom.AppendStretchSpacer();
        custom.AppendControl( "controlZoom" );
        custom.AppendGroup( wxS( "Shapes" ), { "app.Tool.line", "app.Tool.arc" } );
        writer.m_Toolbars[TOOLBAR_LOC::TOP_MAIN] = custom;
        ASSERT_TRUE( writer.SaveToFile( dir.Path() ) );
    }

    TWO_TOOL_SETTINGS reader;
    ASSERT_TRUE( reader.LoadFromFile( dir.Path() ) );

    std::optional<TOOLBAR_CONFIGURATION> stored = reader.GetToolbarConfig( TOOLBAR_LOC::TOP_MAIN, true );
    ASSERT_TRUE( stored );
    EXPECT_EQ( describe( *stored ), ( std::vector<std::string>{ "tool app.Tool.second", "spacer 12", "stretch",
                                                                "control controlZoom", "group Shapes" } ) );
    EXPECT_EQ( stored->GetToolbarItems().back().m_GroupItems.size(), 2u );

    // The same object still holds the stored layout, yet with false it answers with the default.
    std::optional<TOOLBAR_CONFIGURATION> builtIn = reader.GetToolbarConfig( TOOLBAR_LOC::TOP_MAIN, false );
    ASSERT_TRUE( builtIn );
    EXPECT_EQ( describe( *builtIn ),
               ( std::vector<std::string>{ "tool app.Tool.first", "separator", "tool app.Tool.second" } ) );

    EXPECT_FALSE( reader.GetToolbarConfig( TOOLBAR_LOC::LEFT, true ) ) << "no toolbar where the frame has none";
}


TEST( ToolbarSettings, FileShowsTheDefaultAndSkipsMalformedItems )
{
    TEMP_DIR dir;

    {
        // No layout is set here, but the saved file still lists the default: one toolbar with its
        // three items.
        TWO_TOOL_SETTINGS fresh;
        ASSERT_TRUE( fresh.SaveToFile( dir.Path() ) );
    }

    nlohmann::json doc = nlohmann::json::parse( ReadTextFile( dir.File( wxS( "sample-toolbars.json" ) ) ) );
    ASSERT_TRUE( doc["toolbars"].is_array() );
    // Must hold before [0] is used, since indexing a missing element of a non-const array would
    // add a null one.
    ASSERT_EQ( doc["toolbars"].size(), 1u );
    EXPECT_EQ( doc["toolbars"][0]["location"], 0 );
    EXPECT_EQ( doc["toolbars"][0]["items"].size(), 3u );

    // Only the first and last items are usable. Between them are a tool without an action, an
    // unknown type, a bare string and a size given as text; each is dropped without losing its
    // neighbours.
    doc["toolbars"][0]["items"] = nlohmann::json::array(
            { { { "type", 0 }, { "action", "app.Tool.kept" } },
              { { "type", 0 } },
              { { "type", 42 } },
              "not an item",
              { { "type", 2 }, { "size", "wide" } },
              { { "type", 5 } } } );
    // Location 9 matches no known place, so the reader still ends up with one toolbar.
    doc["toolbars"].push_back( { { "location", 9 }, { "items", nlohmann::json::array() } } );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "sample-toolbars.json" ) ), doc.dump() ) );

    TWO_TOOL_SETTINGS reader;
    ASSERT_TRUE( reader.LoadFromFile( dir.Path() ) );
    EXPECT_EQ( reader.m_Toolbars.size(), 1u );

    std::optional<TOOLBAR_CONFIGURATION> stored = reader.GetToolbarConfig( TOOLBAR_LOC::TOP_MAIN, true );
    ASSERT_TRUE( stored );
    EXPECT_EQ( describe( *stored ), ( std::vector<std::string>{ "tool app.Tool.kept", "separator" } ) );
}
