#ifndef PROPERTY_H
#define PROPERTY_H

#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include <wx/any.h>
#include <wx/debug.h>
#include <wx/propgrid/property.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <origin_transforms.h>
#include <properties/enum_to_wxany.h>
#include <properties/property_mgr.h>

class EDA_ITEM;
class INSPECTABLE;
class UNITS_PROVIDER;
enum class EDA_DATA_TYPE : int;

/// How an editor shows a property's value.
enum PROPERTY_DISPLAY : int
{
    PT_DEFAULT = 0,    ///< as the value type shows itself
    PT_SIZE = 1,       ///< a length
    PT_COORD = 3,      ///< one coordinate of a point
    PT_DEGREE = 4,     ///< an angle in degrees
    PT_DECIDEGREE = 5, ///< an angle in tenths of a degree
};

/// Why a proposed property value was refused.
class VALIDATION_ERROR
{
public:
    virtual ~VALIDATION_ERROR() = default;

    /// The message shown to the user, values in the provider's units.
    virtual wxString Format( UNITS_PROVIDER* aUnits ) const = 0;
};


/// A range limit as text in the provider's user units; the unit symbol follows unless the data
/// type is unitless.
wxString ValidationLimitText( UNITS_PROVIDER* aUnits, double aLimit, EDA_DATA_TYPE aType );


/// A value below the minimum.
template <typename T>
class VALIDATION_ERROR_TOO_SMALL : public VALIDATION_ERROR
{
public:
    VALIDATION_ERROR_TOO_SMALL( T aValue, T aMinimum, EDA_DATA_TYPE aType ) :
            m_value( aValue ),
            m_minimum( aMinimum ),
            m_dataType( aType )
    {
    }

    wxString Format( UNITS_PROVIDER* aUnits ) const override
    {
        return wxString::Format( wxGetTranslation( wxS( "Value must be greater than or equal to %s" ) ),
                                 ValidationLimitText( aUnits, double( m_minimum ), m_dataType ) );
    }

    T             m_value;
    T             m_minimum;
    EDA_DATA_TYPE m_dataType;
};


/// A value above the maximum.
template <typename T>
class VALIDATION_ERROR_TOO_LARGE : public VALIDATION_ERROR
{
public:
    VALIDATION_ERROR_TOO_LARGE( T aValue, T aMaximum, EDA_DATA_TYPE aType ) :
            m_value( aValue ),
            m_maximum( aMaximum ),
            m_dataType( aType )
    {
    }

    wxString Format( UNITS_PROVIDER* aUnits ) const override
    {
        return wxString::Format( wxGetTranslation( wxS( "Value must be less than or equal to %s" ) ),
                                 ValidationLimitText( aUnits, double( m_maximum ), m_dataType ) );
    }

    T             m_value;
    T             m_maximum;
    EDA_DATA_TYPE m_dataType;
};

/// No value: the proposed value is accepted.
using VALIDATOR_RESULT = std::optional<std::unique_ptr<VALIDATION_ERROR>>;

using PROPERTY_VALIDATOR_FN = std::function<VALIDATOR_RESULT( const wxAny& aValue, EDA_ITEM* aItem )>;

using PROPERTY_CHOICES_FN = std::function<wxPGChoices( INSPECTABLE* aObject )>;


/// A named, typed value of an inspectable class, read and written through `wxAny`.
class PROPERTY_BASE
{
public:
    PROPERTY_BASE( const wxString& aName, PROPERTY_DISPLAY aDisplay = PT_DEFAULT,
                   ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType = ORIGIN_TRANSFORMS::NOT_A_COORD );

    virtual ~PROPERTY_BASE() = default;

    PROPERTY_BASE( const PROPERTY_BASE& ) = delete;
    PROPERTY_BASE& operator=( const PROPERTY_BASE& ) = delete;

    /// The choices an editor offers; empty for properties without a fixed list.
    virtual const wxPGChoices& GetChoices() const;

    /// Translates the choice labels again (after a language change).
    virtual void RefreshChoiceLabels() {}

    /// Only enum properties take a choice list; the base refuses with an assertion.
    virtual void SetChoices( const wxPGChoices& aChoices );

    virtual bool OffersChoices() const;

    virtual bool IsWriteable( INSPECTABLE* aObject ) const;

    /// The class that declares the property.
    virtual TYPE_ID OwnerTypeId() const = 0;

    /// The class whose members the property reads and writes.
    virtual TYPE_ID BaseTypeId() const = 0;

    virtual TYPE_ID ValueTypeId() const = 0;

    /// Writes aValue into aObject, an object of the owner class. A value of the wrong type throws
    /// `std::invalid_argument` before the object is touched.
    virtual void setter( void* aObject, const wxAny& aValue ) = 0;

    virtual wxAny getter( const void* aObject ) const = 0;

    const wxString&                  Name() const { return m_name; }
    PROPERTY_DISPLAY                 Display() const { return m_display; }
    ORIGIN_TRANSFORMS::COORD_TYPES_T CoordType() const { return m_coordType; }

    const wxString& Group() const { return m_group; }
    void            SetGroup( const wxString& aGroup ) { m_group = aGroup; }

    /// Four marks that descriptions set for the tools listing properties; the registry ignores them.
    PROPERTY_BASE& SetMark( size_t aIndex, bool aSet = true )
    {
        m_marks.set( aIndex, aSet );
        return *this;
    }

    bool HasMark( size_t aIndex ) const { return m_marks.test( aIndex ); }

    bool Available( INSPECTABLE* aObject ) const { return m_availablePredicate( aObject ); }

    PROPERTY_BASE& SetAvailableFunc( std::function<bool( INSPECTABLE* )> aFunc )
    {
        m_availablePredicate = std::move( aFunc );
        return *this;
    }

    PROPERTY_BASE& SetWriteableFunc( std::function<bool( INSPECTABLE* )> aFunc )
    {
        m_writeablePredicate = std::move( aFunc );
        return *this;
    }

    PROPERTY_BASE& SetChoicesFunc( PROPERTY_CHOICES_FN aFunc )
    {
        m_choiceSource = std::move( aFunc );
        return *this;
    }

    wxPGChoices ChoicesFor( INSPECTABLE* aObject ) const
    {
        return m_choiceSource ? m_choiceSource( aObject ) : wxPGChoices();
    }

    PROPERTY_BASE& SetValidator( PROPERTY_VALIDATOR_FN aFunc )
    {
        m_validator = std::move( aFunc );
        return *this;
    }

    VALIDATOR_RESULT Validate( const wxAny& aValue, EDA_ITEM* aItem ) const { return m_validator( aValue, aItem ); }

protected:
    /// The shared empty choice list.
    static const wxPGChoices& noChoices();

private:
    wxString                            m_name;
    PROPERTY_DISPLAY                    m_display;
    ORIGIN_TRANSFORMS::COORD_TYPES_T    m_coordType;
    std::bitset<4>                      m_marks;
    wxString                            m_group;
    std::function<bool( INSPECTABLE* )> m_availablePredicate;
    std::function<bool( INSPECTABLE* )> m_writeablePredicate;
    PROPERTY_CHOICES_FN                 m_choiceSource;
    PROPERTY_VALIDATOR_FN               m_validator;
};


template <typename Owner, typename T>
class GETTER_BASE
{
public:
    virtual ~GETTER_BASE() = default;
    virtual T operator()( const Owner* aOwner ) const = 0;
};


template <typename Owner, typename T, typename FUNC>
class GETTER : public GETTER_BASE<Owner, T>
{
public:
    explicit GETTER( FUNC aFunc ) : m_func( aFunc ) { wxASSERT( m_func ); }

    T operator()( const Owner* aOwner ) const override { return ( aOwner->*m_func )(); }

private:
    FUNC m_func;
};


template <typename Owner, typename T>
class SETTER_BASE
{
public:
    virtual ~SETTER_BASE() = default;
    virtual void operator()( Owner* aOwner, T aValue ) const = 0;
};


template <typename Owner, typename T, typename FUNC>
class SETTER : public SETTER_BASE<Owner, T>
{
public:
    explicit SETTER( FUNC aFunc ) : m_func( aFunc ) {}

    void operator()( Owner* aOwner, T aValue ) const override { ( aOwner->*m_func )( aValue ); }

private:
    FUNC m_func;
};


/// A property of class Owner with values of type T, read and written through member functions of
/// Base (Owner itself or one of its bases). Without a setter the property is read-only.
template <typename Owner, typename T, typename Base = Owner>
class PROPERTY : public PROPERTY_BASE
{
public:
    using BASE_TYPE = std::decay_t<T>;

    template <typename SetType, typename GetType>
    PROPERTY( const wxString& aName, void ( Base::*aSetter )( SetType ), GetType ( Base::*aGetter )() const,
              PROPERTY_DISPLAY aDisplay = PT_DEFAULT,
              ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType = ORIGIN_TRANSFORMS::NOT_A_COORD ) :
            PROPERTY( aName, makeGetter( aGetter ), makeSetter( aSetter ), aDisplay, aCoordType )
    {
    }

    template <typename GetType>
    PROPERTY( const wxString& aName, std::nullptr_t, GetType ( Base::*aGetter )() const,
              PROPERTY_DISPLAY aDisplay = PT_DEFAULT,
              ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType = ORIGIN_TRANSFORMS::NOT_A_COORD ) :
            PROPERTY( aName, makeGetter( aGetter ), nullptr, aDisplay, aCoordType )
    {
    }

    bool IsWriteable( INSPECTABLE* aObject ) const override
    {
        return m_setter && PROPERTY_BASE::IsWriteable( aObject );
    }

    TYPE_ID OwnerTypeId() const override { return m_ownerHash; }
    TYPE_ID BaseTypeId() const override { return m_baseHash; }
    TYPE_ID ValueTypeId() const override { return m_typeHash; }

    void setter( void* aObject, const wxAny& aValue ) override
    {
        wxASSERT( m_setter );

        if( !m_setter )
            return;

        Owner* owner = reinterpret_cast<Owner*>( aObject );

        if( aValue.CheckType<T>() )
        {
            ( *m_setter )( owner, aValue.As<T>() );
            return;
        }

        BASE_TYPE converted;

        if( !aValue.GetAs( &converted ) )
            throw std::invalid_argument( "Invalid type requested" );

        ( *m_setter )( owner, converted );
    }

    wxAny getter( const void* aObject ) const override
    {
        return wxAny( ( *m_getter )( reinterpret_cast<const Owner*>( aObject ) ) );
    }

protected:
    PROPERTY( const wxString& aName, GETTER_BASE<Owner, T>* aGetter, SETTER_BASE<Owner, T>* aSetter,
              PROPERTY_DISPLAY aDisplay, ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType ) :
            PROPERTY_BASE( aName, aDisplay, aCoordType ),
            m_setter( aSetter ),
            m_getter( aGetter ),
            m_ownerHash( TYPE_HASH( Owner ) ),
            m_baseHash( TYPE_HASH( Base ) ),
            m_typeHash( TYPE_HASH( BASE_TYPE ) )
    {
    }

    template <typename GetType>
    static GETTER_BASE<Owner, T>* makeGetter( GetType ( Base::*aGetter )() const )
    {
        return new GETTER<Owner, T, GetType ( Base::* )() const>( aGetter );
    }

    template <typename SetType>
    static SETTER_BASE<Owner, T>* makeSetter( void ( Base::*aSetter )( SetType ) )
    {
        return aSetter ? new SETTER<Owner, T, void ( Base::* )( SetType )>( aSetter ) : nullptr;
    }

    std::unique_ptr<SETTER_BASE<Owner, T>> m_setter;
    std::unique_ptr<GETTER_BASE<Owner, T>> m_getter;

    const TYPE_ID m_ownerHash;
    const TYPE_ID m_baseHash;
    const TYPE_ID m_typeHash;
};


/// Display names of the values of an enumeration, in registration order. One table per type,
/// created on first use; names are stored untranslated.
template <typename T>
class ENUM_NAME_TABLE
{
public:
    static ENUM_NAME_TABLE<T>& Instance()
    {
        static ENUM_NAME_TABLE<T> table;
        return table;
    }

    ENUM_NAME_TABLE& Add( T aValue, const wxString& aName )
    {
        m_choices.Add( aName, static_cast<int>( aValue ) );
        m_reverseMap[aName] = aValue;
        return *this;
    }

    /// The name of the first entry with aValue, or "UNDEFINED".
    const wxString& NameOf( T aValue ) const
    {
        int index = m_choices.Index( static_cast<int>( aValue ) );
        return index == wxNOT_FOUND ? UndefinedName() : m_choices.GetLabel( index );
    }

    bool IsDefined( T aValue ) const { return m_choices.Index( static_cast<int>( aValue ) ) != wxNOT_FOUND; }

    /// The value registered last under aName.
    std::optional<T> ToValue( const wxString& aName ) const
    {
        auto it = m_reverseMap.find( aName );

        if( it == m_reverseMap.end() )
            return std::nullopt;

        return it->second;
    }

    const wxPGChoices& ChoiceList() const { return m_choices; }

    /// The answer of `NameOf` for values without an entry, shared by all tables.
    static const wxString& UndefinedName();

    /// The conversions of a value type declared with `DECLARE_ENUM_TO_WXANY`.
    static bool ConvertAnyValue( T aValue, wxAnyValueType* aDstType, wxAnyValueBuffer& aDst )
    {
        const ENUM_NAME_TABLE<T>& table = Instance();

        if( !table.IsDefined( aValue ) )
            return false;

        if( wxAnyValueTypeImpl<wxString>::IsSameClass( aDstType ) )
        {
            wxAnyValueTypeImpl<wxString>::SetValue( table.NameOf( aValue ), aDst );
            return true;
        }

        if( wxAnyValueTypeImpl<wxAnyBaseIntType>::IsSameClass( aDstType ) )
        {
            wxAnyValueTypeImpl<wxAnyBaseIntType>::SetValue( static_cast<wxAnyBaseIntType>( aValue ), aDst );
            return true;
        }

        return false;
    }

private:
    ENUM_NAME_TABLE() { m_reverseMap.max_load_factor( 1.0f ); }

    wxPGChoices                     m_choices;
    std::unordered_map<wxString, T> m_reverseMap;
};


/// Fills the table of T with the pairs in order, unless another registrar filled it already.
template <typename T>
void FillEnumTableIfEmpty( std::initializer_list<std::pair<T, wxString>> aEntries )
{
    ENUM_NAME_TABLE<T>& table = ENUM_NAME_TABLE<T>::Instance();

    if( table.ChoiceList().GetCount() > 0 )
        return;

    for( const auto& [value, name] : aEntries )
        table.Add( value, name );
}


/// Defined once per program in properties/property.cpp.
const wxString& UndefinedEnumName();

template <typename T>
const wxString& ENUM_NAME_TABLE<T>::UndefinedName()
{
    return UndefinedEnumName();
}


#define IMPLEMENT_ENUM_TO_WXANY( type )                                                                \
    WX_IMPLEMENT_ANY_VALUE_TYPE( wxAnyValueTypeImpl<type> )                                            \
    bool wxAnyValueTypeImpl<type>::ConvertValue( const wxAnyValueBuffer& aSrc, wxAnyValueType* aDstType, \
                                                 wxAnyValueBuffer& aDst ) const                        \
    {                                                                                                  \
        return ENUM_NAME_TABLE<type>::ConvertAnyValue( GetValue( aSrc ), aDstType, aDst );             \
    }


/// A property whose values come from an enumeration with an `ENUM_NAME_TABLE`. Its choices start
/// as a copy of the table; `SetChoices` replaces them with a list of the description's own.
template <typename Owner, typename T, typename Base = Owner>
class PROPERTY_ENUM : public PROPERTY<Owner, T, Base>
{
    using PROPERTY_T = PROPERTY<Owner, T, Base>;

public:
    template <typename SetType, typename GetType>
    PROPERTY_ENUM( const wxString& aName, void ( Base::*aSetter )( SetType ), GetType ( Base::*aGetter )() const,
                   PROPERTY_DISPLAY aDisplay = PT_DEFAULT,
                   ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType = ORIGIN_TRANSFORMS::NOT_A_COORD ) :
            PROPERTY_ENUM( aName, PROPERTY_T::makeGetter( aGetter ), PROPERTY_T::makeSetter( aSetter ), aDisplay,
                           aCoordType )
    {
    }

    template <typename GetType>
    PROPERTY_ENUM( const wxString& aName, std::nullptr_t, GetType ( Base::*aGetter )() const,
                   PROPERTY_DISPLAY aDisplay = PT_DEFAULT,
                   ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType = ORIGIN_TRANSFORMS::NOT_A_COORD ) :
            PROPERTY_ENUM( aName, PROPERTY_T::makeGetter( aGetter ), nullptr, aDisplay, aCoordType )
    {
    }

    const wxPGChoices& GetChoices() const override
    {
        return m_choices.GetCount() > 0 ? m_choices : ENUM_NAME_TABLE<T>::Instance().ChoiceList();
    }

    void RefreshChoiceLabels() override
    {
        if( !m_isTableCopy )
            return;

        const wxPGChoices& table = ENUM_NAME_TABLE<T>::Instance().ChoiceList();
        m_choices.Clear();

        for( unsigned int i = 0; i < table.GetCount(); ++i )
            m_choices.Add( wxGetTranslation( table.GetLabel( i ) ), table.GetValue( i ) );
    }

    void SetChoices( const wxPGChoices& aChoices ) override
    {
        if( &aChoices != &m_choices )
            m_choices.Assign( aChoices );

        m_isTableCopy = false;
    }

    bool OffersChoices() const override { return GetChoices().GetCount() > 0; }

    void setter( void* aObject, const wxAny& aValue ) override
    {
        wxASSERT( ( PROPERTY<Owner, T, Base>::m_setter ) );

        if( !PROPERTY_T::m_setter )
            return;

        T value;

        if( aValue.CheckType<T>() )
            value = aValue.As<T>();
        else if( aValue.CheckType<wxAnyBaseIntType>() )
            value = static_cast<T>( aValue.As<wxAnyBaseIntType>() );
        else
            throw std::invalid_argument( "Invalid type requested" );

        ( *PROPERTY_T::m_setter )( reinterpret_cast<Owner*>( aObject ), value );
    }

private:
    PROPERTY_ENUM( const wxString& aName, GETTER_BASE<Owner, T>* aGetter, SETTER_BASE<Owner, T>* aSetter,
                   PROPERTY_DISPLAY aDisplay, ORIGIN_TRANSFORMS::COORD_TYPES_T aCoordType ) :
            PROPERTY_T( aName, aGetter, aSetter, aDisplay, aCoordType ),
            m_isTableCopy( true )
    {
        const wxPGChoices& table = ENUM_NAME_TABLE<T>::Instance().ChoiceList();

        // The toolkit cannot copy a list that never held an entry.
        if( table.GetCount() > 0 )
            m_choices = table.Copy();

        wxASSERT_MSG( m_choices.GetCount() > 0, wxS( "No enum choices defined" ) );
    }

    wxPGChoices m_choices;
    bool        m_isTableCopy;
};

#endif
