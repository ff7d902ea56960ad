/*
 * Converts wheel rotation into a factor to multiply the scale by. Negative rotation gives the
 * reciprocal of the positive one, so opposite turns cancel out at equal speed, and zero gives 1.
 */
#include <gal/zoom_controller.h>

#include <cmath>
#include <cstdlib>

namespace QOGFX
{
double CONSTANT_ZOOM_CONTROLLER::ScaleForRotation( int aRotation )
{
    double factor = 1.0 + std::abs( aRotation ) * m_scale;
    return aRotation < 0 ? 1.0 / factor : factor;
}


ACCELERATING_ZOOM_CONTROLLER::ACCELERATING_ZOOM_CONTROLLER( double aScale, std::chrono::milliseconds aAccTimeout,
                                                            TIMESTAMP_PROVIDER aTimestampProvider ) :
        m_scale( aScale ),
        m_accTimeout( aAccTimeout ),
        m_timestampProvider( std::move( aTimestampProvider ) )
{
    // Callers may pass an empty provider; the steady clock used then never runs backwards.
    if( !m_timestampProvider )
    {
        m_timestampProvider = []
        {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch() );
        };
    }
}


double ACCELERATING_ZOOM_CONTROLLER::ScaleForRotation( int aRotation )
{
    std::chrono::milliseconds now = m_timestampProvider();
    double                    speed = 1.0;

    // Speed doubles only for a turn in the same direction strictly within the timeout.
    if( m_hasPrevious && now - m_lastTimestamp < m_accTimeout && ( aRotation > 0 ) == ( m_prevRotationPositive > 0 ) )
        speed = 2.0;

    m_hasPrevious = true;
    m_lastTimestamp = now;
    m_prevRotationPositive = aRotation > 0 ? 1 : 0;

    // With m_scale 1, a rotation of 120 gives 1.05, or 1.1 when accelerated.
    double factor = 1.0 + std::abs( aRotation ) / 120.0 * 0.05 * m_scale * speed;
    return aRotation < 0 ? 1.0 / factor : factor;
}
} // namespace QOGFX
