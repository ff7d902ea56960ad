#ifndef ROUNDRECT_H
#define ROUNDRECT_H

#include <geometry/shape_rect.h>

class SHAPE_POLY_SET;

/// A rectangle with rounded corners whose outline keeps its corners as true arcs. The radius stays
/// between 0 and half the smaller side.
class ROUNDRECT
{
public:
    ROUNDRECT() : m_radius( 0 ) {}
    ROUNDRECT( const SHAPE_RECT& aRect, int aRadius, bool aNormalize = false );

    /// The rectangle grown by aOutset on every side, corners rounded with the outset.
    static ROUNDRECT OutsetFrom( const SHAPE_RECT& aRect, int aOutset );

    /// The rounded rectangle grown by aOutset, its radius grown by it.
    static ROUNDRECT OutsetFrom( const ROUNDRECT& aRect, int aOutset );

    const SHAPE_RECT& GetRect() const { return m_rect; }
    int               GetRoundRadius() const { return m_radius; }

    /// Replaces the set's contents with the outline, arcs kept within aMaxError / 5. An invalid
    /// rectangle (a side below twice the radius, or a zero side) leaves the set as it was.
    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aMaxError ) const;

private:
    void limitRadius();

    SHAPE_RECT m_rect;
    int        m_radius;
};

#endif
