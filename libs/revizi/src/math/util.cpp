/*
 * Backs the library's number helpers with overflow reports, debug output and integer rescaling.
 * Both rescale overloads share one template that multiplies in a type twice as wide, rounds, and
 * then limits the result to the range of the narrow type.
 */
#include <math/util.h>

#include <cstdarg>
#include <limits>

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/string.h>


void reviziLogOverflow( double aValue, const char* aTypeName )
{
    wxString typeName( aTypeName );

    // Without an assert handler there is nobody to show the report to, so the overflow passes
    // silently.
    if( !wxTheAssertHandler )
        return;

    wxFAIL_MSG( wxString::Format( wxS( "\n\nOverflow converting value %f to %s." ), aValue, typeName ) );
}


void reviziLogDebug( const char* aFormat, ... )
{
    // Checked before formatting, so a disabled debug level costs no string work.
    if( !wxLog::IsEnabled() || wxLog::GetComponentLevel( wxLOG_COMPONENT ) < wxLOG_Debug )
        return;

    va_list args;
    va_start( args, aFormat );
    wxString message = wxString::FormatV( aFormat, args );
    va_end( args );

    wxLogRecordInfo info( __FILE__, __LINE__, "reviziLogDebug", wxLOG_COMPONENT );
    wxLog::OnLog( wxLOG_Warning, message, info );
}


namespace
{
template <typename WIDE, typename T>
T rescaleWide( T aNumerator, T aValue, T aDenominator )
{
    if( aDenominator == 0 )
    {
        wxFAIL_MSG( wxS( "rescale: zero denominator" ) );
        return 0;
    }

    // Widening one operand first makes the multiplication itself run in the wide type. With 7 * 1
    // / 2 the sum is 7 + 1 = 8 and the result 4; with -7 it is -7 - 1 = -8 and the result -4.
    WIDE product = static_cast<WIDE>( aNumerator ) * aValue;
    WIDE half = aDenominator / 2;
    WIDE quotient;

    // Halves go away from zero whatever the signs. The product of two operands and half of a third
    // stay within the wide type, and so does the quotient.
    if( ( product < 0 ) == ( aDenominator < 0 ) )
        quotient = ( product + half ) / aDenominator;
    else
        quotient = ( product - half ) / aDenominator;

    // Out-of-range quotients saturate instead of wrapping: the lowest 32-bit value times 1 / -1
    // gives 2^31, which comes back as 2^31 - 1.
    if( quotient > static_cast<WIDE>( std::numeric_limits<T>::max() ) )
        return std::numeric_limits<T>::max();

    if( quotient < static_cast<WIDE>( std::numeric_limits<T>::min() ) )
        return std::numeric_limits<T>::min();

    return static_cast<T>( quotient );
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
