/*
 * Checks a registry that turns shared objects into numeric handles and back. Publish gives a
 * non-zero number, and Resolve returns a further owner if the number is known, the object still
 * lives and the requested type matches. The registry itself does not keep an object alive, and
 * Withdraw ends a handle early. The same registry serves all threads.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <shared_handles.h>

namespace
{
struct SESSION
{
    std::string user;
};

struct OTHER
{
    int value = 0;
};
} // namespace


TEST( SharedHandles, AHandleResolvesOnlyWhileItsObjectLivesAndOnlyAsItsType )
{
    auto     session = std::make_shared<SESSION>( SESSION{ "ada" } );
    uint64_t handle = SHARED_HANDLES::Publish( session );
    ASSERT_NE( handle, 0u );

    // This second owner keeps the object alive when session lets go below; the handle dies only
    // when found is reset as well.
    std::shared_ptr<SESSION> found = SHARED_HANDLES::Resolve<SESSION>( handle );
    ASSERT_EQ( found, session );
    EXPECT_EQ( SHARED_HANDLES::Resolve<OTHER>( handle ), nullptr ) << "a handle of another type";
    EXPECT_EQ( SHARED_HANDLES::Resolve<SESSION>( handle + 1000 ), nullptr ) << "a handle never given";
    EXPECT_EQ( SHARED_HANDLES::Resolve<SESSION>( 0 ), nullptr );

    // The receiver's reference shares the lifetime; once every owner let go, the handle is dead.
    session.reset();
    EXPECT_EQ( SHARED_HANDLES::Resolve<SESSION>( handle )->user, "ada" );
    found.reset();
    EXPECT_EQ( SHARED_HANDLES::Resolve<SESSION>( handle ), nullptr );

    // A new object never takes over an old handle.
    auto     next = std::make_shared<SESSION>( SESSION{ "bob" } );
    uint64_t nextHandle = SHARED_HANDLES::Publish( next );
    EXPECT_NE( nextHandle, handle );
    EXPECT_EQ( SHARED_HANDLES::Resolve<SESSION>( handle ), nullptr );

    // The handle ends here although next still owns its object.
    SHARED_HANDLES::Withdraw( nextHandle );
    EXPECT_EQ( SHARED_HANDLES::Resolve<SESSION>( nextHandle ), nullptr );
    EXPECT_EQ( SHARED_HANDLES::Publish( std::shared_ptr<SESSION>() ), 0u );
}


TEST( SharedHandles, PublishAndResolveFromManyThreads )
{
    auto                     keep = std::make_shared<SESSION>( SESSION{ "shared" } );
    uint64_t                 handle = SHARED_HANDLES::Publish( keep );
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock. They are read after the join.
    std::vector<int>         misses( 4, 0 );

    for( int t = 0; t < 4; ++t )
    {
        threads.emplace_back(
                [&, t]()
                {
                    for( int i = 0; i < 500; ++i )
                    {
                        // Dies at the end of each pass, so handles keep expiring in one thread
                        // while the others publish and resolve: 2000 objects in all, beside the
                        // one that every thread shares.
                        auto mine = std::make_shared<OTHER>( OTHER{ i } );
                        uint64_t own = SHARED_HANDLES::Publish( mine );

                        if( SHARED_HANDLES::Resolve<OTHER>( own ) != mine
                            || SHARED_HANDLES::Resolve<SESSION>( handle ) != keep )
                        {
                            ++misses[t];
                        }
                    }
                } );
    }

    for( std::thread& thread : threads )
        thread.join();

    EXPECT_EQ( misses, std::vector<int>( 4, 0 ) );
}
