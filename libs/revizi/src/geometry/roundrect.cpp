/*
 * Builds rectangles with rounded corners and turns them into closed outlines. A shape starts from
 * a rectangle and radius, or by growing another shape, and each of these paths ends in limitRadius
 * so that the corner arcs fit. TransformToPolygon relies on that limit, picks a case by comparing
 * the radius with the sides, and replaces the caller's polygon set with the outline.
 */
#include <geometry/roundrect.h>

#include <algorithm>
#include <cstdlib>

#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_utils.h>
#include <math/util.h>

#include "clamped_coord.h"


ROUNDRECT::ROUNDRECT( const SHAPE_RECT& aRect, int aRadius, bool aNormalize ) :
        m_rect( aRect ),
        m_radius( aRadius )
{
    if( aNormalize )
        m_rect.Normalize();

    // The limit must follow Normalize because it takes the smaller signed side: a 10 by -100
    // rectangle would allow a radius of 50 before normalizing, but 5 after.
    limitRadius();
}


void ROUNDRECT::limitRadius()
{
    int64_t limit = std::abs( int64_t( std::min( m_rect.GetWidth(), m_rect.GetHeight() ) ) ) / 2;
    m_radius = int( std::clamp<int64_t>( m_radius, 0, limit ) );
}


ROUNDRECT ROUNDRECT::OutsetFrom( const SHAPE_RECT& aRect, int aOutset )
{
    ROUNDRECT result;
    result.m_rect = SHAPE_RECT( VECTOR2I( clampedCoord( int64_t( aRect.GetPosition().x ) - aOutset ),
                                          clampedCoord( int64_t( aRect.GetPosition().y ) - aOutset ) ),
                                clampedCoord( aRect.GetWidth() + 2 * int64_t( aOutset ) ),
                                clampedCoord( aRect.GetHeight() + 2 * int64_t( aOutset ) ),
                                clampedCoord( int64_t( aRect.GetRadius() ) + aOutset ) );
    // Growing a sharp corner rounds it by the same distance, so 100 by 60 outset by 10 becomes 120
    // by 80 with radius 10. A negative outset ends with radius 0.
    result.m_radius = aOutset;
    result.limitRadius();
    return result;
}


ROUNDRECT ROUNDRECT::OutsetFrom( const ROUNDRECT& aRect, int aOutset )
{
    ROUNDRECT result = OutsetFrom( aRect.m_rect, aOutset );
    // The call above left only the outset as radius, so the original is added here: 5 outset by 10
    // gives 15.
    result.m_radius = clampedCoord( int64_t( aRect.m_radius ) + aOutset );
    result.limitRadius();
    return result;
}


void ROUNDRECT::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aMaxError ) const
{
    const int64_t w = m_rect.GetWidth();
    const int64_t h = m_rect.GetHeight();
    const int64_t c = m_radius;

    if( w < 0 || h < 0 )
    {
        ROUNDRECT( m_rect, m_radius, true ).TransformToPolygon( aBuffer, aMaxError );
        return;
    }

    // Returning here leaves aBuffer as it was, old contents included.
    if( w < 2 * c || h < 2 * c || c < 0 || w == 0 || h == 0 )
        return;

    const int64_t    x = m_rect.GetPosition().x;
    const int64_t    y = m_rect.GetPosition().y;
    const int        accuracy = aMaxError / 5;
    // The corners of this inner rectangle are the arc centres.
    const SHAPE_RECT inner( VECTOR2I( clampedCoord( x + c ), clampedCoord( y + c ) ), clampedCoord( w - 2 * c ),
                            clampedCoord( h - 2 * c ) );
    SHAPE_LINE_CHAIN outline;
    SHAPE_ARC        arc;

    auto point = [&]( int64_t aX, int64_t aY )
    {
        outline.Append( VECTOR2I( clampedCoord( aX ), clampedCoord( aY ) ) );
    };

    auto quarter = [&]( int aDirection )
    {
        MakeArcCw90( arc, GetPoint( inner, aDirection ), int( c ), aDirection );
        outline.Append( arc, accuracy );
    };

    auto half = [&]( int aDirection )
    {
        MakeArcCw180( arc, GetPoint( inner, aDirection ), int( c ), aDirection );
        outline.Append( arc, accuracy );
    };

    if( c == 0 )
    {
        point( x, y );
        point( x + w, y );
        point( x + w, y + h );
        point( x, y + h );
    }
    else if( w == 2 * c && h == 2 * c )
    {
        // The whole circle, starting at its west point.
        SHAPE_ARC circle( VECTOR2I( clampedCoord( x + c ), clampedCoord( y + c ) ), VECTOR2I( clampedCoord( x ), clampedCoord( y + c ) ),
                          EDA_ANGLE( 360.0 ), 0 );
        outline.Append( circle, accuracy );
    }
    else if( w == 2 * c )
    {
        // No straight top or bottom remains: 40 by 100 with radius 20 runs from (0, 20) over the
        // top, down to (40, 80) and round the bottom.
        point( x, y + c );
        half( 0 );
        point( x + w, y + h - c );
        half( 4 );
    }
    else
    {
        point( x + c, y );
        point( x + w - c, y );

        if( h > 2 * c )
        {
            quarter( 1 );
            point( x + w, y + h - c );
            quarter( 3 );
        }
        else
        {
            half( 2 );
        }

        point( x + c, y + h );

        if( h > 2 * c )
        {
            quarter( 5 );
            point( x, y + c );
            quarter( 7 );
        }
        else
        {
            half( 6 );
        }
    }

    outline.SetClosed( true );

    SHAPE_POLY_SET result;
    result.AddOutline( outline );
    aBuffer = std::move( result );
}
