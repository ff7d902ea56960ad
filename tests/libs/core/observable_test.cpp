#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/observable.h>

namespace
{
class LISTENER
{
public:
    virtual ~LISTENER() = default;
    virtual void Changed( int aValue ) = 0;
};

/// Records what it was told and runs an optional action while being told.
class RECORDER : public LISTENER
{
public:
    explicit RECORDER( std::string aName, std::vector<std::string>* aLog ) :
            m_name( std::move( aName ) ),
            m_log( aLog )
    {
    }

    void Changed( int aValue ) override
    {
        m_log->push_back( m_name + ":" + std::to_string( aValue ) );

        if( m_action )
            m_action();
    }

    std::string               m_name;
    std::vector<std::string>* m_log;
    std::function<void()>     m_action;
};

/// Opens the protected parts of the base to the tests.
class SUBJECT : public UTIL::OBSERVABLE<LISTENER>
{
public:
    using OBSERVABLE_BASE::BeginNotify;
    using OBSERVABLE_BASE::DropAllObservers;
    using OBSERVABLE_BASE::EndNotify;
    using OBSERVABLE_BASE::ShareImpl;

    // Without a subscription, as the typed observables of other libraries may do.
    void Add( LISTENER* aObserver ) { AddObserver( aObserver ); }
    void Remove( LISTENER* aObserver ) { RemoveObserver( aObserver ); }

    bool HasImpl() const { return static_cast<bool>( m_impl ); }
};
} // namespace


TEST( Observable, SubscribeNotifyAndUnsubscribe )
{
    std::vector<std::string> log;
    SUBJECT                  subject;
    RECORDER                 a( "a", &log ), b( "b", &log );

    EXPECT_EQ( subject.ObserverCount(), 0u );
    subject.Notify( &LISTENER::Changed, 1 ); // nothing to tell, no list made
    EXPECT_FALSE( subject.HasImpl() );

    {
        UTIL::SUBSCRIPTION subA = subject.Subscribe( &a );
        subject.Add( &b );
        EXPECT_TRUE( subA.IsActive() );
        subject.Notify( &LISTENER::Changed, 2 );
        EXPECT_EQ( log, ( std::vector<std::string>{ "a:2", "b:2" } ) );
    }

    // The subscription ended with its scope; the observer added without one keeps hearing,
    // even though the observable is again the only holder of its list.
    log.clear();
    subject.Notify( &LISTENER::Changed, 3 );
    EXPECT_EQ( log, ( std::vector<std::string>{ "b:3" } ) );

    // Removing one that is not listed changes nothing.
    subject.Remove( &a );
    EXPECT_EQ( subject.ObserverCount(), 1u );
    subject.Remove( &b );
    EXPECT_EQ( subject.ObserverCount(), 0u );
}


TEST( Observable, SameObserverTwiceIsRemovedOneAtATime )
{
    std::vector<std::string> log;
    SUBJECT                  subject;
    RECORDER                 a( "a", &log ), b( "b", &log );

    subject.Add( &a );
    subject.Add( &b );
    subject.Add( &a );
    subject.Remove( &a );

    subject.Notify( &LISTENER::Changed, 1 );
    EXPECT_EQ( log, ( std::vector<std::string>{ "b:1", "a:1" } ) );
}


TEST( Observable, UnsubscribeDuringNotification )
{
    std::vector<std::string> log;
    SUBJECT                  subject;
    RECORDER                 a( "a", &log ), b( "b", &log ), c( "c", &log );

    UTIL::SUBSCRIPTION subA = subject.Subscribe( &a );
    UTIL::SUBSCRIPTION subB = subject.Subscribe( &b );
    UTIL::SUBSCRIPTION subC = subject.Subscribe( &c );
    size_t             countDuringWalk = 0;

    // b cancels itself and c while being told: c must be skipped, nobody called twice.
    b.m_action = [&]()
    {
        subB.Cancel();
        subC.Cancel();
        countDuringWalk = subject.ObserverCount();
    };

    subject.Notify( &LISTENER::Changed, 7 );

    EXPECT_EQ( log, ( std::vector<std::string>{ "a:7", "b:7" } ) );
    EXPECT_EQ( countDuringWalk, 3u );      // emptied entries stay until the walk ends
    EXPECT_EQ( subject.ObserverCount(), 1u );
    EXPECT_FALSE( subC.IsActive() );

    log.clear();
    subject.Notify( &LISTENER::Changed, 8 );
    EXPECT_EQ( log, ( std::vector<std::string>{ "a:8" } ) );
}


TEST( Observable, AddDuringNotificationKeepsTheWalkValid )
{
    std::vector<std::string>        log;
    SUBJECT                         subject;
    RECORDER                        a( "a", &log );
    std::vector<std::unique_ptr<RECORDER>> added;

    // Each call adds enough observers to make the list grow its storage.
    a.m_action = [&]()
    {
        for( int i = 0; i < 32; ++i )
        {
            added.push_back( std::make_unique<RECORDER>( "n", &log ) );
            subject.Add( added.back().get() );
        }
    };

    subject.Add( &a );
    subject.Notify( &LISTENER::Changed, 1 );

    EXPECT_EQ( log, ( std::vector<std::string>{ "a:1" } ) );
    EXPECT_EQ( subject.ObserverCount(), 33u );
}


TEST( Observable, NestedWalksPurgeWhenTheOuterEnds )
{
    std::vector<std::string> log;
    SUBJECT                  subject;
    RECORDER                 a( "a", &log ), b( "b", &log );

    subject.Add( &a );
    subject.Add( &b );

    subject.BeginNotify();
    subject.BeginNotify();
    subject.Remove( &a );
    subject.EndNotify();
    EXPECT_EQ( subject.ObserverCount(), 2u );
    subject.EndNotify();
    EXPECT_EQ( subject.ObserverCount(), 1u );

    // An owned list that nothing else holds is let go once the walks end.
    subject.Remove( &b );
    subject.BeginNotify();
    subject.EndNotify();
    EXPECT_FALSE( subject.HasImpl() );
}


TEST( Observable, SharedListOutlivesRelease )
{
    std::vector<std::string> log;
    SUBJECT                  subject;
    RECORDER                 a( "a", &log );

    auto shared = subject.ShareImpl();
    EXPECT_TRUE( shared->IsUnowned() );

    subject.Add( &a );
    subject.BeginNotify();
    subject.EndNotify();
    EXPECT_TRUE( subject.HasImpl() );
    EXPECT_EQ( shared->m_observers.size(), 1u );
}


TEST( Observable, SubscriptionsOutliveTheirObservable )
{
    std::vector<std::string> log;
    RECORDER                 a( "a", &log );
    UTIL::SUBSCRIPTION       sub;

    {
        SUBJECT subject;
        sub = subject.Subscribe( &a );
    }

    EXPECT_TRUE( sub.IsActive() );
    sub.Cancel();
    EXPECT_FALSE( sub );

    // After DropAllObservers the old list goes with the last subscription.
    SUBJECT            subject;
    UTIL::SUBSCRIPTION old = subject.Subscribe( &a );
    subject.DropAllObservers();
    old.Cancel();
    EXPECT_FALSE( subject.HasImpl() );
    EXPECT_EQ( subject.ObserverCount(), 0u );
}


TEST( Observable, MovingSubscriptions )
{
    std::vector<std::string> log;
    SUBJECT                  subject;
    RECORDER                 a( "a", &log ), b( "b", &log );

    UTIL::SUBSCRIPTION first = subject.Subscribe( &a );
    UTIL::SUBSCRIPTION moved( std::move( first ) );
    EXPECT_FALSE( first.IsActive() );
    EXPECT_TRUE( moved.IsActive() );

    // Assigning over an active subscription ends it first.
    moved = subject.Subscribe( &b );
    subject.Notify( &LISTENER::Changed, 5 );
    EXPECT_EQ( log, ( std::vector<std::string>{ "b:5" } ) );

    moved = UTIL::SUBSCRIPTION();
    EXPECT_EQ( subject.ObserverCount(), 0u );
}
