/*
 * Builds a WINDOW_PLACEMENT from plain numbers for the test tables; when left out, the display is
 * 0 and the window is not maximised.
 */
#ifndef PLACEMENT_HELPERS_H
#define PLACEMENT_HELPERS_H

#include <app_settings.h>

/// A saved window placement.
inline WINDOW_PLACEMENT MakePlacement( int aX, int aY, int aWidth, int aHeight, unsigned aDisplay = 0,
                                       bool aMaximized = false )
{
    WINDOW_PLACEMENT p;
    p.x = aX;
    p.y = aY;
    p.width = aWidth;
    p.height = aHeight;
    p.display = aDisplay;
    p.maximized = aMaximized;
    return p;
}

#endif
