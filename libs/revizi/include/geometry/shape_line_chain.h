#ifndef SHAPE_LINE_CHAIN_H
#define SHAPE_LINE_CHAIN_H

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <geometry/clipper_path.h>
#include <geometry/shape.h>
#include <geometry/shape_arc.h>

/// One crossing of two chains (or of a chain and a segment).
struct INTERSECTION
{
    VECTOR2I p;
    int      index_our = -1;     ///< our segment, or the vertex a corner names
    int      index_their = -1;   ///< their segment, -1 for a lone segment
    bool     is_corner_our = false;
    bool     is_corner_their = false;
    bool     valid = false;
};


class SHAPE_LINE_CHAIN;

/// Point-in-polygon test fed one chain after another, each beginning where the last ended.
class POINT_INSIDE_TRACKER
{
public:
    explicit POINT_INSIDE_TRACKER( const VECTOR2I& aPoint ) : m_point( aPoint ) {}

    void AddChain( const SHAPE_LINE_CHAIN& aChain );
    bool IsInside();

private:
    bool processVertex( const VECTOR2I& aCurrent );

    VECTOR2I m_point;
    VECTOR2I m_lastPoint;
    VECTOR2I m_firstPoint;
    bool     m_finished = false;
    int      m_state = 0;
    int      m_count = 0;
};


/// An open or closed polyline whose runs of points may stand for arcs; the arcs are kept beside the
/// points so that they can be restored exactly. Every point has one pair of arc indices (the arc it
/// belongs to and, where two consecutive arcs meet, the second one), `SHAPE_IS_PT` for none.
class SHAPE_LINE_CHAIN : public SHAPE_LINE_CHAIN_BASE
{
public:
    static constexpr ssize_t SHAPE_IS_PT = -1;

    SHAPE_LINE_CHAIN();
    SHAPE_LINE_CHAIN( const std::vector<VECTOR2I>& aPoints, bool aClosed = false );
    SHAPE_LINE_CHAIN( std::vector<VECTOR2I>&& aPoints, bool aClosed = false );

    /// From x, y, x, y, ...; repeated points are skipped and a trailing unpaired value ignored.
    explicit SHAPE_LINE_CHAIN( const std::vector<int>& aCoords );

    /// The arc appended within aMaxError (1000 when not given), with the arc's width.
    SHAPE_LINE_CHAIN( const SHAPE_ARC& aArc, bool aClosed = false,
                      std::optional<int> aMaxError = std::nullopt );

    /// A closed chain from a clipping path: each point's z names its record in aZValueBuffer, whose
    /// arcs (indices into aArcBuffer) come back as this chain's arcs in order of first use. A z
    /// outside the buffer gives a plain point; an arc index outside aArcBuffer throws
    /// std::out_of_range. Coordinates past the int range are clamped and reported; a point equal
    /// to the one before is dropped together with its arc entry.
    SHAPE_LINE_CHAIN( std::span<const CLIPPER_POINT> aPath, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                      const std::vector<SHAPE_ARC>& aArcBuffer );

    SHAPE_LINE_CHAIN( const SHAPE_LINE_CHAIN& aOther );
    SHAPE_LINE_CHAIN( SHAPE_LINE_CHAIN&& aOther ) noexcept = default;
    SHAPE_LINE_CHAIN& operator=( const SHAPE_LINE_CHAIN& aOther );
    SHAPE_LINE_CHAIN& operator=( SHAPE_LINE_CHAIN&& aOther ) noexcept = default;
    ~SHAPE_LINE_CHAIN() override;

    SHAPE* Clone() const override;

    /// Appends a plain point; a point equal to the last one is skipped unless duplicates are
    /// allowed. The cached box grows to cover it.
    void Append( const VECTOR2I& aP, bool aAllowDuplication = false );
    void Append( int aX, int aY, bool aAllowDuplication = false ) { Append( VECTOR2I( aX, aY ), aAllowDuplication ); }

    /// Appends the arc as a polyline within aMaxError (its ends exact) and records it with width 0;
    /// an approximation of two points is appended as plain points.
    void Append( const SHAPE_ARC& aArc, int aMaxError = 1000 );

    /// Empties the chain: points, arcs, closed flag and cached box.
    void Clear();

    /// Closing drops a last point equal to the first (an arc ending there then ends on the first
    /// point) and starts the chain at an arc's start rather than inside it; opening gives a first
    /// point shared by two arcs its closing copy back.
    void SetClosed( bool aClosed );
    bool IsClosed() const override { return m_closed; }

    void SetWidth( int aWidth ) override { m_width = aWidth; }
    int  Width() const { return m_width; }

    int             PointCount() const { return int( m_points.size() ); }
    const VECTOR2I& CPoint( int aIndex ) const;
    const std::vector<VECTOR2I>& CPoints() const { return m_points; }
    const std::vector<std::pair<ssize_t, ssize_t>>& CShapes() const { return m_shapes; }
    const std::vector<SHAPE_ARC>& CArcs() const { return m_arcs; }
    size_t ArcCount() const { return m_arcs.size(); }

    int SegmentCount() const;

    /// The segment from point aIndex to the next (a negative index counts from the end); out of
    /// range: an assertion and a zero-length segment at the last point.
    SEG Segment( int aIndex ) const;

    /// Replaces point aIndex (wrapping once); arcs that used it become plain points.
    void SetPoint( int aIndex, const VECTOR2I& aPos );

    // Arc bookkeeping. A segment lies on an arc when its start point's arc is the first arc of
    // its end point; at a shared point the segment that starts there belongs to the second arc.
    bool    IsSharedPt( size_t aIndex ) const;
    bool    IsArcPoint( size_t aIndex ) const;
    ssize_t ArcOfPoint( size_t aIndex ) const;
    bool    IsArcSegment( size_t aIndex ) const;
    bool    IsArcStart( size_t aIndex ) const { return StartsArc( aIndex ); }
    bool    StartsArc( size_t aIndex ) const;
    bool    EndsArc( size_t aIndex ) const;

    /// The point where the shape after the one starting at aPointIndex begins (a shape is one
    /// straight segment or one whole arc); -1 when there is none.
    int NextShape( int aPointIndex ) const;
    int ShapeCount() const;

    /// Forgets an arc (negative counts from the end); its points stay as plain points.
    void eraseArc( ssize_t aArcIndex );
    void ClearArcs();

    /// Replaces arc aArcIndex by the arc about the same centre, turning the same way, from aNewStart
    /// to aNewEnd (width 0). The points are left to the caller.
    void amendArc( size_t aArcIndex, const VECTOR2I& aNewStart, const VECTOR2I& aNewEnd );

    /// Cuts the arc that point aPointIndex lies on there: with aCoincident the point becomes the
    /// shared end of both halves, else the segment before it turns straight.
    void splitArc( ssize_t aPointIndex, bool aCoincident = false );

    /// Inserts a plain point before vertex aVertex (at the count: appends), cutting an arc there.
    void Insert( size_t aVertex, const VECTOR2I& aP );

    /// Inserts the arc's approximation before vertex aVertex, cutting an arc there; the arc is
    /// numbered after the arcs of the points before it.
    void Insert( size_t aVertex, const SHAPE_ARC& aArc, int aMaxError = 1000 );

    /// Removes points aStartIndex .. aEndIndex (inclusive, negative counts from the end); arcs
    /// cut by the range are shortened, arcs inside it forgotten.
    void Remove( int aStartIndex, int aEndIndex );
    void Remove( int aIndex ) { Remove( aIndex, aIndex ); }

    /// Puts aP onto the chain: its index when already a vertex (aExact) or after cutting the
    /// segment within 1 unit of it (on an arc the point is shared by both halves); -1 when too far.
    int Split( const VECTOR2I& aP, bool aExact = false );

    /// The two sides of the open chain offset by aAmount (the offset outline cut at the chain's
    /// ends), both starting at the start's side; aLeft runs on the side of negative cross product
    /// with the first segment. False when either side cannot be built.
    bool OffsetLine( int aAmount, int aCornerStrategy, int aMaxError, SHAPE_LINE_CHAIN& aLeft,
                     SHAPE_LINE_CHAIN& aRight, bool aSimplify = false ) const;

    /// Appends aOther's points and arcs; a first point equal to this chain's last one is shared.
    void Append( const SHAPE_LINE_CHAIN& aOther );

    /// An open copy of points aStartIndex .. aEndIndex (inclusive, negative counts from the end);
    /// whole arcs are approximated afresh within aMaxError, arcs cut by the range shortened. A bad
    /// range gives an assertion and an empty chain.
    const SHAPE_LINE_CHAIN Slice( int aStartIndex, int aEndIndex, int aMaxError = 1000 ) const;

    /// Cuts a copy at the chain points nearest to aStart and aEnd (arc ends rather than points
    /// inside arcs) into the parts before, between and after them.
    void Split( const VECTOR2I& aStart, const VECTOR2I& aEnd, SHAPE_LINE_CHAIN& aPre,
                SHAPE_LINE_CHAIN& aMid, SHAPE_LINE_CHAIN& aPost ) const;

    /// Removes the straight segment or the whole arc that point aPointIndex belongs to.
    void RemoveShape( int aPointIndex );

    /// Replaces points aStartIndex .. aEndIndex by aP, or by aLine (ends equal to the range's ends
    /// are shared); an index outside the chain is refused with the chain unchanged.
    void Replace( int aStartIndex, int aEndIndex, const VECTOR2I& aP );
    void Replace( int aStartIndex, int aEndIndex, const SHAPE_LINE_CHAIN& aLine );

    /// Collapses runs of equal points (the closing segment aside).
    void RemoveDuplicatePoints();

    /// Collapses equal points and, with aRemoveColinear, plain points on the line between their
    /// neighbours.
    SHAPE_LINE_CHAIN& SimplifyPoints( bool aRemoveColinear = true );

    /// A copy running the other way; arcs renumbered and reversed.
    const SHAPE_LINE_CHAIN Reversed() const;

    /// Mirrors y about aRef.y when aSwapY, else x about aRef.x; coordinates clamped with a report.
    void Mirror( const VECTOR2I& aRef, bool aSwapY );
    void Mirror( const SEG& aAxis );

    /// Shoelace area of a closed chain, 0 for an open one; signed: positive counter-clockwise with y up.
    double Area( bool aAbsolute = true ) const;

    using SHAPE_LINE_CHAIN_BASE::Collide;

    /// Straight segments first; arcs (by their true shape) only when no segment is within reach.
    bool Collide( const VECTOR2I& aP, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    /// The chain's point nearest to aP; unless aAllowInternalShapePts, a point on an arc other
    /// than on segment 0 snaps to an arc end.
    const VECTOR2I NearestPoint( const VECTOR2I& aP, bool aAllowInternalShapePts = true ) const;

    int ClosestSegmentIndex( const VECTOR2I& aP ) const;
    int FirstSegmentNear( const VECTOR2I& aP, int aThreshold ) const;
    int Find( const VECTOR2I& aP, int aThreshold = 0 ) const;
    bool IsPointOnChain( const VECTOR2I& aP, int aAccuracy = 0 ) const;

    /// The point nearest to the infinite line through aSeg; aDist receives its distance.
    const VECTOR2I NearestVertexToLine( const SEG& aSeg, int& aDist ) const;

    bool Intersects( const SEG& aSeg ) const;

    /// Straight segments by integer length, arcs by their true length.
    int64_t TotalLength() const;

    /// Length along the chain to aP, which lies on segment aIndex; -1 past the last segment.
    int PathLengthTo( const VECTOR2I& aP, int aIndex ) const;

    /// The nearest pair of vertices; false when either chain is empty.
    bool ClosestVertexPair( const SHAPE_LINE_CHAIN& aOther, VECTOR2I& aPt0, VECTOR2I& aPt1 ) const;

    /// An approximate nearest pair of points for large chains: only the closest blocks of points
    /// are searched exactly.
    bool ClosestSegmentPoints( const SHAPE_LINE_CHAIN& aOther, VECTOR2I& aPt0, VECTOR2I& aPt1 ) const;

    /// The points' box, grown by clearance plus the full width when that sum is not 0.
    const BOX2I BBox( int aClearance = 0 ) const override;

    /// Sets the cached box to the points' box (kept when there are none), grown by a non-zero width.
    void GenerateBBoxCache();

    /// Adds a copy of the chain as one new polygon.
    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    /// Crossings with aChain appended to aIp, each record with only its own corner flags and
    /// indices; with aExcludeColinearAndTouching overlapping collinear segments give at most one
    /// record. Returns the list's size.
    int Intersect( const SHAPE_LINE_CHAIN& aChain, std::vector<INTERSECTION>& aIp,
                   bool aExcludeColinearAndTouching = false, BOX2I* aChainBBox = nullptr ) const;

    bool Intersects( const SHAPE_LINE_CHAIN& aChain ) const;

    /// The first crossing of two segments of this chain (arcs by their approximation).
    const std::optional<INTERSECTION> SelfIntersecting() const { return FindSelfIntersection(); }
    const std::optional<INTERSECTION> FindSelfIntersection() const;

    /// The first crossing of two shapes of this chain, arcs taken by their true shape; the indices
    /// are the shapes' start vertices.
    const std::optional<INTERSECTION> FindSelfIntersectionWithArcs() const;

    /// Drops plain vertices within aMaxError of the segment joining the kept neighbours; vertex 0
    /// and arc vertices stay.
    void Simplify( int aMaxError = 0 );

    /// Same vertices after simplifying both, within aEpsilon per axis; aCyclic accepts any start
    /// and either direction.
    bool SameGeometry( const SHAPE_LINE_CHAIN& aOther, bool aCyclic, int aEpsilon = 0 ) const;

    /// Crossings with aSeg appended to aIp (our index the chain segment, their index -1); the whole
    /// list is then sorted by distance from aSeg's start. Returns the list's size.
    int Intersect( const SEG& aSeg, std::vector<INTERSECTION>& aIp ) const;

    /// The point at path length aPathLength from the first point; past the end the last point, and
    /// (0, 0) for an empty chain.
    const VECTOR2I PointAlong( int aPathLength ) const;

    /// Constructor-call text of the points and the closed flag (arcs are not written).
    const std::string Format( bool aCplusPlus = true ) const override;

    /// Reads "count closed arcCount (x y arc)* (cx cy sx sy angle)*". On any unreadable token,
    /// implausible count or arc index naming no arc: false, the chain unchanged.
    bool Parse( std::stringstream& aStream ) override;

    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;
    void Move( const VECTOR2I& aVector ) override;
    bool IsSolid() const override { return false; }

    const VECTOR2I GetPoint( int aIndex ) const override;
    /// The points as a clipping path, turned to aRequiredOrientation (true: signed area not
    /// negative; an open chain counts as true). Appends one record per point to aZValueBuffer (the
    /// point's z is its index) and the arcs to aArcBuffer, their indices offset by the arcs
    /// already there.
    CLIPPER_PATH convertToClipper2( bool aRequiredOrientation, std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                    std::vector<SHAPE_ARC>& aArcBuffer ) const;

    const SEG      GetSegment( int aIndex ) const override { return Segment( aIndex ); }
    size_t         GetPointCount() const override { return m_points.size(); }
    size_t         GetSegmentCount() const override { return size_t( SegmentCount() ); }
    const BOX2I*   GetCachedBBox() const override { return &m_bbox; }

private:
    friend struct LINE_CHAIN_PROBE;   ///< lets tests build malformed chains

    /// After the closed flag changed: a closed chain drops a last point equal to its first; an open
    /// chain whose first point is shared by two arcs gets its closing point back.
    void mergeClosingPoint();

    /// Whether the arc turns clockwise, from the cross product of its chords.
    static bool clockwiseOf( const SHAPE_ARC& aArc );

    /// Rotates a closed chain so that it does not start inside an arc.
    void fixIndicesRotation();

    std::vector<VECTOR2I>                    m_points;
    std::vector<std::pair<ssize_t, ssize_t>> m_shapes;
    std::vector<SHAPE_ARC>                   m_arcs;
    bool                                     m_closed;
    int                                      m_width;
    BOX2I                                    m_bbox;
};

#endif
