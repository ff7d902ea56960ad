#include <view/view.h>


namespace QOGFX
{
VIEW::VIEW() :
        m_scale( 1.0 )
{
}


VIEW::~VIEW() = default;


void VIEW::SetScale( double aScale )
{
    if( aScale > 0.0 )
        m_scale = aScale;
}


VECTOR2D VIEW::ToWorld( const VECTOR2D& aCoord, bool aAbsolute ) const
{
    if( !aAbsolute )
        return VECTOR2D( aCoord.x / m_scale, aCoord.y / m_scale );

    return VECTOR2D( ( aCoord.x - m_screenSize.x / 2 ) / m_scale + m_center.x,
                     ( aCoord.y - m_screenSize.y / 2 ) / m_scale + m_center.y );
}


VECTOR2D VIEW::ToScreen( const VECTOR2D& aCoord, bool aAbsolute ) const
{
    if( !aAbsolute )
        return VECTOR2D( aCoord.x * m_scale, aCoord.y * m_scale );

    return VECTOR2D( ( aCoord.x - m_center.x ) * m_scale + m_screenSize.x / 2,
                     ( aCoord.y - m_center.y ) * m_scale + m_screenSize.y / 2 );
}
} // namespace QOGFX
