#ifndef CORE_OBSERVABLE_H
#define CORE_OBSERVABLE_H

#include <cstdint>
#include <memory>
#include <vector>

namespace UTIL
{
namespace DETAIL
{
/// Untyped core of OBSERVABLE<T>: a list of observers that may be changed while it is walked.
class OBSERVABLE_BASE
{
public:
    /// The observer list. Held through a shared pointer so subscriptions may outlive the owner.
    struct IMPL
    {
        explicit IMPL( OBSERVABLE_BASE* aOwner = nullptr );
        ~IMPL();

        void BeginNotify();
        /// Ends one walk; the last one to end drops the entries removed meanwhile.
        void EndNotify();
        bool IsNotifying() const;

        void AddObserver( void* aObserver );
        /// Takes out the first entry equal to aObserver; during a walk the entry is only emptied.
        void RemoveObserver( void* aObserver );
        void PurgeRemoved();

        bool IsUnowned() const;
        void ClearOwner();

        std::vector<void*> m_observers;
        uint32_t           m_notifyDepth;
        OBSERVABLE_BASE*   m_owner;   // only ever compared with null
    };

    OBSERVABLE_BASE();
    ~OBSERVABLE_BASE();

    /// Entries of the list, emptied ones included; 0 without a list.
    size_t ObserverCount() const;

protected:
    void AddObserver( void* aObserver );
    void RemoveObserver( void* aObserver );

    /// Starts a walk; returns the list, or null when there is none.
    std::shared_ptr<IMPL> BeginNotify();
    void                  EndNotify();

    void EnsureImpl();
    void MakeShared();

    /// Hands the list to another holder; the list no longer belongs to this object alone.
    std::shared_ptr<IMPL> ShareImpl();

    /// Forgets the list; subscriptions keep the old one until they end.
    void DropAllObservers();

    std::shared_ptr<IMPL> m_impl;
};
} // namespace DETAIL


/// Ties one observer to one observable's list; ending it takes the observer out of the list.
class SUBSCRIPTION
{
public:
    SUBSCRIPTION();
    SUBSCRIPTION( const std::shared_ptr<DETAIL::OBSERVABLE_BASE::IMPL>& aToken, void* aObserver );
    SUBSCRIPTION( SUBSCRIPTION&& aOther );
    SUBSCRIPTION& operator=( SUBSCRIPTION&& aOther );
    ~SUBSCRIPTION();

    SUBSCRIPTION( const SUBSCRIPTION& ) = delete;
    SUBSCRIPTION& operator=( const SUBSCRIPTION& ) = delete;

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    void Cancel();

private:
    std::shared_ptr<DETAIL::OBSERVABLE_BASE::IMPL> m_token;
    void*                                          m_observer;
};


/// An observable whose observers implement the interface T.
template <typename T>
class OBSERVABLE : public DETAIL::OBSERVABLE_BASE
{
public:
    /// Adds aObserver for the life of the returned subscription.
    [[nodiscard]] SUBSCRIPTION Subscribe( T* aObserver )
    {
        AddObserver( aObserver );
        return SUBSCRIPTION( m_impl, aObserver );
    }

    /// Calls aMethod with aArgs on every observer, in order of subscription. Observers removed
    /// during the walk are skipped; observers added during it are not called by it.
    template <typename... ARGS1, typename... ARGS2>
    void Notify( void ( T::*aMethod )( ARGS1... ), ARGS2&&... aArgs )
    {
        std::shared_ptr<IMPL> impl = BeginNotify();

        if( !impl )
            return;

        size_t count = impl->m_observers.size();

        for( size_t i = 0; i < count; ++i )
        {
            if( void* observer = impl->m_observers[i] )
                ( static_cast<T*>( observer )->*aMethod )( aArgs... );
        }

        // The walk may have ended this object's hold on the list; end it on the list walked.
        EndNotifyOn( impl );
    }

private:
    void EndNotifyOn( std::shared_ptr<IMPL>& aImpl )
    {
        if( aImpl == m_impl )
        {
            aImpl.reset();
            EndNotify();
        }
        else
        {
            aImpl->EndNotify();
        }
    }
};
} // namespace UTIL

#endif
