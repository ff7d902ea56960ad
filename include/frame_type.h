#ifndef FRAME_TYPE_H
#define FRAME_TYPE_H

/// Frame types known to the switchboard. The numbers are shared by every deliverable.
enum FRAME_T
{
    FRAME_SCH = 0,
    FRAME_SYMBOL_EDITOR = 1,
    FRAME_SYMBOL_BROWSER = 2,
    FRAME_SIMULATOR = 4,
    FRAME_SCH_DIFF_VIEWER = 5,
    FRAME_MBSCH = 7,
    FRAME_PCB_EDITOR = 8,
    FRAME_FOOTPRINT_EDITOR = 9,
    FRAME_FOOTPRINT_BROWSER = 11,
    FRAME_3D_VIEWER = 13,
    FRAME_GERBER_VIEWER = 20,
    FRAME_DRAWING_SHEET_EDITOR = 21,
    FRAME_IMAGE_CONVERTER = 22,
    FRAME_CALCULATOR = 23,
    FRAME_AGENT = 24,
    FRAME_TERMINAL = 25,
    FRAME_VCS = 26,
    FRAME_PROJECT_MANAGER = 27,

    FRAME_T_COUNT,
    FRAME_UNKNOWN = -1
};

/// Symbolic name of a frame type ("FRAME_AGENT"), or an empty text for an unknown value.
const char* FrameTypeName( FRAME_T aType );

#endif
