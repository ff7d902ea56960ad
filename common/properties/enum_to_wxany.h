#ifndef ENUM_TO_WXANY_H
#define ENUM_TO_WXANY_H

#include <wx/any.h>

/// Declares the `wxAny` value type of an enumeration that has an `ENUM_NAME_TABLE`: the value is
/// copied as is, and a value with a table entry converts to its untranslated display name
/// (`wxString`) or to its number (the toolkit's integer type). Every other conversion fails.
/// Declare next to the enumeration, so that every user of `wxAny` sees the same type; define it
/// once with `IMPLEMENT_ENUM_TO_WXANY` (properties/property.h).
#define DECLARE_ENUM_TO_WXANY( type )                                                                  \
    template <>                                                                                        \
    class wxAnyValueTypeImpl<type> : public wxAnyValueTypeImplBase<type>                               \
    {                                                                                                  \
        WX_DECLARE_ANY_VALUE_TYPE( wxAnyValueTypeImpl<type> )                                          \
    public:                                                                                            \
        wxAnyValueTypeImpl() : wxAnyValueTypeImplBase<type>() {}                                       \
        virtual ~wxAnyValueTypeImpl() {}                                                               \
        bool ConvertValue( const wxAnyValueBuffer& aSrc, wxAnyValueType* aDstType,                     \
                           wxAnyValueBuffer& aDst ) const override;                                    \
    };

#endif
