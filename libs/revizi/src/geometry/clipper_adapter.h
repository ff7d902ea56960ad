#ifndef CLIPPER_ADAPTER_H
#define CLIPPER_ADAPTER_H

#include <vector>

#include <geometry/clipper_path.h>

// The one interface to the polygon clipping library. Points carry a z value that indexes a z
// buffer of arc references; the library itself knows nothing of it.

namespace CLIPPER_ADAPTER
{
/// aSubject combined with aClip, closed paths only, collinear points kept. With a z buffer, an
/// output point equal to an input point takes its z, and a crossing gets a new record appended
/// (`CrossingZ` of the two input edges found there); without one every z is -1. False (and an
/// empty tree) when the library fails.
bool Execute( CLIP_TYPE aType, const CLIPPER_PATHS& aSubject, const CLIPPER_PATHS& aClip, bool aEvenOdd,
              std::vector<ARC_Z_VALUE>* aZBuffer, CLIPPER_TREE& aResult );

/// The arc on which the whole edge from aBottom (the end with the larger y) to aTop lies, -1 for
/// none; z values outside the buffer name no arc.
int64_t EdgeArc( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aBottomZ, int64_t aTopZ );

/// The record of a point where edge 1 crosses edge 2.
ARC_Z_VALUE CrossingZ( const std::vector<ARC_Z_VALUE>& aZBuffer, int64_t aBottom1, int64_t aTop1,
                       int64_t aBottom2, int64_t aTop2 );

/// Makes the next runs fail as the library would, for tests.
void SetFailureForTesting( bool aFail );
} // namespace CLIPPER_ADAPTER

#endif
