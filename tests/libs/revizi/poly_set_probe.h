/*
 * Lets tests put entries in a poly set's triangulation cache, mark it as current, read its flags
 * and tags, and call the waist operations directly.
 */
#ifndef POLY_SET_PROBE_H
#define POLY_SET_PROBE_H

#include <memory>
#include <vector>

#include <geometry/shape_poly_set.h>

/// Fills and inspects the triangulation cache, which no operation of these tests builds.
struct POLY_SET_PROBE
{
    using TRIANGULATED_POLYGON = SHAPE_POLY_SET::TRIANGULATED_POLYGON;

    /// An entry of one triangle over three given corners.
    static TRIANGULATED_POLYGON& AddEntry( SHAPE_POLY_SET& aSet, int aSource,
                                           std::vector<VECTOR2I> aCorners = { { 0, 0 }, { 10, 0 }, { 0, 10 } } )
    {
        // The source index is the tag that Tags reads back. At least three corners are needed,
        // since the triangle uses the first three.
        auto entry = std::make_unique<TRIANGULATED_POLYGON>( aSource );

        for( const VECTOR2I& p : aCorners )
            entry->AddVertex( p );

        entry->AddTriangle( 0, 1, 2 );
        // The cache owns the entry from here. The returned reference outlasts later additions,
        // because the vector moves the pointers and not the entries.
        aSet.m_triangulatedPolygons.push_back( std::move( entry ) );
        return *aSet.m_triangulatedPolygons.back();
    }

    static void MarkFresh( SHAPE_POLY_SET& aSet )
    {
        // Flag and checksum are set together; ValidFlag and HashValid read the two states apart.
        aSet.m_triangulationValid = true;
        aSet.UpdateChecksum();
    }

    static bool ValidFlag( const SHAPE_POLY_SET& aSet ) { return aSet.m_triangulationValid; }
    static bool HashValid( const SHAPE_POLY_SET& aSet ) { return aSet.m_hashValid; }

    static std::vector<int> Tags( const SHAPE_POLY_SET& aSet )
    {
        std::vector<int> tags;

        for( const auto& entry : aSet.m_triangulatedPolygons )
            tags.push_back( entry->GetSourcePolygon() );

        return tags;
    }

    static bool IsExteriorWaist( const SHAPE_POLY_SET& aSet, const SEG& aA, const SEG& aB )
    {
        return aSet.isExteriorWaist( aA, aB );
    }

    static void SplitAtExteriorWaists( SHAPE_POLY_SET& aSet ) { aSet.splitAtExteriorWaists(); }
};

#endif
