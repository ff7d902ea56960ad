#ifndef QOGFX_ZOOM_CONTROLLER_H
#define QOGFX_ZOOM_CONTROLLER_H

#include <chrono>
#include <functional>

namespace QOGFX
{
/// Maps one wheel rotation to a zoom factor.
class ZOOM_CONTROLLER
{
public:
    virtual ~ZOOM_CONTROLLER() = default;

    virtual double ScaleForRotation( int aRotation ) = 0;
};


/// The same factor for every step: 1 + |rotation| x scale, inverted for negative rotations.
class CONSTANT_ZOOM_CONTROLLER : public ZOOM_CONTROLLER
{
public:
    explicit CONSTANT_ZOOM_CONTROLLER( double aScale ) : m_scale( aScale ) {}

    double ScaleForRotation( int aRotation ) override;
    double GetScale() const { return m_scale; }

private:
    double m_scale;
};


/// Steps that follow each other within the timeout zoom faster.
class ACCELERATING_ZOOM_CONTROLLER : public ZOOM_CONTROLLER
{
public:
    using TIMESTAMP_PROVIDER = std::function<std::chrono::milliseconds()>;

    /// A null provider takes the steady clock.
    ACCELERATING_ZOOM_CONTROLLER( double aScale, std::chrono::milliseconds aAccTimeout,
                                  TIMESTAMP_PROVIDER aTimestampProvider = nullptr );

    double ScaleForRotation( int aRotation ) override;

    double                    GetScale() const { return m_scale; }
    std::chrono::milliseconds GetTimeout() const { return m_accTimeout; }

private:
    double                    m_scale;
    std::chrono::milliseconds m_accTimeout;
    TIMESTAMP_PROVIDER        m_timestampProvider;
    std::chrono::milliseconds m_lastTimestamp{ 0 };
    int                       m_prevRotationPositive = 0;
    bool                      m_hasPrevious = false;
};
} // namespace QOGFX

#endif
