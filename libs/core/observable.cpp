/*
 * Keeps lists of observers that callbacks may change while a notification is running. An
 * observable creates its list on the first subscription and shares it with the subscriptions, so
 * either side may go first. A depth counter tracks nested walks: while it is above zero, removal
 * only empties an entry, and the end of the outermost walk compacts the list.
 */
#include <core/observable.h>

#include <algorithm>

namespace UTIL
{
namespace DETAIL
{
OBSERVABLE_BASE::IMPL::IMPL( OBSERVABLE_BASE* aOwner ) :
        m_notifyDepth( 0 ),
        m_owner( aOwner )
{
}


OBSERVABLE_BASE::IMPL::~IMPL() = default;


void OBSERVABLE_BASE::IMPL::BeginNotify()
{
    ++m_notifyDepth;
}


void OBSERVABLE_BASE::IMPL::EndNotify()
{
    // An unmatched call is ignored; decrementing the unsigned depth from 0 would wrap around and
    // block every later purge.
    if( m_notifyDepth == 0 )
        return;

    if( --m_notifyDepth == 0 )
        PurgeRemoved();
}


bool OBSERVABLE_BASE::IMPL::IsNotifying() const
{
    return m_notifyDepth != 0;
}


void OBSERVABLE_BASE::IMPL::AddObserver( void* aObserver )
{
    // Allowed during a walk: Notify goes by index up to a count taken beforehand, so a
    // reallocation does not disturb it.
    m_observers.push_back( aObserver );
}


void OBSERVABLE_BASE::IMPL::RemoveObserver( void* aObserver )
{
    // An observer added twice has two entries, and each removal takes out just one.
    auto it = std::find( m_observers.begin(), m_observers.end(), aObserver );

    if( it == m_observers.end() )
        return;

    // A running walk keeps its positions: leave an empty entry for the purge.
    if( IsNotifying() )
        *it = nullptr;
    else
        m_observers.erase( it );
}


void OBSERVABLE_BASE::IMPL::PurgeRemoved()
{
    m_observers.erase( std::remove( m_observers.begin(), m_observers.end(), nullptr ), m_observers.end() );
}


bool OBSERVABLE_BASE::IMPL::IsUnowned() const
{
    return m_owner == nullptr;
}


void OBSERVABLE_BASE::IMPL::ClearOwner()
{
    m_owner = nullptr;
}


OBSERVABLE_BASE::OBSERVABLE_BASE() = default;


OBSERVABLE_BASE::~OBSERVABLE_BASE() = default;


size_t OBSERVABLE_BASE::ObserverCount() const
{
    return m_impl ? m_impl->m_observers.size() : 0;
}


void OBSERVABLE_BASE::AddObserver( void* aObserver )
{
    EnsureImpl();
    m_impl->AddObserver( aObserver );
}


void OBSERVABLE_BASE::RemoveObserver( void* aObserver )
{
    if( m_impl )
        m_impl->RemoveObserver( aObserver );
}


std::shared_ptr<OBSERVABLE_BASE::IMPL> OBSERVABLE_BASE::BeginNotify()
{
    if( m_impl )
        m_impl->BeginNotify();

    // The returned copy keeps the list alive if a callback destroys the observable or drops its
    // list.
    return m_impl;
}


// The caller must release its own pointer to the list first; otherwise use_count() is at least 2
// and an empty list is not freed.
void OBSERVABLE_BASE::EndNotify()
{
    if( !m_impl || m_impl->m_notifyDepth == 0 )
        return;

    if( --m_impl->m_notifyDepth > 0 )
        return;

    m_impl->PurgeRemoved();

    // A list that only this object still holds goes until the next observer arrives. One that
    // still has observers stays: they were added without a subscription and must keep hearing.
    if( !m_impl->IsUnowned() && m_impl.use_count() == 1 && m_impl->m_observers.empty() )
        m_impl.reset();
}


void OBSERVABLE_BASE::EnsureImpl()
{
    if( !m_impl )
        m_impl = std::make_shared<IMPL>( this );
}


void OBSERVABLE_BASE::MakeShared()
{
    // Without an owner the list survives EndNotify even when empty, so other holders and this
    // object stay on the same one.
    if( m_impl )
        m_impl->ClearOwner();
    else
        m_impl = std::make_shared<IMPL>();
}


std::shared_ptr<OBSERVABLE_BASE::IMPL> OBSERVABLE_BASE::ShareImpl()
{
    MakeShared();
    return m_impl;
}


void OBSERVABLE_BASE::DropAllObservers()
{
    m_impl.reset();
}
} // namespace DETAIL


SUBSCRIPTION::SUBSCRIPTION() :
        m_observer( nullptr )
{
}


SUBSCRIPTION::SUBSCRIPTION( const std::shared_ptr<DETAIL::OBSERVABLE_BASE::IMPL>& aToken, void* aObserver ) :
        m_token( aToken ),
        m_observer( aObserver )
{
}


SUBSCRIPTION::SUBSCRIPTION( SUBSCRIPTION&& aOther ) :
        m_token( std::move( aOther.m_token ) ),
        m_observer( aOther.m_observer )
{
    // The source must end up inactive, or its destructor would remove the observer that now
    // belongs to this subscription.
    aOther.m_token.reset();
}


SUBSCRIPTION& SUBSCRIPTION::operator=( SUBSCRIPTION&& aOther )
{
    if( this == &aOther )
        return *this;

    // The old observer leaves its list before the token is overwritten, as the token is the only
    // way back to that list.
    Cancel();
    m_token = std::move( aOther.m_token );
    m_observer = aOther.m_observer;
    aOther.m_token.reset();
    return *this;
}


SUBSCRIPTION::~SUBSCRIPTION()
{
    Cancel();
}


bool SUBSCRIPTION::IsActive() const
{
    return static_cast<bool>( m_token );
}


void SUBSCRIPTION::Cancel()
{
    if( !m_token )
        return;

    // Works after the observable is gone too, since the token itself keeps the list alive.
    m_token->RemoveObserver( m_observer );
    m_token.reset();
}
} // namespace UTIL
