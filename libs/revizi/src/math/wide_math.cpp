/*
 * Computes a rounded a * b / c without losing the high half of the product. Small operands take a
 * direct path; others go through a 256-bit product held in two 128-bit halves and a bitwise long
 * division.
 */
#include "wide_math.h"


namespace wide
{
uint128 MulDivRound( uint128 aA, uint128 aB, uint128 aC )
{
    constexpr uint128 MAX = ~uint128( 0 );

    if( aC == 0 )
        return 0;

    // Dividing the limit by aA tests for overflow without causing one; the zero test in front
    // keeps that division valid.
    if( aA == 0 || aB <= ( MAX - aC / 2 ) / aA )
        return ( aA * aB + aC / 2 ) / aC;

    // 256-bit product from 64-bit limbs.
    const uint128 mask = uint64_t( ~uint64_t( 0 ) );
    uint128       a0 = aA & mask, a1 = aA >> 64;
    uint128       b0 = aB & mask, b1 = aB >> 64;

    uint128 p00 = a0 * b0;
    uint128 p01 = a0 * b1;
    uint128 p10 = a1 * b0;
    uint128 p11 = a1 * b1;

    uint128 middle = ( p00 >> 64 ) + ( p01 & mask ) + ( p10 & mask );
    uint128 lo = ( p00 & mask ) | ( ( middle & mask ) << 64 );
    uint128 hi = p11 + ( p01 >> 64 ) + ( p10 >> 64 ) + ( middle >> 64 );

    uint128 half = aC / 2;
    uint128 sum = lo + half;

    // A wrapped sum is smaller than its operand, which reveals the carry into the high half.
    if( sum < lo )
        hi += 1;

    lo = sum;

    // A high half of at least aC means a quotient of 2^128 or more.
    if( hi >= aC )
        return MAX;

    uint128 remainder = hi;
    uint128 quotient = 0;

    for( int bit = 127; bit >= 0; --bit )
    {
        // The remainder starts below aC, and aC is below 2^127, so the shift cannot drop a bit.
        remainder = ( remainder << 1 ) | ( ( lo >> bit ) & 1 );
        quotient <<= 1;

        if( remainder >= aC )
        {
            remainder -= aC;
            quotient |= 1;
        }
    }

    return quotient;
}
} // namespace wide
