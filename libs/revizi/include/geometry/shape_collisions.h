#ifndef SHAPE_COLLISIONS_H
#define SHAPE_COLLISIONS_H

#include <math/vector2d.h>

class SHAPE;

/// True when the two shapes come within aClearance of each other. Shapes with subshapes are walked
/// piece by piece, keeping the smallest actual distance and its location. Each output may be null.
bool collideShapes( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual,
                    VECTOR2I* aLocation, VECTOR2I* aMTV );

#endif
