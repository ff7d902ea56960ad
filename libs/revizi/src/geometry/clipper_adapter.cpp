#include "clipper_adapter.h"

#include <polyclipping/clipper.hpp>


namespace CLIPPER_ADAPTER
{
namespace
{
ClipperLib::Paths toPaths( const POLYGONS& aPolygons )
{
    ClipperLib::Paths paths;

    for( const std::vector<PATH>& polygon : aPolygons )
    {
        for( size_t i = 0; i < polygon.size(); ++i )
        {
            ClipperLib::Path path;
            path.reserve( polygon[i].size() );

            for( const VECTOR2I& p : polygon[i] )
                path.emplace_back( p.x, p.y );

            // Outlines one way round, holes the other, whatever the caller's order: holes then
            // stay holes under the non-zero rule.
            if( ClipperLib::Orientation( path ) != ( i == 0 ) )
                ClipperLib::ReversePath( path );

            paths.push_back( std::move( path ) );
        }
    }

    return paths;
}

PATH toPath( const ClipperLib::Path& aPath )
{
    PATH path;
    path.reserve( aPath.size() );

    for( const ClipperLib::IntPoint& p : aPath )
        path.emplace_back( int( p.X ), int( p.Y ) );

    return path;
}

void collect( const ClipperLib::PolyNode* aNode, POLYGONS& aResult )
{
    for( const ClipperLib::PolyNode* outer : aNode->Childs )
    {
        std::vector<PATH> polygon{ toPath( outer->Contour ) };

        for( const ClipperLib::PolyNode* hole : outer->Childs )
        {
            polygon.push_back( toPath( hole->Contour ) );
            collect( hole, aResult );   // islands inside the hole
        }

        aResult.push_back( std::move( polygon ) );
    }
}

ClipperLib::ClipType clipType( CLIP_OP aOp )
{
    switch( aOp )
    {
    case CLIP_OP::INTERSECTION: return ClipperLib::ctIntersection;
    case CLIP_OP::UNION: return ClipperLib::ctUnion;
    case CLIP_OP::DIFFERENCE: return ClipperLib::ctDifference;
    case CLIP_OP::XOR: return ClipperLib::ctXor;
    }

    return ClipperLib::ctUnion;
}
} // namespace


POLYGONS Boolean( const POLYGONS& aSubject, const POLYGONS& aClip, CLIP_OP aOp )
{
    ClipperLib::Clipper  clipper;
    ClipperLib::PolyTree tree;

    clipper.AddPaths( toPaths( aSubject ), ClipperLib::ptSubject, true );
    clipper.AddPaths( toPaths( aClip ), ClipperLib::ptClip, true );
    clipper.Execute( clipType( aOp ), tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero );

    POLYGONS result;
    collect( &tree, result );
    return result;
}


POLYGONS Simplify( const POLYGONS& aPolygons )
{
    return Boolean( aPolygons, {}, CLIP_OP::UNION );
}
} // namespace CLIPPER_ADAPTER
