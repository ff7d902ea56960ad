/*
 * Exercises the properties registered for EDA_SHAPE and EDA_TEXT, the messages of range errors,
 * and the links between groups and their members. Small item classes join EDA_ITEM with a shape or
 * a text, so a property found by class hash can be asked about the whole item and then read or
 * written through the matching base. Results are compared with what the object's own accessors
 * return. The property registry and the enum name tables are singletons shared between tests,
 * whereas items, groups and fonts are built afresh where they are used.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/any.h>
#include <wx/translation.h>

#include <eda_group.h>
#include <eda_item.h>
#include <eda_shape.h>
#include <eda_text.h>
#include <eda_units.h>
#include <font/font.h>
#include <origin_transforms.h>
#include <properties/property.h>
#include <properties/property_mgr.h>
#include <units_provider.h>

#include "../text/stub_font.h"
#include "assert_recorder.h"

namespace
{
// 10000 internal units make one millimetre, so a limit of 300000 is printed as 30 mm in the range
// error test.
const EDA_IU_SCALE propertyTestScale( 10000.0 );

/// An item that is a shape, as the editors' graphic items are.
class SHAPE_ITEM : public EDA_ITEM, public EDA_SHAPE
{
public:
    // The item type is independent of the shape kind because availability depends on both: a
    // rectangle that is a BRD_TEXTBOX_T is offered no fill.
    explicit SHAPE_ITEM( SHAPE_T aKind, ORVIL_T aType = BRD_SHAPE_T ) :
            EDA_ITEM( nullptr, aType ),
            EDA_SHAPE( aKind, 0, NO_FILL )
    {
    }

    wxString GetClassName() const override { return wxS( "SHAPE_ITEM" ); }
};


/// An item that carries a text.
class TEXT_ITEM : public EDA_ITEM, public EDA_TEXT
{
public:
    explicit TEXT_ITEM( ORVIL_T aType ) : EDA_ITEM( nullptr, aType ), EDA_TEXT( propertyTestScale ) {}

    wxString GetClassName() const override { return wxS( "TEXT_ITEM" ); }
};


/// An inspectable object that is not an item.
class LOOSE_OBJECT : public INSPECTABLE
{
};


// Provides the millimetre setting and the scale that the range errors need to format their limits.
class PROPERTY_TEST_UNITS : public UNITS_PROVIDER
{
public:
    PROPERTY_TEST_UNITS() : UNITS_PROVIDER( propertyTestScale, EDA_UNITS::MM ) {}

    // The reference is to this object's own member, so it is valid only as long as the provider
    // lives.
    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    ORIGIN_TRANSFORMS m_transforms;
};


/// The properties of a class in display order.
std::vector<PROPERTY_BASE*> displayed( TYPE_ID aType )
{
    PROPERTY_MANAGER&                    registry = PROPERTY_MANAGER::Instance();
    // The list is copied before sorting, which leaves the registry's own order alone.
    std::vector<PROPERTY_BASE*>          list = registry.GetProperties( aType );
    const std::map<PROPERTY_BASE*, int>& order = registry.GetPropertyDisplayOrder( aType );

    // A listed property that is missing from the order map makes at() throw std::out_of_range, so
    // the test fails instead of comparing an arbitrary order.
    std::sort( list.begin(), list.end(),
               [&]( PROPERTY_BASE* aA, PROPERTY_BASE* aB ) { return order.at( aA ) < order.at( aB ); } );
    return list;
}


std::vector<wxString> namesOf( const std::vector<PROPERTY_BASE*>& aList )
{
    std::vector<wxString> names;

    for( PROPERTY_BASE* property : aList )
        names.push_back( property->Name() );

    return names;
}


PROPERTY_BASE* shapeProperty( const wxString& aName )
{
    PROPERTY_BASE* property = PROPERTY_MANAGER::Instance().GetProperty( TYPE_HASH( EDA_SHAPE ), aName );
    // EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value. An
    // unknown name is reported here, and the caller then receives nullptr.
    EXPECT_NE( property, nullptr ) << aName;
    return property;
}


PROPERTY_BASE* textProperty( const wxString& aName )
{
    PROPERTY_BASE* property = PROPERTY_MANAGER::Instance().GetProperty( TYPE_HASH( EDA_TEXT ), aName );
    EXPECT_NE( property, nullptr ) << aName;
    return property;
}


/// The names of the shape properties offered for aItem.
std::vector<wxString> offeredFor( SHAPE_ITEM& aItem )
{
    std::vector<wxString> names;

    // Filtering the sorted list keeps display order, so a test can compare the complete vector and
    // notice missing, extra and misplaced names at once.
    for( PROPERTY_BASE* property : displayed( TYPE_HASH( EDA_SHAPE ) ) )
    {
        if( property->Available( &aItem ) )
            names.push_back( property->Name() );
    }

    return names;
}


// Returns an empty string when the class is not listed, which then fails the comparison with its
// type name.
wxString className( TYPE_ID aType )
{
    for( const PROPERTY_CLASS_LISTING& listing : PROPERTY_MANAGER::Instance().ListAllClasses() )
    {
        if( listing.type == aType )
            return listing.name;
    }

    return wxEmptyString;
}
} // namespace


TEST( ShapeProperties, ListedInOrderUnderOneGroup )
{
    std::vector<PROPERTY_BASE*> list = displayed( TYPE_HASH( EDA_SHAPE ) );
    std::vector<wxString>       expected = { "Shape",         "Start X",    "Start Y",    "Center X",   "Center Y",
                                             "Radius",        "End X",      "End Y",      "Width",      "Height",
                                             "Corner Radius", "Line Width", "Line Style", "Line Color", "Angle",
                                             "Fill",          "Fill Color" };
    EXPECT_EQ( namesOf( list ), expected );

    for( PROPERTY_BASE* property : list )
        EXPECT_EQ( property->Group(), wxS( "Shape Properties" ) ) << property->Name();

    EXPECT_EQ( className( TYPE_HASH( EDA_SHAPE ) ), wxString( TYPE_NAME( EDA_SHAPE ) ) );
    EXPECT_TRUE( shapeProperty( "Line Color" )->HasMark( 3 ) );
    EXPECT_TRUE( shapeProperty( "Fill Color" )->HasMark( 3 ) );
    EXPECT_EQ( shapeProperty( "Start X" )->CoordType(), ORIGIN_TRANSFORMS::ABS_X_COORD );
    EXPECT_EQ( shapeProperty( "Angle" )->Display(), PT_DECIDEGREE );
}


TEST( ShapeProperties, OfferedByKindAndItemType )
{
    // These two blocks recur for many kinds, always in display order, so the cases below can be
    // put together from them.
    const std::vector<wxString> line = { "Line Width", "Line Style", "Line Color" };
    const std::vector<wxString> fill = { "Fill", "Fill Color" };

    // Parts are appended in the order given. That order must follow the display order, which is
    // why Angle comes after the line names for an arc.
    auto join = []( std::initializer_list<std::vector<wxString>> aParts )
    {
        std::vector<wxString> all;

        for( const std::vector<wxString>& part : aParts )
            all.insert( all.end(), part.begin(), part.end() );

        return all;
    };

    struct OFFER_CASE
    {
        SHAPE_T               kind;
        std::vector<wxString> names;
    };

    // The kind decides which geometry is offered. A circle has a centre and radius in place of
    // start and end points, a polygon has no coordinates, and segments and arcs have no fill. A
    // rectangle gets 8 geometry names, 3 for the line and 2 for the fill: 13 of the 17 registered,
    // without the centre, Radius and Angle.
    const std::vector<OFFER_CASE> cases = {
        { SHAPE_T::S_CIRCLE, join( { { "Shape", "Center X", "Center Y", "Radius" }, line, fill } ) },
        { SHAPE_T::S_SEGMENT, join( { { "Shape", "Start X", "Start Y", "End X", "End Y" }, line } ) },
        { SHAPE_T::S_ARC, join( { { "Shape", "Start X", "Start Y", "End X", "End Y" }, line, { "Angle" } } ) },
        { SHAPE_T::S_RECT,
          join( { { "Shape", "Start X", "Start Y", "End X", "End Y", "Width", "Height", "Corner Radius" }, line,
                  fill } ) },
        { SHAPE_T::S_POLYGON, join( { { "Shape" }, line, fill } ) },
        { SHAPE_T::S_CURVE, join( { { "Shape", "Start X", "Start Y", "End X", "End Y" }, line, fill } ) },
    };

    for( const OFFER_CASE& c : cases )
    {
        SHAPE_ITEM item( c.kind );
        EXPECT_EQ( offeredFor( item ), c.names ) << ShapeKindName( c.kind );
    }

    // The kind is fixed at S_RECT, which normally has a fill, so any difference comes from the
    // item type: board text boxes and table cells lose both fill properties, their schematic
    // counterparts keep them.
    for( ORVIL_T type : { BRD_TEXTBOX_T, BRD_TABLECELL_T, SCH_TEXTBOX_T, SCH_TABLECELL_T } )
    {
        SHAPE_ITEM item( SHAPE_T::S_RECT, type );
        bool       excluded = type == BRD_TEXTBOX_T || type == BRD_TABLECELL_T;
        EXPECT_EQ( shapeProperty( "Fill" )->Available( &item ), !excluded ) << int( type );
        EXPECT_EQ( shapeProperty( "Fill Color" )->Available( &item ), !excluded ) << int( type );
    }

    LOOSE_OBJECT loose;
    // An object that is no shape, or no object at all, gets the answer false.
    EXPECT_FALSE( shapeProperty( "Start X" )->Available( &loose ) );
    EXPECT_FALSE( shapeProperty( "Start X" )->Available( nullptr ) );
}


TEST( ShapeProperties, CornerRadiusIsCheckedAgainstTheSmallerSide )
{
    PROPERTY_BASE* radius = shapeProperty( "Corner Radius" );

    struct RADIUS_CASE
    {
        VECTOR2I start;
        VECTOR2I end;
        int      value;
        int      expected; // 0 accepted, 1 too large, -1 too small
        // Read for the too-large cases only; the lower bound is compared with a literal 0.
        int      limit;
    };

    // The limit is half the smaller side, rounded down: 600 gives 300 and 601 gives 300 too, so
    // 301 fails in both. Corners given in reverse order make the width and height negative, yet
    // the limit must stay 300.
    const std::vector<RADIUS_CASE> cases = {
        { { 0, 0 }, { 1000, 600 }, 300, 0, 0 },       { { 0, 0 }, { 1000, 600 }, 301, 1, 300 },
        { { 0, 0 }, { 1000, 600 }, -1, -1, 0 },       { { 1000, 600 }, { 0, 0 }, 300, 0, 0 },
        { { 1000, 600 }, { 0, 0 }, 301, 1, 300 },     { { 1000, 600 }, { 0, 0 }, -1, -1, 0 },
        { { 0, 0 }, { 1000, 601 }, 301, 1, 300 },
    };

    for( const RADIUS_CASE& c : cases )
    {
        SHAPE_ITEM item( SHAPE_T::S_RECT );
        item.SetStart( c.start );
        item.SetEnd( c.end );

        // An empty result means the value is accepted; otherwise it carries an error object whose
        // class tells which bound was broken.
        VALIDATOR_RESULT result = radius->Validate( wxAny( c.value ), &item );

        if( c.expected == 0 )
        {
            EXPECT_FALSE( result.has_value() ) << c.value;
            continue;
        }

        // Both levels are checked, the optional and the pointer inside it, before the error is
        // dereferenced.
        ASSERT_TRUE( result.has_value() && *result ) << c.value;

        if( c.expected > 0 )
        {
            // get() only lends the pointer; result keeps the error alive while its fields are
            // read.
            auto* tooLarge = dynamic_cast<VALIDATION_ERROR_TOO_LARGE<int>*>( result->get() );
            ASSERT_NE( tooLarge, nullptr );
            EXPECT_EQ( tooLarge->m_maximum, c.limit );
            EXPECT_EQ( tooLarge->m_value, c.value );
        }
        else
        {
            auto* tooSmall = dynamic_cast<VALIDATION_ERROR_TOO_SMALL<int>*>( result->get() );
            ASSERT_NE( tooSmall, nullptr );
            EXPECT_EQ( tooSmall->m_minimum, 0 );
        }
    }

    // Without an item there are no sides to measure, so even 5000 passes. The upper limit is
    // enforced only when the caller supplies the shape.
    EXPECT_FALSE( radius->Validate( wxAny( 5000 ), nullptr ).has_value() );
}


TEST( ShapeProperties, ReadAndWrittenThroughTheRegistry )
{
    SHAPE_ITEM item( SHAPE_T::S_CIRCLE );
    // EDA_SHAPE is the second base of SHAPE_ITEM, so this conversion yields the address of the
    // shape part. Getters and setters are given that pointer, while IsWriteable() is asked about
    // the item itself.
    EDA_SHAPE* shape = &item;
    item.SetStart( { 10, 20 } );
    item.SetEnd( { 30, 20 } );

    // Fill: stored kinds read as the five choices; 1 written back stores a solid fill.
    struct FILL_CASE
    {
        FILL_T stored;
        int    shown;
    };

    // Eight stored modes are shown as five choices: the two variants and FILL_UNSET are displayed
    // as a solid fill, 1, so the original mode cannot be recovered from the displayed number.
    for( const FILL_CASE& c : std::vector<FILL_CASE>{ { NO_FILL, 0 },
                                                      { FILLED_SHAPE, 1 },
                                                      { FILLED_VARIANT_A, 1 },
                                                      { FILLED_VARIANT_B, 1 },
                                                      { HATCH, 2 },
                                                      { REVERSE_HATCH, 3 },
                                                      { CROSS_HATCH, 4 },
                                                      { FILL_UNSET, 1 } } )
    {
        item.SetFillMode( c.stored );
        EXPECT_EQ( int( item.GetUIFillMode() ), c.shown ) << int( c.stored );
    }

    struct WRITE_CASE
    {
        int    written;
        FILL_T stored;
    };

    PROPERTY_BASE* fill = shapeProperty( "Fill" );

    // The last pair writes 9, which is none of the five choices, and ends up as a solid fill.
    for( const WRITE_CASE& c : std::vector<WRITE_CASE>{
                 { 0, NO_FILL }, { 1, FILLED_SHAPE }, { 2, HATCH }, { 3, REVERSE_HATCH }, { 4, CROSS_HATCH }, { 9, FILLED_SHAPE } } )
    {
        // Starting from a mode that no case expects makes a setter that does nothing fail. It also
        // shows that writing 1 is not neutral: FILLED_VARIANT_A already reads as 1, yet becomes
        // FILLED_SHAPE.
        item.SetFillMode( FILLED_VARIANT_A );
        fill->setter( shape, wxAny( c.written ) );
        EXPECT_EQ( item.GetFillMode(), c.stored ) << c.written;
    }

    wxString styleText;
    EXPECT_TRUE( shapeProperty( "Line Style" )->getter( shape ).GetAs( &styleText ) );
    EXPECT_EQ( styleText, wxS( "Solid" ) );

    PROPERTY_BASE* centerX = shapeProperty( "Center X" );
    EXPECT_EQ( centerX->getter( shape ).As<int>(), 10 );
    // Moving the centre shifts the end point as well: 10 to 15 takes the end from 30 to 35, so the
    // radius stays 20.
    centerX->setter( shape, wxAny( 15 ) );
    EXPECT_EQ( item.GetStart(), VECTOR2I( 15, 20 ) );
    EXPECT_EQ( item.GetEnd(), VECTOR2I( 35, 20 ) );

    for( const char* name : { "Shape", "Angle" } )
    {
        PROPERTY_BASE* readOnly = shapeProperty( name );
        EXPECT_FALSE( readOnly->IsWriteable( &item ) ) << name;

        // Built anew in each pass, so a report for Shape cannot stand in for a missing one for
        // Angle.
        ASSERT_RECORDER recorder;
        readOnly->setter( shape, wxAny( 1 ) );
        EXPECT_TRUE( recorder.Has( wxS( "setter" ) ) ) << name;
        EXPECT_EQ( item.GetShape(), SHAPE_T::S_CIRCLE );
    }

    PROPERTY_BASE* style = shapeProperty( "Line Style" );
    style->setter( shape, wxAny( 2 ) );
    EXPECT_EQ( item.GetLineStyle(), LINE_STYLE::DOT );
    // The setter wants the number, not the label: 2 is stored as DOT, while text throws and leaves
    // the style as it was.
    EXPECT_THROW( style->setter( shape, wxAny( wxString( wxS( "Dashed" ) ) ) ), std::invalid_argument );
    EXPECT_EQ( item.GetLineStyle(), LINE_STYLE::DOT );

    wxAny    circle( SHAPE_T::S_CIRCLE );
    wxString circleText;
    int      circleNumber = 0;
    EXPECT_TRUE( circle.GetAs( &circleText ) );
    EXPECT_TRUE( circle.GetAs( &circleNumber ) );
    EXPECT_EQ( circleText, wxS( "Circle" ) );
    EXPECT_EQ( circleNumber, 3 );

    // 9 has no name in the table, so neither the text nor the number can be extracted, although
    // NameOf() still answers with a placeholder.
    wxAny unknown( static_cast<SHAPE_T>( 9 ) );
    EXPECT_FALSE( unknown.GetAs( &circleText ) );
    EXPECT_FALSE( unknown.GetAs( &circleNumber ) );
    EXPECT_EQ( ENUM_NAME_TABLE<SHAPE_T>::Instance().NameOf( static_cast<SHAPE_T>( 9 ) ), wxS( "UNDEFINED" ) );
}


TEST( ShapeProperties, EnumTablesFilledElsewhereAreLeftAlone )
{
    // A local enum has a name table of its own, so the entries added here cannot disturb other
    // tests.
    enum class PRESET_KIND : int
    {
        ONE = 1,
        TWO = 2
    };

    ENUM_NAME_TABLE<PRESET_KIND>::Instance().Add( PRESET_KIND::ONE, wxS( "First" ) );
    // The order matters: the single entry added first makes the table non-empty, so this call does
    // nothing at all. TWO is not filled in and ONE keeps the label First.
    FillEnumTableIfEmpty<PRESET_KIND>( { { PRESET_KIND::ONE, wxS( "One" ) }, { PRESET_KIND::TWO, wxS( "Two" ) } } );
    EXPECT_EQ( ENUM_NAME_TABLE<PRESET_KIND>::Instance().ChoiceList().GetCount(), 1u );
    EXPECT_EQ( ENUM_NAME_TABLE<PRESET_KIND>::Instance().NameOf( PRESET_KIND::ONE ), wxS( "First" ) );

    EXPECT_EQ( ENUM_NAME_TABLE<LINE_STYLE>::Instance().ChoiceList().GetCount(), 5u );
    EXPECT_EQ( ENUM_NAME_TABLE<UI_FILL_MODE>::Instance().ChoiceList().GetCount(), 5u );
    EXPECT_EQ( ENUM_NAME_TABLE<SHAPE_T>::Instance().ChoiceList().GetCount(), 6u );
}


TEST( ShapeProperties, RefreshedChoicesAreTranslated )
{
    // Translations are global to the process. The test must start with none installed, since it
    // ends by removing whatever is set.
    ASSERT_EQ( wxTranslations::Get(), nullptr );

    // The path has to be known before AddCatalog() searches for the file.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix( wxString::FromUTF8( PROPERTY_TEST_LOCALE_DIR ) );
    auto* translations = new wxTranslations();
    translations->SetLanguage( wxS( "fr" ) );
    // Set() takes ownership, so the object is not deleted here and must not be touched after Set(
    // nullptr ) destroys it.
    wxTranslations::Set( translations );
    ASSERT_TRUE( translations->AddCatalog( wxS( "orvil_test" ) ) );

    // A separate property is used instead of the registered one, which keeps translated labels out
    // of the shared registry.
    PROPERTY_ENUM<EDA_SHAPE, LINE_STYLE> style( wxS( "Style" ), &EDA_SHAPE::SetLineStyle, &EDA_SHAPE::GetLineStyle );
    style.RefreshChoiceLabels();
    // Copied while French is active but checked after the translations are gone, which proves that
    // refreshing stores the translated text itself.
    wxPGChoices choices = style.GetChoices();

    PROPERTY_ENUM<EDA_SHAPE, LINE_STYLE> own( wxS( "Own" ), &EDA_SHAPE::SetLineStyle, &EDA_SHAPE::GetLineStyle );
    own.SetChoices( wxPGChoices() );
    own.RefreshChoiceLabels();
    wxPGChoices ownChoices = own.GetChoices();

    // Restored before the checks, so that a fatal failure below cannot leave French active for
    // later tests.
    wxTranslations::Set( nullptr );

    std::vector<wxString> labels;
    std::vector<int>      values;

    for( unsigned int i = 0; i < choices.GetCount(); ++i )
    {
        labels.push_back( choices.GetLabel( i ) );
        values.push_back( choices.GetValue( i ) );
    }

    // The last two labels come back in English, as a label without a translation does. The numbers
    // are unaffected by language.
    EXPECT_EQ( labels, ( std::vector<wxString>{ wxS( "Continu" ), wxS( "Tirets" ), wxString::FromUTF8( "Pointillé" ),
                                                wxS( "Dash-Dot" ), wxS( "Dash-Dot-Dot" ) } ) );
    EXPECT_EQ( values, ( std::vector<int>{ 0, 1, 2, 3, 4 } ) );

    // With its own (empty) list the property offers the table's untranslated labels and refreshing
    // changes nothing.
    ASSERT_EQ( ownChoices.GetCount(), 5u );
    EXPECT_EQ( ownChoices.GetLabel( 0 ), wxS( "Solid" ) );
}


TEST( RangeErrors, MessagesInTheUsersUnits )
{
    PROPERTY_TEST_UNITS units;

    // The arguments are the rejected value, the limit and the data type. The message quotes the
    // limit only: 300000 / 10000 = 30 mm.
    VALIDATION_ERROR_TOO_LARGE<int> large( 400000, 300000, EDA_DATA_TYPE::DISTANCE );
    EXPECT_EQ( large.Format( &units ), wxS( "Value must be less than or equal to 30 mm" ) );

    // UNITLESS drops the suffix but not the scaling: 300000 still prints as 30, and 10000 below
    // prints as 1.
    VALIDATION_ERROR_TOO_LARGE<int> largeUnitless( 400000, 300000, EDA_DATA_TYPE::UNITLESS );
    EXPECT_EQ( largeUnitless.Format( &units ), wxS( "Value must be less than or equal to 30" ) );

    VALIDATION_ERROR_TOO_SMALL<int> small( -1, 0, EDA_DATA_TYPE::DISTANCE );
    EXPECT_EQ( small.Format( &units ), wxS( "Value must be greater than or equal to 0 mm" ) );

    VALIDATION_ERROR_TOO_SMALL<int> smallUnitless( -1, 10000, EDA_DATA_TYPE::UNITLESS );
    EXPECT_EQ( smallUnitless.Format( &units ), wxS( "Value must be greater than or equal to 1" ) );
}


TEST( TextProperties, ListedInOrder )
{
    std::vector<PROPERTY_BASE*> list = displayed( TYPE_HASH( EDA_TEXT ) );
    std::vector<wxString>       expected = { "Orientation", "Text",   "Font",      "Auto Thickness",
                                             "Thickness",   "Italic", "Bold",      "Mirrored",
                                             "Visible",     "Width",  "Height",    "Horizontal Justification",
                                             "Vertical Justification", "Color", "Hyperlink" };
    EXPECT_EQ( namesOf( list ), expected );

    for( PROPERTY_BASE* property : list )
    {
        // Orientation is the one text property without a group.
        EXPECT_EQ( property->Group(), property->Name() == wxS( "Orientation" ) ? wxString() : wxS( "Text Properties" ) )
                << property->Name();
    }

    EXPECT_EQ( className( TYPE_HASH( EDA_TEXT ) ), wxString( TYPE_NAME( EDA_TEXT ) ) );
    EXPECT_TRUE( textProperty( "Font" )->HasMark( 3 ) );

    PROPERTY_BASE* visible = textProperty( "Visible" );

    // Visible is meant for fields: the two field types offer it, while plain texts and the bus
    // entry do not.
    for( ORVIL_T type : { BRD_FIELD_T, SCH_FIELD_T, BRD_TEXT_T, SCH_TEXT_T, SCH_BUS_ENTRY_T } )
    {
        TEXT_ITEM item( type );
        EXPECT_EQ( visible->Available( &item ), type == BRD_FIELD_T || type == SCH_FIELD_T ) << int( type );
    }

    LOOSE_OBJECT loose;
    EXPECT_FALSE( visible->Available( &loose ) );
}


TEST( TextProperties, FontLabelsAndChoicesBySide )
{
    PROPERTY_BASE* font = textProperty( "Font" );

    TEXT_ITEM board( BRD_FIELD_T );
    TEXT_ITEM schematic( SCH_BUS_ENTRY_T );
    EDA_TEXT* boardText = &board;
    EDA_TEXT* schematicText = &schematic;

    // Neither item has a font yet, and the name shown for that state depends on the side: Orvil
    // Font on the board, Default Font on the schematic.
    EXPECT_EQ( font->getter( boardText ).As<wxString>(), wxS( "Orvil Font" ) );
    EXPECT_EQ( font->getter( schematicText ).As<wxString>(), wxS( "Default Font" ) );

    // Writing a side's default name stores no font, so GetFont() stays null.
    font->setter( schematicText, wxAny( wxString( wxS( "Default Font" ) ) ) );
    EXPECT_EQ( schematic.GetFont(), nullptr );
    font->setter( boardText, wxAny( wxString( wxS( "Orvil Font" ) ) ) );
    EXPECT_EQ( board.GetFont(), nullptr );

    // The same name that meant no font on the board selects an actual font here, because the
    // schematic's default has another name.
    font->setter( schematicText, wxAny( wxString( wxS( "Orvil Font" ) ) ) );
    ASSERT_NE( schematic.GetFont(), nullptr );

    ASSERT_TRUE( font->OffersChoices() );
    wxPGChoices schematicChoices = font->ChoicesFor( &schematic );
    wxPGChoices boardChoices = font->ChoicesFor( &board );
    // Only the start of each list is pinned down. The schematic list has one extra entry in front,
    // so Orvil Font sits at index 1 there and at 0 on the board.
    ASSERT_GE( schematicChoices.GetCount(), 2u );
    EXPECT_EQ( schematicChoices.GetLabel( 0 ), wxS( "Default Font" ) );
    EXPECT_EQ( schematicChoices.GetLabel( 1 ), wxS( "Orvil Font" ) );
    ASSERT_GE( boardChoices.GetCount(), 1u );
    EXPECT_EQ( boardChoices.GetLabel( 0 ), wxS( "Orvil Font" ) );
    EXPECT_EQ( boardChoices.GetCount() + 1, schematicChoices.GetCount() );
}


TEST( TextProperties, ThicknessOrientationColourAndAlignment )
{
    struct THICKNESS_CASE
    {
        VECTOR2I size;
        bool     bold;
        int      explicitWidth;
        int      shown;
    };

    PROPERTY_BASE* thickness = textProperty( "Thickness" );

    // An explicit width of 0 means automatic. A size of 1000 then gives 125, an eighth, or 200 in
    // bold, a fifth. With a height of 400 the bold result is 100, a quarter of the smaller side.
    // An explicit 300 is shown as it is, even at that height.
    for( const THICKNESS_CASE& c : std::vector<THICKNESS_CASE>{ { { 1000, 1000 }, false, 0, 125 },
                                                                { { 1000, 1000 }, true, 0, 200 },
                                                                { { 1000, 400 }, true, 0, 100 },
                                                                { { 1000, 400 }, false, 300, 300 } } )
    {
        TEXT_ITEM item( BRD_TEXT_T );
        item.SetTextSize( c.size );
        item.StoreBoldFlag( c.bold );
        item.SetTextThickness( c.explicitWidth );
        EDA_TEXT* text = &item;
        EXPECT_EQ( thickness->getter( text ).As<int>(), c.shown ) << c.size.y << c.bold;
    }

    TEXT_ITEM item( BRD_TEXT_T );
    EDA_TEXT* text = &item;
    item.SetTextSize( { 1000, 1000 } );
    item.SetTextThickness( 0 );

    PROPERTY_BASE* autoThickness = textProperty( "Auto Thickness" );
    // Switching automatic off stores the width in effect at that moment, 1000 / 8 = 125, so the
    // text keeps its look.
    autoThickness->setter( text, wxAny( false ) );
    EXPECT_EQ( item.GetTextThickness(), 125 );
    EXPECT_FALSE( autoThickness->getter( text ).As<bool>() );

    textProperty( "Orientation" )->setter( text, wxAny( 450.0 ) );
    // The angle is stored as given; 450 is not reduced to 90.
    EXPECT_EQ( item.GetTextAngle().AsDegrees(), 450.0 );

    // A colour change keeps the cached glyphs: no second layout.
    STUB_FONT font( false );
    // The first request performs the one layout and fills the cache.
    ASSERT_NE( item.GetCachedGlyphs( &font, wxS( "AB" ) ), nullptr );
    textProperty( "Color" )->setter( text, wxAny( COLOR4D( 1.0, 0.0, 0.0, 1.0 ) ) );
    EXPECT_EQ( item.GetTextColor(), COLOR4D( 1.0, 0.0, 0.0, 1.0 ) );
    // Font and text are the same as before, so the cache must answer. Had the colour change
    // cleared it, the count would be 2.
    item.GetCachedGlyphs( &font, wxS( "AB" ) );
    EXPECT_EQ( font.m_layoutCalls, 1 );

    item.SetHorizJustify( GR_TEXT_H_ALIGN_LEFT );
    wxAny    align = textProperty( "Horizontal Justification" )->getter( text );
    wxString alignText;
    int      alignNumber = 0;
    EXPECT_TRUE( align.GetAs( &alignText ) );
    EXPECT_TRUE( align.GetAs( &alignNumber ) );
    EXPECT_EQ( alignText, wxS( "Left" ) );
    // Alignment numbers may be negative: Left is -1, so code that handles them needs a signed
    // type.
    EXPECT_EQ( alignNumber, -1 );
}


namespace
{
/// An item that records the group it belongs to.
class PROPS_GROUP_MEMBER : public EDA_ITEM
{
public:
    PROPS_GROUP_MEMBER() : EDA_ITEM( nullptr, BRD_SHAPE_T ) {}
    wxString GetClassName() const override { return wxS( "PROPS_GROUP_MEMBER" ); }
};


// Supplies the override needed to create a group and makes m_items public, so the tests can count
// members directly.
class PROPS_TEST_GROUP : public EDA_GROUP
{
public:
    EDA_ITEM* AsEdaItem() override { return nullptr; }
    using EDA_GROUP::m_items;
};
} // namespace


// Membership is recorded twice, in the group's m_items and in the item's owning group. Each case
// runs one sequence of calls and then compares both records, since a change to just one would
// leave them out of step.
TEST( ItemGroups, MembershipStaysInStep )
{
    struct GROUP_CASE
    {
        const char*                                                         name;
        std::function<void( PROPS_TEST_GROUP&, PROPS_TEST_GROUP&, std::vector<PROPS_GROUP_MEMBER>& )> act;
        size_t                                                              inA;
        size_t                                                              inB;
        std::vector<int>                                                    ownerOf; // 0 none, 1 A, 2 B
    };

    // An item belongs to one group at a time, so adding it to b also takes it out of a. Adding it
    // twice to the same group keeps a single entry.
    const std::vector<GROUP_CASE> cases = {
        { "move between groups",
          []( PROPS_TEST_GROUP& a, PROPS_TEST_GROUP& b, std::vector<PROPS_GROUP_MEMBER>& m )
          {
              a.AddItem( &m[0] );
              b.AddItem( &m[0] );
          },
          0, 1, { 2, 0, 0 } },
        { "second add",
          []( PROPS_TEST_GROUP& a, PROPS_TEST_GROUP& b, std::vector<PROPS_GROUP_MEMBER>& m )
          {
              a.AddItem( &m[0] );
              a.AddItem( &m[0] );
          },
          1, 0, { 1, 0, 0 } },
        { "remove a non-member that names the group",
          []( PROPS_TEST_GROUP& a, PROPS_TEST_GROUP& b, std::vector<PROPS_GROUP_MEMBER>& m )
          {
              // This sets the item's side only; a does not hold the item. RemoveItem() then finds
              // nothing to erase and leaves the owner as it was, hence the expected 1.
              m[1].SetOwningGroup( &a );
              a.RemoveItem( &m[1] );
          },
          0, 0, { 0, 1, 0 } },
        { "remove all of three",
          []( PROPS_TEST_GROUP& a, PROPS_TEST_GROUP& b, std::vector<PROPS_GROUP_MEMBER>& m )
          {
              for( PROPS_GROUP_MEMBER& member : m )
                  a.AddItem( &member );

              // Emptying the group has to reset the owner of each former member as well.
              a.RemoveAll();
          },
          0, 0, { 0, 0, 0 } },
    };

    for( const GROUP_CASE& c : cases )
    {
        PROPS_TEST_GROUP                a, b;
        // Sized once and never resized, so the member addresses stored in the groups stay valid.
        std::vector<PROPS_GROUP_MEMBER> members( 3 );
        c.act( a, b, members );
        EXPECT_EQ( a.m_items.size(), c.inA ) << c.name;
        EXPECT_EQ( b.m_items.size(), c.inB ) << c.name;

        for( size_t i = 0; i < members.size(); ++i )
        {
            EDA_GROUP* expected = c.ownerOf[i] == 1 ? &a : c.ownerOf[i] == 2 ? static_cast<EDA_GROUP*>( &b ) : nullptr;
            EXPECT_EQ( members[i].GetOwningGroup(), expected ) << c.name << " " << i;
        }
    }

    PROPS_TEST_GROUP   group;
    PROPS_GROUP_MEMBER member;
    group.AddItem( &member );

    // A null item is reported and ignored in both directions. The recorder keeps the two reports
    // together, so they can be checked after both calls, and the existing member remains linked.
    ASSERT_RECORDER recorder;
    group.AddItem( nullptr );
    group.RemoveItem( nullptr );
    EXPECT_TRUE( recorder.Has( wxS( "AddItem" ), wxS( "aItem" ), wxS( "Nullptr added to group." ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "RemoveItem" ), wxS( "aItem" ), wxS( "Nullptr removed from group." ) ) );
    EXPECT_EQ( group.m_items.size(), 1u );
    EXPECT_EQ( member.GetOwningGroup(), &group );
}
