/*
 * Keeps one atomically replaceable source of tuning values; without a source, callers get a
 * default-constructed REVIZI_TUNING.
 */
#include <revizi_tuning.h>

#include <atomic>


namespace
{
std::atomic<REVIZI_TUNING_SOURCE> s_reviziTuningSource = nullptr;
}


void SetReviziTuningSource( REVIZI_TUNING_SOURCE aSource )
{
    s_reviziTuningSource = aSource;
}


REVIZI_TUNING GetReviziTuning()
{
    REVIZI_TUNING_SOURCE source = s_reviziTuningSource;
    return source ? source() : REVIZI_TUNING();
}
