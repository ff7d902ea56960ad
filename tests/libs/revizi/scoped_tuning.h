/*
 * Feeds a fixed set of tuning values to the geometry code through a static callback. The
 * constructor fills the static state before registering read(), and the destructor unregisters
 * before dropping the hook. Instances share that state, so their lifetimes must not overlap.
 */
#ifndef SCOPED_TUNING_H
#define SCOPED_TUNING_H

#include <atomic>
#include <functional>

#include <revizi_tuning.h>

/// Puts the geometry tuning values in place while alive; every read runs the optional hook (on
/// the reading thread).
class SCOPED_TUNING
{
public:
    explicit SCOPED_TUNING( const REVIZI_TUNING& aTuning, std::function<void()> aOnRead = {} )
    {
        s_tuning = aTuning;
        s_onRead = std::move( aOnRead );
        SetReviziTuningSource( &read );
    }

    ~SCOPED_TUNING()
    {
        SetReviziTuningSource( nullptr );
        s_onRead = {};
    }

    SCOPED_TUNING( const SCOPED_TUNING& ) = delete;
    SCOPED_TUNING& operator=( const SCOPED_TUNING& ) = delete;

    static REVIZI_TUNING Exact()
    {
        REVIZI_TUNING tuning;
        tuning.m_TriangulationSimplificationDistance = 0;
        tuning.m_TriangulationMinimumArea = 0;
        return tuning;
    }

private:
    static REVIZI_TUNING read()
    {
        // Calling an empty std::function throws std::bad_function_call, so the default hook has to
        // be skipped.
        if( s_onRead )
            s_onRead();

        return s_tuning;
    }

    static inline REVIZI_TUNING         s_tuning;
    static inline std::function<void()> s_onRead;
};

#endif
