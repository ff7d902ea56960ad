/*
 * Keeps colours by layer number; a layer without an entry reads as COLOR4D::UNSPECIFIED, which
 * callers can test for.
 */
#include <color_settings.h>

COLOR_SETTINGS::COLOR_SETTINGS( const wxString& aName ) :
        JSON_SETTINGS( aName, 1 )
{
    addParam( "meta.name", &m_displayName, aName );
}


COLOR4D COLOR_SETTINGS::GetColor( int aLayer ) const
{
    auto it = m_colors.find( aLayer );
    return it != m_colors.end() ? it->second : COLOR4D::UNSPECIFIED;
}
