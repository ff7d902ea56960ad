/*
 * Keeps a chronological list of drawing calls instead of producing pixels, so that callers can
 * query what was drawn by name, as text or as full records. Each override passes its name and its
 * numbers to record. State setters also forward to GAL, which keeps the base class state current,
 * while shapes, transforms, Save and Restore are recorded and nothing more.
 */
#include <gal/recording_gal.h>

#include <cstdio>

#include <geometry/shape_line_chain.h>

namespace QOGFX
{
std::string GAL_CALL::Text() const
{
    // A circle at (1, 2) with radius 0.5 reads "DrawCircle(1, 2, 0.5)"; a call without arguments
    // reads "Save()".
    std::string text = m_Name + "(";

    for( size_t i = 0; i < m_Args.size(); ++i )
    {
        char number[32];
        // Ten significant digits with sign, point and exponent need at most 17 characters, so the
        // buffer cannot cut a number short.
        std::snprintf( number, sizeof( number ), "%.10g", m_Args[i] );
        text += ( i ? ", " : "" ) + std::string( number );
    }

    return text + ")";
}


std::vector<std::string> RECORDING_GAL::GetNames() const
{
    std::vector<std::string> names;

    for( const GAL_CALL& call : m_calls )
        names.push_back( call.m_Name );

    return names;
}


std::vector<std::string> RECORDING_GAL::GetTexts() const
{
    std::vector<std::string> texts;

    for( const GAL_CALL& call : m_calls )
        texts.push_back( call.Text() );

    return texts;
}


std::vector<GAL_CALL> RECORDING_GAL::CallsNamed( const std::string& aName ) const
{
    // Returns copies in recording order, which stay valid when later calls make m_calls grow.
    std::vector<GAL_CALL> calls;

    for( const GAL_CALL& call : m_calls )
    {
        if( call.m_Name == aName )
            calls.push_back( call );
    }

    return calls;
}


void RECORDING_GAL::record( const char* aName, std::vector<double> aArgs, const void* aObject )
{
    // Only the address of aObject is kept. The object may be gone when the record is read, so use
    // the pointer to tell objects apart, not to reach into them.
    m_calls.push_back( GAL_CALL{ aName, std::move( aArgs ), aObject } );
}


void RECORDING_GAL::SetFillColor( const COLOR4D& aColor )
{
    record( "SetFillColor", { aColor.r, aColor.g, aColor.b, aColor.a } );
    GAL::SetFillColor( aColor );
}


void RECORDING_GAL::SetStrokeColor( const COLOR4D& aColor )
{
    record( "SetStrokeColor", { aColor.r, aColor.g, aColor.b, aColor.a } );
    GAL::SetStrokeColor( aColor );
}


void RECORDING_GAL::SetLineWidth( float aWidth )
{
    // The float widens to double, so a width of 0.1f shows up in Text() as 0.1000000015.
    record( "SetLineWidth", { aWidth } );
    GAL::SetLineWidth( aWidth );
}


void RECORDING_GAL::EnableFill( bool aEnabled )
{
    record( "EnableFill", { aEnabled ? 1.0 : 0.0 } );
    GAL::EnableFill( aEnabled );
}


void RECORDING_GAL::EnableStroke( bool aEnabled )
{
    record( "EnableStroke", { aEnabled ? 1.0 : 0.0 } );
    GAL::EnableStroke( aEnabled );
}


void RECORDING_GAL::SetLayerDepth( double aDepth )
{
    record( "SetLayerDepth", { aDepth } );
    GAL::SetLayerDepth( aDepth );
}


void RECORDING_GAL::DrawLine( const VECTOR2D& aStart, const VECTOR2D& aEnd )
{
    record( "DrawLine", { aStart.x, aStart.y, aEnd.x, aEnd.y } );
}


void RECORDING_GAL::DrawCircle( const VECTOR2D& aCenter, double aRadius )
{
    record( "DrawCircle", { aCenter.x, aCenter.y, aRadius } );
}


void RECORDING_GAL::DrawRectangle( const VECTOR2D& aStart, const VECTOR2D& aEnd )
{
    record( "DrawRectangle", { aStart.x, aStart.y, aEnd.x, aEnd.y } );
}


void RECORDING_GAL::DrawPolygon( const SHAPE_LINE_CHAIN& aPolygon )
{
    // Flattens the chain to x0, y0, x1, y1 and so on; an empty chain is still recorded, with no
    // arguments.
    std::vector<double> points;

    for( int i = 0; i < aPolygon.PointCount(); ++i )
    {
        points.push_back( aPolygon.CPoint( i ).x );
        points.push_back( aPolygon.CPoint( i ).y );
    }

    record( "DrawPolygon", std::move( points ) );
}


void RECORDING_GAL::DrawBitmap( const BITMAP_BASE& aBitmap, double aAlphaBlend )
{
    record( "DrawBitmap", { aAlphaBlend }, &aBitmap );
}


void RECORDING_GAL::DrawGlyph( const QOFONT::GLYPH& aGlyph, int aNth, int aTotal )
{
    // The explicit casts are required, because a braced list of doubles rejects int variables as
    // narrowing.
    record( "DrawGlyph", { double( aNth ), double( aTotal ) }, &aGlyph );
}


void RECORDING_GAL::Save()
{
    record( "Save", {} );
}


void RECORDING_GAL::Restore()
{
    // Colours and widths held by GAL are not rolled back here, since neither Save nor Restore
    // reaches the base class.
    record( "Restore", {} );
}


void RECORDING_GAL::Translate( const VECTOR2D& aTranslation )
{
    record( "Translate", { aTranslation.x, aTranslation.y } );
}


void RECORDING_GAL::Scale( const VECTOR2D& aScale )
{
    record( "Scale", { aScale.x, aScale.y } );
}
} // namespace QOGFX
