#ifndef ORIGIN_TRANSFORMS_H
#define ORIGIN_TRANSFORMS_H

#include <cstdint>

#include <geometry/eda_angle.h>

/// Converts coordinates between the internal system and the one shown to the user. The base is
/// the identity; derived classes override the 64-bit, floating-point and angle forms, and the int
/// forms follow through the 64-bit ones.
class ORIGIN_TRANSFORMS
{
public:
    enum COORD_TYPES_T : int32_t
    {
        NOT_A_COORD = 0,
        ABS_X_COORD = 1,
        ABS_Y_COORD = 2,
        REL_X_COORD,
        REL_Y_COORD
    };

    virtual int     ToUserOrigin( int aValue, COORD_TYPES_T aCoordType ) const;
    virtual int64_t ToUserOrigin( int64_t aValue, COORD_TYPES_T aCoordType ) const;
    virtual double  ToUserOrigin( double aValue, COORD_TYPES_T aCoordType ) const;
    virtual EDA_ANGLE ToUserOrigin( const EDA_ANGLE& aValue, COORD_TYPES_T aCoordType ) const;

    virtual int     FromUserOrigin( int aValue, COORD_TYPES_T aCoordType ) const;
    virtual int64_t FromUserOrigin( int64_t aValue, COORD_TYPES_T aCoordType ) const;
    virtual double  FromUserOrigin( double aValue, COORD_TYPES_T aCoordType ) const;
    virtual EDA_ANGLE FromUserOrigin( const EDA_ANGLE& aValue, COORD_TYPES_T aCoordType ) const;
};

#endif
