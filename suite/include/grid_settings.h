#ifndef GRID_SETTINGS_H
#define GRID_SETTINGS_H

#include <vector>

#include <wx/string.h>

#include <eda_units.h>

/// One grid offered to the user: an optional name and the two step sizes as texts in millimetres.
struct GRID
{
    wxString name;
    wxString x;
    wxString y;

    /// The step sizes in aUnits: "<x>" when both are equal, else "<x> x <y>", followed by the
    /// unit label when aDisplayUnits is set.
    wxString MessageText( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, bool aDisplayUnits = true ) const;

    bool operator==( const GRID& aOther ) const = default;
};


/// Grid choices of a frame window.
struct GRID_SETTINGS
{
    std::vector<GRID> grids;              ///< grids offered, in menu order
    int               last_size_idx = 0;  ///< index of the grid in use
    int               fast_grid_1 = 0;    ///< grid chosen by the first fast-grid command
    int               fast_grid_2 = 1;    ///< grid chosen by the second fast-grid command
    bool              show = true;        ///< the grid is drawn
    bool              overrides_enabled = true; ///< per-item grid overrides apply
    double            line_width = 1.0;   ///< grid line width, for the graphics layer
    double            min_spacing = 10.0; ///< smallest grid spacing drawn, for the graphics layer
    int               style = 0;          ///< grid drawing mode, 0 to 2
    int               snap = 0;           ///< 0 always snap, 1 only while the grid shows, 2 never
};


/// Cursor display of a frame window.
struct CURSOR_SETTINGS
{
    bool always_show_cursor = false;
    int  cross_hair_mode = 0; ///< 0 small, 1 full window, 2 at 45 degrees
    bool warp_cursor = false; ///< passed through to the graphics layer
};

#endif
