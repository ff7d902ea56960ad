/*
 * Derives the dimmed, brightened, dark and selected variants of each layer colour. The results are
 * stored, so Update must run again after a base colour or a factor changes.
 */
#include <gal/painter.h>

#include <algorithm>
#include <cmath>

namespace QOGFX
{
namespace
{
constexpr int RENDER_LAYER_COUNT = 1481;
constexpr int DIM_BASE_LAYER = 288;


double renderLuminance( const COLOR4D& aColor )
{
    return 0.299 * aColor.r + 0.587 * aColor.g + 0.117 * aColor.b;
}
} // namespace


void RENDER_SETTINGS::Update()
{
    for( int i = 0; i < RENDER_LAYER_COUNT; ++i )
    {
        const COLOR4D color = m_layerColors[i];
        const COLOR4D base = m_layerColors[DIM_BASE_LAYER];

        m_dimmedLayerColors[i] = color.Mix( base, m_dimFactor );
        m_brightenedLayerColors[i] = color.Brightened( m_brightenFactor );
        m_darkLayerColors[i] = color.Darkened( 1.0 - m_brightenFactor );

        const double luminance = renderLuminance( color );

        // Layers 128 to 260 and nearly black colours look the same selected or not.
        if( ( i >= 128 && i <= 260 ) || luminance < 0.05 )
        {
            m_selectedLayerColors[i] = color;
            continue;
        }

        // Luminance 0.5 with a select factor of 0.5 gives 0.125 + 0.25 = 0.375; the cap is 1.
        const double factor = std::min( std::pow( luminance, 3 ) + 0.5 * m_selectFactor, 1.0 );
        COLOR4D      selected = color.Brightened( factor );

        // Too little change in brightness: darken instead and keep a blue tint.
        if( std::fabs( renderLuminance( selected ) - luminance ) < 0.05 )
        {
            selected = color.Darkened( 0.4 * m_selectFactor );
            // Starts from the undarkened blue: 0.2 with factor 0.375 becomes 0.125 + 0.375 = 0.5.
            selected.b = color.b * ( 1.0 - factor ) + factor;
        }

        m_selectedLayerColors[i] = selected;
    }
}
} // namespace QOGFX
