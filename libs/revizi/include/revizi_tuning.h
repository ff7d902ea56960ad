#ifndef REVIZI_TUNING_H
#define REVIZI_TUNING_H

/// Tuning values of the polygon code, owned by the application's advanced configuration. The
/// geometry library asks for them each time it uses one; until a source is installed it gets the
/// defaults below.
struct REVIZI_TUNING
{
    int  m_TriangulationSimplificationDistance = 30;
    int  m_TriangulationMinimumArea = 50;
    bool m_EnableCacheFriendlyFracture = true;
};

using REVIZI_TUNING_SOURCE = REVIZI_TUNING ( * )();

/// Installs the function that supplies the values; null restores the defaults.
void SetReviziTuningSource( REVIZI_TUNING_SOURCE aSource );

/// The current values.
REVIZI_TUNING GetReviziTuning();

#endif
