// Grid choices and cursor display of a frame window: their texts and how they are kept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <app_settings.h>
#include <grid_settings.h>

#include "test_env.h"

namespace
{
// Adds nothing to APP_SETTINGS_BASE, so the tests see only the window block that the base class
// keeps. The name given here is also the file name: the settings are read from grid_sample.json in
// the folder passed to LoadFromFile.
class GRID_SAMPLE_SETTINGS : public APP_SETTINGS_BASE
{
public:
    GRID_SAMPLE_SETTINGS() : APP_SETTINGS_BASE( wxS( "grid_sample" ), 1 ) {}
};
} // namespace


TEST( GridSettings, MessageTextsInTheAskedUnits )
{
    const EDA_IU_SCALE scale( 1000.0 );

    struct CASE
    {
        GRID      grid;
        EDA_UNITS units;
        bool      label;
        wxString  expected;
    };

    // Grid sizes are texts in millimetres whatever units are asked for, so 2.54 becomes 100 mils.
    // Equal sizes are shown once and different ones joined by an x; the unit is added only when
    // label is set. The name of the third grid does not appear in its text.
    const CASE cases[] = {
        { { wxEmptyString, wxS( "2.54" ), wxS( "2.54" ) }, EDA_UNITS::MILS, true, wxS( "100 mils" ) },
        { { wxEmptyString, wxS( "2.54" ), wxS( "2.54" ) }, EDA_UNITS::MM, false, wxS( "2.54" ) },
        { { wxS( "named" ), wxS( "0.5" ), wxS( "0.25" ) }, EDA_UNITS::MM, true, wxS( "0.5 x 0.25 mm" ) },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( c.grid.MessageText( scale, c.units, c.label ), c.expected );
}


TEST( GridSettings, GridsAndCursorAreKeptInTheWindowBlock )
{
    TEMP_DIR dir;

    GRID_SAMPLE_SETTINGS settings;
    EXPECT_TRUE( settings.m_Window.grid.grids.empty() ); // the defaults come from the frame's tools
    EXPECT_FALSE( settings.DefaultGridSizeList().empty() );

    settings.m_Window.grid.grids = { { wxS( "Fine" ), wxS( "0.1" ), wxS( "0.1" ) },
                                     { wxEmptyString, wxS( "1" ), wxS( "2" ) } };
    // Both positions lie within the list of two grids set above.
    settings.m_Window.grid.last_size_idx = 1;
    settings.m_Window.grid.fast_grid_2 = 0;
    settings.m_Window.grid.show = false;
    settings.m_Window.cursor.cross_hair_mode = 2;
    settings.m_Window.cursor.always_show_cursor = true;
    ASSERT_TRUE( settings.SaveToFile( dir.Path() ) );

    // A second object, so that the comparison does not read the fields just set in memory.
    GRID_SAMPLE_SETTINGS again;
    ASSERT_TRUE( again.LoadFromFile( dir.Path() ) );
    EXPECT_EQ( again.m_Window.grid.grids, settings.m_Window.grid.grids );
    EXPECT_EQ( again.m_Window.grid.last_size_idx, 1 );
    EXPECT_EQ( again.m_Window.grid.fast_grid_2, 0 );
    EXPECT_FALSE( again.m_Window.grid.show );
    EXPECT_EQ( again.m_Window.cursor.cross_hair_mode, 2 );
    EXPECT_TRUE( again.m_Window.cursor.always_show_cursor );

    // Entries without both sizes are dropped; a missing name is empty.
    WriteTextFile( dir.File( wxS( "grid_sample.json" ) ),
                   R"({ "window": { "grid": { "sizes": [ { "x": "1", "y": "1" }, { "name": "half" }, 7 ] } } })" );
    // Only the first of the three entries has both x and y. The named entry without sizes and the
    // bare number are left out, but the load still succeeds and keeps the good entry.
    GRID_SAMPLE_SETTINGS partial;
    ASSERT_TRUE( partial.LoadFromFile( dir.Path() ) );
    EXPECT_EQ( partial.m_Window.grid.grids, ( std::vector<GRID>{ { wxEmptyString, wxS( "1" ), wxS( "1" ) } } ) );
}
