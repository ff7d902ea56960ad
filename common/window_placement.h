#ifndef WINDOW_PLACEMENT_H
#define WINDOW_PLACEMENT_H

#include <vector>

#include <wx/gdicmn.h>

#include <frame_type.h>

struct WINDOW_PLACEMENT;

/// Size a frame of aType opens with when no usable size was saved.
wxSize FrameDefaultSize( FRAME_T aType );

/// Smallest size of a frame of aType: the size hint, and the smallest saved size that is kept.
wxSize FrameMinimumSize( FRAME_T aType );

/// One attached display.
struct DISPLAY_AREA
{
    wxRect geometry;   ///< the whole display
    wxRect clientArea; ///< the part not taken by panels and docks
};

/// Where and how large a frame opens for a saved placement.
struct RESTORED_PLACEMENT
{
    wxPoint position;             ///< (-1, -1): the toolkit's default position, centre the frame
    wxSize  size;
    bool    sizeReplaced = false; ///< the saved size was below the minimum
    bool    maximize = false;
};

/// Checks a saved placement against the displays there are now, with the traces under
/// traceDisplayLocation. A saved display that is gone, or a top edge outside the display's
/// client area, gives the default position; a size below the minimum gives the default size; a
/// size beyond the display is cut down to it. aMaximizeIfDefaultSize maximises a frame whose size
/// had to be replaced.
RESTORED_PLACEMENT RestoreWindowPlacement( FRAME_T aType, const WINDOW_PLACEMENT& aSaved,
                                           const std::vector<DISPLAY_AREA>& aDisplays,
                                           bool aMaximizeIfDefaultSize );

/// Moves aPos and shrinks aSize so that the window lies within aClientArea, with the traces
/// under traceDisplayLocation.
void FitWindowIntoClientArea( wxPoint& aPos, wxSize& aSize, const wxRect& aClientArea );

#endif
