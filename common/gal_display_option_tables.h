#ifndef GAL_DISPLAY_OPTION_TABLES_H
#define GAL_DISPLAY_OPTION_TABLES_H

#include <cstdint>
#include <utility>
#include <vector>

/// How the canvas draws its grid.
enum GRID_DISPLAY_MODE : int32_t
{
    GRID_DISPLAY_DOTS = 0,
    GRID_DISPLAY_LINES = 1,
    GRID_DISPLAY_CROSSES = 2
};

/// When a snapped cursor position snaps to the grid.
enum GRID_SNAP_MODE : int32_t
{
    GRID_SNAP_ALWAYS = 0,
    GRID_SNAP_WHEN_SHOWN = 1,
    GRID_SNAP_NEVER = 2
};

/// Option value and the number a window's settings store for it. The first matching row wins;
/// the first row is the fallback.
template <typename OPTION>
using DISPLAY_OPTION_TABLE = std::vector<std::pair<OPTION, int64_t>>;

extern const DISPLAY_OPTION_TABLE<GRID_DISPLAY_MODE> gridDisplayModeValues;
extern const DISPLAY_OPTION_TABLE<GRID_SNAP_MODE>    gridSnapModeValues;

/// The option of a stored number; the first row's option when none matches.
template <typename OPTION>
OPTION GetOptionValue( const DISPLAY_OPTION_TABLE<OPTION>& aTable, int32_t aStored )
{
    const int64_t stored = aStored;

    for( const auto& [option, value] : aTable )
    {
        if( value == stored )
            return option;
    }

    return aTable.front().first;
}

/// The stored number of an option; the first row's number when none matches.
template <typename OPTION>
int64_t GetStoredValue( const DISPLAY_OPTION_TABLE<OPTION>& aTable, OPTION aOption )
{
    for( const auto& [option, value] : aTable )
    {
        if( option == aOption )
            return value;
    }

    return aTable.front().second;
}

#endif
