/*
 * Grows or shrinks the set's polygons, or offsets a line chain, by handing contours to the Clipper
 * adapter and importing the resulting tree. The public calls turn the allowed error into a segment
 * count, which inflateSettings() turns into an arc tolerance. Arc data gathered while contours are
 * converted goes into zValues and arcs, and importTree() needs that same pair again to read the
 * result.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <geometry/geometry_utils.h>

#include "clipper_adapter.h"


namespace
{
/// 1 - cos(pi / n) for n = 6 .. 64, filled on first use; 0 means not yet computed.
using INFLATE_COEFFICIENTS = std::array<double, 65>;

// One table per thread lets entries be filled on demand without a lock.
thread_local INFLATE_COEFFICIENTS s_inflateCoefficients{};
thread_local INFLATE_COEFFICIENTS s_offsetLineCoefficients{};

/// The offsetter's settings for a corner mode and a circle segment count.
CLIPPER_ADAPTER::OFFSET_SETTINGS inflateSettings( int aAmount, int aCircleSegCount, OFFSET_CORNER_MODE aCornerMode,
                                                  INFLATE_COEFFICIENTS& aTable )
{
    CLIPPER_ADAPTER::OFFSET_SETTINGS settings;

    switch( aCornerMode )
    {
    case 0:
        settings.m_join = CLIPPER_ADAPTER::OFFSET_JOIN::MITER;
        settings.m_miterLimit = 10.0;
        break;
    case 1:
    case 2:
        // The limit is in multiples of the offset amount. At 2.0 a right-angled corner, whose tip
        // lies 1.41 amounts out, stays sharp, while a 45 degree corner, needing 2.61, is cut; the
        // 10.0 above keeps both.
        settings.m_join = CLIPPER_ADAPTER::OFFSET_JOIN::MITER;
        settings.m_miterLimit = 2.0;
        break;
    case 3:
        settings.m_join = CLIPPER_ADAPTER::OFFSET_JOIN::SQUARE;
        settings.m_miterLimit = 2.0;
        break;
    default:
        settings.m_join = CLIPPER_ADAPTER::OFFSET_JOIN::ROUND;
        settings.m_miterLimit = 2.0;
        break;
    }

    // The floor of 6 keeps a zero or tiny count from dividing by zero or giving a very coarse arc.
    const int n = std::max( aCircleSegCount, 6 );
    double    coefficient;

    if( n < int( aTable.size() ) )
    {
        if( aTable[n] == 0.0 )
            aTable[n] = 1.0 - std::cos( M_PI / n );

        coefficient = aTable[n];
    }
    else
    {
        coefficient = 1.0 - std::cos( M_PI / n );
    }

    // This is the widest gap between an arc of radius aAmount and the chord of one of its n
    // segments. For n = 6 and an amount of 1000 or -1000 it is about 134.
    settings.m_arcTolerance = std::abs( double( aAmount ) ) * coefficient;
    return settings;
}

int inflateSegmentCount( int aAmount, int aMaxError )
{
    // The lowest int has no positive counterpart, so std::abs would overflow on it; the highest
    // int takes its place.
    return GetArcToSegmentCount( aAmount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                             : std::abs( aAmount ),
                                 aMaxError, EDA_ANGLE( 360.0 ) );
}
} // namespace


void SHAPE_POLY_SET::Inflate( int aAmount, OFFSET_CORNER_MODE aCornerMode, int aMaxError, bool aSimplify )
{
    inflateBySegments( aAmount, inflateSegmentCount( aAmount, aMaxError ), aCornerMode, aSimplify );
}


void SHAPE_POLY_SET::inflateBySegments( int aAmount, int aCircleSegCount, OFFSET_CORNER_MODE aCornerMode,
                                        bool aSimplify )
{
    const CLIPPER_ADAPTER::OFFSET_SETTINGS settings =
            inflateSettings( aAmount, aCircleSegCount, aCornerMode, s_inflateCoefficients );

    std::vector<ARC_Z_VALUE>   zValues;
    std::vector<SHAPE_ARC>     arcs;
    std::vector<CLIPPER_PATHS> groups;
    groups.reserve( m_polygons.size() );

    for( const POLYGON& polygon : m_polygons )
    {
        // One group per polygon keeps each outline together with its own holes.
        CLIPPER_PATHS& group = groups.emplace_back();

        for( size_t i = 0; i < polygon.size(); ++i )
            group.push_back( polygon[i].convertToClipper2( i == 0, zValues, arcs ) );
    }

    CLIPPER_TREE tree;

    if( !aSimplify )
    {
        CLIPPER_ADAPTER::Offset( groups, false, settings, aAmount, tree );
    }
    else
    {
        // The raw offset is first thinned, with the arc tolerance as the limit, and then united,
        // which also builds the tree that importTree() reads.
        CLIPPER_PATHS paths;
        CLIPPER_ADAPTER::Offset( groups, false, settings, aAmount, paths );
        CLIPPER_ADAPTER::UnitePositive( CLIPPER_ADAPTER::SimplifyPaths( paths, settings.m_arcTolerance, true ), tree );
    }

    importTree( tree, zValues, arcs );
}


void SHAPE_POLY_SET::OffsetLineChain( const SHAPE_LINE_CHAIN& aLine, int aAmount, OFFSET_CORNER_MODE aCornerMode,
                                      int aMaxError, bool aSimplify )
{
    offsetLineBySegments( aLine, aAmount, inflateSegmentCount( aAmount, aMaxError ), aCornerMode, aSimplify );
}


// Only aLine is offset; polygons already in the set are not read as input.
void SHAPE_POLY_SET::offsetLineBySegments( const SHAPE_LINE_CHAIN& aLine, int aAmount, int aCircleSegCount,
                                           OFFSET_CORNER_MODE aCornerMode, bool aSimplify )
{
    const CLIPPER_ADAPTER::OFFSET_SETTINGS settings =
            inflateSettings( aAmount, aCircleSegCount, aCornerMode, s_offsetLineCoefficients );

    std::vector<ARC_Z_VALUE>         zValues;
    std::vector<SHAPE_ARC>           arcs;
    const std::vector<CLIPPER_PATHS> groups{ { aLine.convertToClipper2( true, zValues, arcs ) } };
    CLIPPER_TREE                     tree;

    if( !aSimplify )
    {
        CLIPPER_ADAPTER::Offset( groups, true, settings, aAmount, tree );
    }
    else
    {
        CLIPPER_PATHS paths;
        CLIPPER_ADAPTER::Offset( groups, true, settings, aAmount, paths );
        CLIPPER_ADAPTER::UnitePositive( CLIPPER_ADAPTER::SimplifyPaths( paths, settings.m_arcTolerance, false ),
                                        tree );
    }

    importTree( tree, zValues, arcs );
}


// A fractured polygon has its holes joined to the outline by cuts, and offsetting it as it stands
// would move the cut edges too. The holes are therefore separated first, and joined again only
// after the second Simplify() has dealt with polygons that growth made overlap.
void SHAPE_POLY_SET::InflateFractured( int aAmount, OFFSET_CORNER_MODE aCornerMode, int aMaxError )
{
    for( POLYGON& polygon : m_polygons )
        unfractureSingle( polygon );

    Simplify();
    inflateBySegments( aAmount, inflateSegmentCount( aAmount, aMaxError ), aCornerMode, false );
    Simplify();

    for( POLYGON& polygon : m_polygons )
        fractureSingle( polygon );
}
