/*
 * Emulates pointer warps for Wayland, whose core protocol has no request to move the pointer, as a
 * state machine that reaches the display only through the IO object. A drag confines the pointer
 * to a region; a warp swaps that confinement for a brief lock with a position hint, and the
 * after-paint step drops the lock and confines again from the kept region. Meanwhile the state
 * holds a faked position to report until the real pointer moves. The functions must therefore
 * share one state, and a second warp is refused while a frame is pending.
 */
#include <qoplatform/wayland_pointer.h>

#include <wx/log.h>

const wxString ORVIL_WAYLAND = wxS( "ORVIL_WAYLAND" );

namespace QOPLATFORM
{
namespace UI
{
// Starting again without a release first frees the old confinement and region. Returns false, with
// nothing created, if an interface is missing.
bool WaylandDragPrepare( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO )
{
    if( aState.confinedPointer || aState.confineRegion )
        WaylandDragRelease( aState, aIO );

    if( !aState.registryBound )
    {
        aIO.BindGlobals();
        aState.registryBound = true;
    }

    if( !aIO.HasCompositor() || !aIO.HasPointerConstraints() )
        return false;

    wxRect rect = aIO.ToplevelGeometry();
    wxLogTrace( ORVIL_WAYLAND, wxS( "Confine region: %d %d %d %d" ), rect.x, rect.y, rect.width,
                rect.height );

    aState.confineRegion = aIO.CreateRegion( rect );

    // While a warp waits for its frame the lock stands; the after-paint step confines then.
    if( !aState.lockedPointer )
    {
        aState.confinedPointer = aIO.Confine( aState.confineRegion, true );
        aIO.Roundtrip();
    }

    return true;
}


// Can be called repeatedly. A pending lock is left to the after-paint step, which finds no region
// and so does not confine again.
void WaylandDragRelease( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO )
{
    if( aState.confinedPointer )
    {
        aIO.DestroyConfined( aState.confinedPointer );
        aState.confinedPointer = nullptr;
    }

    if( aState.confineRegion )
    {
        aIO.DestroyRegion( aState.confineRegion );
        aState.confineRegion = nullptr;
    }
}


bool WaylandWarp( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO, int aX, int aY )
{
    // Read before anything changes, as this is the position that later reads are compared with.
    wxPoint origin = aIO.RealMousePosition();

    if( aState.afterPaintHandler )
    {
        wxLogTrace( ORVIL_WAYLAND, wxS( "Not warping: after-paint pending" ) );
        wxLogTrace( ORVIL_WAYLAND, wxS( "*** Warp to %d %d failed ***" ), aX, aY );
        return false;
    }

    if( !aState.registryBound )
    {
        aIO.BindGlobals();
        aState.registryBound = true;
    }

    if( !aIO.HasPointerConstraints() )
    {
        wxLogTrace( ORVIL_WAYLAND, wxS( "*** Warp to %d %d failed ***" ), aX, aY );
        return false;
    }

    if( aState.lockedPointer )
    {
        wxLogTrace( ORVIL_WAYLAND, wxS( "** Destroying previous locked_pointer **" ) );
        aIO.DestroyLocked( aState.lockedPointer );
        aIO.Roundtrip();
        aState.lockedPointer = nullptr;
    }

    // Connected before the redraw is queued, so that frame cannot pass unnoticed.
    aState.afterPaintHandler = aIO.ConnectAfterPaint();

    // Only one constraint at a time: the confinement gives way to the lock and its region
    // stays to restore it afterwards.
    if( aState.confineRegion && aState.confinedPointer )
    {
        aIO.DestroyConfined( aState.confinedPointer );
        aIO.Roundtrip();
        aState.confinedPointer = nullptr;
    }

    // Must be cleared before locking, or the result of an earlier warp would pass for success.
    aState.pointerLocked = false;
    aState.lockedPointer = aIO.Lock( &aState.pointerLocked );

    wxPoint offset = aIO.WindowOffset();
    // The order matters: the hint is applied by the commit of the redrawn frame, and only then may
    // the lock go, as the compositor can use the hint on unlocking.
    aIO.SetCursorHint( aState.lockedPointer, aX + offset.x, aY + offset.y );
    aIO.Roundtrip();
    aIO.QueueDraw();

    if( aState.pointerLocked )
    {
        aState.warpOrigin = origin;
        aState.fakedPosition = aIO.ClientToScreen( aX, aY );
        wxLogTrace( ORVIL_WAYLAND, wxS( "Set warped from %d %d to %d %d" ), aState.warpOrigin.x,
                    aState.warpOrigin.y, aState.fakedPosition.x, aState.fakedPosition.y );
        return true;
    }

    // The lock and handler stay in place here too; the after-paint step removes them.
    wxLogTrace( ORVIL_WAYLAND, wxS( "*** Warp to %d %d failed ***" ), aX, aY );
    return false;
}


void WaylandAfterPaint( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO )
{
    if( !aState.lockedPointer )
        return;

    aIO.DestroyLocked( aState.lockedPointer );
    aState.lockedPointer = nullptr;
    wxLogTrace( ORVIL_WAYLAND, wxS( "after-paint: locked_pointer destroyed" ) );

    aIO.DisconnectAfterPaint( aState.afterPaintHandler );
    // Zero lets the next warp through.
    aState.afterPaintHandler = 0;

    if( !aState.confineRegion || aState.confinedPointer )
        return;

    wxLogTrace( ORVIL_WAYLAND, wxS( "after-paint: Restoring confinement" ) );
    aState.confinedPointer = aIO.Confine( aState.confineRegion, false );
    aIO.Roundtrip();
}


// Suppose a warp from 100, 100 to 500, 100: reads give 500, 100 while the real position is still
// 100, 100. At a real 101, 100 the fake is dropped and the real position returned.
wxPoint FakedMousePosition( WAYLAND_POINTER_STATE& aState, const wxPoint& aReal )
{
    if( aReal == aState.warpOrigin )
    {
        wxLogTrace( ORVIL_WAYLAND, wxS( "Faked mouse pos %d %d -> %d %d" ), aReal.x, aReal.y,
                    aState.fakedPosition.x, aState.fakedPosition.y );
        return aState.fakedPosition;
    }

    // With both points at 0, 0, a real position of 0, 0 still maps to itself.
    aState.warpOrigin = wxPoint( 0, 0 );
    aState.fakedPosition = wxPoint( 0, 0 );
    return aReal;
}
} // namespace UI
} // namespace QOPLATFORM
