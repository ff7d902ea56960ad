/*
 * Checks how enum names and object properties behave when values travel through wxAny. The first
 * tests query the shared ENUM_NAME_TABLE for ORVIL_T: value to name, name to value, and conversion
 * of a wrapped enum to text or numbers. The later ones send values through a property's setter and
 * read them back from the getter or straight from the object's public fields. Where misuse should
 * raise an assertion instead of an exception, an ASSERT_RECORDER has to exist before the offending
 * call and is then asked what it caught.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <eda_item.h>
#include <inspectable.h>
#include <properties/property.h>

#include "../test_items.h"

namespace
{
class WIDGET : public INSPECTABLE
{
public:
    int     GetSize() const { return m_size; }
    void    SetSize( int aSize ) { m_size = aSize; }
    ORVIL_T GetKind() const { return m_kind; }
    void    SetKind( ORVIL_T aKind ) { m_kind = aKind; }

    int     m_size = 0;
    ORVIL_T m_kind = NOT_USED;
};

using TYPE_TABLE = ENUM_NAME_TABLE<ORVIL_T>;
} // namespace


TEST( ItemTypeTable, DisplayNames )
{
    // The type is a plain int so that the list can hold numbers the table has no name for, such as
    // 1000; the loop casts them.
    struct CASE
    {
        int         type;
        const char* name;
    };

    // Several values can share a label: 7, 9 and 53 read as Text. A value without a name gives
    // UNDEFINED, not an empty string, whether it lies next to named values (87 before 88) or far
    // beyond them.
    const CASE cases[] = {
        { -1, "<not used>" },  { 2, "Screen" },     { 89, "Schematic" },   { 7, "Text" },
        { 9, "Text" },         { 53, "Text" },      { 15, "Track" },       { 20, "Leader" },
        { 26, "ItemList" },    { 58, "No-Connect Flag" },                  { 74, "Multi-Board Module Block" },
        { 88, "SCH Screen" },  { 92, "Image" },     { 0, "UNDEFINED" },    { 17, "UNDEFINED" },
        { 87, "UNDEFINED" },   { 93, "UNDEFINED" }, { 95, "UNDEFINED" },   { 97, "UNDEFINED" },
        { 98, "UNDEFINED" },   { 1000, "UNDEFINED" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( TYPE_TABLE::Instance().NameOf( static_cast<ORVIL_T>( c.type ) ), wxString( c.name ) ) << c.type;

    const wxPGChoices& choices = TYPE_TABLE::Instance().ChoiceList();
    // Fatal on mismatch, because the reads below go up to index 58, the last of 59 entries.
    ASSERT_EQ( choices.GetCount(), 59u );

    // The list is not sorted by value: 89 comes third and 8 precedes 7. An index into the choices
    // must never be taken for an enum value.
    const int firstValues[] = { -1, 2, 89, 3, 4, 5, 6, 8, 7, 9 };

    for( unsigned int i = 0; i < std::size( firstValues ); ++i )
        EXPECT_EQ( choices.GetValue( i ), firstValues[i] ) << i;

    EXPECT_EQ( choices.GetValue( 58 ), 92 );
    EXPECT_EQ( choices.GetLabel( 58 ), wxS( "Image" ) );
}


// A shared label leads back to a single value: 7, 9 and 53 are named Text, but ToValue gives 53.
// Going from value to name and back can therefore change the value.
TEST( ItemTypeTable, NameToValueKeepsTheLastRegistration )
{
    struct CASE
    {
        const char* name;
        int         type;
    };

    const CASE cases[] = {
        { "Text", 53 },   { "Track", 15 },   { "Dimension", 22 }, { "Marker", 56 },      { "Graphic", 51 },
        { "Group", 71 },  { "Symbol", 50 },  { "Table", 63 },     { "Table Cell", 64 },  { "Text Box", 54 },
        { "Screen", 2 },  { "<not used>", -1 },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( TYPE_TABLE::Instance().ToValue( c.name ), std::optional<ORVIL_T>( ORVIL_T( c.type ) ) ) << c.name;

    // UNDEFINED is the answer for unknown values, not an entry, so it cannot be looked up. Case
    // matters as well: Text is found, text is not.
    EXPECT_EQ( TYPE_TABLE::Instance().ToValue( wxS( "UNDEFINED" ) ), std::nullopt );
    EXPECT_EQ( TYPE_TABLE::Instance().ToValue( wxS( "text" ) ), std::nullopt );
}


TEST( ItemTypeTable, AnyValueConversions )
{
    struct CASE
    {
        int         type;
        bool        converts;
        const char* name;
    };

    // A missing name blocks the numeric conversions too: 87 is held in the wxAny, yet it cannot be
    // read out as int or long.
    const CASE cases[] = { { 7, true, "Text" }, { -1, true, "<not used>" }, { 87, false, "" }, { 95, false, "" } };

    for( const CASE& c : cases )
    {
        wxAny value( static_cast<ORVIL_T>( c.type ) );
        EXPECT_TRUE( value.CheckType<ORVIL_T>() );
        // Reading the exact stored type involves no conversion, so it works for unnamed values as
        // well.
        EXPECT_EQ( value.As<ORVIL_T>(), c.type );

        wxString text;
        int      number = 0;
        long     wide = 0;
        double   real = 0.0;

        EXPECT_EQ( value.GetAs( &text ), c.converts ) << c.type;
        EXPECT_EQ( value.GetAs( &number ), c.converts ) << c.type;
        EXPECT_EQ( value.GetAs( &wide ), c.converts ) << c.type;
        // A double is refused even for a named value; the integer conversions do not extend to
        // floating point.
        EXPECT_FALSE( value.GetAs( &real ) ) << c.type;

        if( c.converts )
        {
            EXPECT_EQ( text, wxString( c.name ) );
            EXPECT_EQ( number, c.type );
            EXPECT_EQ( wide, c.type );
        }
    }
}


TEST( ItemProperties, TheItemTypePropertyIsReadOnly )
{
    PROPERTY_MANAGER& registry = PROPERTY_MANAGER::Instance();
    // Property names are matched without regard to case, unlike the enum labels above: tYpE finds
    // Type.
    PROPERTY_BASE*    property = registry.GetProperty( TYPE_HASH( EDA_ITEM ), wxS( "tYpE" ) );
    ASSERT_NE( property, nullptr );

    EXPECT_EQ( property->Name(), wxS( "Type" ) );
    EXPECT_EQ( property->Group(), wxEmptyString );
    EXPECT_TRUE( property->HasMark( 0 ) );
    EXPECT_FALSE( property->HasMark( 3 ) );
    EXPECT_EQ( property->OwnerTypeId(), TYPE_HASH( EDA_ITEM ) );
    EXPECT_EQ( property->BaseTypeId(), TYPE_HASH( EDA_ITEM ) );
    EXPECT_EQ( property->ValueTypeId(), TYPE_HASH( ORVIL_T ) );
    EXPECT_TRUE( property->OffersChoices() );
    EXPECT_EQ( property->GetChoices().GetCount(), 59u );

    TEST_ITEM item( SCH_LINE_T );
    EDA_ITEM* base = &item;

    wxAny value = property->getter( base );
    ASSERT_TRUE( value.CheckType<ORVIL_T>() );
    EXPECT_EQ( value.As<ORVIL_T>(), SCH_LINE_T );

    EXPECT_FALSE( property->IsWriteable( &item ) );
    EXPECT_FALSE( registry.IsPropertyWriteable( TYPE_HASH( EDA_ITEM ), property, &item ) );
    // Being available and being writeable are separate answers; a read-only property is still
    // offered.
    EXPECT_TRUE( registry.IsPropertyAvailable( TYPE_HASH( EDA_ITEM ), property, &item ) );

    ASSERT_RECORDER recorder;
    // Without a setter function the call raises an assertion and returns, so the item keeps
    // SCH_LINE_T.
    property->setter( base, wxAny( SCH_TEXT_T ) );
    EXPECT_TRUE( recorder.Has( wxS( "setter" ), wxS( "( PROPERTY<Owner, T, Base>::m_setter )" ) ) ) << recorder.Describe();
    EXPECT_EQ( item.Type(), SCH_LINE_T );
}


TEST( ItemProperties, SetterTakesConvertibleValuesAndRefusesOthers )
{
    PROPERTY<WIDGET, int>          size( wxS( "Size" ), &WIDGET::SetSize, &WIDGET::GetSize );
    PROPERTY_ENUM<WIDGET, ORVIL_T> kind( wxS( "Kind" ), &WIDGET::SetKind, &WIDGET::GetKind );
    WIDGET                         widget;

    EXPECT_TRUE( size.IsWriteable( &widget ) );
    size.setter( &widget, wxAny( 12 ) );
    EXPECT_EQ( widget.m_size, 12 );
    // A long is not the property's own type, so it has to be converted before it can land as the
    // int 7.
    size.setter( &widget, wxAny( 7L ) );
    EXPECT_EQ( widget.m_size, 7 );
    size.setter( &widget, wxAny( wxString( wxS( "42" ) ) ) ); // the text converts itself
    EXPECT_EQ( widget.m_size, 42 );
    // Text that is no number throws, and the field still holds 42 from the step before.
    EXPECT_THROW( size.setter( &widget, wxAny( wxString( wxS( "big" ) ) ) ), std::invalid_argument );
    EXPECT_EQ( widget.m_size, 42 );
    EXPECT_EQ( size.getter( &widget ).As<int>(), 42 );

    kind.setter( &widget, wxAny( SCH_PIN_T ) );
    EXPECT_EQ( widget.m_kind, SCH_PIN_T );
    // An enum property takes a plain int: 61 arrives as SCH_LINE_T. Text and double are refused,
    // although the int property above parsed 42 from a string.
    kind.setter( &widget, wxAny( 61 ) );
    EXPECT_EQ( widget.m_kind, SCH_LINE_T );
    EXPECT_THROW( kind.setter( &widget, wxAny( wxString( wxS( "Line" ) ) ) ), std::invalid_argument );
    EXPECT_THROW( kind.setter( &widget, wxAny( 1.0 ) ), std::invalid_argument );
    EXPECT_EQ( widget.m_kind, SCH_LINE_T );

    PROPERTY<WIDGET, int> readOnly( wxS( "Read" ), nullptr, &WIDGET::GetSize );
    EXPECT_FALSE( readOnly.IsWriteable( &widget ) );

    ASSERT_RECORDER recorder;
    readOnly.setter( &widget, wxAny( 1 ) );
    EXPECT_TRUE( recorder.Has( wxS( "setter" ), wxS( "m_setter" ) ) ) << recorder.Describe();
    EXPECT_EQ( widget.m_size, 42 );
}


TEST( ItemProperties, EnumChoicesFollowTheTableUntilReplaced )
{
    PROPERTY_ENUM<WIDGET, ORVIL_T> fromTable( wxS( "Kind" ), &WIDGET::SetKind, &WIDGET::GetKind );
    PROPERTY_ENUM<WIDGET, ORVIL_T> own( wxS( "Kind" ), &WIDGET::SetKind, &WIDGET::GetKind );

    wxPGChoices mine;
    mine.Add( wxS( "Wire" ), SCH_LINE_T );
    mine.Add( wxS( "Dot" ), SCH_JUNCTION_T );
    // From here own has a list of two entries, while fromTable keeps following the shared table.
    own.SetChoices( mine );

    fromTable.RefreshChoiceLabels();
    own.RefreshChoiceLabels();

    const wxPGChoices& table = TYPE_TABLE::Instance().ChoiceList();
    ASSERT_EQ( fromTable.GetChoices().GetCount(), table.GetCount() );

    for( unsigned int i = 0; i < table.GetCount(); ++i )
    {
        EXPECT_EQ( fromTable.GetChoices().GetValue( i ), table.GetValue( i ) );
        // Refreshing stores translated labels, so the table's label is translated before
        // comparing. With no catalog loaded, wxGetTranslation returns its argument unchanged.
        EXPECT_EQ( fromTable.GetChoices().GetLabel( i ), wxGetTranslation( table.GetLabel( i ) ) );
    }

    ASSERT_EQ( own.GetChoices().GetCount(), 2u );
    EXPECT_EQ( own.GetChoices().GetLabel( 1 ), wxS( "Dot" ) );
    EXPECT_EQ( own.GetChoices().GetValue( 1 ), SCH_JUNCTION_T );

    // Refreshing a copy never touches the table it came from.
    EXPECT_EQ( table.GetCount(), 59u );
}


namespace
{
// Nothing registers names for this enum, so a PROPERTY_ENUM built on it finds an empty table.
enum class EMPTY_KIND
{
    ONLY
};

class HOLDER : public INSPECTABLE
{
public:
    EMPTY_KIND Get() const { return EMPTY_KIND::ONLY; }
};
} // namespace


TEST( ItemProperties, ConstructionAndChoiceMisuseIsReported )
{
    // One recorder serves the whole test. Clear() between steps keeps an earlier report from
    // satisfying a later check.
    ASSERT_RECORDER recorder;

    PROPERTY_ENUM<HOLDER, EMPTY_KIND> empty( wxS( "Empty" ), nullptr, &HOLDER::Get );
    EXPECT_TRUE( recorder.Has( wxS( "PROPERTY_ENUM" ), wxS( "m_choices.GetCount() > 0" ), wxS( "No enum choices defined" ) ) )
            << recorder.Describe();
    EXPECT_FALSE( empty.OffersChoices() );

    recorder.Clear();
    // The cast gives the null getter a proper member pointer type. A null getter is reported,
    // whereas a null setter is accepted and makes the property read-only.
    PROPERTY<WIDGET, int> noGetter( wxS( "Broken" ), &WIDGET::SetSize, static_cast<int ( WIDGET::* )() const>( nullptr ) );
    EXPECT_TRUE( recorder.Has( wxS( "GETTER" ), wxS( "m_func" ) ) ) << recorder.Describe();

    recorder.Clear();
    PROPERTY<WIDGET, int> plain( wxS( "Size" ), &WIDGET::SetSize, &WIDGET::GetSize );
    wxPGChoices           choices;
    choices.Add( wxS( "one" ), 1 );
    // A property that is not an enum refuses a fixed list: the call is reported and the count
    // stays 0.
    plain.SetChoices( choices );
    EXPECT_TRUE( recorder.Has( wxS( "SetChoices" ) ) ) << recorder.Describe();
    EXPECT_EQ( plain.GetChoices().GetCount(), 0u );
    EXPECT_FALSE( plain.OffersChoices() );

    // A choices function is accepted on the same property, and OffersChoices() turns true even
    // though the returned list is empty.
    plain.SetChoicesFunc( []( INSPECTABLE* ) { return wxPGChoices(); } );
    EXPECT_TRUE( plain.OffersChoices() );
}
