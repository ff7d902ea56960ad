#ifndef EDA_SHAPE_PRIVATE_H
#define EDA_SHAPE_PRIVATE_H

#include <vector>

#include <geometry/seg.h>
#include <geometry/shape_poly_set.h>
#include <math/vector2d.h>

struct HATCHING_DATA
{
    SHAPE_POLY_SET   m_polys;   ///< the filled pattern
    std::vector<SEG> m_lines;
};

/// Euclidean distance of two points, exact on the axes and diagonals.
double ShapePointDistance( const VECTOR2I& aA, const VECTOR2I& aB );

#endif
