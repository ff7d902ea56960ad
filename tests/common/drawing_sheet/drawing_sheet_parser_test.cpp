/*
 * Feeds small sheet texts to the drawing sheet parser and checks the items, settings and errors
 * that come out. Most tests wrap a body in a versioned header, read it into a fresh model through
 * a helper that turns a parse error into text, and then inspect the model. The version number in
 * the header matters, because it decides which older notations are converted and whether a failure
 * is reported as a newer format.
 */
#include <gtest/gtest.h>

#include <memory>

#include <drawing_sheet/drawing_sheet_parser.h>
#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>

namespace
{
/// Reads aText into aModel; the parse error's text, or empty on success.
std::string readSheetText( DS_DATA_MODEL& aModel, const std::string& aText )
{
    // The file name is only a label for error messages; the content comes from aText, which must
    // stay alive while the parser reads it.
    DRAWING_SHEET_PARSER parser( aText.c_str(), wxS( "test.orvil_wks" ) );

    try
    {
        parser.ReadInto( &aModel );
    }
    catch( const IO_ERROR& error )
    {
        // Items appended before the error stay in aModel, so callers can check how far the reading
        // got.
        return error.What().utf8_string();
    }

    return "";
}


// Wraps the body in the sheet's outer list. For example, version 20210606 with the body "(setup)"
// gives a sheet that holds settings but no items.
std::string sheetWithVersion( int aVersion, const std::string& aBody )
{
    return "(orvil_wks (version " + std::to_string( aVersion ) + ") (generator pagrin)\n" + aBody + "\n)\n";
}
} // namespace


TEST( DrawingSheetParser, VersionsAndNewerFiles )
{
    {
        DS_DATA_MODEL        model;
        // The generator version stands before the setup list, so it is already known when the
        // setup list makes the reading fail.
        std::string          text = sheetWithVersion( 20231119, "(generator_version \"9.1\")\n(setup (linewidth 1))" );
        DRAWING_SHEET_PARSER parser( text.c_str(), wxS( "new.orvil_wks" ) );

        try
        {
            // The read has to throw; getting past this line means the newer setup list was
            // accepted, which fails the test.
            parser.ReadInto( &model );
            FAIL() << "a newer setup list was read";
        }
        catch( const FUTURE_FORMAT_ERROR& error )
        {
            EXPECT_EQ( error.RequiredVersion(), wxS( "20231119" ) );
            EXPECT_EQ( error.RequiredGenerator(), wxS( "9.1" ) );
        }
    }

    struct CASE
    {
        std::string text;
        int         version;
    };

    // Version 20231119 alone is no error: it is read when there is no setup list, and 20231118 is
    // read with one. A header without a version gives 0, and the older opening word drawing_sheet
    // is still accepted.
    for( const CASE& c : { CASE{ sheetWithVersion( 20231119, "(line (start 1 1))" ), 20231119 },
                           CASE{ sheetWithVersion( 20231118, "(setup (linewidth 1))(line (start 1 1))" ), 20231118 },
                           CASE{ "(12 (line (start 1 1)))", 0 },
                           CASE{ "(drawing_sheet (version 20220228) (line (start 1 1)))", 20220228 } } )
    {
        SCOPED_TRACE( c.text );
        DS_DATA_MODEL model;
        // A value that none of the cases expects, so a parser that left the version untouched
        // would be caught, above all in the case that expects 0.
        model.m_FormatVersion = 5;
        EXPECT_EQ( readSheetText( model, c.text ), "" );
        EXPECT_EQ( model.m_FormatVersion, c.version );
        // The setup list adds no item, so the line is the only one counted in every case.
        EXPECT_EQ( model.GetCount(), 1u );
    }
}


TEST( DrawingSheetParser, SetupKeepsWhatTheFileDoesNotGive )
{
    DS_DATA_MODEL model;
    // The text below gives every margin but the top one, so 7 must still be there after reading.
    model.m_TopMargin = 7.0;
    EXPECT_EQ( readSheetText( model, sheetWithVersion( 20210606, "(setup (textsize 2 3)(linewidth 0.2)"
                                                                 "(textlinewidth 0.3)(left_margin 5)"
                                                                 "(right_margin 6)(bottom_margin 8))" ) ),
               "" );
    EXPECT_TRUE( model.m_AllowEmpty );
    EXPECT_EQ( model.m_DefaultTextSize, VECTOR2D( 2, 3 ) );
    EXPECT_DOUBLE_EQ( model.m_DefaultLineWidth, 0.2 );
    EXPECT_DOUBLE_EQ( model.m_DefaultTextThickness, 0.3 );
    EXPECT_DOUBLE_EQ( model.m_LeftMargin, 5 );
    EXPECT_DOUBLE_EQ( model.m_RightMargin, 6 );
    EXPECT_DOUBLE_EQ( model.m_TopMargin, 7 );
    EXPECT_DOUBLE_EQ( model.m_BottomMargin, 8 );

    DS_DATA_MODEL empty;
    // An empty setup list is valid and still marks the model as allowed to be empty.
    EXPECT_EQ( readSheetText( empty, sheetWithVersion( 20210606, "(setup)" ) ), "" );
    EXPECT_TRUE( empty.m_AllowEmpty );
}


TEST( DrawingSheetParser, OverbarsConvertedInOlderFilesOnly )
{
    struct CASE
    {
        int         version;
        const char* text;
    };

    // The border is exact: 20210605 turns ~RESET~ into ~{RESET}, while 20210606 keeps the tildes
    // as plain text.
    for( const CASE& c : { CASE{ 20210605, "~{RESET} in" }, CASE{ 20210606, "~RESET~ in" } } )
    {
        SCOPED_TRACE( c.version );
        DS_DATA_MODEL model;
        ASSERT_EQ( readSheetText( model, sheetWithVersion( c.version, "(tbtext \"~RESET~ in\")" ) ), "" );
        // The count is checked first because the next line takes item 0 and casts it to a text
        // without a check.
        ASSERT_EQ( model.GetCount(), 1u );
        EXPECT_EQ( static_cast<DS_DATA_ITEM_TEXT*>( model.ItemAt( 0 ) )->m_Text, wxString( c.text ) );
    }
}


TEST( DrawingSheetParser, BareKeywords )
{
    struct CASE
    {
        const char* body;
        bool        ok;
    };

    // Some attributes may come without their opening parenthesis. In the first case the bare end
    // takes the first closing parenthesis after it and the second one closes the line. A bare name
    // is accepted in polygons and texts but not in lines. An attribute that does not belong to the
    // item, such as bold on a line, and an unknown item such as circle are errors.
    for( const CASE& c : { CASE{ "(line (start 1 2) end 3 4))", true }, CASE{ "(line (start 1 1) name \"a\")", false },
                           CASE{ "(polygon (pts (xy 1 1)) name \"a\")", true },
                           CASE{ "(tbtext \"t\" (pos 1 1) name \"a\")", true }, CASE{ "(line (bold))", false },
                           CASE{ "(circle (start 1 1))", false } } )
    {
        SCOPED_TRACE( c.body );
        DS_DATA_MODEL model;
        std::string   error = readSheetText( model, sheetWithVersion( 20210606, c.body ) );
        EXPECT_EQ( error.empty(), c.ok ) << error;

        // A failure must name the source it came from, so the label given to the parser has to
        // appear in the message.
        if( c.ok )
            ASSERT_EQ( model.GetCount(), 1u );
        else
            EXPECT_NE( error.find( "test.orvil_wks" ), std::string::npos ) << error;
    }

    DS_DATA_MODEL model;
    // Corner words work in both spellings, inside a parenthesised start and after a bare end.
    ASSERT_EQ( readSheetText( model, sheetWithVersion( 20210606, "(line (start 1 2 ltcorner) end 3 4 rtcorner))" ) ),
               "" );
    DS_DATA_ITEM* line = model.ItemAt( 0 );
    EXPECT_EQ( line->GetType(), DS_TYPE_LINE );
    EXPECT_EQ( line->m_Start.m_Pos, VECTOR2D( 1, 2 ) );
    EXPECT_EQ( line->m_Start.m_Corner, CORNER_LEFT_TOP );
    EXPECT_EQ( line->m_End.m_Pos, VECTOR2D( 3, 4 ) );
    EXPECT_EQ( line->m_End.m_Corner, CORNER_RIGHT_TOP );
}


TEST( DrawingSheetParser, ItemAttributes )
{
    DS_DATA_MODEL model;
    ASSERT_EQ( readSheetText( model, sheetWithVersion( 20210606,
                                                       "(rect (name r) (start 0 0) (end 1 1 lbcorner) (repeat 0))\n"
                                                       "(line (repeat 250) (incrx 1.5) (incry -2) (linewidth 0.4)"
                                                       " (option page1only) (comment \"c\"))\n"
                                                       "(line (repeat 2.9) (option notonpage1))\n"
                                                       "(tbtext \"T\" (font (color 300 -5 128 1.5) (size 2 3) bold"
                                                       " (linewidth 0.1)) (justify right top) (incrlabel -3)"
                                                       " (rotate 90) (maxlen 40) (maxheight 5))\n"
                                                       "(tbtext \"U\" (justify center left))" ) ),
               "" );
    // Everything below indexes the items in file order, so a wrong count has to stop the test
    // here.
    ASSERT_EQ( model.GetCount(), 5u );

    EXPECT_EQ( model.ItemAt( 0 )->GetType(), DS_TYPE_RECT );
    EXPECT_EQ( model.ItemAt( 0 )->m_Name, wxS( "r" ) );
    EXPECT_EQ( model.ItemAt( 0 )->m_End.m_Corner, CORNER_LEFT_BOTTOM );

    // Repeat counts are cut to whole numbers and held between 1 and 100: 0 becomes 1, 250 becomes
    // 100 and 2.9 becomes 2.
    for( auto [index, repeat] : { std::pair{ 0u, 1 }, std::pair{ 1u, 100 }, std::pair{ 2u, 2 } } )
        EXPECT_EQ( model.ItemAt( index )->m_Repeat, repeat ) << index;

    DS_DATA_ITEM* line = model.ItemAt( 1 );
    EXPECT_EQ( line->m_Increment, VECTOR2D( 1.5, -2 ) );
    EXPECT_DOUBLE_EQ( line->m_LineWidth, 0.4 );
    EXPECT_EQ( line->m_PageOption, PAGE1_ONLY );
    EXPECT_EQ( line->m_Comment, wxS( "c" ) );
    EXPECT_EQ( model.ItemAt( 2 )->m_PageOption, NOT_ON_PAGE1 );

    auto* text = static_cast<DS_DATA_ITEM_TEXT*>( model.ItemAt( 3 ) );
    // Channels are given from 0 to 255 and alpha from 0 to 1, and both are clamped: 300 becomes 1,
    // -5 becomes 0, 128 becomes 128/255 and alpha 1.5 becomes 1.
    EXPECT_EQ( text->m_Color, QOGFX::COLOR4D( 1, 0, 128 / 255.0, 1 ) );
    EXPECT_EQ( text->m_TextSize, VECTOR2D( 2, 3 ) );
    EXPECT_TRUE( text->m_Bold );
    EXPECT_FALSE( text->m_Italic );
    // The line width inside the font list is stored as the text's own line width.
    EXPECT_DOUBLE_EQ( text->m_LineWidth, 0.1 );
    EXPECT_EQ( text->m_HJustify, GR_TEXT_H_ALIGN_RIGHT );
    EXPECT_EQ( text->m_VJustify, GR_TEXT_V_ALIGN_TOP );
    EXPECT_EQ( text->m_IncrLabel, -3 );
    EXPECT_DOUBLE_EQ( text->m_Rotation, 90 );
    // The two limits are separate attributes in the file but share one field, with the length as x
    // and the height as y.
    EXPECT_EQ( text->m_MaxSize, VECTOR2D( 40, 5 ) );
    EXPECT_EQ( text->m_Font, nullptr );

    auto* centred = static_cast<DS_DATA_ITEM_TEXT*>( model.ItemAt( 4 ) );
    // The words "center left" come out as left horizontally and centred vertically, although
    // center is written first.
    EXPECT_EQ( centred->m_HJustify, GR_TEXT_H_ALIGN_LEFT );
    EXPECT_EQ( centred->m_VJustify, GR_TEXT_V_ALIGN_CENTER );
    // Without a color entry the text keeps the unspecified colour and does not fall back to black.
    EXPECT_EQ( centred->m_Color, QOGFX::COLOR4D::UNSPECIFIED );
}


TEST( DrawingSheetParser, PolygonOutlines )
{
    DS_DATA_MODEL model;
    ASSERT_EQ( readSheetText( model, sheetWithVersion( 20210606, "(polygon (pos 5 6 ltcorner) (rotate 90)"
                                                                 " (pts) (pts (xy 0 0) (xy 2 0) (xy 2 1))"
                                                                 " (pts (xy -1 -1)))" ) ),
               "" );
    auto* poly = static_cast<DS_DATA_ITEM_POLYGONS*>( model.ItemAt( 0 ) );
    // Each entry is the index of an outline's last point in the shared point list: the empty
    // outline ends at -1, the three points end at 2 and the single point at 3. The extra
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ( poly->m_OutlineEnds, ( std::vector<int32_t>{ -1, 2, 3 } ) );
    EXPECT_EQ( poly->m_Start.m_Corner, CORNER_LEFT_TOP );
    EXPECT_DOUBLE_EQ( poly->m_Rotation.AsDegrees(), 90 );

    // Turned a quarter: (x, y) becomes (y, -x).
    EXPECT_DOUBLE_EQ( poly->m_BoxMin.x, -1 );
    EXPECT_DOUBLE_EQ( poly->m_BoxMin.y, -2 );
    EXPECT_DOUBLE_EQ( poly->m_BoxMax.x, 1 );
    EXPECT_DOUBLE_EQ( poly->m_BoxMax.y, 1 );

    // With no points there is nothing to take a minimum or maximum from, and the box must collapse
    // to zero.
    DS_DATA_ITEM_POLYGONS none;
    none.UpdateBoundingBox();
    EXPECT_EQ( none.m_BoxMax, VECTOR2D( 0, 0 ) );
}


TEST( DrawingSheetParser, LegacyTextCodes )
{
    struct CASE
    {
        const char* in;
        const char* out;
    };

    // Comment digits count from 0 and the variables from 1, so %C0 gives COMMENT1 and %C8 gives
    // COMMENT9, while %C9 is dropped. Unknown codes, a lone percent sign at the end and %C without
    // a digit vanish as well. A double percent sign yields one, and the R after it stays a plain
    // letter. Codes are case sensitive, so %t is not the title.
    for( const CASE& c : { CASE{ "%C0 %C8", "${COMMENT1} ${COMMENT9}" }, CASE{ "a%C9b", "ab" },
                           CASE{ "a%xb", "ab" }, CASE{ "end%", "end" }, CASE{ "%%R", "%R" },
                           CASE{ "%K", "${ORVIL_VERSION}" }, CASE{ "%C", "" },
                           CASE{ "%D%F%L%N%P%R%S%T%Y%Z",
                                 "${ISSUE_DATE}${FILENAME}${LAYER}${##}${SHEETPATH}${REVISION}${#}${TITLE}"
                                 "${COMPANY}${PAPER}" },
                           CASE{ "%t", "" } } )
    {
        EXPECT_EQ( DRAWING_SHEET_PARSER::ConvertLegacyTextCodes( wxString::FromUTF8( c.in ) ),
                   wxString::FromUTF8( c.out ) )
                << c.in;
    }

    DS_DATA_MODEL model;
    // The same conversion runs while a sheet of this version is read, not only when the function
    // is called directly.
    ASSERT_EQ( readSheetText( model, sheetWithVersion( 20230000, "(tbtext \"Rev %R\")" ) ), "" );
    EXPECT_EQ( static_cast<DS_DATA_ITEM_TEXT*>( model.ItemAt( 0 ) )->m_Text, wxS( "Rev ${REVISION}" ) );
}


TEST( DrawingSheetParser, ImagesWithoutPictures )
{
    DS_DATA_MODEL model;
    // A bitmap without any data is left out without an error, and reading goes on with the line
    // after it.
    EXPECT_EQ( readSheetText( model, sheetWithVersion( 20210606, "(bitmap (name b) (pos 1 1) (scale 2))"
                                                                 "(line (start 1 1))" ) ),
               "" );
    ASSERT_EQ( model.GetCount(), 1u );
    EXPECT_EQ( model.ItemAt( 0 )->GetType(), DS_TYPE_LINE );

    // Legacy hex data that is no picture drops the item quietly.
    DS_DATA_MODEL hex;
    EXPECT_EQ( readSheetText( hex, sheetWithVersion( 20210606, "(bitmap (pngdata (data \"01 02 03\")))" ) ), "" );
    EXPECT_EQ( hex.GetCount(), 0u );

    DS_DATA_MODEL bad;
    // Text that is not valid base64 is an error, unlike the hex data above, and the second line is
    // never reached.
    std::string   error = readSheetText( bad, sheetWithVersion( 20210606, "(line (start 1 1))"
                                                                         "(bitmap (data \"!!notbase64\"))"
                                                                         "(line (start 2 2))" ) );
    EXPECT_NE( error.find( "Failed to read image data." ), std::string::npos ) << error;
    EXPECT_EQ( bad.GetCount(), 1u ); // items before the failure were appended

    DS_DATA_MODEL number;
    // The data has to be text: a bare number is refused with a message that says what was
    // expected.
    error = readSheetText( number, sheetWithVersion( 20210606, "(bitmap (data 1234))" ) );
    EXPECT_NE( error.find( "base64 image data" ), std::string::npos ) << error;
}
