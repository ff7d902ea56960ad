#ifndef SHARED_HANDLES_H
#define SHARED_HANDLES_H

#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>

/**
 * Process-wide table that lets one frame hand an object to another through a text (a mail
 * payload) without handing over a raw address. The table keeps only weak references: a handle
 * resolves to the object while its owners keep it alive and to null afterwards, and a handle of
 * another type never resolves. Handles are never reused. Safe to use from any thread.
 */
namespace SHARED_HANDLES
{
/// Publishes aObject under a new handle (never 0). A null aObject gets handle 0.
uint64_t Publish( const std::shared_ptr<void>& aObject, std::type_index aType );

/// The object of aHandle when it still lives and was published as aType; null otherwise.
std::shared_ptr<void> Resolve( uint64_t aHandle, std::type_index aType );

/// Forgets aHandle; later lookups give null.
void Withdraw( uint64_t aHandle );

template <typename T>
uint64_t Publish( const std::shared_ptr<T>& aObject )
{
    return Publish( std::static_pointer_cast<void>( aObject ), std::type_index( typeid( T ) ) );
}

template <typename T>
std::shared_ptr<T> Resolve( uint64_t aHandle )
{
    return std::static_pointer_cast<T>( Resolve( aHandle, std::type_index( typeid( T ) ) ) );
}
} // namespace SHARED_HANDLES

#endif
