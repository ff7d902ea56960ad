/*
 * Checks that the base transforms hand int, 64-bit, floating-point and angle values back
 * unchanged, and that the int forms take their result from the virtual 64-bit forms. A subclass
 * that shifts only absolute X by 1000 makes that detour visible when the int form is called
 * through a base reference.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <origin_transforms.h>

namespace
{
/// Overrides only the 64-bit, floating-point and angle forms.
class OFFSET_TRANSFORMS : public ORIGIN_TRANSFORMS
{
public:
    using ORIGIN_TRANSFORMS::FromUserOrigin;
    using ORIGIN_TRANSFORMS::ToUserOrigin;

    int64_t ToUserOrigin( int64_t aValue, COORD_TYPES_T aCoordType ) const override
    {
        return aCoordType == ABS_X_COORD ? aValue - 1000 : aValue;
    }

    int64_t FromUserOrigin( int64_t aValue, COORD_TYPES_T aCoordType ) const override
    {
        return aCoordType == ABS_X_COORD ? aValue + 1000 : aValue;
    }
};
} // namespace


TEST( OriginTransforms, BaseIsIdentityForEveryKind )
{
    ORIGIN_TRANSFORMS t;
    const int         kinds[] = { 0, 1, 2, 3, 4, 77, -5 };

    for( int k : kinds )
    {
        auto kind = static_cast<ORIGIN_TRANSFORMS::COORD_TYPES_T>( k );
        EXPECT_EQ( t.ToUserOrigin( 123, kind ), 123 );
        // 1 shifted by 40 does not fit in 32 bits, so a form that narrowed on the way would return
        // another value.
        EXPECT_EQ( t.ToUserOrigin( int64_t( 1 ) << 40, kind ), int64_t( 1 ) << 40 );
        EXPECT_EQ( t.ToUserOrigin( -2.5, kind ), -2.5 );
        EXPECT_EQ( t.ToUserOrigin( EDA_ANGLE( 370.0 ), kind ), EDA_ANGLE( 370.0 ) );
        EXPECT_EQ( t.FromUserOrigin( -7, kind ), -7 );
        EXPECT_EQ( t.FromUserOrigin( int64_t( -1 ) << 40, kind ), int64_t( -1 ) << 40 );
        EXPECT_EQ( t.FromUserOrigin( 0.125, kind ), 0.125 );
        EXPECT_EQ( t.FromUserOrigin( EDA_ANGLE( -90.0 ), kind ), EDA_ANGLE( -90.0 ) );
    }
}


TEST( OriginTransforms, IntFormsFollowDerived64BitForms )
{
    OFFSET_TRANSFORMS        derived;
    const ORIGIN_TRANSFORMS& base = derived;

    // 5000 is an int and the subclass has no int override, so 4000 shows that the base int form
    // called the derived 64-bit one.
    EXPECT_EQ( base.ToUserOrigin( 5000, ORIGIN_TRANSFORMS::ABS_X_COORD ), 4000 );
    EXPECT_EQ( base.FromUserOrigin( 4000, ORIGIN_TRANSFORMS::ABS_X_COORD ), 5000 );
    EXPECT_EQ( base.ToUserOrigin( 5000, ORIGIN_TRANSFORMS::ABS_Y_COORD ), 5000 );

    // The int form narrows the 64-bit result.
    int nearMin = std::numeric_limits<int>::min() + 10;
    // -2147483638 less 1000 is -2147484638, below the int range; narrowed to 32 bits it becomes
    // 2147482658.
    EXPECT_EQ( base.ToUserOrigin( nearMin, ORIGIN_TRANSFORMS::ABS_X_COORD ),
               static_cast<int>( static_cast<int64_t>( nearMin ) - 1000 ) );
}
