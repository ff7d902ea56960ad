#ifndef TREE_FILE_TYPE_H
#define TREE_FILE_TYPE_H

#include <wx/string.h>

/// Kind of a project tree item, decided by its file name. 0 is never given to an item.
enum class TREE_FILE_TYPE : int
{
    LEGACY_PROJECT = 1,
    PROJECT,
    LEGACY_SCHEMATIC,
    SCHEMATIC,
    LEGACY_PCB,
    PCB,
    GERBER,
    GERBER_JOB,
    HTML,
    PDF,
    TEXT,
    MARKDOWN,
    NETLIST,
    SPICE_NETLIST,
    OTHER,
    DIRECTORY,
    FOOTPRINT_ASSIGNMENT,
    REPORT,
    FOOTPRINT_PLACE,
    DRILL,
    DRILL_NC,
    DRILL_XNC,
    SVG,
    CSV,
    DRAWING_SHEET,
    FOOTPRINT,
    LEGACY_SYMBOL_LIB,
    SYMBOL_LIB,
    DESIGN_RULES,
    ARCHIVE,
    JOBSET,
    MULTI_BOARD_SCHEMATIC
};

static_assert( static_cast<int>( TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC ) == 32 );

/// The extension of files of kind aType (without the dot; the Gerber pattern for GERBER); empty
/// for OTHER, DIRECTORY and any value outside the enumeration.
wxString TreeFileTypeExtension( TREE_FILE_TYPE aType );

/// The kind of the file aPath: the first kind whose extension ends the path, letter case ignored;
/// OTHER when none does.
TREE_FILE_TYPE TreeFileTypeOf( const wxString& aPath );

#endif
