#ifndef CLIPPER_PATH_H
#define CLIPPER_PATH_H

#include <cstddef>
#include <cstdint>
#include <vector>

/// The two arcs, as indices into an operation's arc buffer, that a clipping point's z names; -1 for
/// none. A point inside one arc has only the first; where one arc ends and the next begins, both.
struct ARC_Z_VALUE
{
    int64_t m_firstArc = -1;
    int64_t m_secondArc = -1;

    bool operator==( const ARC_Z_VALUE& aOther ) const
    {
        return m_firstArc == aOther.m_firstArc && m_secondArc == aOther.m_secondArc;
    }
};

/// A point handed to or returned by the clipping library; z indexes the operation's z buffer.
struct CLIPPER_POINT
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = -1;

    bool operator==( const CLIPPER_POINT& aOther ) const
    {
        return x == aOther.x && y == aOther.y && z == aOther.z;
    }
};

using CLIPPER_PATH = std::vector<CLIPPER_POINT>;
using CLIPPER_PATHS = std::vector<CLIPPER_PATH>;

/// One node of a clipping result: an outline (children are its holes), or a hole (children are the
/// islands inside it).
struct CLIPPER_TREE_NODE
{
    CLIPPER_PATH                   m_polygon;
    std::vector<CLIPPER_TREE_NODE> m_children;
};

/// The root of a clipping result; its children are the outer polygons.
using CLIPPER_TREE = CLIPPER_TREE_NODE;

/// Closed paths as runs of one point buffer, for handing many small paths over without a vector
/// each: path i ends before m_ends[i] and starts where the one before ends.
struct CLIPPER_RUNS
{
    std::vector<CLIPPER_POINT> m_points;
    std::vector<size_t>        m_ends;

    void Clear()
    {
        m_points.clear();
        m_ends.clear();
    }

    /// Ends the path begun after the last one ended.
    void EndPath() { m_ends.push_back( m_points.size() ); }
};

/// A clipping result in one point buffer: the contours in tree order, each outline followed by
/// its holes, each hole by the islands inside it, and so on down.
struct CLIPPER_FLAT_TREE
{
    struct CONTOUR
    {
        size_t m_begin;   ///< first point
        size_t m_end;     ///< past the last point
        size_t m_after;   ///< the contour that follows this one's holes or islands
    };

    std::vector<CLIPPER_POINT> m_points;
    std::vector<CONTOUR>       m_contours;

    void Clear()
    {
        m_points.clear();
        m_contours.clear();
    }
};

enum class CLIP_TYPE
{
    INTERSECTION = 1,
    UNION = 2,
    DIFFERENCE = 3,
    XOR = 4
};

#endif
