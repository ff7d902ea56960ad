/*
 * Checks plain state holders: a screen's page data and drawing origins, and the canvas display
 * options filled from settings. The options tests send window settings in and out again, and use a
 * counting observer to see how many notices a change of scale or a full read sends out. The common
 * settings object is read once and then changed in place, so the later scale updates depend on it
 * staying alive.
 */
#include <gtest/gtest.h>

#include <app_settings.h>
#include <base_screen.h>
#include <common_settings.h>
#include <gal_display_options_common.h>

#include "../../support/log_capture.h"

TEST( BaseScreen, DrawOriginFollowsCentring )
{
    BASE_SCREEN screen;
    screen.m_localOrigin = VECTOR2D( 3, 4 );
    // Centred is the starting state. Half of 297001 is 148500.5, and the fraction is dropped,
    // which gives -148500; 210001 gives -105000 the same way.
    screen.InitDataPoints( VECTOR2I( 297001, 210001 ) );
    EXPECT_EQ( screen.m_drawOrigin, VECTOR2I( -148500, -105000 ) );
    EXPECT_EQ( screen.m_localOrigin, VECTOR2D( 0, 0 ) );

    screen.m_center = false;
    // Set again because the first call zeroed it; otherwise the last check would pass without a
    // second reset.
    screen.m_localOrigin = VECTOR2D( 3, 4 );
    screen.InitDataPoints( VECTOR2I( 297001, 210001 ) );
    EXPECT_EQ( screen.m_drawOrigin, VECTOR2I( 0, 0 ) );
    EXPECT_EQ( screen.m_localOrigin, VECTOR2D( 0, 0 ) );
}


TEST( BaseScreen, PageCountTakesOnlyPositiveCounts )
{
    BASE_SCREEN screen;
    // A valid count first, so the loop can tell a refused value from one that was stored.
    screen.SetPageCount( 4 );

    for( int bad : { 0, -3 } )
    {
        screen.SetPageCount( bad );
        EXPECT_EQ( screen.GetPageCount(), 4 ) << bad;
    }
}


TEST( BaseScreen, PageNumbersOfTwoScreensStayApart )
{
    BASE_SCREEN first;
    BASE_SCREEN second;
    first.m_virtualPageNumber = 7;
    second.SetPageNumber( wxS( "A3" ) );

    // Both numbers are fetched before either is compared, so storage shared between the two
    // screens would show up as a wrong first number.
    const wxString firstNumber = first.GetPageNumber();
    const wxString secondNumber = second.GetPageNumber();

    EXPECT_EQ( firstNumber, wxS( "7" ) );
    EXPECT_EQ( secondNumber, wxS( "A3" ) );
    EXPECT_EQ( first.Type(), SCREEN_T );
}


namespace
{
struct COUNTING_OBSERVER : public QOGFX::GAL_DISPLAY_OPTIONS_OBSERVER
{
    void OnGalDisplayOptionsChanged( const QOGFX::GAL_DISPLAY_OPTIONS& ) override { ++calls; }

    int calls = 0;
};
} // namespace


TEST( DisplayOptions, WindowSettingsRoundTripThroughTheTables )
{
    GAL_DISPLAY_OPTIONS_IMPL options;
    WINDOW_SETTINGS          window;
    // A style of 7 has no entry in the table and reads as 0, so the written style below is 0 as
    // well and not 7.
    window.grid.style = 7;
    window.grid.snap = 1;
    window.grid.line_width = 2.5;
    window.grid.min_spacing = 12.0;
    window.cursor.warp_cursor = true;
    window.cursor.cross_hair_mode = 2;
    window.cursor.always_show_cursor = true;

    options.ReadWindowSettings( window );
    EXPECT_EQ( options.m_gridStyle, 0 );
    EXPECT_EQ( options.m_gridSnapping, 1 );
    EXPECT_EQ( options.m_gridLineWidth, 2.5 );
    EXPECT_EQ( options.m_gridMinSpacing, 12.0 );
    EXPECT_TRUE( options.m_cursorFlag );
    EXPECT_EQ( options.m_crosshairMode, QOGFX::CROSS_HAIR_MODE::FULLSCREEN_DIAGONAL );
    EXPECT_TRUE( options.m_alwaysShowCrosshairs );

    // Starts from a separate settings object, so the values checked come from the options and not
    // from the input.
    WINDOW_SETTINGS written;
    options.WriteConfig( written );
    EXPECT_EQ( written.grid.style, 0 );
    EXPECT_EQ( written.grid.snap, 1 );
    EXPECT_EQ( written.grid.line_width, 2.5 );
    EXPECT_EQ( written.grid.min_spacing, 12.0 );
    EXPECT_TRUE( written.cursor.warp_cursor );
    EXPECT_EQ( written.cursor.cross_hair_mode, 2 );
    EXPECT_TRUE( written.cursor.always_show_cursor );
}


TEST( DisplayOptions, ScaleFactorNotifiesOnlyWhenItChanges )
{
    GAL_DISPLAY_OPTIONS_IMPL options;
    COUNTING_OBSERVER        observer;
    options.AddObserver( &observer );

    COMMON_SETTINGS common;
    common.m_Appearance.canvas_scale = 1.0;
    options.ReadCommonConfig( common, nullptr );
    EXPECT_EQ( observer.calls, 1 ); // factor unchanged: only the closing notice

    observer.calls = 0;
    // The scale is still 1.0, so asking again must stay silent.
    options.UpdateScaleFactor();
    EXPECT_EQ( observer.calls, 0 );

    // UpdateScaleFactor takes no argument, yet it sees this new value: the options keep hold of
    // the settings passed to ReadCommonConfig.
    common.m_Appearance.canvas_scale = 1.5;
    options.UpdateScaleFactor();
    EXPECT_EQ( observer.calls, 1 );
    EXPECT_EQ( options.m_scaleFactor, 1.5 );

    observer.calls = 0;
    common.m_Appearance.canvas_scale = 2.0;
    common.m_Antialiasing = 2;
    options.ReadCommonConfig( common, nullptr );
    // One notice for the scale going from 1.5 to 2.0 and one closing notice for the read itself.
    EXPECT_EQ( observer.calls, 2 );
    EXPECT_EQ( options.m_antialiasingMode, 2 );
    // The observer is destroyed before the options, being declared after them, so it is taken off
    // the list first.
    options.RemoveObserver( &observer );
}


TEST( DisplayOptions, ReadConfigReadsWindowThenCommon )
{
    GAL_DISPLAY_OPTIONS_IMPL options;
    COUNTING_OBSERVER        observer;
    options.AddObserver( &observer );

    COMMON_SETTINGS common;
    common.m_Appearance.canvas_scale = 1.0;
    WINDOW_SETTINGS window;

    LOG_CAPTURE trace( wxS( "ORVIL_GAL_DISPLAY_OPTIONS" ) );
    options.ReadConfig( common, window, nullptr );

    // A lower bound, since the window part and the common part each announce themselves; the trace
    // below pins down their order.
    EXPECT_GE( observer.calls, 2 );
    std::vector<wxString> expected = { wxS( "Reading common and app config" ), wxS( "Reading app-specific options" ),
                                       wxS( "Reading common config" ) };
    EXPECT_EQ( trace.Lines(), expected );
    options.RemoveObserver( &observer );
}
