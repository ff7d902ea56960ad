/*
 * Turns the text of a drawing sheet into items and setup values of a DS_DATA_MODEL by recursive
 * descent over lexer tokens. ReadInto takes the head first, since the version found there decides
 * later whether a setup list is refused and whether overbars are converted. It then hands each
 * entry to a reader for its kind, which consumes tokens up to and including the closing
 * parenthesis, so the caller's loop resumes at the next entry. Token readers at the end of the
 * chain check the token's type before converting it, and anything out of place ends the read with
 * an exception.
 */
#include <drawing_sheet/drawing_sheet_parser.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <wx/base64.h>
#include <wx/intl.h>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <font/font.h>
#include <locale_io.h>
#include <string_utils.h>

using namespace DRAWINGSHEET_T;

namespace
{
/// Setup lists of files newer than this are refused.
constexpr int SHEET_NEWEST_READABLE_VERSION = 20231118;

/// Files older than this use the old overbar notation.
constexpr int SHEET_NEW_OVERBAR_VERSION = 20210606;
} // namespace


// The lexer reports a keyword by its index in this table, so the order has to match enum T entry
// for entry: "comment" at index 6 is T_comment. The order is not strictly alphabetical, as
// "orvil_wks" sits between "justify" and "lbcorner"; sorting the table or inserting a word on one
// side only would shift the tokens that follow.
const std::vector<std::string>& DRAWING_SHEET_LEXER::Keywords()
{
    static const std::vector<std::string> keywords = {
        "bitmap",        "bold",      "bottom",       "bottom_margin", "center",       "color",
        "comment",       "data",      "drawing_sheet", "end",          "face",         "font",
        "generator",     "generator_version", "incrlabel", "incrx",    "incry",        "italic",
        "justify",       "orvil_wks", "lbcorner",     "left",          "left_margin",  "line",
        "linewidth",     "ltcorner",  "maxheight",    "maxlen",        "name",         "notonpage1",
        "option",        "page1only", "pixel",        "pngdata",       "polygon",      "pos",
        "pts",           "rbcorner",  "rect",         "repeat",        "right",        "right_margin",
        "rotate",        "rtcorner",  "scale",        "setup",         "size",         "start",
        "tbtext",        "textlinewidth", "textsize", "top",           "top_margin",   "version",
        "xy" };
    return keywords;
}


// Keywords() is static and builds its table on first use, so it can be called here before the base
// class exists, and the table outlives every lexer.
DRAWING_SHEET_LEXER::DRAWING_SHEET_LEXER( const std::string& aText, const wxString& aSource ) :
        DSNLEXER( aText, Keywords(), aSource )
{
}


// A null text is read as an empty one, which ReadInto then rejects at its first NeedLEFT().
DRAWING_SHEET_PARSER::DRAWING_SHEET_PARSER( const char* aText, const wxString& aSource ) :
        DRAWING_SHEET_LEXER( aText ? aText : "", aSource )
{
}


// The model is not cleared first: items are added to those already there, and setup values are
// overwritten one by one. Reading stops at the parenthesis that closes the sheet, so text after it
// is not looked at.
void DRAWING_SHEET_PARSER::ReadInto( DS_DATA_MODEL* aModel )
{
    LOCALE_IO toggle;

    NeedLEFT();
    readHead( NextTok(), aModel );
    // Set before any entry is read, so the model carries the file's version even if a later entry
    // throws.
    aModel->m_FormatVersion = m_requiredVersion;

    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        // The opening parenthesis is stepped over when present but not demanded, here and in most
        // of the list readers below.
        if( token == DSN_LEFT )
            token = NextTok();

        switch( token )
        {
        case T_generator:
            NeedSYMBOL();
            NeedRIGHT();
            break;

        case T_generator_version:
            NextTok();
            m_generatorVersion = wxString::FromUTF8( CurText() );
            NeedRIGHT();
            break;

        case T_setup:
            // The version is tested only on reaching a setup list, and a file of exactly the
            // newest readable version passes. The error can name the generator version only if
            // that entry came before the setup list; otherwise the string is still empty.
            if( m_requiredVersion > SHEET_NEWEST_READABLE_VERSION )
            {
                PARSE_ERROR where( _( "Drawing sheet from a newer version" ), CurSource(), CurText(),
                                   CurLineNumber(), CurOffset() );
                throw FUTURE_FORMAT_ERROR( where, wxString::Format( wxS( "%d" ), m_requiredVersion ),
                                           m_generatorVersion );
            }

            readSetupList( aModel );
            break;

        case T_line:
        case T_rect:
        {
            // The unique_ptr owns the item while it is being read, so a throw from the reader
            // frees the half-filled item. Only a completed one is released to the model.
            auto item = std::make_unique<DS_DATA_ITEM>( token == T_line ? DS_TYPE_LINE : DS_TYPE_RECT );
            readLineOrRect( item.get() );
            aModel->AddItem( item.release() );
            break;
        }

        case T_polygon:
        {
            auto item = std::make_unique<DS_DATA_ITEM_POLYGONS>();
            readPolygon( item.get() );
            aModel->AddItem( item.release() );
            break;
        }

        case T_bitmap:
        {
            // Starts without an image; parseBitmap() creates it before reading any entry.
            auto item = std::make_unique<DS_DATA_ITEM_BITMAP>( nullptr );
            parseBitmap( item.get() );

            // An image without a picture is dropped quietly.
            if( item->m_Image && item->m_Image->GetImageData() )
                aModel->AddItem( item.release() );

            break;
        }

        case T_tbtext:
        {
            NeedSYMBOLorNUMBER();
            // Percent codes are replaced before the item is built; readTextAttributes() then
            // converts overbars on the result, where the version calls for it.
            wxString text = ConvertLegacyTextCodes( wxString::FromUTF8( CurText() ) );
            auto     item = std::make_unique<DS_DATA_ITEM_TEXT>( text );
            readTextAttributes( item.get() );
            aModel->AddItem( item.release() );
            break;
        }

        default: Unexpected( CurText().c_str() );
        }
    }
}


// Decides the version that the rest of the read depends on. The two known heads must be followed
// at once by a version entry, for example (version 20210606).
void DRAWING_SHEET_PARSER::readHead( int aHeadToken, DS_DATA_MODEL* aModel )
{
    if( aHeadToken != T_orvil_wks && aHeadToken != T_drawing_sheet )
    {
        // Any other head word is taken as a file without a version. With 0 its setup list is never
        // refused and its texts go through the overbar conversion. The next token is left unread
        // for the loop in ReadInto.
        m_requiredVersion = 0;
        return;
    }

    NeedLEFT();

    if( NextTok() != T_version )
        Expecting( T_version );

    if( NextTok() != DSN_NUMBER )
        Expecting( DSN_NUMBER );

    m_requiredVersion = static_cast<int>( strtol( CurText().c_str(), nullptr, 10 ) );
    NeedRIGHT();
}


// Values not named in the list keep what the model already held. Unlike in the other readers, the
// closing parenthesis of each entry is checked in one place after the switch, so a case here must
// not consume it.
void DRAWING_SHEET_PARSER::readSetupList( DS_DATA_MODEL* aModel )
{
    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        switch( token )
        {
        case T_textsize:
            aModel->m_DefaultTextSize.x = readDouble();
            aModel->m_DefaultTextSize.y = readDouble();
            break;

        case T_linewidth: aModel->m_DefaultLineWidth = readDouble(); break;
        case T_textlinewidth: aModel->m_DefaultTextThickness = readDouble(); break;
        case T_left_margin: aModel->m_LeftMargin = readDouble(); break;
        case T_right_margin: aModel->m_RightMargin = readDouble(); break;
        case T_top_margin: aModel->m_TopMargin = readDouble(); break;
        case T_bottom_margin: aModel->m_BottomMargin = readDouble(); break;
        default: Unexpected( CurText().c_str() );
        }

        NeedRIGHT();
    }

    // Reached only once the whole list has been read without an error; a sheet with no setup list
    // leaves the flag as it was.
    aModel->m_AllowEmpty = true;
}


// Called by each item reader before its own switch. True means the entry has been consumed
// including its closing parenthesis, so the caller goes on to the next one; false means nothing
// was consumed and the caller can still test the same token.
bool DRAWING_SHEET_PARSER::readCommonEntry( int aToken, DS_DATA_ITEM* aItem )
{
    switch( aToken )
    {
    case T_comment:
        aItem->m_Comment = readText();
        NeedRIGHT();
        return true;

    case T_name:
        aItem->m_Name = readText();
        NeedRIGHT();
        return true;

    case T_incrx:
        aItem->m_Increment.x = readDouble();
        NeedRIGHT();
        return true;

    case T_incry:
        aItem->m_Increment.y = readDouble();
        NeedRIGHT();
        return true;

    case T_option: readPageOption( aItem ); return true;

    case T_repeat:
        // Out-of-range counts are clamped, not refused: 0 becomes 1 and 500 becomes 100.
        aItem->m_Repeat = readInt( 1, 100 );
        NeedRIGHT();
        return true;

    default: return false;
    }
}


void DRAWING_SHEET_PARSER::readLineOrRect( DS_DATA_ITEM* aItem )
{
    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        // Stricter than the other readers: `end` is the one entry accepted without its opening
        // parenthesis. Its closing one is still needed, since readPoint() reads up to it.
        if( token == DSN_LEFT )
            token = NextTok();
        else if( token != T_end )
            Unexpected( CurText().c_str() );

        if( readCommonEntry( token, aItem ) )
            continue;

        switch( token )
        {
        case T_start: readPoint( aItem->m_Start ); break;
        case T_end: readPoint( aItem->m_End ); break;

        case T_linewidth:
            aItem->m_LineWidth = readDouble();
            NeedRIGHT();
            break;

        default: Unexpected( CurText().c_str() );
        }
    }
}


void DRAWING_SHEET_PARSER::readPolygon( DS_DATA_ITEM_POLYGONS* aItem )
{
    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        if( readCommonEntry( token, aItem ) )
            continue;

        switch( token )
        {
        case T_linewidth:
            aItem->m_LineWidth = readDouble();
            NeedRIGHT();
            break;

        case T_pos: readPoint( aItem->m_Start ); break;

        case T_pts:
            readOutline( aItem );
            // Corners of all outlines share one list, and each pts entry records the index of its
            // last corner. Two outlines of 4 and 3 corners give the ends 3 and 6, so the second
            // one starts at corner 4.
            aItem->m_OutlineEnds.push_back( static_cast<int32_t>( aItem->m_Corners.size() ) - 1 );
            break;

        case T_rotate:
            aItem->m_Rotation = EDA_ANGLE( readDouble() );
            NeedRIGHT();
            break;

        default: Unexpected( CurText().c_str() );
        }
    }

    // Done after the loop because pts entries may come in any number and at any place in the list;
    // all corners are known only here.
    aItem->UpdateBoundingBox();
}


void DRAWING_SHEET_PARSER::readOutline( DS_DATA_ITEM_POLYGONS* aItem )
{
    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        if( token != T_xy )
            Unexpected( CurText().c_str() );

        VECTOR2D corner;
        corner.x = readDouble();
        corner.y = readDouble();
        aItem->m_Corners.push_back( corner );
        NeedRIGHT();
    }
}


void DRAWING_SHEET_PARSER::readTextAttributes( DS_DATA_ITEM_TEXT* aItem )
{
    // Has to come after readHead() has set the version. Files without one count as 0 and are
    // converted too.
    if( m_requiredVersion < SHEET_NEW_OVERBAR_VERSION )
        aItem->m_Text = ConvertToNewOverbarNotation( aItem->m_Text );

    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        if( readCommonEntry( token, aItem ) )
            continue;

        switch( token )
        {
        case T_pos: readPoint( aItem->m_Start ); break;

        case T_incrlabel:
            aItem->m_IncrLabel = readInt();
            NeedRIGHT();
            break;

        case T_rotate:
            aItem->m_Rotation = readDouble();
            NeedRIGHT();
            break;

        case T_maxheight:
            aItem->m_MaxSize.y = readDouble();
            NeedRIGHT();
            break;

        case T_maxlen:
            aItem->m_MaxSize.x = readDouble();
            NeedRIGHT();
            break;

        case T_justify: readJustify( aItem ); break;
        case T_font: readFont( aItem ); break;
        default: Unexpected( CurText().c_str() );
        }
    }
}


// The words stand bare, without parentheses, and are applied in order. As `center` sets both axes,
// "center left" ends up left and vertically centred, while "left center" ends up centred on both.
void DRAWING_SHEET_PARSER::readJustify( DS_DATA_ITEM_TEXT* aItem )
{
    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        switch( token )
        {
        case T_center:
            aItem->m_HJustify = GR_TEXT_H_ALIGN_CENTER;
            aItem->m_VJustify = GR_TEXT_V_ALIGN_CENTER;
            break;

        case T_left: aItem->m_HJustify = GR_TEXT_H_ALIGN_LEFT; break;
        case T_right: aItem->m_HJustify = GR_TEXT_H_ALIGN_RIGHT; break;
        case T_top: aItem->m_VJustify = GR_TEXT_V_ALIGN_TOP; break;
        case T_bottom: aItem->m_VJustify = GR_TEXT_V_ALIGN_BOTTOM; break;
        default: Unexpected( CurText().c_str() );
        }
    }
}


void DRAWING_SHEET_PARSER::readFont( DS_DATA_ITEM_TEXT* aItem )
{
    // Resets the colour, so a font list without a color entry leaves it unspecified whatever the
    // item held before.
    aItem->m_Color = QOGFX::COLOR4D::UNSPECIFIED;
    wxString face;

    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        switch( token )
        {
        case T_bold: aItem->m_Bold = true; break;
        case T_italic: aItem->m_Italic = true; break;

        case T_size:
            aItem->m_TextSize.x = readDouble();
            aItem->m_TextSize.y = readDouble();
            NeedRIGHT();
            break;

        case T_linewidth:
            aItem->m_LineWidth = readDouble();
            NeedRIGHT();
            break;

        case T_color:
            // Red, green and blue are written as 0 to 255 and stored as 0 to 1, so 51 becomes 0.2.
            // Alpha is already a fraction in the file and is only clamped.
            aItem->m_Color.r = readInt( 0, 255 ) / 255.0;
            aItem->m_Color.g = readInt( 0, 255 ) / 255.0;
            aItem->m_Color.b = readInt( 0, 255 ) / 255.0;
            aItem->m_Color.a = std::clamp( readDouble(), 0.0, 1.0 );
            NeedRIGHT();
            break;

        case T_face:
            NeedSYMBOL();
            face = wxString::FromUTF8( CurText() );
            NeedRIGHT();
            break;

        default: Unexpected( CurText().c_str() );
        }
    }

    // The font is looked up after the loop because bold and italic may follow the face in the
    // list. Without a face m_Font is left untouched.
    if( !face.IsEmpty() )
        aItem->m_Font = QOFONT::FONT::GetFont( face, aItem->m_Bold, aItem->m_Italic, nullptr, false );
}


// Reads the entries of a bitmap, whose picture comes either as base64 under `data` or as
// hexadecimal rows under `pngdata`. With neither, the image stays without pixels and ReadInto
// drops the item.
void DRAWING_SHEET_PARSER::parseBitmap( DS_DATA_ITEM_BITMAP* aItem )
{
    aItem->m_Image = new BITMAP_BASE();

    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        if( readCommonEntry( token, aItem ) )
            continue;

        switch( token )
        {
        case T_linewidth:
            aItem->m_LineWidth = readDouble();
            NeedRIGHT();
            break;

        case T_pos: readPoint( aItem->m_Start ); break;

        case T_scale:
            aItem->m_Image->SetScale( readDouble() );
            NeedRIGHT();
            break;

        case T_pngdata: readLegacyHexImage( aItem ); break;

        case T_data:
        {
            std::string data;
            // Room reserved up front, as the text arrives in many pieces and would otherwise be
            // reallocated repeatedly while it grows.
            data.reserve( 524288 );

            // The pieces are joined before decoding, since a piece need not end on a base64 group
            // of four characters. This loop reuses the outer `token` and leaves it on the
            // parenthesis closing the data; the outer loop fetches the next token before testing
            // again, so it does not end there.
            for( token = NextTok(); token != DSN_RIGHT; token = NextTok() )
            {
                if( !IsSymbol( token ) )
                    Expecting( "base64 image data" );

                data += CurText();
            }

            // Base64 is pure ASCII. Bytes above 127 become '_', which is outside the standard
            // alphabet, so the strict decoding below does not accept them as data.
            for( char& c : data )
            {
                if( static_cast<unsigned char>( c ) > 127 )
                    c = '_';
            }

            wxMemoryBuffer buffer = wxBase64Decode( data.c_str(), data.size(), wxBase64DecodeMode_Strict );

            if( !aItem->m_Image->LoadImage( buffer ) )
            {
                throw IO_ERROR( _( "Failed to read image data." )
                                + wxS( "\nfrom common/drawing_sheet/drawing_sheet_parser.cpp : parseBitmap()" ) );
            }

            break;
        }

        default: Unexpected( CurText().c_str() );
        }
    }
}


// Rebuilds the line-based form that ReadLegacyHexBlock() expects: one line for each data entry,
// then the "EndData" line that ends the block.
void DRAWING_SHEET_PARSER::readLegacyHexImage( DS_DATA_ITEM_BITMAP* aItem )
{
    std::string block;

    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        if( token == DSN_LEFT )
            token = NextTok();

        if( token != T_data )
            Unexpected( CurText().c_str() );

        NeedSYMBOLorNUMBER();
        block += CurText();
        block += '\n';
        NeedRIGHT();
    }

    block += "EndData";

    STRING_LINE_READER reader( block, wxS( "Png orvil_wks data" ) );
    wxString           unused;
    // Neither the result nor the message is looked at, so unlike a bad `data` entry this does not
    // throw here. ReadInto drops the item if it has no image afterwards.
    aItem->m_Image->ReadLegacyHexBlock( reader, unused );
}


// Reads two coordinates, then optional bare corner words up to the closing parenthesis. Without a
// corner word the point keeps the corner it had; with several the last one counts.
void DRAWING_SHEET_PARSER::readPoint( DS_ANCHORED_POINT& aPoint )
{
    aPoint.m_Pos.x = readDouble();
    aPoint.m_Pos.y = readDouble();

    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        switch( token )
        {
        case T_rtcorner: aPoint.m_Corner = CORNER_RIGHT_TOP; break;
        case T_rbcorner: aPoint.m_Corner = CORNER_RIGHT_BOTTOM; break;
        case T_lbcorner: aPoint.m_Corner = CORNER_LEFT_BOTTOM; break;
        case T_ltcorner: aPoint.m_Corner = CORNER_LEFT_TOP; break;
        default: Unexpected( CurText().c_str() );
        }
    }
}


// With no word in the list the item keeps its current page option; with both, the later one wins.
void DRAWING_SHEET_PARSER::readPageOption( DS_DATA_ITEM* aItem )
{
    for( int token = NextTok(); token != DSN_RIGHT && token != DSN_EOF; token = NextTok() )
    {
        switch( token )
        {
        case T_page1only: aItem->m_PageOption = PAGE1_ONLY; break;
        case T_notonpage1: aItem->m_PageOption = NOT_ON_PAGE1; break;
        default: Unexpected( CurText().c_str() );
        }
    }
}


wxString DRAWING_SHEET_PARSER::readText()
{
    NeedSYMBOLorNUMBER();
    return wxString::FromUTF8( CurText() );
}


int DRAWING_SHEET_PARSER::readInt()
{
    if( NextTok() != DSN_NUMBER )
        Expecting( DSN_NUMBER );

    // strtol stops at the first character that is not part of an integer, so 2.7 is read as 2.
    return static_cast<int>( strtol( CurText().c_str(), nullptr, 10 ) );
}


// Limits the value without reporting it: with 0 and 255, a 300 gives 255 and a -5 gives 0. A token
// that is not a number still throws in readInt().
int DRAWING_SHEET_PARSER::readInt( int aMin, int aMax )
{
    return std::clamp( readInt(), aMin, aMax );
}


double DRAWING_SHEET_PARSER::readDouble()
{
    if( NextTok() != DSN_NUMBER )
        Expecting( DSN_NUMBER );

    // Converts the token just checked; it does not fetch another.
    return parseDouble();
}


// A single pass from left to right whose output is not scanned again, so "%%D" gives the plain
// text "%D" and not a date. Codes are case-sensitive, and text without a percent sign passes
// through unchanged, including variables already written as ${...}.
wxString DRAWING_SHEET_PARSER::ConvertLegacyTextCodes( const wxString& aText )
{
    wxString out;
    size_t   len = aText.length();

    for( size_t i = 0; i < len; ++i )
    {
        wxUniChar c = aText[i];

        if( c != '%' )
        {
            out += c;
            continue;
        }

        // A lone percent sign at the end of the text is dropped.
        if( i + 1 >= len )
            break;

        wxUniChar code = aText[++i];

        switch( static_cast<wchar_t>( code.GetValue() ) )
        {
        case '%': out += '%'; break;
        case 'D': out += wxS( "${ISSUE_DATE}" ); break;
        case 'F': out += wxS( "${FILENAME}" ); break;
        case 'K': out += wxS( "${ORVIL_VERSION}" ); break;
        case 'L': out += wxS( "${LAYER}" ); break;
        case 'N': out += wxS( "${##}" ); break;
        case 'P': out += wxS( "${SHEETPATH}" ); break;
        case 'R': out += wxS( "${REVISION}" ); break;
        case 'S': out += wxS( "${#}" ); break;
        case 'T': out += wxS( "${TITLE}" ); break;
        case 'Y': out += wxS( "${COMPANY}" ); break;
        case 'Z': out += wxS( "${PAPER}" ); break;

        // The old digits count from 0 and the variables from 1: "%C0" becomes ${COMMENT1} and
        // "%C8" becomes ${COMMENT9}. Any other character after "%C" is consumed and yields
        // nothing, as does "%C" at the end of the text.
        case 'C':
            if( i + 1 < len )
            {
                wxUniChar digit = aText[++i];

                if( digit >= '0' && digit <= '8' )
                    out += wxString::Format( wxS( "${COMMENT%d}" ), int( digit.GetValue() - '0' ) + 1 );
            }

            break;

        // An unknown code disappears together with its percent sign: "a%xb" becomes "ab".
        default: break;
        }
    }

    return out;
}
