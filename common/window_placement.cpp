/*
 * Decides where a frame opens and how large it is, working on plain rectangles instead of a live
 * window. RestoreWindowPlacement() first replaces a size that is too small, then checks the
 * position against the saved display, and cuts the size to the display last, so a default size put
 * in on the way is cut as well. FitWindowIntoClientArea() is a separate step that corrects a
 * position and size in place for one given area.
 */
#include <window_placement.h>

#include <algorithm>

#include <wx/log.h>

#include <app_settings.h>
#include <trace_helpers.h>


wxSize FrameDefaultSize( FRAME_T aType )
{
    return aType == FRAME_PROJECT_MANAGER ? wxSize( 850, 540 ) : wxSize( 1280, 720 );
}


// Keep both sides at or below those of FrameDefaultSize(); otherwise the replacement size would
// itself count as too small.
wxSize FrameMinimumSize( FRAME_T aType )
{
    return aType == FRAME_PROJECT_MANAGER ? wxSize( 406, 354 ) : wxSize( 500, 400 );
}


RESTORED_PLACEMENT RestoreWindowPlacement( FRAME_T aType, const WINDOW_PLACEMENT& aSaved,
                                           const std::vector<DISPLAY_AREA>& aDisplays,
                                           bool aMaximizeIfDefaultSize )
{
    RESTORED_PLACEMENT result;
    result.position = wxPoint( aSaved.x, aSaved.y );
    result.size = wxSize( aSaved.width, aSaved.height );

    wxLogTrace( traceDisplayLocation, wxS( "Config position (%d, %d) with size (%d, %d)" ), result.position.x,
                result.position.y, result.size.x, result.size.y );

    wxSize minimum = FrameMinimumSize( aType );

    // One short side is enough to replace both: a project manager saved at 900 x 300 opens at 850
    // x 540, because 300 is below 354.
    if( result.size.x < minimum.x || result.size.y < minimum.y )
    {
        result.size = FrameDefaultSize( aType );
        result.sizeReplaced = true;
        wxLogTrace( traceDisplayLocation, wxS( "Using minimum size (%d, %d)" ), result.size.x, result.size.y );
    }

    wxLogTrace( traceDisplayLocation, wxS( "Number of displays: %d" ), static_cast<int>( aDisplays.size() ) );

    // Unsigned compare: a stored -1 is no display either.
    if( aSaved.display >= aDisplays.size() )
    {
        wxLogTrace( traceDisplayLocation, wxS( "Previous display not found" ) );
        result.position = wxDefaultPosition;

        // With an empty display list there is nothing to measure against, and the size stays as it
        // is.
        if( !aDisplays.empty() )
        {
            const wxRect& geometry = aDisplays.front().geometry;
            result.size.x = std::min( result.size.x, geometry.width );
            result.size.y = std::min( result.size.y, geometry.height );
        }
    }
    else
    {
        const wxRect& area = aDisplays[aSaved.display].clientArea;
        const int     x = result.position.x;
        const int     y = result.position.y;

        // The left and right edges only have to overlap the area; the top edge must lie inside it.
        if( area.x + area.width < x || y < area.y || area.y + area.height < y || x + result.size.x < area.x )
        {
            wxLogTrace( traceDisplayLocation, wxS( "Resetting to default position" ) );
            result.position = wxDefaultPosition;
        }

        if( result.size.x > area.width )
        {
            wxLogTrace( traceDisplayLocation, wxS( "Clamping window width %d to display width %d" ), result.size.x,
                        area.width );
            result.size.x = area.width;
        }

        if( result.size.y > area.height )
        {
            wxLogTrace( traceDisplayLocation, wxS( "Clamping window height %d to display height %d" ), result.size.y,
                        area.height );
            result.size.y = area.height;
        }
    }

    wxLogTrace( traceDisplayLocation, wxS( "Final window position (%d, %d) with size (%d, %d)" ), result.position.x,
                result.position.y, result.size.x, result.size.y );

    // sizeReplaced is set only for a size below the minimum; cutting a size down to the display
    // does not maximise the frame.
    result.maximize = aSaved.maximized || ( result.sizeReplaced && aMaximizeIfDefaultSize );
    return result;
}


void FitWindowIntoClientArea( wxPoint& aPos, wxSize& aSize, const wxRect& aClientArea )
{
    wxLogTrace( traceDisplayLocation, wxS( "ensureWindowIsOnScreen: clientArea (%d, %d) w %d h %d" ), aClientArea.x,
                aClientArea.y, aClientArea.width, aClientArea.height );

    // The position is corrected before the size, because fitLength measures from the corrected
    // start. It only ever moves down or right; an overhang at the far side is taken off the length
    // instead.
    if( aPos.y < aClientArea.y )
    {
        wxLogTrace( traceDisplayLocation, wxS( "ensureWindowIsOnScreen: y pos %d below minimum, setting to %d" ), aPos.y,
                    aClientArea.y );
        aPos.y = aClientArea.y;
    }

    if( aPos.x < aClientArea.x )
    {
        wxLogTrace( traceDisplayLocation, wxS( "ensureWindowIsOnScreen: x pos %d is off the client rect, setting to %d" ),
                    aPos.x, aClientArea.x );
        aPos.x = aClientArea.x;
    }

    // Shrinks one side so that the window ends within the area.
    auto fitLength = []( int& aLength, int aWindowStart, int aAreaStart, int aAvailable, const wxString& aName )
    {
        // Distance from the area's start to the window's end. In an area from 0 to 1920, a window
        // at 1000 with width 1200 reaches 2200, so its width becomes 1920 - 1000 = 920.
        int effective = aWindowStart + aLength - aAreaStart;

        if( effective > aAvailable )
        {
            int length = aAvailable - ( aWindowStart - aAreaStart );
            wxLogTrace( traceDisplayLocation,
                        wxS( "ensureWindowIsOnScreen: effective %s %d above available %d, setting to %d" ), aName,
                        effective, aAvailable, length );
            aLength = length;
        }
    };

    fitLength( aSize.x, aPos.x, aClientArea.x, aClientArea.width, wxS( "width" ) );
    fitLength( aSize.y, aPos.y, aClientArea.y, aClientArea.height, wxS( "height" ) );

    wxLogTrace( traceDisplayLocation, wxS( "Updating window position (%d, %d) with size (%d, %d)" ), aPos.x, aPos.y,
                aSize.x, aSize.y );
}
