#ifndef CORNER_OPERATIONS_H
#define CORNER_OPERATIONS_H

#include <optional>

#include <geometry/seg.h>
#include <geometry/shape_arc.h>

/// How far along each segment from their shared end a chamfer cuts.
struct CHAMFER_DISTANCES
{
    int m_FirstDistance = 0;
    int m_SecondDistance = 0;
};

/// A chamfer between two segments and what is left of them (nothing where a segment is used up).
struct CHAMFER_CUT
{
    SEG                m_chamfer;
    std::optional<SEG> m_updatedSegA;
    std::optional<SEG> m_updatedSegB;
};

/// A relief arc through a corner and what is left of the two segments; a narrow mouth means that
/// the arc turns more than half a circle.
struct CORNER_RELIEF
{
    SHAPE_ARC          m_arc;
    std::optional<SEG> m_updatedSegA;
    std::optional<SEG> m_updatedSegB;
    bool               m_narrowMouth = false;
};

/// B when aPoint is A, otherwise A.
const VECTOR2I& OppositeEnd( const SEG& aSeg, const VECTOR2I& aPoint );

/// The first segment's end that is also an end of the second.
std::optional<VECTOR2I> CommonEndpoint( const SEG& aSegA, const SEG& aSegB );

/// The chamfer at the segments' shared end; nothing without one, with both distances 0 or with a
/// distance longer than its segment.
std::optional<CHAMFER_CUT> ChamferSegments( const SEG& aSegA, const SEG& aSegB, const CHAMFER_DISTANCES& aDistances );

/// The arc of a circle of aRadius through the shared corner, centred on the bisector, from where it
/// leaves the first segment to where it meets the second (more than 8 units from the corner).
/// With aAddSlot a narrow-mouthed arc becomes a half circle whose ends run parallel to the
/// bisector into the segments. Nothing for collinear segments or without a shared end.
std::optional<CORNER_RELIEF> CornerReliefArc( const SEG& aSegA, const SEG& aSegB, int aRadius, bool aAddSlot );

#endif
