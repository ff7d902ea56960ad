/*
 * Checks the geometry of a text item with a stub font of fixed extents, so the expected numbers
 * can be worked out by hand. One item at the origin is aligned, turned, mirrored and split into
 * lines, and its box, line positions and hit tests are compared. The stub counts its measurements,
 * which shows when a cached box is reused. Comparison, similarity and concurrent box lookups
 * follow.
 */
#include <gtest/gtest.h>

#include <thread>

#include "assert_recorder.h"

#include "stub_font.h"


namespace
{
/// A text "X" at the origin measured by a stroke stub of extents (1000, 500).
struct TEXT_BOX_FIXTURE : public ::testing::Test
{
    TEXT_BOX_FIXTURE() : font( true ), text( TextTestScale(), wxS( "X" ) )
    {
        text.SetFont( &font );
        text.SetTextSize( VECTOR2I( 1000, 1000 ) );
    }

    // Must stay above the text: members are destroyed in reverse order, and the text holds a
    // pointer to the font.
    STUB_FONT font;
    EDA_TEXT  text;
};
} // namespace


// The box is 500 measured plus 85 extra high. Centred, it starts at -585 / 2 = -292. Top alignment
// spans -85 to 500 and bottom alignment -500 to 85, so the extra lies on the far side of the
// position.
TEST_F( TEXT_BOX_FIXTURE, CentredBoxAndVerticalAlignments )
{
    EXPECT_EQ( text.GetTextBox(), BOX2I( VECTOR2I( -500, -292 ), VECTOR2L( 1000, 585 ) ) );

    text.SetVertJustify( GR_TEXT_V_ALIGN_TOP );
    EXPECT_EQ( text.GetTextBox().GetY(), -85 );
    text.SetVertJustify( GR_TEXT_V_ALIGN_BOTTOM );
    EXPECT_EQ( text.GetTextBox().GetY(), -500 );
}


TEST_F( TEXT_BOX_FIXTURE, ItalicShiftMarkupAllowanceAndMirror )
{
    // Size 800 gives an italic shift of 800 / 8 = 100, which moves the right-aligned left edge
    // from -1000 to -900.
    text.SetTextSize( VECTOR2I( 800, 800 ) );
    text.StoreItalicFlag( true );
    text.SetHorizJustify( GR_TEXT_H_ALIGN_RIGHT );
    EXPECT_EQ( text.GetTextBox().GetX(), -1000 + 100 );

    text.SetMirrored( true ); // right-aligned and mirrored: the text starts at the position
    EXPECT_EQ( text.GetTextBox().GetX(), 0 );

    // Undoes the mirroring, slant and alignment so that the overbar markup alone changes the
    // height. The base stays 585 although the size is now 800, as the stub's extents are fixed.
    text.SetMirrored( false );
    text.StoreItalicFlag( false );
    text.SetHorizJustify( GR_TEXT_H_ALIGN_CENTER );
    text.SetText( wxS( "~{X}" ) );
    EXPECT_EQ( text.GetTextBox().GetHeight(), 585 + 83 );
}


TEST_F( TEXT_BOX_FIXTURE, IndeterminateAlignmentAssertsAndShiftsNothing )
{
    text.SetHorizJustify( GR_TEXT_H_ALIGN_INDETERMINATE );
    text.SetVertJustify( GR_TEXT_V_ALIGN_INDETERMINATE );

    // Created after the setters, so the two counted assertions come from measuring the box, one
    // for each axis.
    ASSERT_RECORDER recorder;
    EXPECT_EQ( text.GetTextBox().GetOrigin(), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( recorder.Has( wxS( "GetTextBox" ), wxEmptyString, wxS( "Indeterminate state legal only in dialogs." ) ) )
            << recorder.Describe();
    EXPECT_EQ( recorder.Count(), 2u );

    recorder.Clear();
    std::vector<VECTOR2I> positions;
    text.GetLinePositions( nullptr, positions, 2 );
    EXPECT_EQ( positions.front(), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( recorder.Has( wxS( "GetLinePositions" ) ) );
}


// The cache is keyed by line and also depends on the draw position. The counter rises only when
// the font is really asked to measure.
TEST_F( TEXT_BOX_FIXTURE, BoxesAreCachedPerLineAndDrawPosition )
{
    text.GetTextBox();
    text.GetTextBox();
    EXPECT_EQ( font.m_extentCalls, 1 );

    text.GetTextBox( nullptr, 0 );
    EXPECT_EQ( font.m_extentCalls, 2 );

    text.SetTextPos( VECTOR2I( 100, 0 ) );
    EXPECT_EQ( text.GetTextBox().GetX(), -400 );
    EXPECT_EQ( font.m_extentCalls, 3 );
}


TEST_F( TEXT_BOX_FIXTURE, MultilineBoxesAndLinePositions )
{
    text.SetMultilineAllowed( true );
    text.SetText( wxS( "a\nb\nc" ) );
    text.SetVertJustify( GR_TEXT_V_ALIGN_BOTTOM );

    // Every line measures 500 high, plus two interlines of 1000.
    EXPECT_EQ( text.GetTextBox().GetHeight(), 585 + 2000 );
    // The second line lies one interline up.
    EXPECT_EQ( text.GetTextBox( nullptr, 1 ).GetY(), -500 - 1000 );

    // The seeded entry shows that line positions are appended and earlier content is kept.
    std::vector<VECTOR2I> positions = { VECTOR2I( 7, 7 ) };
    text.GetLinePositions( nullptr, positions, 3 );
    EXPECT_EQ( positions, ( std::vector<VECTOR2I>{ { 7, 7 }, { 0, -2000 }, { 0, -1000 }, { 0, 0 } } ) );

    positions.clear();
    // Turning by 90 degrees about the item's position maps (0, -2000) to (-2000, 0), so the lines
    // now stack along x.
    text.SetTextAngle( EDA_ANGLE( 90.0 ) );
    text.GetLinePositions( nullptr, positions, 3 );
    EXPECT_EQ( positions, ( std::vector<VECTOR2I>{ { -2000, 0 }, { -1000, 0 }, { 0, 0 } } ) );
}


// A point is judged in the text's own unturned frame. At 90 degrees (0, 400) falls along the width
// of 500 and hits, while (400, 0) falls across the height and misses. An accuracy of 10 widens the
// lower edge from 293 to 303, which takes in y = 300.
TEST_F( TEXT_BOX_FIXTURE, PointAndRectangleHits )
{
    // The box spans x -500..500 and y -292..293.
    struct CASE
    {
        double   angle;
        VECTOR2I point;
        int      accuracy;
        bool     hit;
    };

    for( const CASE& c : { CASE{ 0, { 400, 0 }, 0, true }, CASE{ 0, { 0, 400 }, 0, false },
                           CASE{ 0, { 0, 300 }, 10, true }, CASE{ 0, { 0, 300 }, 0, false },
                           CASE{ 90, { 0, 400 }, 0, true }, CASE{ 90, { 400, 0 }, 0, false } } )
    {
        SCOPED_TRACE( testing::Message() << c.angle << " " << c.point.x << "," << c.point.y );
        text.SetTextAngle( EDA_ANGLE( c.angle ) );
        EXPECT_EQ( text.TextHitTest( c.point, c.accuracy ), c.hit );
    }

    text.SetTextAngle( EDA_ANGLE( 90.0 ) );
    // Encloses the unturned box, but not the turned one, whose y range reaches 500.
    const BOX2I around( VECTOR2I( -600, -300 ), VECTOR2L( 1200, 600 ) );
    EXPECT_TRUE( text.TextHitTest( around, true ) ); // the unturned box counts
    EXPECT_FALSE( text.TextHitTest( BOX2I( VECTOR2I( 400, -100 ), VECTOR2L( 50, 50 ) ), false ) );
    EXPECT_TRUE( text.TextHitTest( BOX2I( VECTOR2I( -100, 400 ), VECTOR2L( 50, 50 ) ), false ) );

    // The text now rises to the right. The first rectangle is centred at (310, -310), about 438
    // along the text axis and inside 500; the second lies 438 across it, beyond 293.
    text.SetTextAngle( EDA_ANGLE( 45.0 ) );
    EXPECT_TRUE( text.TextHitTest( BOX2I( VECTOR2I( 300, -320 ), VECTOR2L( 20, 20 ) ), false ) );
    EXPECT_FALSE( text.TextHitTest( BOX2I( VECTOR2I( 300, 300 ), VECTOR2L( 20, 20 ) ), false ) );
    EXPECT_FALSE( text.TextHitTest( BOX2I(), false ) );
}


TEST( EdaTextCompare, OrderAndSimilarity )
{
    EDA_TEXT a( TextTestScale(), wxS( "abcdef" ) );
    EDA_TEXT b( TextTestScale(), wxS( "abcdef" ) );
    a.SetTextPosX( 250 );
    EXPECT_EQ( a.Compare( &b ), 250 );
    EXPECT_EQ( b.Compare( &a ), -250 );

    {
        // The block limits the recorder to this one deliberate assertion; a null argument still
        // yields 1.
        ASSERT_RECORDER recorder;
        EXPECT_EQ( a.Compare( nullptr ), 1 );
        EXPECT_TRUE( recorder.Has( wxS( "Compare" ) ) );
    }

    // Three of the six characters differ, so the similarity is 1 - 3 / 6 = 0.5.
    b.SetText( wxS( "abcxyz" ) );
    EXPECT_DOUBLE_EQ( a.EditSimilarity( b ), 0.5 );

    EDA_TEXT empty( TextTestScale() );
    EXPECT_DOUBLE_EQ( a.EditSimilarity( empty ), 0.0 );
    EXPECT_DOUBLE_EQ( empty.EditSimilarity( a ), 0.0 );

    // The strings match again, so the loss comes from the position and from the attributes that
    // bold changed: 0.9 * 0.9 = 0.81.
    b.SetText( wxS( "abcdef" ) );
    b.SetBold( true );
    EXPECT_DOUBLE_EQ( a.WeightedSimilarity( b ), 0.81 );
}


TEST( EdaTextThreads, BoxLookupsRaceClearingAndAssignment )
{
    STUB_FONT font( true );
    EDA_TEXT  text( TextTestScale(), wxS( "X" ) );
    EDA_TEXT  target( TextTestScale() );
    text.SetFont( &font );
    text.SetTextSize( VECTOR2I( 1000, 1000 ) );

    // Measured before the second thread starts, so both threads compare against an undisturbed
    // value.
    const BOX2I expected = text.GetTextBox();

    std::thread measurer(
            [&]
            {
                for( int i = 0; i < 2000; ++i )
                    EXPECT_EQ( text.GetTextBox(), expected );
            } );

    for( int i = 0; i < 2000; ++i )
    {
        // Clearing forces the other thread to measure again, and the assignment reads the same
        // item while that thread looks up its box.
        text.ClearBoundingBoxCache();
        target = text;
    }

    // The thread must be joined before it goes out of scope, or its destructor ends the program.
    // That is why no ASSERT, which returns early, stands between its start and this line.
    measurer.join();
    EXPECT_EQ( target.GetTextBox(), expected );
}
