#ifndef POLYGON_TRIANGULATION_H
#define POLYGON_TRIANGULATION_H

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include <geometry/shape_poly_set.h>
#include <math/box2.h>

/// Cuts one closed outline (holes already joined to it) into triangles by ear cutting, with a
/// z-order index over the outline's box to keep the ear test local. Where a lap of the ring finds
/// no ear it adds points on long edges, then drops near and collinear points, then splits the ring.
/// One object serves one attempt on one outline.
class POLYGON_TRIANGULATION
{
public:
    /// aSimplificationLevelSq: a point no farther than its root from the last one kept is skipped.
    POLYGON_TRIANGULATION( SHAPE_POLY_SET::TRIANGULATED_POLYGON& aResult, int64_t aSimplificationLevelSq );

    /// Fills the result. True when the outline was cut completely, was degenerate, or the hint's
    /// triangles (for the same number of ring vertices) were taken.
    bool TesselatePolygon( const SHAPE_LINE_CHAIN& aPoly, SHAPE_POLY_SET::TRIANGULATED_POLYGON* aHintData );

private:
    friend struct TRIANGULATION_PROBE;   ///< lets tests reach the ring and its predicates

    struct RING_VERTEX
    {
        RING_VERTEX( int aIndex, double aX, double aY, POLYGON_TRIANGULATION* aOwner ) :
                index( aIndex ),
                x( aX ),
                y( aY ),
                owner( aOwner )
        {
        }

        bool operator==( const RING_VERTEX& aOther ) const { return x == aOther.x && y == aOther.y; }
        bool operator!=( const RING_VERTEX& aOther ) const { return !( *this == aOther ); }

        /// Takes the vertex out of its ring and its z-order list.
        void unlink();

        /// Splits the ring along the diagonal to aB: this ring keeps this vertex and aB, the other
        /// gets copies of both. Returns the copy of aB.
        RING_VERTEX* splitRingAt( RING_VERTEX* aB );

        void ensureZOrder();

        /// Convex, and no reflex or flat vertex of the ring on or inside the triangle.
        bool isValidEar() const;

        int                    index;
        uint32_t               zValue = 0;
        double                 x;
        double                 y;
        POLYGON_TRIANGULATION* owner;
        RING_VERTEX*           prev = nullptr;
        RING_VERTEX*           next = nullptr;
        RING_VERTEX*           zPrev = nullptr;
        RING_VERTEX*           zNext = nullptr;
        int                    zSlot = -1;      ///< entry in the owner's z-order array, -1 for none
        int                    zSegment = -1;   ///< the array segment of the vertex's ring
    };

    /// A ring's vertices in z order, copied into one array so that the ear test scans memory in
    /// sequence rather than chasing links. Each ring's segment is closed by sentinels whose z no
    /// range reaches; a removed vertex leaves an empty entry until the segment is compacted.
    struct Z_ENTRY
    {
        int64_t      z;
        double       x;
        double       y;
        RING_VERTEX* vertex;
    };

    struct Z_SEGMENT
    {
        int begin;   ///< first vertex entry, after the front sentinel
        int end;     ///< the back sentinel
        int dead;
    };

    /// (q - p) x (r - q) with y downwards: negative for a convex corner of a ring of positive area.
    static double cornerArea( const RING_VERTEX* p, const RING_VERTEX* q, const RING_VERTEX* r );

    /// The closed segments p1-q1 and p2-q2 meet (touching and collinear overlaps included).
    static bool segmentsIntersect( const RING_VERTEX* p1, const RING_VERTEX* q1, const RING_VERTEX* p2,
                                   const RING_VERTEX* q2 );

    static const RING_VERTEX* nextOutlineNeighbour( const RING_VERTEX* aV );
    static const RING_VERTEX* prevOutlineNeighbour( const RING_VERTEX* aV );
    static bool isLocallyInside( const RING_VERTEX* a, const RING_VERTEX* b );
    static bool isMidpointInside( const RING_VERTEX* a, const RING_VERTEX* b );

    /// Half the ring sum of aFrom .. aTo along the ring, closed back to aFrom.
    static double partArea( const RING_VERTEX* aFrom, const RING_VERTEX* aTo );

    /// Half the ring sum of the whole ring.
    static double ringArea( const RING_VERTEX* aStart );

    /// The ring in visiting order, so that its sum is not negative; the last vertex added.
    RING_VERTEX* buildRing( const SHAPE_LINE_CHAIN& aPoly );
    RING_VERTEX* addRingVertex( int aIndex, const VECTOR2I& aPt, RING_VERTEX* aAfter );

    uint32_t computeZOrder( double aX, double aY ) const;

    /// Empties the vertex's entry in the z-order array; compacts its segment once half is empty.
    void dropZEntry( RING_VERTEX* aV );

    /// The outline crosses itself: checked once the ear test has done more work than a simple
    /// outline needs, or where a lap found no ear.
    bool hopelessOutline();

    void     refreshRing( RING_VERTEX* aStart );
    void     sortRingByZOrder( RING_VERTEX* aStart );

    bool earcutList( RING_VERTEX* aPoint, int pass = 0 );

    /// Where a lap found no ear: true when what remains covers nothing.
    bool earcutFinished( RING_VERTEX* aV );

    bool         splitPolygon( RING_VERTEX* aStart );
    void         subdividePolygon( RING_VERTEX* aStart, int pass = 0 );
    RING_VERTEX* simplifyList( RING_VERTEX* aStart );
    RING_VERTEX* removeNullTriangles( RING_VERTEX* aStart, RING_VERTEX* aResult );

    bool crossesSourceOutline( const RING_VERTEX* a, const RING_VERTEX* b );
    bool isGoodSplit( const RING_VERTEX* a, const RING_VERTEX* b );

    /// Two edges of the outline as built cross each other (touches and overlaps aside); worked out
    /// once. Unknown (false) when the search grows too large.
    bool outlineCrossesItself();

    void logVertices( RING_VERTEX* aStart, std::set<RING_VERTEX*>* aSeen );
    void logRemainingRings();

    BOX2I                                  m_boundingBox;
    std::deque<RING_VERTEX>                m_ringVertices;
    int64_t                                m_simplificationLevelSq;
    size_t                                 m_initialVertexCount = 0;
    double                                 m_sourceArea = 0.0;   ///< of the outline as given
    size_t                                 m_skippedPoints = 0;  ///< by the last buildRing
    SHAPE_POLY_SET::TRIANGULATED_POLYGON&  m_result;
    std::optional<bool>                    m_outlineCrosses;
    std::vector<Z_ENTRY>                   m_zEntries;
    std::vector<Z_SEGMENT>                 m_zSegments;
    size_t                                 m_earWork = 0;      ///< z entries visited by ear tests
    size_t                                 m_earBudget = 0;    ///< work before the crossing check
    double                                 m_minimumArea = 0.0;   ///< tuning, read once per outline
    size_t                                 m_splitWork = 0;   ///< edge visits spent searching splits
    int                                    m_splitDepth = 0;
};

#endif
