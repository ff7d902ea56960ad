/*
 * Orders two sets of text attributes field by field. The first field that differs decides the
 * result, and the remaining ones are then skipped.
 */
#include <font/text_attributes.h>

#include <font/font.h>


namespace
{
template <typename T>
int threeWay( const T& aLhs, const T& aRhs )
{
    // Needs nothing but operator< from T, and gives 0 when neither side is less than the other.
    return aLhs < aRhs ? -1 : ( aRhs < aLhs ? 1 : 0 );
}
} // namespace


int TEXT_ATTRIBUTES::Compare( const TEXT_ATTRIBUTES& aRhs ) const
{
    // The sequence of fields defines the sort order. A field left out of this chain cannot tell
    // two values apart: they would compare as 0.
    int r = threeWay( m_Font, aRhs.m_Font );

    if( !r ) r = threeWay( m_Halign, aRhs.m_Halign );
    if( !r ) r = threeWay( m_Valign, aRhs.m_Valign );
    if( !r ) r = threeWay( m_Angle.AsDegrees(), aRhs.m_Angle.AsDegrees() );
    if( !r ) r = threeWay( m_LineSpacing, aRhs.m_LineSpacing );
    if( !r ) r = threeWay( m_StrokeWidth, aRhs.m_StrokeWidth );
    if( !r ) r = threeWay( m_Italic, aRhs.m_Italic );
    if( !r ) r = threeWay( m_Bold, aRhs.m_Bold );
    if( !r ) r = threeWay( m_Underlined, aRhs.m_Underlined );
    if( !r ) r = threeWay( m_Color.r, aRhs.m_Color.r );
    if( !r ) r = threeWay( m_Color.g, aRhs.m_Color.g );
    if( !r ) r = threeWay( m_Color.b, aRhs.m_Color.b );
    if( !r ) r = threeWay( m_Color.a, aRhs.m_Color.a );
    if( !r ) r = threeWay( m_Mirrored, aRhs.m_Mirrored );
    if( !r ) r = threeWay( m_Multiline, aRhs.m_Multiline );
    if( !r ) r = threeWay( m_Size.x, aRhs.m_Size.x );
    if( !r ) r = threeWay( m_Size.y, aRhs.m_Size.y );
    if( !r ) r = threeWay( m_KeepUpright, aRhs.m_KeepUpright );

    return r;
}
