#ifndef SHAPE_COLLISIONS_H
#define SHAPE_COLLISIONS_H

#include <string>

#include <math/vector2d.h>

class SEG;
class SHAPE;
class SHAPE_CIRCLE;

/// True when the two shapes come within aClearance of each other. Compound shapes are walked
/// member by member: the smallest actual distance with its location, the longest translation
/// vector. Each output may be null; aMTV moves the second shape (the circle against a chain).
bool collideShapes( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual,
                    VECTOR2I* aLocation, VECTOR2I* aMTV );

/// Two plain shapes, by their kinds. Compounds are refused with an assertion; nothing collides with
/// a null shape.
bool collideSingleShapes( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual,
                          VECTOR2I* aLocation, VECTOR2I* aMTV );

/// A point on each shape, as close as any pair found; compounds by their members, polygon sets
/// by every contour edge. False when nothing was found (outputs untouched).
bool NearestPoints( const SHAPE* aA, const SHAPE* aB, VECTOR2I& aPtA, VECTOR2I& aPtB );

/// How far the circle's centre must move to be out of aReach of the segment; (0, 0) when it is.
VECTOR2I circleEscapeVector( const SHAPE_CIRCLE& aCircle, const SEG& aSeg, int aReach );

/// "SH_RECT" .. "SH_POLY_SET_TRIANGLE"; "" for anything else.
std::string ShapeTypeName( int aType );

#endif
