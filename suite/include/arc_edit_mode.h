#ifndef ARC_EDIT_MODE_H
#define ARC_EDIT_MODE_H

/// How dragging a point of an arc changes the arc.
enum class ARC_EDIT_MODE : int
{
    KEEP_CENTER_ADJUST_RADIUS = 0,
    KEEP_ENDPOINTS_OR_START_DIRECTION = 1,
    KEEP_CENTER_AND_RADIUS_ADJUST_ANGLE = 2
};

#endif
