/*
 * Tests the setters and queries of a text item: size limits, bold and italic, stroke width, shown
 * text, copying and font names. Many checks watch side effects, using a stub font whose counters
 * tell whether cached glyphs or boxes survived a change. Items of two types, and one with no type,
 * show how a missing font is named and which fonts are offered. The last test covers the mapping
 * of integers to alignments.
 */
#include <gtest/gtest.h>

#include <functional>

#include <wx/intl.h>
#include <wx/propgrid/property.h>

#include <eda_units.h>
#include "assert_recorder.h"

#include "stub_font.h"


namespace
{
// At a million units per mm the size limits become whole numbers: 0.001 mm is 1000 and 250 mm is
// 250000000. The static object is built on first use and outlives the items that refer to it.
const EDA_IU_SCALE& NanometreScale()
{
    static const EDA_IU_SCALE scale( 1000000.0 );
    return scale;
}
} // namespace


TEST( EdaText, NewItemAndSizeLimits )
{
    EDA_TEXT text( NanometreScale() );
    EXPECT_EQ( text.GetTextSize(), VECTOR2I( 1270000, 1270000 ) );
    EXPECT_TRUE( text.IsVisible() );
    EXPECT_TRUE( text.GetShownText( false ).IsEmpty() );

    // Zero is raised to the minimum unless the second argument switches the limit off.
    text.SetTextSize( VECTOR2I( 0, 0 ) );
    EXPECT_EQ( text.GetTextSize(), VECTOR2I( 1000, 1000 ) );
    text.SetTextSize( VECTOR2I( 0, 0 ), false );
    EXPECT_EQ( text.GetTextSize(), VECTOR2I( 0, 0 ) );

    // With this scale the same limited call leaves zero as it is.
    EDA_TEXT unity( unityScale );
    unity.SetTextSize( VECTOR2I( 0, 0 ) );
    EXPECT_EQ( unity.GetTextSize(), VECTOR2I( 0, 0 ) );

    // Width and height are limited on their own as well, at both ends, and a negative value
    // becomes the minimum.
    text.SetTextWidth( 0 );
    EXPECT_EQ( text.GetTextWidth(), 1000 );
    text.SetTextWidth( 300000000 );
    EXPECT_EQ( text.GetTextWidth(), 250000000 );
    text.SetTextHeight( -5 );
    EXPECT_EQ( text.GetTextHeight(), 1000 );
}


// Turning bold on sets a width of 1000 / 5 = 200 and remembers the old one; turning it off brings
// the old one back.
TEST( EdaText, BoldOnAStrokeFontSwapsStrokeWidths )
{
    EDA_TEXT text( TextTestScale() );
    text.SetTextSize( VECTOR2I( 1000, 2000 ) );
    text.SetTextThickness( 50 );

    text.SetBold( true );
    EXPECT_EQ( text.GetTextThickness(), 200 );
    text.SetBold( false );
    EXPECT_EQ( text.GetTextThickness(), 50 );

    // A width of 0 means automatic and cannot be restored as a number, so 1000 / 8 = 125 is set
    // instead.
    text.SetTextThickness( 0 );
    text.SetBold( true );
    text.SetBold( false );
    EXPECT_EQ( text.GetTextThickness(), 125 );

    // 125 is now the width to restore.
    text.SetBold( true );
    // A width set while the text is bold is lost when bold ends, because the remembered width
    // wins.
    text.SetTextThickness( 7 );
    text.SetBold( false );
    EXPECT_EQ( text.GetTextThickness(), 125 );
}


TEST( EdaText, BoldAndItalicOnAnOutlineFontChangeFaceOnly )
{
    EDA_TEXT text( TextTestScale() );
    text.SetTextSize( VECTOR2I( 1000, 2000 ) );
    text.SetTextThickness( 50 );
    // An outline font carries its weight and slant in the face, so the stroke width of 50 must not
    // move. The pointer checks rely on GetFont returning the same object for the same name and
    // style.
    text.SetFont( QOFONT::FONT::GetFont( wxS( "Sans" ) ) );

    text.SetBold( true );
    EXPECT_EQ( text.GetFont(), QOFONT::FONT::GetFont( wxS( "Sans" ), true, false ) );
    EXPECT_EQ( text.GetTextThickness(), 50 );

    // Adding italic must keep the bold chosen before, so the face has both styles.
    text.SetItalic( true );
    EXPECT_EQ( text.GetFont(), QOFONT::FONT::GetFont( wxS( "Sans" ), true, true ) );
    EXPECT_TRUE( text.IsBold() );
    EXPECT_TRUE( text.IsItalic() );
}


// A stroke width of 0 stands for automatic. Switching it off writes the computed 1000 / 8 = 125
// into the item and drops the cached box; switching it on again writes 0.
TEST( EdaText, AutoThickness )
{
    STUB_FONT font( true );
    EDA_TEXT  text( TextTestScale(), wxS( "X" ) );
    text.SetFont( &font );
    text.SetTextSize( VECTOR2I( 1000, 1000 ) );

    text.GetTextBox();
    text.SetAutoThickness( true ); // already automatic: nothing happens
    text.GetTextBox();
    EXPECT_EQ( font.m_extentCalls, 1 );

    text.SetAutoThickness( false );
    EXPECT_EQ( text.GetTextThickness(), 125 );
    EXPECT_FALSE( text.GetAutoThickness() );
    text.GetTextBox();
    EXPECT_EQ( font.m_extentCalls, 2 );

    text.SetAutoThickness( true );
    EXPECT_EQ( text.GetTextThickness(), 0 );
}


// The automatic width comes from the text width: 1000 / 8 = 125, or 1000 / 5 = 200 when bold, then
// capped at 400 / 4 = 100. A given default replaces it for normal text but not for bold, and an
// explicit thickness beats both.
TEST( EdaText, EffectivePenWidth )
{
    EDA_TEXT text( TextTestScale() );
    text.SetTextSize( VECTOR2I( 1000, 400 ) );

    EXPECT_EQ( text.GetEffectiveTextPenWidth( 0 ), 100 );  // 125, limited to a quarter of 400
    EXPECT_EQ( text.GetEffectiveTextPenWidth( 60 ), 60 );
    text.StoreBoldFlag( true );
    EXPECT_EQ( text.GetEffectiveTextPenWidth( 60 ), 100 ); // 200, limited
    text.SetTextThickness( 30 );
    EXPECT_EQ( text.GetEffectiveTextPenWidth( 60 ), 30 );
}


TEST( EdaText, WhatEachChangeClears )
{
    struct CASE
    {
        const char*                    name;
        std::function<void( EDA_TEXT& )> change;
        bool                           clearsRender;
        bool                           clearsBoxes;
    };

    // Several rows write the value already in place, such as SetTextSize, and still expect
    // clearing, while an unchanged position clears nothing. Keeping angle and mirroring the same
    // also keeps the cache key the same, so a new layout can only mean that the cache was cleared.
    const CASE cases[] = {
        { "SetText", []( EDA_TEXT& t ) { t.SetText( wxS( "CD" ) ); }, true, true },
        { "ClearText", []( EDA_TEXT& t ) { t.ClearText(); }, true, true },
        { "SetTextThickness", []( EDA_TEXT& t ) { t.SetTextThickness( 20 ); }, true, true },
        { "SetTextAngle", []( EDA_TEXT& t ) { t.SetTextAngle( EDA_ANGLE( 0.0 ) ); }, true, true },
        { "SetMirrored", []( EDA_TEXT& t ) { t.SetMirrored( false ); }, true, true },
        { "SetHorizJustify", []( EDA_TEXT& t ) { t.SetHorizJustify( GR_TEXT_H_ALIGN_CENTER ); }, true, true },
        { "SetLineSpacing", []( EDA_TEXT& t ) { t.SetLineSpacing( 1.0 ); }, true, true },
        { "StoreBoldFlag", []( EDA_TEXT& t ) { t.StoreBoldFlag( false ); }, true, true },
        { "SetTextSize", []( EDA_TEXT& t ) { t.SetTextSize( t.GetTextSize() ); }, true, true },
        { "SetVisible", []( EDA_TEXT& t ) { t.SetVisible( true ); }, true, false },
        { "MoveBy", []( EDA_TEXT& t ) { t.MoveBy( VECTOR2I( 10, 0 ) ); }, false, true },
        { "MoveBy zero", []( EDA_TEXT& t ) { t.MoveBy( VECTOR2I( 0, 0 ) ); }, false, false },
        { "SetTextPos same", []( EDA_TEXT& t ) { t.SetTextPos( t.GetTextPos() ); }, false, false },
        { "SetHyperlink", []( EDA_TEXT& t ) { t.SetHyperlink( wxS( "#2" ) ); }, false, false },
        { "SetTextColor", []( EDA_TEXT& t ) { t.SetTextColor( COLOR4D( 1, 0, 0, 1 ) ); }, false, false },
        { "ResolvePendingFont", []( EDA_TEXT& t ) { t.ResolvePendingFont( nullptr ); }, false, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        STUB_FONT font( false );
        EDA_TEXT  text( TextTestScale(), wxS( "AB" ) );
        text.SetFont( &font );

        // Fills both caches first. The assertions on the counters make sure that a later count of
        // 2 comes from the change alone.
        text.GetCachedGlyphs( &font, text.GetShownText( true ) );
        text.GetTextBox();
        ASSERT_EQ( font.m_layoutCalls, 1 );
        ASSERT_EQ( font.m_extentCalls, 1 );

        c.change( text );

        // The render cache is asked with the key it was built with.
        text.GetCachedGlyphs( &font, wxS( "AB" ) );
        text.GetTextBox();
        EXPECT_EQ( font.m_layoutCalls, c.clearsRender ? 2 : 1 );
        EXPECT_EQ( font.m_extentCalls, c.clearsBoxes ? 2 : 1 );
    }
}


TEST( EdaText, ShownTextAndVariables )
{
    // An escape such as {slash} is turned back into its character but does not count as a
    // variable.
    EDA_TEXT text( TextTestScale(), wxS( "a{slash}b" ) );
    EXPECT_EQ( text.GetShownText( false ), wxS( "a/b" ) );
    EXPECT_FALSE( text.HasTextVars() );

    for( const wxString& withVars : { wxString( "x ${REV}" ), wxString( "@{1+2}" ) } )
    {
        text.SetText( withVars );
        EXPECT_TRUE( text.HasTextVars() ) << withVars;
    }

    // Clearing must also reset the variable flag left by the last text of the loop.
    text.ClearText();
    EXPECT_TRUE( text.GetShownText( false ).IsEmpty() );
    EXPECT_FALSE( text.HasTextVars() );

    EDA_TEXT other( TextTestScale(), wxS( "other" ) );
    text.SetText( wxS( "mine" ) );
    // The shown text has to follow the exchange on both sides, not just the raw text.
    text.ExchangeText( other );
    EXPECT_EQ( text.GetShownText( false ), wxS( "other" ) );
    EXPECT_EQ( other.GetShownText( false ), wxS( "mine" ) );
}


TEST( EdaText, CopyAndAssignment )
{
    EDA_TEXT source( unityScale, wxS( "src" ) );
    source.SetHyperlink( wxS( "https://example.org" ) );
    source.SetTextPos( VECTOR2I( 5, 6 ) );

    // A copy takes text and position but not the hyperlink.
    EDA_TEXT copy( source );
    EXPECT_FALSE( copy.HasHyperlink() );
    EXPECT_EQ( copy.GetText(), wxS( "src" ) );
    EXPECT_EQ( copy.GetTextPos(), VECTOR2I( 5, 6 ) );

    EDA_TEXT target( NanometreScale(), wxS( "dst" ) );
    target.SetHyperlink( wxS( "#3" ) );
    // Assignment leaves the target's own hyperlink in place, neither replaced nor removed by the
    // source's.
    target = source;
    EXPECT_EQ( target.GetText(), wxS( "src" ) );
    EXPECT_EQ( target.GetHyperlink(), wxS( "#3" ) );

    // The target's scale stays: its width limit is 0.001 mm in nanometres.
    target.SetTextWidth( 0 );
    EXPECT_EQ( target.GetTextWidth(), 1000 );
}


TEST( EdaText, MovingKeepsTheGlyphsAndMovesThem )
{
    STUB_FONT font( false );
    EDA_TEXT  text( TextTestScale(), wxS( "A" ) );
    text.SetFont( &font );

    const QOFONT::GLYPH_LIST* glyphs = text.GetCachedGlyphs( &font, wxS( "A" ) );
    ASSERT_NE( glyphs, nullptr );
    ASSERT_EQ( glyphs->size(), 1u );
    // Taken as a value before the move, because the glyphs are shifted in place and the list stays
    // the same object.
    const BOX2I before = static_cast<const QOFONT::OUTLINE_GLYPH&>( *glyphs->front() ).BBox();

    text.MoveBy( VECTOR2I( 300, -40 ) );
    const QOFONT::GLYPH_LIST* after = text.GetCachedGlyphs( &font, wxS( "A" ) );
    EXPECT_EQ( after, glyphs );
    EXPECT_EQ( font.m_layoutCalls, 1 );
    EXPECT_EQ( static_cast<const QOFONT::OUTLINE_GLYPH&>( *after->front() ).BBox().GetOrigin(),
               before.GetOrigin() + VECTOR2I( 300, -40 ) );
}


// A null font is shown as "Orvil Font" for type 7 and for an item with no type, but as "Default
// Font" for type 60. For type 60, "Orvil Font" names a real font object instead.
TEST( EdaText, FontNamesByItemType )
{
    TEXT_TEST_ITEM board( ORVIL_T( 7 ) );
    TEXT_TEST_ITEM schematic( ORVIL_T( 60 ) );
    EDA_TEXT       loose( TextTestScale() );

    EXPECT_EQ( board.GetFontNameForProperty(), wxS( "Orvil Font" ) );
    EXPECT_EQ( loose.GetFontNameForProperty(), wxS( "Orvil Font" ) );
    EXPECT_EQ( schematic.GetFontNameForProperty(), _( "Default Font" ) );

    for( TEXT_TEST_ITEM* item : { &board, &schematic } )
    {
        // Sets a real font first, so the null pointer below shows that the name reset it.
        item->SetFont( QOFONT::FONT::GetFont( wxS( "Sans" ) ) );
        item->SetFontByName( item == &board ? wxString( "Orvil Font" ) : _( "Default Font" ) );
        EXPECT_EQ( item->GetFont(), nullptr );
    }

    // The same name that reset the type 7 item to null gives this item a font of its own.
    schematic.SetFontByName( wxS( "Orvil Font" ) );
    ASSERT_NE( schematic.GetFont(), nullptr );
    EXPECT_EQ( schematic.GetFontNameForProperty(), wxS( "Orvil Font" ) );

    board.SetFontByName( wxS( "Sans" ) );
    EXPECT_EQ( board.GetFontNameForProperty(), wxS( "Sans" ) );
}


TEST( EdaText, FontChoices )
{
    TEXT_TEST_ITEM board( ORVIL_T( 7 ) );
    TEXT_TEST_ITEM schematic( ORVIL_T( 60 ) );
    // An embedded font is offered at the end of the list.
    schematic.m_embedded = { wxS( "mine.ttf" ) };

    wxPGChoices boardChoices = EDA_TEXT::GetFontChoices( &board );
    wxPGChoices schChoices = EDA_TEXT::GetFontChoices( &schematic );
    wxPGChoices none = EDA_TEXT::GetFontChoices( nullptr );

    ASSERT_GE( boardChoices.GetCount(), 1u );
    EXPECT_EQ( boardChoices.GetLabel( 0 ), wxS( "Orvil Font" ) );
    ASSERT_GE( schChoices.GetCount(), 3u );
    EXPECT_EQ( schChoices.GetLabel( 0 ), _( "Default Font" ) );
    EXPECT_EQ( schChoices.GetLabel( 1 ), wxS( "Orvil Font" ) );
    EXPECT_EQ( schChoices.GetLabel( schChoices.GetCount() - 1 ), wxS( "mine.ttf" ) );
    // The two extra entries are "Default Font" at the front and the embedded file at the end. A
    // null item gets as many choices as the type 7 item.
    EXPECT_EQ( schChoices.GetCount(), boardChoices.GetCount() + 2 );
    EXPECT_EQ( none.GetCount(), boardChoices.GetCount() );

    // Entries are added without a value of their own, so the list numbers them by position.
    for( unsigned i = 0; i < schChoices.GetCount(); ++i )
        EXPECT_EQ( schChoices.GetValue( i ), int( i ) );
}


TEST( EdaText, MapJustifyClampsAfterAnAssertion )
{
    ASSERT_RECORDER recorder;
    // 2 lies above the highest value, so one assertion fires and the result is the nearest end of
    // the range.
    EXPECT_EQ( EDA_TEXT::MapHorizJustify( 2 ), GR_TEXT_H_ALIGN_RIGHT );
    EXPECT_TRUE( recorder.Has( wxS( "MapHorizJustify" ),
                               wxS( "aHorizJustify >= GR_TEXT_H_ALIGN_LEFT && aHorizJustify <= GR_TEXT_H_ALIGN_RIGHT" ) ) )
            << recorder.Describe();
    EXPECT_EQ( EDA_TEXT::MapVertJustify( -5 ), GR_TEXT_V_ALIGN_TOP );
    EXPECT_EQ( recorder.Count(), 2u );

    // Starts the count again, since -1 is a legal value and must pass without an assertion.
    recorder.Clear();
    EXPECT_EQ( EDA_TEXT::MapHorizJustify( -1 ), GR_TEXT_H_ALIGN_LEFT );
    EXPECT_EQ( recorder.Count(), 0u );
}
