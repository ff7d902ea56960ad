#ifndef LAYER_IDS_H
#define LAYER_IDS_H

/// Board layers: copper at the even ids 0 (front), 2 (back) and 4 to 62 (inner), the other layers at
/// odd ids up to 127.
enum PCB_LAYER_ID : int
{
    UNDEFINED_LAYER = -1,
    UNSELECTED_LAYER = -2,

    F_Cu = 0,
    F_Mask = 1,
    B_Cu = 2,
    B_Mask = 3,
    In1_Cu = 4,
    F_SilkS = 5,
    B_SilkS = 7,
    F_Adhes = 9,
    B_Adhes = 11,
    F_Paste = 13,
    B_Paste = 15,
    Dwgs_User = 17,
    Cmts_User = 19,
    Eco1_User = 21,
    Eco2_User = 23,
    Edge_Cuts = 25,
    Margin = 27,
    B_CrtYd = 29,
    F_CrtYd = 31,
    B_Fab = 33,
    F_Fab = 35,
    In30_Cu = 62,

    PCB_LAYER_ID_LAST = 127
};

/// Schematic layers; only the one an unknown layer reads as is named here.
enum SCH_LAYER_ID : int
{
    SCH_LAYER_ID_FALLBACK = 1095
};

#endif
