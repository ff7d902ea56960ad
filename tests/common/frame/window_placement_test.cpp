/*
 * Checks the rules that turn a saved window placement into a usable one, without creating a
 * window. RestoreWindowPlacement gets the displays as data, so the tables can describe screens
 * that are not attached. It decides on position, size and maximising, while
 * FitWindowIntoClientArea moves and shrinks a rectangle in place. Part of the cases also look for
 * the trace line that tells why a value was changed.
 */
#include <gtest/gtest.h>

#include <app_settings.h>
#include <trace_helpers.h>
#include <window_placement.h>

#include "../widgets/widget_test_utils.h"
#include "placement_helpers.h"

namespace
{
// A 1920 x 1080 display with a 40-pixel panel at the top, and a second one to its right.
const DISPLAY_AREA MAIN_DISPLAY{ wxRect( 0, 0, 1920, 1080 ), wxRect( 0, 40, 1920, 1040 ) };
// The first rectangle is the whole display, the second its client area; they are equal here as
// this display has no panel.
const DISPLAY_AREA RIGHT_DISPLAY{ wxRect( 1920, 0, 1280, 1024 ), wxRect( 1920, 0, 1280, 1024 ) };

// One call of RestoreWindowPlacement: the fields up to maximizeIfDefaultSize are its input, the
// next four the expected result.
struct PLACEMENT_CASE
{
    const char*               name;
    FRAME_T                   type;
    WINDOW_PLACEMENT          saved;
    // The display index in the saved placement counts into this list.
    std::vector<DISPLAY_AREA> displays;
    bool                      maximizeIfDefaultSize;
    // wxDefaultPosition means that the saved position was rejected.
    wxPoint                   position;
    wxSize                    size;
    // True when a size below the minimum gave way to the default size; mere clamping to the
    // display leaves it false.
    bool                      sizeReplaced;
    bool                      maximize;
    const char*               trace; ///< a trace line the case must write, or null
};

// With an 800 pixel wide window, x = -801 puts the right edge at -1, off the display, so the
// position is reset; x = -700 leaves 100 pixels visible and is kept. A top edge at 20 lies under
// the panel, which ends at 40. On a known display the size is clamped to the client area, 2000 x
// 1080 to 1920 x 1040, but when the display is gone it is clamped to the full geometry, 2500 x
// 1100 to 1920 x 1080.
const PLACEMENT_CASE PLACEMENT_CASES[] = {
    { "fits", FRAME_AGENT, MakePlacement( 100, 100, 800, 600 ), { MAIN_DISPLAY }, false,
      wxPoint( 100, 100 ), wxSize( 800, 600 ), false, false, "Final window position (100, 100) with size (800, 600)" },
    { "second display", FRAME_AGENT, MakePlacement( 2000, 10, 800, 600, 1 ), { MAIN_DISPLAY, RIGHT_DISPLAY }, false,
      wxPoint( 2000, 10 ), wxSize( 800, 600 ), false, false, nullptr },
    { "display gone", FRAME_AGENT, MakePlacement( 2000, 10, 2500, 1100, 2 ), { MAIN_DISPLAY }, false,
      wxDefaultPosition, wxSize( 1920, 1080 ), false, false, "Previous display not found" },
    { "display stored as -1", FRAME_AGENT, MakePlacement( 10, 50, 800, 600, static_cast<unsigned>( -1 ) ),
      { MAIN_DISPLAY }, false, wxDefaultPosition, wxSize( 800, 600 ), false, false, "Previous display not found" },
    { "top edge above the client area", FRAME_AGENT, MakePlacement( 100, 20, 800, 600 ), { MAIN_DISPLAY }, false,
      wxDefaultPosition, wxSize( 800, 600 ), false, false, "Resetting to default position" },
    { "top edge below the client area", FRAME_AGENT, MakePlacement( 100, 1081, 800, 600 ), { MAIN_DISPLAY }, false,
      wxDefaultPosition, wxSize( 800, 600 ), false, false, "Resetting to default position" },
    { "left edge beyond the right", FRAME_AGENT, MakePlacement( 1921, 100, 800, 600 ), { MAIN_DISPLAY }, false,
      wxDefaultPosition, wxSize( 800, 600 ), false, false, "Resetting to default position" },
    { "right edge before the left", FRAME_AGENT, MakePlacement( -801, 100, 800, 600 ), { MAIN_DISPLAY }, false,
      wxDefaultPosition, wxSize( 800, 600 ), false, false, "Resetting to default position" },
    { "partly off to the left", FRAME_AGENT, MakePlacement( -700, 100, 800, 600 ), { MAIN_DISPLAY }, false,
      wxPoint( -700, 100 ), wxSize( 800, 600 ), false, false, nullptr },
    { "clamped to the client area", FRAME_AGENT, MakePlacement( 0, 40, 2000, 1080 ), { MAIN_DISPLAY }, false,
      wxPoint( 0, 40 ), wxSize( 1920, 1040 ), false, false, "Clamping window height 1080 to display height 1040" },
    { "manager at its minimum", FRAME_PROJECT_MANAGER, MakePlacement( 100, 100, 406, 354 ), { MAIN_DISPLAY }, true,
      wxPoint( 100, 100 ), wxSize( 406, 354 ), false, false, nullptr },
    { "manager one pixel too narrow", FRAME_PROJECT_MANAGER, MakePlacement( 100, 100, 405, 354 ), { MAIN_DISPLAY }, false,
      wxPoint( 100, 100 ), wxSize( 850, 540 ), true, false, "Using minimum size (850, 540)" },
    { "too small, maximised for it", FRAME_PROJECT_MANAGER, MakePlacement( 100, 100, 405, 354 ), { MAIN_DISPLAY }, true,
      wxPoint( 100, 100 ), wxSize( 850, 540 ), true, true, nullptr },
    { "other frame one pixel too low", FRAME_TERMINAL, MakePlacement( 100, 100, 500, 399 ), { MAIN_DISPLAY }, false,
      wxPoint( 100, 100 ), wxSize( 1280, 720 ), true, false, nullptr },
    { "other frame at its minimum", FRAME_TERMINAL, MakePlacement( 100, 100, 500, 400 ), { MAIN_DISPLAY }, true,
      wxPoint( 100, 100 ), wxSize( 500, 400 ), false, false, nullptr },
    { "never saved", FRAME_AGENT, MakePlacement( 0, 0, 0, 0 ), { MAIN_DISPLAY }, false,
      wxDefaultPosition, wxSize( 1280, 720 ), true, false, nullptr },
    { "saved maximised", FRAME_AGENT, MakePlacement( 100, 100, 800, 600, 0, true ), { MAIN_DISPLAY }, false,
      wxPoint( 100, 100 ), wxSize( 800, 600 ), false, true, nullptr },
};


TEST( WindowPlacement, RestoreAgainstTheDisplays )
{
    for( const PLACEMENT_CASE& c : PLACEMENT_CASES )
    {
        SCOPED_TRACE( c.name );
        // A new recorder for each case keeps the trace lines of earlier cases out of the count.
        LOG_RECORDER log( { traceDisplayLocation } );

        RESTORED_PLACEMENT result = RestoreWindowPlacement( c.type, c.saved, c.displays, c.maximizeIfDefaultSize );

        EXPECT_EQ( result.position, c.position );
        EXPECT_EQ( result.size, c.size );
        EXPECT_EQ( result.sizeReplaced, c.sizeReplaced );
        EXPECT_EQ( result.maximize, c.maximize );

        // Cases without an expected line make no statement about the trace.
        if( c.trace )
        {
            EXPECT_EQ( log.Count( wxLOG_Trace, wxString( c.trace ) ), 1 ) << log.Describe();
        }
    }
}


// The project manager has sizes of its own, while the other types tested share one pair. The
// minimum is inclusive: in the table above a width of 406 is kept and 405 is replaced.
TEST( WindowPlacement, SizesByFrameType )
{
    EXPECT_EQ( FrameDefaultSize( FRAME_PROJECT_MANAGER ), wxSize( 850, 540 ) );
    EXPECT_EQ( FrameMinimumSize( FRAME_PROJECT_MANAGER ), wxSize( 406, 354 ) );

    for( FRAME_T type : { FRAME_SCH, FRAME_AGENT, FRAME_TERMINAL, FRAME_VCS } )
    {
        EXPECT_EQ( FrameDefaultSize( type ), wxSize( 1280, 720 ) );
        EXPECT_EQ( FrameMinimumSize( type ), wxSize( 500, 400 ) );
    }
}


TEST( WindowPlacement, FitIntoClientArea )
{
    struct CASE
    {
        const char* name;
        wxPoint     pos;
        wxSize      size;
        wxPoint     fittedPos;
        wxSize      fittedSize;
    };

    // A client area at (100, 50) of 1000 x 800.
    const wxRect area( 100, 50, 1000, 800 );

    // The area ends at x = 1100 and y = 850. A window above or left of it is moved in with its
    // size unchanged. One that sticks out to the right or below keeps its position and is shrunk:
    // from x = 600 there are 500 pixels left, from y = 500 there are 350. The last case needs both
    // steps, first the move to (100, 50) and then the cut to 1000 x 800.
    const CASE cases[] = {
        { "inside", wxPoint( 200, 100 ), wxSize( 400, 300 ), wxPoint( 200, 100 ), wxSize( 400, 300 ) },
        { "above", wxPoint( 200, 10 ), wxSize( 400, 300 ), wxPoint( 200, 50 ), wxSize( 400, 300 ) },
        { "left", wxPoint( 0, 100 ), wxSize( 400, 300 ), wxPoint( 100, 100 ), wxSize( 400, 300 ) },
        { "too wide", wxPoint( 600, 100 ), wxSize( 700, 300 ), wxPoint( 600, 100 ), wxSize( 500, 300 ) },
        { "too tall", wxPoint( 200, 500 ), wxSize( 400, 600 ), wxPoint( 200, 500 ), wxSize( 400, 350 ) },
        { "larger than the area", wxPoint( 0, 0 ), wxSize( 2000, 2000 ), wxPoint( 100, 50 ), wxSize( 1000, 800 ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Position and size are changed in place, so the call works on copies of the constant
        // case.
        wxPoint pos = c.pos;
        wxSize  size = c.size;

        FitWindowIntoClientArea( pos, size, area );

        EXPECT_EQ( pos, c.fittedPos );
        EXPECT_EQ( size, c.fittedSize );
    }

    // Created after the loop, so it sees the trace of the single call below and not that of the
    // same case in the table.
    LOG_RECORDER log( { traceDisplayLocation } );
    wxPoint      pos( 600, 100 );
    wxSize       size( 700, 300 );
    FitWindowIntoClientArea( pos, size, area );

    // The effective width counts from the left edge of the area: 600 - 100 + 700 = 1200. That
    // exceeds 1000, so the window keeps its offset of 500 and gets the remaining 1000 - 500 = 500.
    EXPECT_EQ( log.Count( wxLOG_Trace,
                          wxS( "ensureWindowIsOnScreen: effective width 1200 above available 1000, setting to 500" ) ),
               1 )
            << log.Describe();
}
} // namespace
