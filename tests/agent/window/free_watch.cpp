/*
 * Replaces the global operator new and delete of the binary it is linked into, so that a test can
 * learn whether one given heap block was released. Each delete form goes through releaseWatched,
 * which compares the address with the watched one and sets a flag. FREE_WATCH only sets and clears
 * these two process-wide atomics, which is why a second watch would displace the first.
 */
#include "free_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<const void*> g_watchedBlock{ nullptr };
std::atomic<bool>        g_watchedFreed{ false };

void releaseWatched( void* aBlock ) noexcept
{
    if( aBlock && aBlock == g_watchedBlock.load() )
        g_watchedFreed.store( true );

    std::free( aBlock );
}
} // namespace


void* operator new( size_t aSize )
{
    // malloc may return null for zero bytes, while operator new must return a real pointer, hence
    // at least one byte.
    if( void* block = std::malloc( aSize ? aSize : 1 ) )
        return block;

    throw std::bad_alloc();
}


void* operator new[]( size_t aSize )
{
    return ::operator new( aSize );
}


void operator delete( void* aBlock ) noexcept
{
    releaseWatched( aBlock );
}


void operator delete[]( void* aBlock ) noexcept
{
    releaseWatched( aBlock );
}


void operator delete( void* aBlock, size_t ) noexcept
{
    releaseWatched( aBlock );
}


void operator delete[]( void* aBlock, size_t ) noexcept
{
    releaseWatched( aBlock );
}


FREE_WATCH::FREE_WATCH( const void* aBlock )
{
    // The flag is reset before the block is set, so a release seen right after arming is not wiped
    // out.
    g_watchedFreed.store( false );
    g_watchedBlock.store( aBlock );
}


FREE_WATCH::~FREE_WATCH()
{
    g_watchedBlock.store( nullptr );
}


bool FREE_WATCH::Freed() const
{
    return g_watchedFreed.load();
}
