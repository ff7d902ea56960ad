#ifndef SHAPE_POLY_SET_H
#define SHAPE_POLY_SET_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <geometry/shape.h>
#include <geometry/shape_line_chain.h>

class POLYGON_TRIANGULATION;

/// How an offset forms its corners: 0 sharp (miter limit 10), 1 and 2 mitered (limit 2), 3 cut
/// square, 4 and any other value round.
using OFFSET_CORNER_MODE = int;

/// Polygons with holes: each polygon is its outline followed by its hole contours. A negative
/// outline index counts from the end once; a negative hole index selects the outline, hole h the
/// polygon's contour h + 1. Every vertex also has a global index: all contours' points in storage
/// order. The set keeps a triangulation cache guarded by a checksum of its points.
class SHAPE_POLY_SET : public SHAPE
{
public:
    using POLYGON = std::vector<SHAPE_LINE_CHAIN>;

    /// One vertex: polygon, contour (0 the outline) and position in the contour.
    struct VERTEX_INDEX
    {
        int m_polygon = -1;
        int m_contour = -1;
        int m_vertex = -1;

        bool operator==( const VERTEX_INDEX& aOther ) const
        {
            return m_polygon == aOther.m_polygon && m_contour == aOther.m_contour && m_vertex == aOther.m_vertex;
        }
    };

    /// The 128-bit checksum of the points, h1 first.
    struct CHECKSUM
    {
        uint64_t h1 = 0;
        uint64_t h2 = 0;

        bool operator==( const CHECKSUM& aOther ) const { return h1 == aOther.h1 && h2 == aOther.h2; }
        bool operator!=( const CHECKSUM& aOther ) const { return !( *this == aOther ); }
    };

    /// The cached triangles of one polygon (or of the whole set, source -1); the triangles refer to
    /// their corners by index into the vertex store.
    class TRIANGULATED_POLYGON
    {
    public:
        class TRI : public SHAPE_LINE_CHAIN_BASE
        {
        public:
            TRI( int aA = 0, int aB = 0, int aC = 0, TRIANGULATED_POLYGON* aParent = nullptr ) :
                    SHAPE_LINE_CHAIN_BASE( SH_POLY_SET_TRIANGLE ),
                    m_vertexA( aA ),
                    m_vertexB( aB ),
                    m_vertexC( aC ),
                    m_parent( aParent )
            {
            }

            SHAPE* Clone() const override { return new TRI( *this ); }

            /// The corners' box, grown by a non-zero clearance.
            const BOX2I BBox( int aClearance = 0 ) const override;

            void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override {}
            void Move( const VECTOR2I& aVector ) override {}
            bool IsSolid() const override { return true; }

            /// Corners 0, 1, 2; any other index asserts and gives (0, 0).
            const VECTOR2I GetPoint( int aIndex ) const override;

            /// A to B, B to C, C to A; any other index asserts and gives a null segment.
            const SEG GetSegment( int aIndex ) const override;

            size_t GetPointCount() const override { return 3; }
            size_t GetSegmentCount() const override { return 3; }
            bool   IsClosed() const override { return true; }

            int                   m_vertexA;
            int                   m_vertexB;
            int                   m_vertexC;
            TRIANGULATED_POLYGON* m_parent;
        };

        explicit TRIANGULATED_POLYGON( int aSourcePolygon = -1 ) : m_sourcePolygon( aSourcePolygon ) {}

        /// Copies point the copied triangles at the copy.
        TRIANGULATED_POLYGON( const TRIANGULATED_POLYGON& aOther );
        TRIANGULATED_POLYGON& operator=( const TRIANGULATED_POLYGON& aOther );

        void AddTriangle( int aA, int aB, int aC ) { m_triangles.emplace_back( aA, aB, aC, this ); }
        void AddVertex( const VECTOR2I& aP ) { m_vertices.push_back( aP ); }

        size_t GetTriangleCount() const { return m_triangles.size(); }
        size_t GetVertexCount() const { return m_vertices.size(); }

        const std::deque<TRI>&      Triangles() const { return m_triangles; }
        const std::deque<VECTOR2I>& Vertices() const { return m_vertices; }

        int  GetSourcePolygon() const { return m_sourcePolygon; }
        void SetSourcePolygon( int aIndex ) { m_sourcePolygon = aIndex; }

        void Move( const VECTOR2I& aVector );

        /// Replaces the triangles by copies of aTriangles, re-parented to this object.
        void AssignTriangles( const std::deque<TRI>& aTriangles );

    private:
        friend class ::POLYGON_TRIANGULATION;

        int                  m_sourcePolygon;
        std::deque<TRI>      m_triangles;
        std::deque<VECTOR2I> m_vertices;
    };

    /// Walks the vertices of polygons m_currentPolygon .. m_lastPolygon, with or without holes;
    /// contours without points are passed over.
    template <typename SET>
    class VERTEX_ITERATOR_TEMPLATE
    {
    public:
        VERTEX_ITERATOR_TEMPLATE( SET* aSet, int aFirst, int aLast, bool aIterateHoles ) :
                m_set( aSet ),
                m_currentPolygon( aFirst ),
                m_lastPolygon( aLast < 0 ? aSet->OutlineCount() - 1 : aLast ),
                m_iterateHoles( aIterateHoles )
        {
            skipEmpty();
        }

        bool IsValid() const { return m_currentPolygon <= m_lastPolygon; }
        explicit operator bool() const { return IsValid(); }

        bool IsEndOfContour() const
        {
            return m_currentVertex + 1 == m_set->CPolygon( m_currentPolygon )[m_currentContour].PointCount();
        }

        bool IsLastPolygon() const { return m_currentPolygon == m_lastPolygon; }

        void Advance()
        {
            ++m_currentVertex;
            skipEmpty();
        }

        VERTEX_ITERATOR_TEMPLATE& operator++()
        {
            Advance();
            return *this;
        }

        const VECTOR2I& Get() const
        {
            return m_set->CPolygon( m_currentPolygon )[m_currentContour].CPoint( m_currentVertex );
        }

        const VECTOR2I& operator*() const { return Get(); }
        const VECTOR2I* operator->() const { return &Get(); }

        VERTEX_INDEX GetIndex() const { return { m_currentPolygon, m_currentContour, m_currentVertex }; }

    private:
        /// From a position past its contour's points on to the next vertex, or past the last polygon.
        void skipEmpty()
        {
            while( m_currentPolygon <= m_lastPolygon )
            {
                const POLYGON& polygon = m_set->CPolygon( m_currentPolygon );

                if( m_currentContour < int( polygon.size() )
                    && m_currentVertex < polygon[m_currentContour].PointCount() )
                {
                    return;
                }

                m_currentVertex = 0;

                if( m_iterateHoles && m_currentContour + 1 < int( polygon.size() ) )
                {
                    ++m_currentContour;
                }
                else
                {
                    m_currentContour = 0;
                    ++m_currentPolygon;
                }
            }
        }

        SET* m_set;
        int  m_currentPolygon;
        int  m_lastPolygon;
        int  m_currentContour = 0;
        int  m_currentVertex = 0;
        bool m_iterateHoles;
    };

    /// Walks the segments of polygons m_currentPolygon .. m_lastPolygon, with or without holes;
    /// contours without segments are passed over.
    template <typename SET>
    class SEGMENT_ITERATOR_TEMPLATE
    {
    public:
        SEGMENT_ITERATOR_TEMPLATE( SET* aSet, int aFirst, int aLast, bool aIterateHoles ) :
                m_set( aSet ),
                m_currentPolygon( aFirst ),
                m_lastPolygon( aLast < 0 ? aSet->OutlineCount() - 1 : aLast ),
                m_iterateHoles( aIterateHoles )
        {
            skipEmpty();
        }

        bool IsValid() const { return m_currentPolygon <= m_lastPolygon; }
        explicit operator bool() const { return IsValid(); }

        bool IsLastPolygon() const { return m_currentPolygon == m_lastPolygon; }

        void Advance()
        {
            ++m_currentSegment;
            skipEmpty();
        }

        SEGMENT_ITERATOR_TEMPLATE& operator++()
        {
            Advance();
            return *this;
        }

        SEG Get() const { return m_set->CPolygon( m_currentPolygon )[m_currentContour].Segment( m_currentSegment ); }
        SEG operator*() const { return Get(); }

        VERTEX_INDEX GetIndex() const { return { m_currentPolygon, m_currentContour, m_currentSegment }; }

    private:
        static int segmentCount( const SHAPE_LINE_CHAIN& aChain )
        {
            const int n = aChain.PointCount();
            return aChain.IsClosed() ? n : std::max( 0, n - 1 );
        }

        /// From a position past its contour's segments on to the next segment, or past the last
        /// polygon.
        void skipEmpty()
        {
            while( m_currentPolygon <= m_lastPolygon )
            {
                const POLYGON& polygon = m_set->CPolygon( m_currentPolygon );

                if( m_currentContour < int( polygon.size() )
                    && m_currentSegment < segmentCount( polygon[m_currentContour] ) )
                {
                    return;
                }

                m_currentSegment = 0;

                if( m_iterateHoles && m_currentContour + 1 < int( polygon.size() ) )
                {
                    ++m_currentContour;
                }
                else
                {
                    m_currentContour = 0;
                    ++m_currentPolygon;
                }
            }
        }

        SET* m_set;
        int  m_currentPolygon;
        int  m_lastPolygon;
        int  m_currentContour = 0;
        int  m_currentSegment = 0;
        bool m_iterateHoles;
    };

    using ITERATOR = VERTEX_ITERATOR_TEMPLATE<SHAPE_POLY_SET>;
    using CONST_ITERATOR = VERTEX_ITERATOR_TEMPLATE<const SHAPE_POLY_SET>;
    using SEGMENT_ITERATOR = SEGMENT_ITERATOR_TEMPLATE<SHAPE_POLY_SET>;
    using CONST_SEGMENT_ITERATOR = SEGMENT_ITERATOR_TEMPLATE<const SHAPE_POLY_SET>;

    /// Marks the copy that leaves the triangulation behind.
    struct DROP_TRIANGULATION_FLAG
    {
    };
    static constexpr DROP_TRIANGULATION_FLAG DROP_TRIANGULATION{};

    SHAPE_POLY_SET();
    explicit SHAPE_POLY_SET( const SHAPE_LINE_CHAIN& aOutline );
    explicit SHAPE_POLY_SET( const POLYGON& aPolygon );

    /// One closed outline along the box's edges, coordinates truncated (clamped to the int range).
    explicit SHAPE_POLY_SET( const BOX2D& aRect );

    /// Copies the polygons; the triangulation only when it is up to date.
    SHAPE_POLY_SET( const SHAPE_POLY_SET& aOther );
    SHAPE_POLY_SET( const SHAPE_POLY_SET& aOther, DROP_TRIANGULATION_FLAG );
    SHAPE_POLY_SET( SHAPE_POLY_SET&& aOther ) noexcept;
    SHAPE_POLY_SET& operator=( const SHAPE_POLY_SET& aOther );
    SHAPE_POLY_SET& operator=( SHAPE_POLY_SET&& aOther ) noexcept;
    ~SHAPE_POLY_SET() override;

    SHAPE* Clone() const override { return new SHAPE_POLY_SET( *this ); }
    SHAPE_POLY_SET CopyWithoutTriangulation() const { return SHAPE_POLY_SET( *this, DROP_TRIANGULATION ); }

    // Construction.

    /// A new polygon with an empty closed outline; its index.
    int NewOutline();

    /// A new empty closed hole of the polygon; its index among the polygon's holes.
    int NewHole( int aOutline = -1 );

    /// A new polygon whose outline is a copy of aOutline; an open chain is closed, with an
    /// assertion. Returns the polygon's index.
    int AddOutline( const SHAPE_LINE_CHAIN& aOutline );

    /// A copy of aHole as a new hole of the polygon, as it is; its index among the holes.
    int AddHole( const SHAPE_LINE_CHAIN& aHole, int aOutline = -1 );

    /// A copy of the whole polygon; its index.
    int AddPolygon( const POLYGON& aPolygon );

    /// Appends a copy of every contour's arcs in storage order.
    void CollectArcs( std::vector<SHAPE_ARC>& aArcBuffer ) const;

    /// Some polygon holds one point twice among all its contours.
    bool HasRepeatedVertices() const;

    // Appending points. A set without polygons has no contour to take them: an assertion, and
    // nothing changes.

    /// Appends to the selected contour; a point equal to its last one is skipped unless duplicates
    /// are allowed. Returns the contour's point count.
    int Append( int aX, int aY, int aOutline = -1, int aHole = -1, bool aAllowDuplication = false );
    void Append( const VECTOR2I& aP, int aOutline = -1, int aHole = -1 );

    /// Appends the arc within aMaxError (1000 when not given). Returns the contour's point count.
    int Append( const SHAPE_ARC& aArc, int aOutline = -1, int aHole = -1,
                std::optional<int> aMaxError = std::nullopt );

    /// Appends copies of all polygons of aSet.
    void Append( const SHAPE_POLY_SET& aSet );

    // Vertex access.

    /// The vertex of the selected contour, the index wrapped once.
    const VECTOR2I& CVertex( int aIndex, int aOutline, int aHole ) const;

    /// Throws std::out_of_range for an index that names no vertex.
    const VECTOR2I& CVertex( int aGlobalIndex ) const;
    const VECTOR2I& CVertex( VERTEX_INDEX aIndex ) const;

    /// Inserts before global vertex aGlobalIndex (clamped to 0); at or past the total, appends to
    /// the last polygon's outline.
    void InsertVertex( int aGlobalIndex, const VECTOR2I& aNewVertex );

    /// Throw std::out_of_range for an index that names no vertex.
    void RemoveVertex( int aGlobalIndex );
    void RemoveVertex( VERTEX_INDEX aIndex );
    void SetVertex( int aGlobalIndex, const VECTOR2I& aPos );
    void SetVertex( const VERTEX_INDEX& aIndex, const VECTOR2I& aPos );

    bool ToVertexIndex( int aGlobalIndex, VERTEX_INDEX& aRelativeIndices ) const;
    bool ToGlobalIndex( VERTEX_INDEX aRelativeIndices, int& aGlobalIdx ) const;

    /// The global indices of the vertices before and after (wrapping around the contour); false
    /// when the index names no vertex.
    bool GetNeighbourGlobalIndices( int aGlobalIndex, int* aPrevious, int* aNext ) const;

    // Counts.

    int OutlineCount() const { return int( m_polygons.size() ); }
    int HoleCount( int aOutline ) const;

    /// 0 for a polygon or contour that does not exist.
    int VertexCount( int aOutline = -1, int aHole = -1 ) const;
    int TotalVertices() const;
    int PointCountWithHoles() const;
    bool HasHoles() const;
    bool IsVertexInHole( int aGlobalIdx ) const;
    int  ArcCount() const;

    /// Outlines' areas less their holes'.
    double Area() const;

    SHAPE_LINE_CHAIN&       Outline( int aIndex ) { return m_polygons[aIndex][0]; }
    const SHAPE_LINE_CHAIN& COutline( int aIndex ) const { return m_polygons[aIndex][0]; }
    SHAPE_LINE_CHAIN&       Hole( int aOutline, int aHole ) { return m_polygons[aOutline][aHole + 1]; }
    const SHAPE_LINE_CHAIN& CHole( int aOutline, int aHole ) const { return m_polygons[aOutline][aHole + 1]; }
    POLYGON&                Polygon( int aIndex ) { return m_polygons[aIndex]; }
    const POLYGON&          CPolygon( int aIndex ) const { return m_polygons[aIndex]; }

    // Removal and whole-set passes.

    /// Erases contour aContourIdx of the polygon; contour 0 too, the first hole then the outline.
    void RemoveContour( int aContourIdx, int aPolygonIdx = -1 );
    void DeletePolygon( int aIdx );
    void ErasePolygon( int aIdx ) { DeletePolygon( aIdx ); }

    /// Removes every vertex that starts a segment of length 0 (closing segments included); the
    /// number removed.
    int RemoveNullSegments();

    /// Empties the set and its triangulation; the checksum stays.
    void RemoveAllContours();

    /// Erases the polygon and its cache entries and renumbers the later ones. With
    /// aUpdateHash the cache is declared fresh again unless entries made from the whole set remain.
    void DeletePolygonAndTriangulation( int aIdx, bool aUpdateHash = true );

    void ClearArcs();
    void SimplifyOutlines( int aMaxError = 0 );

    /// Polygons aFirstPolygon .. aLastPolygon - 1.
    SHAPE_POLY_SET Subset( int aFirstPolygon, int aLastPolygon ) const;

    // Checksum and cache state.

    CHECKSUM ComputeChecksum() const;
    CHECKSUM UpdateChecksum();
    CHECKSUM GetChecksum() const { return m_hashValid ? m_hash : ComputeChecksum(); }
    bool     IsTriangulationUpToDate() const;

    bool   HasSubshapes() const override { return IsTriangulationUpToDate(); }
    size_t SubshapeCount() const override;
    void   GetSubshapes( std::vector<const SHAPE*>& aSubshapes ) const override;

    size_t                      TriangulatedPolyCount() const { return m_triangulatedPolygons.size(); }
    const TRIANGULATED_POLYGON* TriangulatedPolygon( int aIndex ) const { return m_triangulatedPolygons[aIndex].get(); }

    // Iteration.

    ITERATOR Iterate( int aFirst, int aLast, bool aIterateHoles = false ) { return ITERATOR( this, aFirst, aLast, aIterateHoles ); }
    ITERATOR Iterate( int aOutline ) { return Iterate( aOutline, aOutline ); }
    ITERATOR Iterate() { return Iterate( 0, OutlineCount() - 1 ); }
    ITERATOR IterateWithHoles( int aOutline ) { return Iterate( aOutline, aOutline, true ); }
    ITERATOR IterateWithHoles() { return Iterate( 0, OutlineCount() - 1, true ); }

    CONST_ITERATOR CIterate( int aFirst, int aLast, bool aIterateHoles = false ) const
    {
        return CONST_ITERATOR( this, aFirst, aLast, aIterateHoles );
    }
    CONST_ITERATOR CIterate( int aOutline ) const { return CIterate( aOutline, aOutline ); }
    CONST_ITERATOR CIterate() const { return CIterate( 0, OutlineCount() - 1 ); }
    CONST_ITERATOR CIterateWithHoles( int aOutline ) const { return CIterate( aOutline, aOutline, true ); }
    CONST_ITERATOR CIterateWithHoles() const { return CIterate( 0, OutlineCount() - 1, true ); }

    SEGMENT_ITERATOR IterateSegments( int aFirst, int aLast, bool aIterateHoles = false )
    {
        return SEGMENT_ITERATOR( this, aFirst, aLast, aIterateHoles );
    }
    SEGMENT_ITERATOR IterateSegments( int aPolygon ) { return IterateSegments( aPolygon, aPolygon ); }
    SEGMENT_ITERATOR IterateSegments() { return IterateSegments( 0, OutlineCount() - 1 ); }
    SEGMENT_ITERATOR IterateSegmentsWithHoles() { return IterateSegments( 0, OutlineCount() - 1, true ); }
    SEGMENT_ITERATOR IterateSegmentsWithHoles( int aOutline ) { return IterateSegments( aOutline, aOutline, true ); }

    CONST_SEGMENT_ITERATOR CIterateSegments( int aFirst, int aLast, bool aIterateHoles = false ) const
    {
        return CONST_SEGMENT_ITERATOR( this, aFirst, aLast, aIterateHoles );
    }
    CONST_SEGMENT_ITERATOR CIterateSegments( int aPolygon ) const { return CIterateSegments( aPolygon, aPolygon ); }
    CONST_SEGMENT_ITERATOR CIterateSegments() const { return CIterateSegments( 0, OutlineCount() - 1 ); }
    CONST_SEGMENT_ITERATOR CIterateSegmentsWithHoles() const { return CIterateSegments( 0, OutlineCount() - 1, true ); }
    CONST_SEGMENT_ITERATOR CIterateSegmentsWithHoles( int aOutline ) const
    {
        return CIterateSegments( aOutline, aOutline, true );
    }

    // Queries.

    /// The outlines' box (holes ignored), grown by aClearance.
    const BOX2I BBox( int aClearance = 0 ) const override;
    const BOX2I BBoxFromCaches() const;
    void        BuildBBoxCaches();

    /// Inside some outline; holes are not considered.
    bool PointInside( const VECTOR2I& aPt, int aAccuracy = 0, bool aUseBBoxCache = false ) const override;

    bool PointOnEdge( const VECTOR2I& aP, int aAccuracy = 0 ) const;

    /// Inside polygon aSubpolyIndex (negative: any) and outside its holes; false for a polygon that
    /// does not exist.
    bool Contains( const VECTOR2I& aP, int aSubpolyIndex = -1, int aAccuracy = 0,
                   bool aUseBBoxCaches = false ) const;

    /// The nearest vertex (edge) within aClearance, ties to the later one; aClosestVertex receives
    /// its index.
    bool CollideVertex( const VECTOR2I& aPoint, VERTEX_INDEX* aClosestVertex = nullptr, int aClearance = 0 ) const;
    bool CollideEdge( const VECTOR2I& aPoint, VERTEX_INDEX* aClosestVertex = nullptr, int aClearance = 0 ) const;

    /// Two segments of the polygon that are not neighbours touch or cross.
    bool IsPolygonSelfIntersecting( int aPolygonIndex ) const;
    bool IsSelfIntersecting() const;

    // Boolean operations. Arcs whose points survive come back as arcs; combining curved polygons
    // with anything but an empty set asserts first. Either operand may be the set itself.

    void BooleanUnion( const SHAPE_POLY_SET& aOther );
    void BooleanSubtract( const SHAPE_POLY_SET& aOther );
    void BooleanIntersection( const SHAPE_POLY_SET& aOther );
    void BooleanXor( const SHAPE_POLY_SET& aOther );
    void BooleanUnion( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB );
    void BooleanSubtract( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB );
    void BooleanIntersection( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB );
    void BooleanXor( const SHAPE_POLY_SET& aA, const SHAPE_POLY_SET& aB );

    /// Splits outlines at exterior waists, then unites the set with itself: overlaps merged, holes
    /// under their outlines, degenerate parts dropped.
    void Simplify();

    /// Replaces the polygons by the union of the chains' points (arcs, widths and open flags
    /// ignored), under the even-odd or the non-zero rule.
    void buildFromPaths( const std::vector<SHAPE_LINE_CHAIN>& aPaths, bool aEvenOdd );

    /// Replaces the polygons by the clipping result, outer nodes in order, the islands inside a
    /// polygon's holes before the polygon.
    void importTree( const CLIPPER_TREE& aTree, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                     const std::vector<SHAPE_ARC>& aArcBuffer );

    /// Replaces the polygons by the flat paths: a path of positive area starts a polygon, any other
    /// becomes a hole of the polygon before it (none yet: an assertion, the path skipped).
    void importPaths( const CLIPPER_PATHS& aPaths, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                      const std::vector<SHAPE_ARC>& aArcBuffer );

    /// Splits outlines where a vertex lies on a non-adjacent segment of the same outline; both
    /// parts keep the vertex.
    void splitSelfTouchingOutlines();

    /// Rebuilds outlines and holes from how the contours nest; the triangulation cache is emptied.
    void RebuildHolesFromContours();

    /// The first polygon less the union of its holes, normalised; the polygon count. A set without
    /// polygons stays empty.
    int NormalizePolygonHoles();

    /// Optionally simplifies first; then every polygon with holes becomes one outline joined to
    /// its holes by horizontal cuts to the left.
    void Fracture( bool aSimplify = true );

    /// Splits each outline at its cuts back into an outline and holes (holes the polygon already
    /// has are kept), then simplifies.
    void Unfracture();

    // Distances and collisions. Distances are squared, 0 inside the filled area (holes excluded);
    // the largest int64 for a set without polygons.

    /// aPolygonIndex must name a polygon; aNearest receives the nearest point of its area.
    int64_t SquaredDistanceToPolygon( const VECTOR2I& aPoint, int aPolygonIndex, VECTOR2I* aNearest = nullptr ) const;
    int64_t SquaredDistanceToPolygon( const SEG& aSegment, int aPolygonIndex, VECTOR2I* aNearest = nullptr ) const;

    /// aOutlineOnly is not supported: it asserts and is ignored.
    int64_t SquaredDistance( const VECTOR2I& aPoint, bool aOutlineOnly, VECTOR2I* aNearest ) const;
    int64_t SquaredDistance( const SEG& aSegment, VECTOR2I* aNearest = nullptr ) const;
    int64_t SquaredDistance( const VECTOR2I& aPoint, bool aOutlineOnly = false ) const override;

    /// Touching counts at clearance 0; otherwise the distance must be below the clearance. aActual
    /// is the truncated root of the squared distance.
    using SHAPE::Collide;
    bool Collide( const VECTOR2I& aP, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;
    bool Collide( const SEG& aSeg, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    /// Segments and circles by their distances; any other shape against the unpartitioned
    /// triangles, the smallest distance winning.
    bool Collide( const SHAPE* aShape, int aClearance = 0, int* aActual = nullptr,
                  VECTOR2I* aLocation = nullptr ) const override;

    // Corners. Reads only: null segments are dropped from the copy, not from the set. Every
    // contour is taken as closed; a vertex midway between its neighbours is dropped.

    /// A copy of polygon aIndex with every corner cut aDistance along its edges (at most half an
    /// edge); an index outside the set asserts and gives an empty polygon.
    POLYGON ChamferPolygon( unsigned int aDistance, int aIndex ) const;

    /// As ChamferPolygon, with arcs of aRadius (held to half an edge) within aMaxError.
    POLYGON FilletPolygon( unsigned int aRadius, int aMaxError, int aIndex ) const;

    SHAPE_POLY_SET Chamfer( int aDistance ) const;
    SHAPE_POLY_SET Fillet( int aRadius, int aMaxError ) const;

    /// Lines y = slope * x + a for each slope, a stepping by aSpacing, cut to the filled area;
    /// aLineLength -1 keeps whole pieces, otherwise long pieces become two stubs of that x extent.
    /// A spacing below 1 or a length of 0 or below -1 asserts and gives nothing.
    std::vector<SEG> GenerateHatchLines( const std::vector<double>& aSlopes, int aSpacing, int aLineLength ) const;

    /// A debugging dump as source text; Parse does not read it.
    const std::string Format( bool aCplusPlus = true ) const override;

    /// Reads "polyset N" and N records "poly M" of M contours, each a point count and its x y
    /// pairs; polygons read are appended. False at a wrong keyword, a negative or zero contour
    /// count, or the end of input; polygons completed before stay.
    bool Parse( std::stringstream& aStream ) override;

    /// Appends copies of the polygons.
    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override;

    // Inflation and offsetting. A positive amount grows, a negative one shrinks; arcs made by the
    // offset follow a circle of aCircleSegCount segments (at least 6). Arcs do not survive.

    /// aAmount with a segment count from aMaxError; with aSimplify the result is thinned and united.
    void Inflate( int aAmount, OFFSET_CORNER_MODE aCornerMode, int aMaxError, bool aSimplify = false );
    void inflateBySegments( int aAmount, int aCircleSegCount, OFFSET_CORNER_MODE aCornerMode, bool aSimplify );

    /// Replaces the polygons by the outline around the open line at aAmount, flat at its ends.
    void OffsetLineChain( const SHAPE_LINE_CHAIN& aLine, int aAmount, OFFSET_CORNER_MODE aCornerMode, int aMaxError,
                          bool aSimplify );
    void offsetLineBySegments( const SHAPE_LINE_CHAIN& aLine, int aAmount, int aCircleSegCount,
                               OFFSET_CORNER_MODE aCornerMode, bool aSimplify );

    /// Inflates fractured polygons: unfractured first, fractured again afterwards.
    void InflateFractured( int aAmount, OFFSET_CORNER_MODE aCornerMode, int aMaxError );

    // Triangulation cache. Any thread may ask for it; rebuilds run under the set's mutex.

    /// Rebuilds the triangles unless they are up to date. With aPartition large polygons are cut
    /// into cells first; aSimplify simplifies polygons that need no fracturing.
    virtual void CacheTriangulation( bool aPartition = true, bool aSimplify = false );
    void cacheTriangulation( bool aPartition, bool aSimplify,
                             std::vector<std::unique_ptr<TRIANGULATED_POLYGON>>* aHintData );

    /// Mirrors about aRef (y when aSwapY, else x); a valid cache is rebuilt.
    void Mirror( const VECTOR2I& aRef, bool aSwapY );

    /// Scales about aCenter, rounding to the nearest unit; a valid cache is rebuilt.
    void Scale( double aXFactor, double aYFactor, const VECTOR2I& aCenter );

    /// Rotates every contour; a valid cache is rebuilt.
    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter = { 0, 0 } ) override;

    /// Moves every contour and every cached triangle vertex, then stores the checksum again, so a
    /// fresh cache stays fresh.
    void Move( const VECTOR2I& aVector ) override;
    bool IsSolid() const override { return true; }

private:
    friend struct POLY_SET_PROBE;   ///< lets tests fill the cache by hand

    void fractureSingle( POLYGON& aPolygon );
    void fractureSingleSlow( POLYGON& aPolygon );
    void fractureSingleCacheFriendly( POLYGON& aPolygon );
    void unfractureSingle( POLYGON& aPolygon );

    void booleanOp( CLIP_TYPE aType, const SHAPE_POLY_SET& aOtherShape );
    /// aFractured: each result polygon with holes is fractured (cache-friendly) as it is taken in.
    void booleanOp( CLIP_TYPE aType, const SHAPE_POLY_SET& aShape, const SHAPE_POLY_SET& aOtherShape,
                    bool aFractured = false );
    void importTreeNode( const CLIPPER_TREE_NODE& aNode, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                         const std::vector<SHAPE_ARC>& aArcBuffer );

    /// As importTree, from a result in one buffer; aFractured: each polygon with holes fractured
    /// (cache-friendly) on the way in.
    void importFlatTree( const CLIPPER_FLAT_TREE& aTree, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                         const std::vector<SHAPE_ARC>& aArcBuffer, bool aFractured );
    void importFlatNode( const CLIPPER_FLAT_TREE& aTree, size_t aNode, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                         const std::vector<SHAPE_ARC>& aArcBuffer );
    void importFlatNodeFractured( const CLIPPER_FLAT_TREE& aTree, size_t aNode,
                                  const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                  const std::vector<SHAPE_ARC>& aArcBuffer );

    void splitAtExteriorWaists();
    bool isExteriorWaist( const SEG& aA, const SEG& aB ) const;
    bool containsPolygon( const VECTOR2I& aP, int aSubpolyIndex, int aAccuracy, bool aUseBBoxCaches ) const;
    POLYGON modifyPolygonCorners( int aMode, unsigned int aDistance, int aIndex, int aMaxError ) const;
    void copyTriangulationFrom( const SHAPE_POLY_SET& aOther );

    int polygonIndex( int aOutline ) const { return aOutline < 0 ? aOutline + OutlineCount() : aOutline; }

    /// The selected contour; null (with an assertion) for a set without polygons.
    SHAPE_LINE_CHAIN* contourFor( int aOutline, int aHole );

    std::vector<POLYGON>                               m_polygons;
    std::vector<std::unique_ptr<TRIANGULATED_POLYGON>> m_triangulatedPolygons;
    std::atomic<bool>                                  m_triangulationValid = false;
    std::mutex                                         m_triangulationMutex;
    CHECKSUM                                           m_hash;
    bool                                               m_hashValid = false;
};

#endif
