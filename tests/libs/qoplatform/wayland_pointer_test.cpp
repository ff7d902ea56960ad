/*
 * Tests the Wayland pointer logic without a compositor. The functions keep their progress in a
 * WAYLAND_POINTER_STATE and send requests through WAYLAND_POINTER_IO, here a fake that writes them
 * down as text, so a test can compare the exact order. A drag confines the pointer to a region. A
 * warp swaps that for a lock with a cursor hint and holds it until WaylandAfterPaint, which the
 * tests call by hand, removes the lock and confines again if a drag is still on. Until the pointer
 * moves, FakedMousePosition reports the target.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <qoplatform/wayland_pointer.h>

#include <log_capture.h>

using namespace QOPLATFORM::UI;

namespace
{
/// A compositor on paper: hands out numbered proxies, logs every request and checks that
/// the pointer never carries two constraints.
class FAKE_COMPOSITOR : public WAYLAND_POINTER_IO
{
public:
    void BindGlobals() override
    {
        ++m_binds;
        log( "bind" );
    }

    bool HasCompositor() const override { return m_hasCompositor; }
    bool HasPointerConstraints() const override { return m_hasConstraints; }

    void Roundtrip() override
    {
        log( "roundtrip" );

        // The compositor confirms a fresh lock during the round trip that follows it.
        if( m_pendingLockFlag && m_confirmLocks )
            *m_pendingLockFlag = true;

        // Cleared whether or not the lock was confirmed, so a later round trip cannot write to a
        // flag that may be gone by then.
        m_pendingLockFlag = nullptr;
    }

    wxRect ToplevelGeometry() override { return m_geometry; }

    void* CreateRegion( const wxRect& aRect ) override
    {
        void* region = make( "region" );
        m_regionRects[region] = aRect;
        log( "create " + name( region ) );
        return region;
    }

    void DestroyRegion( void* aRegion ) override { destroy( aRegion ); }

    void* Confine( void* aRegion, bool aListen ) override
    {
        // Has to run before make, which would already count the new proxy as alive.
        checkUnconstrained();
        void* confined = make( "confined" );
        // Keeps the rectangle the region was created with, so a test can still check it after the
        // region is destroyed.
        m_confinedRect = m_regionRects[aRegion];
        log( "create " + name( confined ) + " in " + name( aRegion ) + ( aListen ? " listened" : "" ) );
        return confined;
    }

    void DestroyConfined( void* aConfined ) override { destroy( aConfined ); }

    void* Lock( bool* aLockedFlag ) override
    {
        checkUnconstrained();
        void* locked = make( "locked" );
        // Only the address is kept, and the next Roundtrip writes through it, so the caller's flag
        // must live until then.
        m_pendingLockFlag = aLockedFlag;
        log( "create " + name( locked ) );
        return locked;
    }

    void DestroyLocked( void* aLocked ) override { destroy( aLocked ); }

    void SetCursorHint( void* aLocked, int aX, int aY ) override
    {
        log( "hint " + name( aLocked ) + " " + std::to_string( aX ) + " " + std::to_string( aY ) );
    }

    unsigned long ConnectAfterPaint() override
    {
        log( "connect after-paint" );
        // Ids start at 1, since the tests take 0 in afterPaintHandler to mean that no handler is
        // connected.
        return ++m_handlers;
    }

    void DisconnectAfterPaint( unsigned long aHandler ) override
    {
        log( "disconnect after-paint " + std::to_string( aHandler ) );
    }

    void QueueDraw() override { log( "queue draw" ); }

    // This offset and the one in ClientToScreen differ, so a mix-up shows: a warp to 30 40 must
    // give the hint 40 60 but the screen position 130 240.
    wxPoint WindowOffset() override { return wxPoint( 10, 20 ); }
    wxPoint ClientToScreen( int aX, int aY ) override { return wxPoint( aX + 100, aY + 200 ); }
    wxPoint RealMousePosition() override { return m_mouse; }

    /// Requests since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> requests;
        // The swap also empties m_log, so each expectation covers just the requests made since the
        // one before.
        requests.swap( m_log );
        return requests;
    }

    int  LiveCount( const std::string& aKind ) const
    {
        int count = 0;

        for( const auto& [proxy, kind] : m_live )
            count += kind == aKind;

        return count;
    }

    bool                     m_hasCompositor = true;
    bool                     m_hasConstraints = true;
    bool                     m_confirmLocks = true;
    int                      m_binds = 0;
    bool                     m_doubleConstraint = false;
    wxRect                   m_geometry{ 0, 0, 800, 600 };
    wxRect                   m_confinedRect;
    wxPoint                  m_mouse{ 5, 6 };

private:
    void* make( const std::string& aKind )
    {
        // The address is only a running number, used as a map key and never dereferenced. All
        // kinds share the counter, so a region made first is region#1 and the confinement after it
        // confined#2.
        void* proxy = reinterpret_cast<void*>( ++m_next );
        m_live[proxy] = aKind;
        m_names[proxy] = aKind + "#" + std::to_string( m_next );
        return proxy;
    }

    void destroy( void* aProxy )
    {
        // Catches a proxy destroyed twice or never created. Its name stays in m_names, so the log
        // line is still readable.
        EXPECT_EQ( m_live.count( aProxy ), 1u ) << "destroying a proxy that is not alive";
        log( "destroy " + name( aProxy ) );
        m_live.erase( aProxy );
    }

    std::string name( void* aProxy ) { return m_names[aProxy]; }

    void checkUnconstrained()
    {
        // Sets a flag and does not fail at once; a test that cares checks m_doubleConstraint at
        // the end.
        if( LiveCount( "confined" ) + LiveCount( "locked" ) > 0 )
            m_doubleConstraint = true;
    }

    void log( const std::string& aLine ) { m_log.push_back( aLine ); }

    uintptr_t                     m_next = 0;
    unsigned long                 m_handlers = 0;
    bool*                         m_pendingLockFlag = nullptr;
    std::map<void*, std::string>  m_live;
    std::map<void*, std::string>  m_names;
    std::map<void*, wxRect>       m_regionRects;
    std::vector<std::string>      m_log;
};

using LINES = std::vector<std::string>;
} // namespace


TEST( WaylandPointer, PrepareAndRelease )
{
    WAYLAND_POINTER_STATE state;
    FAKE_COMPOSITOR       io;

    // Release without prepare does nothing.
    WaylandDragRelease( state, io );
    EXPECT_TRUE( io.Take().empty() );

    ASSERT_TRUE( WaylandDragPrepare( state, io ) );
    // Region and confinement come before the round trip, and only this first confinement of a drag
    // is listened to; the one restored after a warp is not.
    EXPECT_EQ( io.Take(), ( LINES{ "bind", "create region#1", "create confined#2 in region#1 listened",
                                   "roundtrip" } ) );

    // A second prepare replaces both the confinement and its region, the old ones going first;
    // the globals are bound only once.
    io.m_geometry = wxRect( 1, 2, 30, 40 );
    ASSERT_TRUE( WaylandDragPrepare( state, io ) );
    EXPECT_EQ( io.Take(), ( LINES{ "destroy confined#2", "destroy region#1", "create region#3",
                                   "create confined#4 in region#3 listened", "roundtrip" } ) );
    EXPECT_EQ( io.m_confinedRect, wxRect( 1, 2, 30, 40 ) );
    EXPECT_EQ( io.m_binds, 1 );

    WaylandDragRelease( state, io );
    EXPECT_EQ( io.Take(), ( LINES{ "destroy confined#4", "destroy region#3" } ) );
    // Both pointers are back to null, so a later release would not destroy the same proxies again.
    EXPECT_EQ( state.confinedPointer, nullptr );
    EXPECT_EQ( state.confineRegion, nullptr );
    EXPECT_FALSE( io.m_doubleConstraint );
}


TEST( WaylandPointer, MissingGlobals )
{
    struct CASE
    {
        bool compositor;
        bool constraints;
        bool prepared;
        bool warped;
    };

    // The region needs the compositor and the confinement needs the constraints, so a drag needs
    // both. A warp only locks the pointer and creates no region, which is why the first row can
    // still warp.
    const CASE cases[] = {
        { false, true, false, true },
        { true, false, false, false },
        { false, false, false, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.compositor << c.constraints );
        WAYLAND_POINTER_STATE state;
        FAKE_COMPOSITOR       io;
        io.m_hasCompositor = c.compositor;
        io.m_hasConstraints = c.constraints;
        LOG_CAPTURE log( ORVIL_WAYLAND );

        EXPECT_EQ( WaylandDragPrepare( state, io ), c.prepared );
        EXPECT_EQ( io.Take(), LINES{ "bind" } ); // nothing sent on a missing proxy

        EXPECT_EQ( WaylandWarp( state, io, 3, 4 ), c.warped );

        if( !c.warped )
        {
            // Not even a second "bind": once tried, binding is not repeated, although a global is
            // missing.
            EXPECT_TRUE( io.Take().empty() );
            EXPECT_TRUE( log.Has( wxS( "*** Warp to 3 4 failed ***" ) ) );
        }
    }
}


TEST( WaylandPointer, WarpFakesThePositionUntilThePointerMoves )
{
    WAYLAND_POINTER_STATE state;
    FAKE_COMPOSITOR       io;
    LOG_CAPTURE           log( ORVIL_WAYLAND );

    ASSERT_TRUE( WaylandWarp( state, io, 30, 40 ) );
    // The handler is connected before the lock is asked for, the round trip brings the
    // confirmation, and the queued draw makes sure that a frame comes along to end the lock. The
    // hint is relative to the window: 30 + 10 and 40 + 20.
    EXPECT_EQ( io.Take(), ( LINES{ "bind", "connect after-paint", "create locked#1", "hint locked#1 40 60",
                                   "roundtrip", "queue draw" } ) );
    EXPECT_TRUE( log.Has( wxS( "Set warped from 5 6 to 130 240" ) ) );

    // The real pointer stays at the origin until the frame is painted: the target is reported.
    EXPECT_EQ( FakedMousePosition( state, wxPoint( 5, 6 ) ), wxPoint( 130, 240 ) );
    // Asked twice because reading the position must not use up the fake.
    EXPECT_EQ( FakedMousePosition( state, wxPoint( 5, 6 ) ), wxPoint( 130, 240 ) );

    // The first other position is the truth and ends the fake.
    EXPECT_EQ( FakedMousePosition( state, wxPoint( 130, 240 ) ), wxPoint( 130, 240 ) );
    // The same position that was replaced before now counts as real, since the fake has ended.
    EXPECT_EQ( FakedMousePosition( state, wxPoint( 5, 6 ) ), wxPoint( 5, 6 ) );
    EXPECT_EQ( state.warpOrigin, wxPoint( 0, 0 ) );

    // Without a warp, a pointer at the origin is just there.
    WAYLAND_POINTER_STATE fresh;
    // 0 0 is also what warpOrigin goes back to, so this is the position that could be mistaken for
    // a waiting warp.
    EXPECT_EQ( FakedMousePosition( fresh, wxPoint( 0, 0 ) ), wxPoint( 0, 0 ) );
    EXPECT_EQ( FakedMousePosition( fresh, wxPoint( 7, 8 ) ), wxPoint( 7, 8 ) );
}


TEST( WaylandPointer, OneWarpPerPaintedFrame )
{
    WAYLAND_POINTER_STATE state;
    FAKE_COMPOSITOR       io;

    ASSERT_TRUE( WaylandWarp( state, io, 1, 1 ) );
    io.Take();

    // Starts after the first warp, so the lines compared below come from the refused one alone.
    LOG_CAPTURE log( ORVIL_WAYLAND );
    EXPECT_FALSE( WaylandWarp( state, io, 2, 2 ) );
    EXPECT_TRUE( io.Take().empty() );
    EXPECT_EQ( log.Lines(), ( std::vector<wxString>{ wxS( "Not warping: after-paint pending" ),
                                                     wxS( "*** Warp to 2 2 failed ***" ) } ) );
    // Still the target of the first warp, 1 + 100 and 1 + 200; the refused one has not overwritten
    // it.
    EXPECT_EQ( FakedMousePosition( state, wxPoint( 5, 6 ) ), wxPoint( 101, 201 ) ); // the first stays

    WaylandAfterPaint( state, io );
    // Removing the handler is what allows the next warp, as its id goes back to 0.
    EXPECT_EQ( io.Take(), ( LINES{ "destroy locked#1", "disconnect after-paint 1" } ) );
    EXPECT_EQ( state.afterPaintHandler, 0u );

    // A second paint finds nothing to do; the next warp goes through.
    WaylandAfterPaint( state, io );
    EXPECT_TRUE( io.Take().empty() );
    EXPECT_TRUE( WaylandWarp( state, io, 2, 2 ) );
    EXPECT_FALSE( io.m_doubleConstraint );
}


TEST( WaylandPointer, WarpWhileConfinedRestoresTheConfinement )
{
    WAYLAND_POINTER_STATE state;
    FAKE_COMPOSITOR       io;
    io.m_geometry = wxRect( 0, 0, 640, 480 );

    ASSERT_TRUE( WaylandDragPrepare( state, io ) );
    io.Take();

    ASSERT_TRUE( WaylandWarp( state, io, 9, 9 ) );
    // There is no "bind", since the drag has done that. The confinement goes first, and a round
    // trip carries its removal through before the lock is created, because the pointer may carry
    // only one of them at a time.
    EXPECT_EQ( io.Take(), ( LINES{ "connect after-paint", "destroy confined#2", "roundtrip", "create locked#3",
                                   "hint locked#3 19 29", "roundtrip", "queue draw" } ) );
    EXPECT_NE( state.confineRegion, nullptr ); // kept for the way back

    // Wiped so that the rectangle found below must come from the new confinement in region#1.
    io.m_confinedRect = wxRect();
    WaylandAfterPaint( state, io );
    EXPECT_EQ( io.Take(), ( LINES{ "destroy locked#3", "disconnect after-paint 1",
                                   "create confined#4 in region#1", "roundtrip" } ) );
    EXPECT_EQ( io.m_confinedRect, wxRect( 0, 0, 640, 480 ) );
    EXPECT_FALSE( io.m_doubleConstraint );
}


TEST( WaylandPointer, DragChangesWhileAWarpWaits )
{
    // Prepare while a warp waits: no confinement now, the new rectangle after the frame.
    {
        WAYLAND_POINTER_STATE state;
        FAKE_COMPOSITOR       io;
        ASSERT_TRUE( WaylandDragPrepare( state, io ) );
        ASSERT_TRUE( WaylandWarp( state, io, 1, 1 ) );
        io.Take();

        io.m_geometry = wxRect( 5, 5, 50, 50 );
        ASSERT_TRUE( WaylandDragPrepare( state, io ) );
        // The region is replaced at once, but confining has to wait while the lock is in place.
        // Numbers 1 to 3 went to the first region, its confinement and the lock, so the new region
        // is number 4.
        EXPECT_EQ( io.Take(), ( LINES{ "destroy region#1", "create region#4" } ) );

        WaylandAfterPaint( state, io );
        EXPECT_EQ( io.Take(), ( LINES{ "destroy locked#3", "disconnect after-paint 1",
                                       "create confined#5 in region#4", "roundtrip" } ) );
        EXPECT_EQ( io.m_confinedRect, wxRect( 5, 5, 50, 50 ) );
        EXPECT_FALSE( io.m_doubleConstraint );
    }

    // Release while a warp waits: the frame does not confine again.
    {
        WAYLAND_POINTER_STATE state;
        FAKE_COMPOSITOR       io;
        ASSERT_TRUE( WaylandDragPrepare( state, io ) );
        ASSERT_TRUE( WaylandWarp( state, io, 1, 1 ) );
        // Takes away the region that a waiting warp would return to, and so the paint below has
        // nothing to confine to.
        WaylandDragRelease( state, io );
        io.Take();

        WaylandAfterPaint( state, io );
        EXPECT_EQ( io.Take(), ( LINES{ "destroy locked#3", "disconnect after-paint 1" } ) );
        EXPECT_EQ( io.LiveCount( "confined" ) + io.LiveCount( "region" ) + io.LiveCount( "locked" ), 0 );
    }
}


TEST( WaylandPointer, UnconfirmedLock )
{
    WAYLAND_POINTER_STATE state;
    FAKE_COMPOSITOR       io;
    io.m_confirmLocks = false;
    LOG_CAPTURE log( ORVIL_WAYLAND );

    // The lock was requested, but its flag stayed false after the round trip, so the warp reports
    // failure and no position is faked.
    EXPECT_FALSE( WaylandWarp( state, io, 7, 8 ) );
    EXPECT_TRUE( log.Has( wxS( "*** Warp to 7 8 failed ***" ) ) );
    EXPECT_EQ( FakedMousePosition( state, wxPoint( 5, 6 ) ), wxPoint( 5, 6 ) );

    // The lock and the handler wait for the frame all the same.
    EXPECT_NE( state.lockedPointer, nullptr );
    // A failed warp therefore still blocks the next one until WaylandAfterPaint has cleaned up.
    EXPECT_NE( state.afterPaintHandler, 0u );
    io.Take();
    WaylandAfterPaint( state, io );
    EXPECT_EQ( io.LiveCount( "locked" ), 0 );
}
