#ifndef CLIPPER_ADAPTER_H
#define CLIPPER_ADAPTER_H

#include <vector>

#include <math/vector2d.h>

// The one interface to the polygon clipping library: boolean operations on polygons given as an
// outline followed by its holes.

namespace CLIPPER_ADAPTER
{
enum class CLIP_OP
{
    INTERSECTION,
    UNION,
    DIFFERENCE,
    XOR
};

using PATH = std::vector<VECTOR2I>;
using POLYGONS = std::vector<std::vector<PATH>>;   ///< each: outline, then holes

/// aSubject combined with aClip under the non-zero fill rule. The result's outlines run
/// counter-clockwise and their holes clockwise (with y growing upward).
POLYGONS Boolean( const POLYGONS& aSubject, const POLYGONS& aClip, CLIP_OP aOp );

/// Merges overlaps and removes self-crossings: the union of the polygons with themselves.
POLYGONS Simplify( const POLYGONS& aPolygons );
} // namespace CLIPPER_ADAPTER

#endif
