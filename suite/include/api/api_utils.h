#ifndef API_UTILS_H
#define API_UTILS_H

#include <math/vector2d.h>

class SHAPE_POLY_SET;

namespace qoapi::common
{
namespace types
{
class Vector2;
class PolySet;
}

/// Writes a point into a message; the coordinates widen to 64 bits.
void PackVector2( types::Vector2& aOutput, const VECTOR2I& aInput );

/// A point of a message; each coordinate is cut to its low 32 bits.
VECTOR2I UnpackVector2( const types::Vector2& aInput );

/// Writes every polygon of the set, outline then holes, as points.
void PackPolySet( types::PolySet& aOutput, const SHAPE_POLY_SET& aInput );

/// The polygon set of a message.
SHAPE_POLY_SET UnpackPolySet( const types::PolySet& aInput );
} // namespace qoapi::common

#endif
