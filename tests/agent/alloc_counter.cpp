/*
 * Replaces the global allocation operators with malloc and free, and adds to a per-thread tally
 * while a counter object is alive; that object reports how far the tally has grown since its
 * construction.
 */
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool   t_counting = false;
thread_local size_t t_count = 0;

void* allocate( size_t aSize )
{
    if( t_counting )
        ++t_count;

    // malloc(0) may return null, which would be taken for exhausted memory here, so empty requests
    // ask for one byte.
    if( void* p = std::malloc( aSize ? aSize : 1 ) )
        return p;

    throw std::bad_alloc();
}
} // namespace


void* operator new( size_t aSize )
{
    return allocate( aSize );
}


void* operator new[]( size_t aSize )
{
    return allocate( aSize );
}


void operator delete( void* aPtr ) noexcept
{
    std::free( aPtr );
}


void operator delete[]( void* aPtr ) noexcept
{
    std::free( aPtr );
}


void operator delete( void* aPtr, size_t ) noexcept
{
    std::free( aPtr );
}


void operator delete[]( void* aPtr, size_t ) noexcept
{
    std::free( aPtr );
}


ALLOC_COUNTER::ALLOC_COUNTER() :
        m_start( t_count )
{
    t_counting = true;
}


ALLOC_COUNTER::~ALLOC_COUNTER()
{
    t_counting = false;
}


size_t ALLOC_COUNTER::Count() const
{
    return t_count - m_start;
}
