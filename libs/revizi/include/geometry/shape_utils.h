#ifndef SHAPE_UTILS_H
#define SHAPE_UTILS_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <geometry/eda_angle.h>
#include <geometry/seg.h>
#include <math/box2.h>
#include <math/vector2d.h>

class CIRCLE;
class RAY;
class SHAPE_ARC;
class SHAPE_LINE_CHAIN;
class SHAPE_POLY_SET;
class SHAPE_RECT;
class STRAIGHT_LINE;

/// Compass directions, y growing downwards: north is towards smaller y.
enum class COMPASS_DIRECTION : int
{
    N = 0,
    NE = 1,
    E = 2,
    SE = 3,
    S = 4,
    SW = 5,
    W = 6,
    NW = 7
};

/// What a key point of a shape is; flags, so that kinds can be combined.
enum POINT_ROLE : int
{
    PR_CENTRE = 1,
    PR_QUADRANT = 8
};

struct KEY_POINT
{
    VECTOR2I m_point;
    int      m_role = 0;

    bool operator==( const KEY_POINT& aOther ) const
    {
        return m_point == aOther.m_point && m_role == aOther.m_role;
    }
};

/// Compass points of a rectangle pushed out by aOutset: 0 north (top middle, y growing down),
/// 1 north-east, 2 east, ... 7 north-west. Other directions: an assertion and (0, 0).
VECTOR2I GetPoint( const SHAPE_RECT& aRect, int aDirection, int aOutset = 0 );

inline VECTOR2I GetPoint( const SHAPE_RECT& aRect, COMPASS_DIRECTION aDirection, int aOutset = 0 )
{
    return GetPoint( aRect, int( aDirection ), aOutset );
}

/// The quarter arc about aCentre turning clockwise on a y-down screen, from north to east (1), east
/// to south (3), south to west (5) or west to north (7). Other directions: an assertion and an
/// empty arc.
void MakeArcCw90( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection );

/// The half arc turning the same way, from west (0), north (2), east (4) or south (6).
void MakeArcCw180( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection );

SHAPE_ARC MakeArcCw90( const VECTOR2I& aCentre, int aRadius, COMPASS_DIRECTION aDirection );
SHAPE_ARC MakeArcCw180( const VECTOR2I& aCentre, int aRadius, COMPASS_DIRECTION aDirection );

/// The box's sides facing the direction: one for N, E, S, W, two for the diagonals (N or S first).
/// Other directions: an assertion and nothing.
std::vector<SEG> GetSegsInDirection( const BOX2I& aBox, COMPASS_DIRECTION aDirection );

/// The segment from its smaller end (x, then y).
SEG OrderSegEnds( const SEG& aSeg );

/// Top, right, bottom, left, running round the box.
std::array<SEG, 4> BoxSides( const BOX2I& aBox );
void               AppendBoxCorners( const BOX2I& aBox, std::vector<VECTOR2I>& aPoints );
SHAPE_LINE_CHAIN   BoxOutline( const BOX2I& aBox );

/// The part of the ray inside the box; nothing when it misses, or only touches it at its start.
std::optional<SEG> ClipRayToBox( const RAY& aRay, const BOX2I& aBox );

/// The part of the line inside the box; nothing when it misses or only touches a corner.
std::optional<SEG> ClipStraightLineToBox( const STRAIGHT_LINE& aLine, const BOX2I& aBox );

/// Optionally the centre, then the points below, right of, above and left of it.
std::vector<KEY_POINT> CircleKeyPoints( const CIRCLE& aCircle, bool aIncludeCentre );

/// The outline made of horizontal and vertical segments that encloses aPoly.
SHAPE_LINE_CHAIN AxisAlignOutline( const SHAPE_LINE_CHAIN& aPoly );

/// Adds the chain as a hole of the last polygon when it has more than two points and an area;
/// false, with nothing changed, otherwise.
bool AddHoleIfUsable( SHAPE_POLY_SET& aPoly, const SHAPE_LINE_CHAIN& aHole );

/// aCount corners about aCentre, the first at aFirstCorner.
std::vector<VECTOR2I> RegularPolygonPoints( const VECTOR2I& aCentre, uint64_t aCount, const VECTOR2I& aFirstCorner );

/// aCount corners about aCentre at aRadius (to the corners, or with aCorners false to the middle
/// of the sides), the first turned by aRotation from the x axis.
std::vector<VECTOR2I> RegularPolygonPoints( const VECTOR2I& aCentre, uint64_t aCount, int aRadius, bool aCorners,
                                            const EDA_ANGLE& aRotation );

/// A cross of aSize about aCentre: the horizontal stroke, then the vertical one, both turned.
std::vector<SEG> CrossSegments( const VECTOR2I& aCentre, const VECTOR2I& aSize, const EDA_ANGLE& aRotation );

#endif
