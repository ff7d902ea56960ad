#ifndef CLIPPER_ADAPTER_H
#define CLIPPER_ADAPTER_H

#include <vector>

#include <geometry/clipper_path.h>

// The one interface to the polygon clipping library. Points carry a z value that indexes a z
// buffer of arc references; the library itself knows nothing of it.

namespace CLIPPER_ADAPTER
{
/// aSubject combined with aClip, closed paths only, collinear points kept. With a z buffer, an
/// output point equal to an input point takes its z, and a crossing gets a new record appended
/// (`CrossingZ` of the two input edges found there); without one every z is -1. False (and an
/// empty tree) when the library fails.
bool Execute( CLIP_TYPE aType, const CLIPPER_RUNS& aSubject, const CLIPPER_RUNS& aClip, bool aEvenOdd,
              std::vector<ARC_Z_VALUE>* aZBuffer, CLIPPER_FLAT_TREE& aResult );

/// The arc on which the whole edge from aBottom (the end with the larger y) to aTop lies, -1 for
/// none; z values outside the buffer name no arc.
int64_t EdgeArc( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aBottomZ, int64_t aTopZ );

/// The record of a point where edge 1 crosses edge 2.
ARC_Z_VALUE CrossingZ( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aBottom1, int64_t aTop1,
                       int64_t aBottom2, int64_t aTop2 );

/// Makes the next runs fail as the library would, for tests.
void SetFailureForTesting( bool aFail );

enum class OFFSET_JOIN
{
    SQUARE,
    ROUND,
    MITER
};

/// How an offset forms its corners and how closely its arcs follow a circle.
struct OFFSET_SETTINGS
{
    OFFSET_JOIN m_join = OFFSET_JOIN::ROUND;
    double      m_miterLimit = 2.0;
    double      m_arcTolerance = 0.0;

    bool operator==( const OFFSET_SETTINGS& aOther ) const
    {
        return m_join == aOther.m_join && m_miterLimit == aOther.m_miterLimit
               && m_arcTolerance == aOther.m_arcTolerance;
    }
};

/// Offsets closed polygons (each polygon's paths given as one group, the outline first) or, with
/// aOpenLines, open lines with flat ends at their end points, by aDelta. The result has no z
/// (every z is -1). False, with nothing in the result, when the library fails.
bool Offset( const std::vector<CLIPPER_PATHS>& aGroups, bool aOpenLines, const OFFSET_SETTINGS& aSettings,
             double aDelta, CLIPPER_TREE& aResult );
bool Offset( const std::vector<CLIPPER_PATHS>& aGroups, bool aOpenLines, const OFFSET_SETTINGS& aSettings,
             double aDelta, CLIPPER_PATHS& aResult );

/// Union of closed paths under the positive fill rule, collinear points dropped; z is -1.
bool UnitePositive( const CLIPPER_PATHS& aPaths, CLIPPER_TREE& aResult );

/// Drops every point closer than aEpsilon to the line through its current neighbours, nearest
/// first; an open path keeps both ends, a closed one at least three points.
CLIPPER_PATH  SimplifyPath( const CLIPPER_PATH& aPath, double aEpsilon, bool aClosed );
CLIPPER_PATHS SimplifyPaths( const CLIPPER_PATHS& aPaths, double aEpsilon, bool aClosed );

/// While set, every offset appends its settings here (this thread only), for tests.
void RecordOffsetsForTesting( std::vector<OFFSET_SETTINGS>* aLog );
} // namespace CLIPPER_ADAPTER

#endif
