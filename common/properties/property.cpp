/*
 * Supplies the non-template part of properties: a new property starts available, writeable and
 * accepting any value until the header's setters install other functions, and it offers no choices
 * unless a derived class or a choice function does.
 */
#include <properties/property.h>

#include <eda_units.h>
#include <units_provider.h>

// The predicates and the validator must hold a callable, because Available, IsWriteable and
// Validate call them unchecked. m_choiceSource starts empty, which OffersChoices and ChoicesFor
// test for.
PROPERTY_BASE::PROPERTY_BASE( const wxString& aName, PROPERTY_DISPLAY aDisplay,
                              ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType ) :
        m_name( aName ),
        m_display( aDisplay ),
        m_coordType( aCoordType ),
        m_availablePredicate( []( INSPECTABLE* ) { return true; } ),
        m_writeablePredicate( []( INSPECTABLE* ) { return true; } ),
        m_validator( []( const wxAny&, EDA_ITEM* ) -> VALIDATOR_RESULT { return std::nullopt; } )
{
}


const wxPGChoices& PROPERTY_BASE::noChoices()
{
    static const wxPGChoices empty;
    return empty;
}


const wxPGChoices& PROPERTY_BASE::GetChoices() const
{
    return noChoices();
}


void PROPERTY_BASE::SetChoices( const wxPGChoices& aChoices )
{
    wxFAIL;
}


bool PROPERTY_BASE::OffersChoices() const
{
    return static_cast<bool>( m_choiceSource );
}


bool PROPERTY_BASE::IsWriteable( INSPECTABLE* aObject ) const
{
    return m_writeablePredicate( aObject );
}


// NameOf returns a reference, so the string has to outlive the call; hence the static.
const wxString& UndefinedEnumName()
{
    static const wxString undefined( wxS( "UNDEFINED" ) );
    return undefined;
}


// aUnits is dereferenced unchecked and must not be null.
wxString ValidationLimitText( UNITS_PROVIDER* aUnits, double aLimit, EDA_DATA_TYPE aType )
{
    return EDA_UNIT_UTILS::UI::StringFromValue( aUnits->GetIuScale(), aUnits->GetUserUnits(), aLimit,
                                                aType != EDA_DATA_TYPE::UNITLESS, EDA_DATA_TYPE::DISTANCE );
}
