// The icons this program draws itself: the project tree's file kinds and git states, as small
// SVG pictures on a 16-unit square.
#include <bitmap_store.h>

#include <map>
#include <string>

namespace
{
// Opens the picture: each icon needs this once at the start and SVG_TAIL once at the end.
// documentIcon, stateIcon and boardIcon add both themselves, while the entries drawn piece by
// piece in the table write them out.
const char* const SVG_HEAD =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">";
const char* const SVG_TAIL = "</svg>";

/// A sheet of paper with a folded corner and aGlyph drawn on it.
std::string documentIcon( const std::string& aGlyph )
{
    std::string svg( SVG_HEAD );
    // The outline runs from x 3.5 to 12.5 and y 1.5 to 14.5, and the second path draws the fold
    // from 9.5,1.5 to 12.5,4.5. With a one-unit edge centred on half units, a side covers whole
    // pixels at 16 pixels, 3 to 4 on the left, and stays sharp.
    svg += "<path d=\"M3.5 1.5h6l3 3v10h-9z\" fill=\"#fcfcfc\" stroke=\"#69727d\" stroke-linejoin=\"round\"/>"
           "<path d=\"M9.5 1.5v3h3\" fill=\"none\" stroke=\"#69727d\" stroke-linejoin=\"round\"/>";
    // Comes after the sheet because SVG paints in document order; put earlier, it would be hidden
    // by the sheet's opaque fill.
    svg += aGlyph;
    svg += SVG_TAIL;
    return svg;
}


// An SVG path drawn as a line only. The round caps reach half the width past each end, 0.6 units
// at the default 1.2, so a glyph needs that margin to the edge of its plate or sheet. The texts go
// into the attributes as they are, so they must hold no quotes.
std::string stroked( const char* aPath, const char* aColour, const char* aWidth = "1.2" )
{
    // fill="none" has to be stated: SVG fills with black by default, even an open path. The first
    // literal is a std::string because two plain literals can't be joined with +.
    return std::string( "<path d=\"" ) + aPath + "\" fill=\"none\" stroke=\"" + aColour + "\" stroke-width=\""
           + aWidth + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}


/// A rectangle of aGeometry (its position, size and corner radius) filled with aFill, edged in aEdge.
std::string plate( const char* aGeometry, const char* aFill, const char* aEdge )
{
    // No stroke width is given, so the edge is one unit wide, half of it outside aGeometry: the
    // badge from 1 to 15 paints from 0.5 to 15.5 and still fits the 16-unit view.
    std::string rect( "<rect " );
    rect += aGeometry;
    rect += " fill=\"";
    rect += aFill;
    rect += "\" stroke=\"";
    rect += aEdge;
    rect += "\"/>";
    return rect;
}


/// A rounded badge of aFill (edged in aEdge) with a letter or sign drawn in aInk.
std::string stateIcon( const char* aFill, const char* aEdge, const char* aInk, const std::string& aSign )
{
    std::string svg( SVG_HEAD );
    svg += plate( "x=\"1\" y=\"1\" width=\"14\" height=\"14\" rx=\"3\"", aFill, aEdge );
    // At width 1.8 the line adds 0.9 each way, so a sign from y 4 to 12 covers 3.1 to 12.9, well
    // inside the plate. aInk has to contrast with aFill: git_current pairs a white plate with
    // green ink.
    svg += stroked( aSign.c_str(), aInk, "1.8" );
    svg += SVG_TAIL;
    return svg;
}


// The area has no edge of its own, so it ends exactly on the path: "M5 6h6v1.6H5z" is a bar from
// 5,6 to 11,7.6. Several closed shapes can share one path, as the three squares of tree_gerber_job
// do.
std::string filled( const char* aPath, const char* aColour )
{
    return std::string( "<path d=\"" ) + aPath + "\" fill=\"" + aColour + "\"/>";
}


/// A small board: a rounded plate of aPlate with a copper trace between two pads.
std::string boardIcon( const char* aPlate, const char* aEdge )
{
    std::string svg( SVG_HEAD );
    svg += plate( "x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\" rx=\"2.5\"", aPlate, aEdge );
    // The trace goes up from 5,11 to 5,8.5, slants to 8,5.5 and runs right to 11,5.5.
    svg += stroked( "M5 11V8.5L8 5.5H11", "#f2c45c", "1.4" );
    // The pads are centred 0.3 units beyond the trace's ends and overlap them, so no gap shows.
    svg += "<circle cx=\"5\" cy=\"11.3\" r=\"1.5\" fill=\"#f2c45c\"/>"
           "<circle cx=\"11.3\" cy=\"5.5\" r=\"1.5\" fill=\"#f2c45c\"/>";
    svg += SVG_TAIL;
    return svg;
}


const std::map<BITMAPS, std::string>& drawnIcons()
{
    // Built on the first call and kept, so the strings are put together once. Of two entries with
    // the same key only one is kept, with no error. In an entry, adjacent literals join before any
    // + applies, and a chain of + must start with a std::string, which is why SVG_HEAD is wrapped.
    // Capital path letters take absolute positions and small ones offsets, with y growing
    // downwards: git_behind's "M8 4v8" runs down from y 4 to 12, git_ahead's "M8 12V4" up again.
    static const std::map<BITMAPS, std::string> icons = {
        // Projects: a blue plate, grey for the old format.
        { BITMAPS::tree_project, boardIcon( "#2670be", "#174a80" ) },
        { BITMAPS::tree_legacy_project, boardIcon( "#7a8795", "#4e5864" ) },

        // Design files.
        { BITMAPS::tree_schematic,
          documentIcon( stroked( "M4.5 9.5H6l.7-1.6 1 3.2 1-3.2 1 3.2.6-1.6h1.2", "#b3261e" ) ) },
        { BITMAPS::tree_symbol_lib,
          documentIcon( "<path d=\"M5 6l6 3.5L5 13z\" fill=\"#fbe3e1\" stroke=\"#b3261e\" stroke-linejoin=\"round\"/>" ) },
        { BITMAPS::tree_pcb,
          std::string( SVG_HEAD )
                  + "<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" rx=\"1.5\" fill=\"#2e7d32\" stroke=\"#1b5e20\"/>"
                  + stroked( "M3.5 6H8l3 3v2.5", "#f2c45c", "1.3" )
                  + "<rect x=\"10\" y=\"10.5\" width=\"2.5\" height=\"2\" fill=\"#f2c45c\"/>"
                    "<circle cx=\"4\" cy=\"10.5\" r=\"1.2\" fill=\"#f2c45c\"/>"
                  + SVG_TAIL },
        { BITMAPS::tree_footprint,
          std::string( SVG_HEAD )
                  + "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\" rx=\"2\" fill=\"#37474f\" stroke=\"#263238\"/>"
                  + filled( "M3.5 3.5h3v2h-3zM3.5 7h3v2h-3zM3.5 10.5h3v2h-3zM9.5 3.5h3v2h-3zM9.5 7h3v2h-3zM9.5 "
                            "10.5h3v2h-3z",
                            "#f2c45c" )
                  + SVG_TAIL },
        { BITMAPS::tree_multi_board,
          std::string( SVG_HEAD )
                  + "<rect x=\"1\" y=\"1\" width=\"9\" height=\"9\" rx=\"1.5\" fill=\"#81c784\" stroke=\"#2e7d32\"/>"
                    "<rect x=\"6\" y=\"6\" width=\"9\" height=\"9\" rx=\"1.5\" fill=\"#2e7d32\" stroke=\"#1b5e20\"/>"
                  + stroked( "M8 12.5h2.5l2-2.5", "#f2c45c" ) + SVG_TAIL },
        { BITMAPS::tree_drawing_sheet,
          documentIcon( "<rect x=\"5\" y=\"6\" width=\"6\" height=\"7.5\" fill=\"none\" stroke=\"#37474f\" "
                        "stroke-width=\".6\"/>"
                        + filled( "M8 11h3v2.5H8z", "#37474f" ) ) },

        // Fabrication and outputs.
        { BITMAPS::tree_gerber,
          documentIcon( filled( "M5 6h6v1.6H5z", "#c2185b" ) + filled( "M5 8.7h6v1.6H5z", "#00897b" )
                        + filled( "M5 11.4h6V13H5z", "#f9a825" ) ) },
        { BITMAPS::tree_gerber_job,
          documentIcon( filled( "M5 6h1.6v1.6H5zM5 8.7h1.6v1.6H5zM5 11.4h1.6V13H5z", "#6a1b9a" )
                        + stroked( "M8 6.8h3M8 9.5h3M8 12.2h3", "#6a1b9a" ) ) },
        { BITMAPS::tree_drill,
          documentIcon( "<g fill=\"none\" stroke=\"#37474f\"><circle cx=\"6\" cy=\"7.3\" r=\"1.2\"/>"
                        "<circle cx=\"10\" cy=\"7.3\" r=\"1.2\"/><circle cx=\"8\" cy=\"11.3\" r=\"1.7\"/></g>" ) },
        { BITMAPS::tree_footprint_place,
          documentIcon( "<circle cx=\"8\" cy=\"9.5\" r=\"2.4\" fill=\"none\" stroke=\"#ef6c00\"/>"
                        + stroked( "M8 5.5v8M4.5 9.5h7", "#ef6c00", ".8" ) ) },
        { BITMAPS::tree_footprint_assignment,
          documentIcon( "<rect x=\"4.5\" y=\"5.5\" width=\"3\" height=\"3\" fill=\"#fbe3e1\" stroke=\"#b3261e\"/>"
                        "<rect x=\"8.5\" y=\"10\" width=\"3\" height=\"3\" fill=\"#c8e6c9\" stroke=\"#2e7d32\"/>"
                        + stroked( "M7.5 7h2.5v3", "#37474f", "1" ) ) },
        { BITMAPS::tree_netlist,
          documentIcon( stroked( "M5.5 7h5L8 12z", "#1565c0", "1" )
                        + "<g fill=\"#1565c0\"><circle cx=\"5.5\" cy=\"7\" r=\"1.3\"/><circle cx=\"10.5\" cy=\"7\" "
                          "r=\"1.3\"/><circle cx=\"8\" cy=\"12\" r=\"1.3\"/></g>" ) },
        { BITMAPS::tree_spice_netlist,
          documentIcon( stroked( "M4.5 9.5C5.7 5.5 7 5.5 8 9.5s2.3 4 3.5 0", "#7b1fa2", "1.3" ) ) },
        { BITMAPS::tree_report,
          documentIcon( filled( "M5 10h1.6v3H5zM7.2 8h1.6v5H7.2zM9.4 6h1.6v7H9.4z", "#0277bd" ) ) },

        // Documents of other programs.
        { BITMAPS::tree_text, documentIcon( stroked( "M5 6.5h6M5 8.5h6M5 10.5h6M5 12.5h3.5", "#8a939e", "1" ) ) },
        { BITMAPS::tree_html, documentIcon( stroked( "M6.5 7L4.8 9.5 6.5 12M9.5 7l1.7 2.5L9.5 12", "#e65100" ) ) },
        { BITMAPS::tree_pdf,
          documentIcon( stroked( "M5 5.5h6M5 7.5h6", "#8a939e", "1" ) + filled( "M3.5 9.5h9v5h-9z", "#d32f2f" ) ) },
        { BITMAPS::tree_svg,
          documentIcon( stroked( "M5 12.5C6 6 10 13 11 6.5", "#f57c00" )
                        + filled( "M4.2 11.7h1.6v1.6H4.2zM10.2 5.7h1.6v1.6h-1.6z", "#37474f" ) ) },
        { BITMAPS::tree_csv,
          documentIcon( "<rect x=\"4.5\" y=\"5.5\" width=\"7\" height=\"8\" fill=\"#e8f5e9\" stroke=\"#2e7d32\" "
                        "stroke-width=\".8\"/>"
                        + stroked( "M8 5.5v8M4.5 8.2h7M4.5 10.8h7", "#2e7d32", ".8" ) ) },
        { BITMAPS::tree_other,
          documentIcon( stroked( "M6.5 7.3C6.5 6.3 7.1 5.8 8 5.8s1.5.6 1.5 1.4c0 1-1.5 1.2-1.5 2.4v.6", "#69727d" )
                        + "<circle cx=\"8\" cy=\"12.3\" r=\".8\" fill=\"#69727d\"/>" ) },

        // Containers.
        { BITMAPS::tree_folder,
          std::string( SVG_HEAD )
                  + "<path d=\"M1.5 4.5a1 1 0 0 1 1-1h4L8 5h5.5a1 1 0 0 1 1 1v7a1 1 0 0 1-1 1h-11a1 1 0 0 1-1-1z\" "
                    "fill=\"#e8b84a\" stroke=\"#a8791f\" stroke-linejoin=\"round\"/>"
                  + SVG_TAIL },
        { BITMAPS::tree_archive,
          std::string( SVG_HEAD )
                  + "<rect x=\"2.5\" y=\"2.5\" width=\"11\" height=\"11\" rx=\"1.5\" fill=\"#bcaaa4\" "
                    "stroke=\"#6d4c41\"/>"
                  + filled( "M7 2.5h2v1.5H7zM7 5.5h2V7H7zM7 8.5h2V10H7z", "#5d4037" ) + SVG_TAIL },

        // Git states: the usual letters and colours.
        { BITMAPS::git_modified, stateIcon( "#d48a00", "#a86d00", "#ffffff", "M4.5 12V4L8 8.5 11.5 4v8" ) },
        { BITMAPS::git_added, stateIcon( "#2e9d49", "#20743a", "#ffffff", "M4.5 12L8 4l3.5 8M5.8 9.2h4.4" ) },
        { BITMAPS::git_deleted, stateIcon( "#d03b36", "#a12a26", "#ffffff", "M5 4v8h2.5c2.7 0 4-1.6 4-4s-1.3-4-4-4z" ) },
        { BITMAPS::git_untracked,
          stateIcon( "#e8f5e9", "#2e9d49", "#2e9d49", "M4.8 4v5c0 2 1.2 3 3.2 3s3.2-1 3.2-3V4" ) },
        { BITMAPS::git_conflict,
          stateIcon( "#b0279a", "#831d73", "#ffffff", "M11.3 5.2C10.6 4.4 9.5 4 8.2 4 5.9 4 4.6 5.6 4.6 8s1.3 4 "
                                                       "3.6 4c1.3 0 2.4-.4 3.1-1.2" ) },
        { BITMAPS::git_ignored, stateIcon( "#eceff1", "#90a4ae", "#90a4ae", "M8 4v8M5.8 4h4.4M5.8 12h4.4" ) },
        { BITMAPS::git_current, stateIcon( "#ffffff", "#2e9d49", "#2e9d49", "M4.5 8.3L7 10.8l4.5-5.3" ) },
        { BITMAPS::git_behind, stateIcon( "#1e6fd0", "#15529c", "#ffffff", "M8 4v8M4.8 8.8L8 12l3.2-3.2" ) },
        { BITMAPS::git_ahead, stateIcon( "#1e6fd0", "#15529c", "#ffffff", "M8 12V4M4.8 7.2L8 4l3.2 3.2" ) },
    };

    return icons;
}
} // namespace


// Gives the whole SVG text as a copy, or an empty string for a bitmap that has no entry in the
// table, which the caller has to tell apart from a picture.
std::string BITMAP_STORE::DrawnIconSvg( BITMAPS aBitmap )
{
    const std::map<BITMAPS, std::string>& icons = drawnIcons();
    // find, unlike at, doesn't throw for an absent key, and operator[] isn't available on a const
    // map.
    auto                                   it = icons.find( aBitmap );
    return it == icons.end() ? std::string() : it->second;
}
