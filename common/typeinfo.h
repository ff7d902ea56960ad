/*
 * Numbers the kinds of design items in one signed 32-bit enum, so that code holding a pointer to a
 * base item can ask for its type and compare numbers. Every value is written out and no two
 * entries share one, so a new entry never shifts those after it. The numbering has gaps, such as
 * 17, 29 and 31 to 49, so a table indexed by type must allow for missing entries.
 */
#ifndef TYPEINFO_H
#define TYPEINFO_H

#include <cstdint>

#include <properties/enum_to_wxany.h>

/// Item types of design items. The display names are in the item type's `ENUM_NAME_TABLE`
/// (eda_item.cpp).
enum ORVIL_T : int32_t
{
    // The one negative value; it needs the signed underlying type.
    NOT_USED = -1,
    // An undo record whose item is null carries this value as its type.
    TYPE_NOT_INIT = 0,
    PCB_T = 1,

    SCREEN_T = 2,

    BRD_FOOTPRINT_T = 3,
    BRD_PAD_T = 4,
    BRD_SHAPE_T = 5,
    BRD_REFERENCE_IMAGE_T = 6,
    BRD_FIELD_T = 7,
    BRD_GENERATOR_T = 8,
    BRD_TEXT_T = 9,
    BRD_TEXTBOX_T = 10,
    BRD_TABLE_T = 11,
    BRD_TABLECELL_T = 12,
    BRD_TRACE_T = 13,
    BRD_VIA_T = 14,
    BRD_ARC_T = 15,
    BRD_MARKER_T = 16,
    BRD_BARCODE_T = 18,
    BRD_DIM_ALIGNED_T = 19,
    BRD_DIM_LEADER_T = 20,
    BRD_DIM_CENTER_T = 21,
    BRD_DIM_RADIAL_T = 22,
    BRD_DIM_ORTHOGONAL_T = 23,
    BRD_TARGET_T = 24,
    BRD_ZONE_T = 25,
    BRD_ITEM_LIST_T = 26,
    BRD_NETINFO_T = 27,
    BRD_GROUP_T = 28,
    BRD_POINT_T = 30,

    SCH_LIB_SYMBOL_T = 50,
    SCH_SHAPE_T = 51,
    SCH_FIELD_T = 52,
    SCH_TEXT_T = 53,
    SCH_TEXTBOX_T = 54,
    SCH_PIN_T = 55,
    SCH_MARKER_T = 56,
    SCH_JUNCTION_T = 57,
    SCH_NO_CONNECT_T = 58,
    SCH_WIRE_ENTRY_T = 59,
    SCH_BUS_ENTRY_T = 60,
    SCH_LINE_T = 61,
    SCH_BITMAP_T = 62,
    SCH_TABLE_T = 63,
    SCH_TABLECELL_T = 64,
    SCH_LABEL_T = 65,
    SCH_GLOBAL_LABEL_T = 66,
    SCH_HIER_LABEL_T = 67,
    SCH_RULE_AREA_T = 68,
    SCH_DIRECTIVE_LABEL_T = 69,
    SCH_SYMBOL_T = 70,
    SCH_GROUP_T = 71,
    SCH_SHEET_PIN_T = 72,
    SCH_SHEET_T = 73,
    SCH_MODULE_BLOCK_T = 74,
    SCH_MODULE_BLOCK_PIN_T = 75,

    /// A second text type; it has no display name.
    SYMBOL_TEXT_T = 83,

    /// In a list of scan types: matches every item.
    SCAN_ANY_TYPE = 87,

    SCH_SCREEN_T = 88,
    SCHEMATIC_T = 89,

    GERBER_LAYOUT_T = 90,
    GERBER_DRAW_ITEM_T = 91,
    GERBER_IMAGE_T = 92,

    DS_LINE_T = 93,
    DS_RECT_T = 94,
    DS_POLYPOLYGON_T = 95,
    DS_TEXT_T = 96,
    DS_BITMAP_T = 97,
    DS_PAGE_T = 98,
};

DECLARE_ENUM_TO_WXANY( ORVIL_T )

#endif
