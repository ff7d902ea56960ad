#ifndef QOPLATFORM_WAYLAND_POINTER_H
#define QOPLATFORM_WAYLAND_POINTER_H

#include <wx/gdicmn.h>
#include <wx/string.h>

/// Trace mask of the pointer code for Wayland.
extern const wxString ORVIL_WAYLAND;

namespace QOPLATFORM
{
namespace UI
{
/// The compositor requests that the pointer code makes, for one window. Handles are opaque
/// proxies of the pointer-constraints protocol; a null handle means none.
class WAYLAND_POINTER_IO
{
public:
    virtual ~WAYLAND_POINTER_IO() = default;

    /// Binds the compositor and the pointer constraints once per process.
    virtual void BindGlobals() = 0;
    virtual bool HasCompositor() const = 0;
    virtual bool HasPointerConstraints() const = 0;
    virtual void Roundtrip() = 0;

    /// The top-level surface's position and size, to which the pointer is confined.
    virtual wxRect ToplevelGeometry() = 0;
    virtual void*  CreateRegion( const wxRect& aRect ) = 0;
    virtual void   DestroyRegion( void* aRegion ) = 0;

    /// Confines the pointer to aRegion; with aListen the confinement events are traced.
    virtual void* Confine( void* aRegion, bool aListen ) = 0;
    virtual void  DestroyConfined( void* aConfined ) = 0;

    /// Locks the pointer; the "locked" event sets *aLockedFlag.
    virtual void* Lock( bool* aLockedFlag ) = 0;
    virtual void  DestroyLocked( void* aLocked ) = 0;
    virtual void  SetCursorHint( void* aLocked, int aSurfaceX, int aSurfaceY ) = 0;

    /// Connects the after-paint step to the window's frame clock; returns the handler id.
    virtual unsigned long ConnectAfterPaint() = 0;
    virtual void          DisconnectAfterPaint( unsigned long aHandler ) = 0;
    virtual void          QueueDraw() = 0;

    /// Offset of the window inside its top-level widget.
    virtual wxPoint WindowOffset() = 0;
    virtual wxPoint ClientToScreen( int aX, int aY ) = 0;
    virtual wxPoint RealMousePosition() = 0;
};

/// The process's pointer constraint state. At most one constraint, a lock or a confinement,
/// exists at a time: a second one on a surface ends the client's connection.
struct WAYLAND_POINTER_STATE
{
    bool          registryBound = false;
    void*         confineRegion = nullptr;
    void*         confinedPointer = nullptr;
    void*         lockedPointer = nullptr;
    bool          pointerLocked = false;
    unsigned long afterPaintHandler = 0;
    wxPoint       warpOrigin;
    wxPoint       fakedPosition;
};

/// Confines the pointer to the window for an endless drag; false when the compositor cannot.
bool WaylandDragPrepare( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO );

/// Lifts the confinement; a pending warp is left to its frame.
void WaylandDragRelease( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO );

/// Locks the pointer with a position hint; the lock goes after the next painted frame, which
/// moves the pointer. Refused while an earlier warp still waits for its frame.
bool WaylandWarp( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO, int aX, int aY );

/// The step after the next painted frame: drops the lock and restores the confinement.
void WaylandAfterPaint( WAYLAND_POINTER_STATE& aState, WAYLAND_POINTER_IO& aIO );

/// aReal, or the warp target while the real pointer still stands at the warp origin.
wxPoint FakedMousePosition( WAYLAND_POINTER_STATE& aState, const wxPoint& aReal );
} // namespace UI
} // namespace QOPLATFORM

#endif
