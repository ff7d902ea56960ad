#ifndef FACE_TYPE_H
#define FACE_TYPE_H

/// Module ids: which module file serves a frame type.
enum FACE_T
{
    FACE_SCH = 0,
    FACE_PCB = 1,
    FACE_GERBER = 3,
    FACE_DRAWING_SHEET = 4,
    FACE_AGENT = 7,
    FACE_TERMINAL = 8,
    FACE_VCS = 10,

    FACE_T_COUNT,
    FACE_UNKNOWN = -1,

    FACE_SCHEMATIC = FACE_SCH,
    FACE_BOARD = FACE_PCB
};

#endif
