#include <math/util.h>

#include <wx/debug.h>
#include <wx/string.h>


void reviziLogOverflow( double aValue, const char* aTypeName )
{
    wxFAIL_MSG( wxString::Format( wxS( "\n\nOverflow converting value %f to %s." ), aValue, aTypeName ) );
}


namespace
{
template <typename WIDE, typename T>
T rescaleWide( T aNumerator, T aValue, T aDenominator )
{
    if( aDenominator == 0 )
        return 0;

    WIDE product = static_cast<WIDE>( aNumerator ) * aValue;
    WIDE half = aDenominator / 2;

    // Halves go away from zero whatever the signs.
    if( ( product < 0 ) == ( aDenominator < 0 ) )
        return static_cast<T>( ( product + half ) / aDenominator );

    return static_cast<T>( ( product - half ) / aDenominator );
}
} // namespace


int32_t rescale( int32_t aNumerator, int32_t aValue, int32_t aDenominator )
{
    return rescaleWide<int64_t>( aNumerator, aValue, aDenominator );
}


int64_t rescale( int64_t aNumerator, int64_t aValue, int64_t aDenominator )
{
    return rescaleWide<__int128>( aNumerator, aValue, aDenominator );
}
