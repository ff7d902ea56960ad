// Opens LAZY_SONAME on the first call of one of its functions (see lazy_forward.S).
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace
{
void* library()
{
    static void* handle = dlopen( LAZY_SONAME, RTLD_NOW | RTLD_LOCAL );
    return handle;
}


[[noreturn]] void cannotForward( const char* aName, const char* aWhy )
{
    // Nothing can go on without the library: the program ends as it would have at its start.
    std::fprintf( stderr, "The library %s cannot be used (%s): %s\n", LAZY_SONAME, aName,
                  aWhy ? aWhy : "unknown error" );
    std::abort();
}
} // namespace


/// The function aName of the library, stored into aSlot for the next calls.
extern "C" void* LAZY_RESOLVE( void** aSlot, const char* aName )
{
    void* handle = library();

    if( !handle )
        cannotForward( aName, dlerror() );

    void* function = dlsym( handle, aName );

    if( !function )
        cannotForward( aName, dlerror() );

    // Two threads may both get here first; they store the same address.
    std::atomic_ref<void*>( *aSlot ).store( function, std::memory_order_release );
    return function;
}
