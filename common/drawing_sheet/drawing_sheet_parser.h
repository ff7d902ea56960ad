#ifndef DRAWING_SHEET_PARSER_H
#define DRAWING_SHEET_PARSER_H

#include <string>
#include <vector>

#include <wx/string.h>

#include <dsnlexer.h>

class DS_DATA_ITEM;
class DS_DATA_ITEM_BITMAP;
class DS_DATA_ITEM_POLYGONS;
class DS_DATA_ITEM_TEXT;
class DS_DATA_MODEL;
struct DS_ANCHORED_POINT;

/// Keywords of the drawing-sheet format, by their position in the lexer's table.
namespace DRAWINGSHEET_T
{
enum T : int
{
    T_bitmap = 0,
    T_bold,
    T_bottom,
    T_bottom_margin,
    T_center,
    T_color,
    T_comment,
    T_data,
    T_drawing_sheet,
    T_end,
    T_face,
    T_font,
    T_generator,
    T_generator_version,
    T_incrlabel,
    T_incrx,
    T_incry,
    T_italic,
    T_justify,
    T_orvil_wks,
    T_lbcorner,
    T_left,
    T_left_margin,
    T_line,
    T_linewidth,
    T_ltcorner,
    T_maxheight,
    T_maxlen,
    T_name,
    T_notonpage1,
    T_option,
    T_page1only,
    T_pixel,
    T_pngdata,
    T_polygon,
    T_pos,
    T_pts,
    T_rbcorner,
    T_rect,
    T_repeat,
    T_right,
    T_right_margin,
    T_rotate,
    T_rtcorner,
    T_scale,
    T_setup,
    T_size,
    T_start,
    T_tbtext,
    T_textlinewidth,
    T_textsize,
    T_top,
    T_top_margin,
    T_version,
    T_xy
};
} // namespace DRAWINGSHEET_T


/// The lexer of drawing-sheet texts, over the format's keyword table.
class DRAWING_SHEET_LEXER : public DSNLEXER
{
public:
    DRAWING_SHEET_LEXER( const std::string& aText, const wxString& aSource );

    static const std::vector<std::string>& Keywords();
};


/// Reads a drawing-sheet text into a model: items are appended, setup values set where given.
class DRAWING_SHEET_PARSER : public DRAWING_SHEET_LEXER
{
public:
    DRAWING_SHEET_PARSER( const char* aText, const wxString& aSource );

    /// Throws `PARSE_ERROR`, `FUTURE_FORMAT_ERROR` or `IO_ERROR`; items completed before a failure
    /// stay in aModel.
    void ReadInto( DS_DATA_MODEL* aModel );

    /// aText with the old percent codes written as text variables.
    static wxString ConvertLegacyTextCodes( const wxString& aText );

    int             GetRequiredVersion() const { return m_requiredVersion; }
    const wxString& GetGeneratorVersion() const { return m_generatorVersion; }

private:
    void readHead( int aHeadToken, DS_DATA_MODEL* aModel );
    void readSetupList( DS_DATA_MODEL* aModel );
    void readLineOrRect( DS_DATA_ITEM* aItem );
    void readPolygon( DS_DATA_ITEM_POLYGONS* aItem );
    void readOutline( DS_DATA_ITEM_POLYGONS* aItem );
    void readTextAttributes( DS_DATA_ITEM_TEXT* aItem );
    void parseBitmap( DS_DATA_ITEM_BITMAP* aItem );
    void readLegacyHexImage( DS_DATA_ITEM_BITMAP* aItem );
    void readPoint( DS_ANCHORED_POINT& aPoint );
    void readPageOption( DS_DATA_ITEM* aItem );
    void readJustify( DS_DATA_ITEM_TEXT* aItem );
    void readFont( DS_DATA_ITEM_TEXT* aItem );

    /// Reads the entries shared by every item kind; false when aToken is not one of them.
    bool readCommonEntry( int aToken, DS_DATA_ITEM* aItem );

    wxString readText();
    int      readInt();
    int      readInt( int aMin, int aMax );
    double   readDouble();

    int      m_requiredVersion = 0;
    wxString m_generatorVersion;
};

#endif
