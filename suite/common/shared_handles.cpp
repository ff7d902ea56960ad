/*
 * Hands out numeric handles for shared objects without keeping those objects alive. Publishing
 * stores a weak reference with a type tag under a fresh number, and resolving turns the number
 * back into a shared pointer while the object lives and the tag matches. One mutex guards both the
 * table and the counter.
 */
#include <shared_handles.h>

#include <map>
#include <mutex>

namespace
{
struct ENTRY
{
    std::weak_ptr<void> object;
    std::type_index     type;
};

std::mutex                    s_mutex;
std::map<uint64_t, ENTRY>     s_entries;
uint64_t                      s_lastHandle = 0;
} // namespace


uint64_t SHARED_HANDLES::Publish( const std::shared_ptr<void>& aObject, std::type_index aType )
{
    if( !aObject )
        return 0;

    std::lock_guard<std::mutex> lock( s_mutex );

    // Entries whose objects are gone can never resolve again.
    std::erase_if( s_entries, []( const auto& aEntry ) { return aEntry.second.object.expired(); } );

    // The counter is raised before use, so the first handle is 1 and 0 stays free to mean no
    // object.
    uint64_t handle = ++s_lastHandle;
    s_entries.emplace( handle, ENTRY{ aObject, aType } );
    return handle;
}


std::shared_ptr<void> SHARED_HANDLES::Resolve( uint64_t aHandle, std::type_index aType )
{
    std::lock_guard<std::mutex> lock( s_mutex );

    auto it = s_entries.find( aHandle );

    if( it == s_entries.end() || it->second.type != aType )
        return nullptr;

    return it->second.object.lock();
}


void SHARED_HANDLES::Withdraw( uint64_t aHandle )
{
    std::lock_guard<std::mutex> lock( s_mutex );
    s_entries.erase( aHandle );
}
