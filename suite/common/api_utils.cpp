#include <api/api_utils.h>

#include <cstdint>

#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <qoapi/common/types/base_types.pb.h>

namespace qoapi::common
{
void PackVector2( types::Vector2& aOutput, const VECTOR2I& aInput )
{
    aOutput.set_x_nm( aInput.x );
    aOutput.set_y_nm( aInput.y );
}


VECTOR2I UnpackVector2( const types::Vector2& aInput )
{
    return VECTOR2I( static_cast<int32_t>( aInput.x_nm() ), static_cast<int32_t>( aInput.y_nm() ) );
}


namespace
{
void packPolyLine( types::PolyLine& aOutput, const SHAPE_LINE_CHAIN& aChain )
{
    for( const VECTOR2I& point : aChain.CPoints() )
        PackVector2( *aOutput.add_points(), point );

    aOutput.set_closed( aChain.IsClosed() );
}


void unpackPolyLine( SHAPE_LINE_CHAIN& aChain, const types::PolyLine& aInput )
{
    for( const types::Vector2& point : aInput.points() )
        aChain.Append( UnpackVector2( point ), true );

    aChain.SetClosed( aInput.closed() );
}
} // namespace


void PackPolySet( types::PolySet& aOutput, const SHAPE_POLY_SET& aInput )
{
    for( int i = 0; i < aInput.OutlineCount(); ++i )
    {
        types::PolygonWithHoles* polygon = aOutput.add_polygons();
        packPolyLine( *polygon->mutable_outline(), aInput.COutline( i ) );

        for( int h = 0; h < aInput.HoleCount( i ); ++h )
            packPolyLine( *polygon->add_holes(), aInput.CHole( i, h ) );
    }
}


SHAPE_POLY_SET UnpackPolySet( const types::PolySet& aInput )
{
    SHAPE_POLY_SET set;

    for( const types::PolygonWithHoles& polygon : aInput.polygons() )
    {
        int index = set.NewOutline();
        unpackPolyLine( set.Outline( index ), polygon.outline() );

        for( const types::PolyLine& hole : polygon.holes() )
        {
            int holeIndex = set.NewHole( index );
            unpackPolyLine( set.Hole( index, holeIndex ), hole );
        }
    }

    return set;
}
} // namespace qoapi::common
