#include <coroutine/coroutine.h>

#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include <wx/log.h>

#include <trace_helpers.h>

#ifdef ORVIL_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#endif

namespace
{
/// Clears what AddressSanitizer remembers of frames that lived in this memory, so that a stack
/// mapped again at the same address starts clean.
void forgetFrames( void* aAddress, size_t aLength )
{
#ifdef ORVIL_ASAN_FIBERS
    ASAN_UNPOISON_MEMORY_REGION( aAddress, aLength );
#endif
}
} // namespace


COROUTINE_STACK::~COROUTINE_STACK()
{
    unmap();
}


size_t COROUTINE_STACK::PageSize()
{
    static const size_t pageSize = static_cast<size_t>( getpagesize() );
    return pageSize;
}


size_t COROUTINE_STACK::MappingLength( int aUsableSize )
{
    const size_t page = PageSize();
    const size_t size = static_cast<size_t>( aUsableSize );

    return page * ( ( size + page - 1 ) / page + 1 );
}


void COROUTINE_STACK::Map( int aUsableSize )
{
    const size_t length = MappingLength( aUsableSize );
    void*        base = mmap( nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0 );

    if( base == MAP_FAILED )
        throw std::bad_alloc();

    unmap();
    m_base = base;
    m_length = length;
    forgetFrames( m_base, m_length );

    // Stacks grow down: the lowest page is the one a runaway handler reaches.
    guardMemory( m_base, PageSize() );
}


void COROUTINE_STACK::guardMemory( void* aAddress, size_t aLength )
{
    if( mprotect( aAddress, aLength, PROT_NONE ) != 0 )
        wxLogTrace( orvilTraceCoroutineStack, wxT( "COROUTINE::GuardMemory has failed" ) );
}


void COROUTINE_STACK::unmap()
{
    if( m_base )
    {
        forgetFrames( m_base, m_length );
        munmap( m_base, m_length );
    }

    m_base = nullptr;
    m_length = 0;
}
