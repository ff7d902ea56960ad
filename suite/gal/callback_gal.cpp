/*
 * Hands drawing to functions supplied by the caller. The constructor fixes how outline glyphs are
 * delivered, as triangles or as whole contours; stroke glyphs go out as line segments through
 * DrawLine in both modes. Empty callbacks are skipped.
 */
#include <gal/callback_gal.h>

#include <font/glyph.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <math/util.h>


CALLBACK_GAL::CALLBACK_GAL( QOGFX::GAL_DISPLAY_OPTIONS& aOptions, STROKE_CB aStroke, TRIANGLE_CB aTriangle ) :
        m_strokeCb( std::move( aStroke ) ),
        m_triangleCb( std::move( aTriangle ) ),
        m_triangulate( true )
{
}


CALLBACK_GAL::CALLBACK_GAL( QOGFX::GAL_DISPLAY_OPTIONS& aOptions, STROKE_CB aStroke, OUTLINE_CB aOutline ) :
        m_strokeCb( std::move( aStroke ) ),
        m_outlineCb( std::move( aOutline ) ),
        m_triangulate( false )
{
}


void CALLBACK_GAL::DrawLine( const VECTOR2D& aStart, const VECTOR2D& aEnd )
{
    if( m_strokeCb )
    {
        // The callback takes integer vectors, so fractions are rounded here, not truncated.
        m_strokeCb( VECTOR2I( QoROUND( aStart.x ), QoROUND( aStart.y ) ),
                    VECTOR2I( QoROUND( aEnd.x ), QoROUND( aEnd.y ) ) );
    }
}


void CALLBACK_GAL::DrawGlyph( const QOFONT::GLYPH& aGlyph, int aNth, int aTotal )
{
    if( aGlyph.IsStroke() )
    {
        const auto& strokes = static_cast<const QOFONT::STROKE_GLYPH&>( aGlyph );

        for( const std::vector<VECTOR2D>& stroke : strokes )
        {
            // Starting at 1 pairs each point with the one before: five points give four segments,
            // and fewer than two give none.
            for( size_t i = 1; i < stroke.size(); ++i )
                DrawLine( stroke[i - 1], stroke[i] );
        }
    }
    else if( aGlyph.IsOutline() )
    {
        const auto& glyph = static_cast<const QOFONT::OUTLINE_GLYPH&>( aGlyph );

        if( m_triangulate )
        {
            // Checked first, so that no triangulation is computed without a receiver.
            if( !m_triangleCb )
                return;

            // The triangulation is cached inside the glyph, which is why constness is cast away;
            // later draws reuse it while it is up to date.
            if( !glyph.IsTriangulationUpToDate() )
                const_cast<QOFONT::OUTLINE_GLYPH&>( glyph ).CacheTriangulation( true, false );

            for( size_t p = 0; p < glyph.TriangulatedPolyCount(); ++p )
            {
                for( const auto& tri : glyph.TriangulatedPolygon( int( p ) )->Triangles() )
                    m_triangleCb( tri.GetPoint( 0 ), tri.GetPoint( 1 ), tri.GetPoint( 2 ) );
            }
        }
        else if( m_outlineCb )
        {
            for( int i = 0; i < glyph.OutlineCount(); ++i )
            {
                // The outer contour comes first, then its holes. All go through the same callback
                // with nothing but this order to tell them apart.
                m_outlineCb( glyph.COutline( i ) );

                for( int h = 0; h < glyph.HoleCount( i ); ++h )
                    m_outlineCb( glyph.CHole( i, h ) );
            }
        }
    }
}
