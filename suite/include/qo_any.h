#ifndef QO_ANY_H
#define QO_ANY_H

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace qo
{

/// Thrown by any_cast when the holder is empty or holds another type.
class bad_any_cast : public std::bad_cast
{
public:
    const char* what() const noexcept override { return "bad qo::any_cast"; }
};


namespace detail
{
/// Type names as the run-time type information spells them; a leading '*' (a type local to one
/// shared object) is not part of the name.
inline bool SameTypeName( const char* aA, const char* aB )
{
    if( *aA == '*' )
        ++aA;

    if( *aB == '*' )
        ++aB;

    return std::strcmp( aA, aB ) == 0;
}

/// Two types are the same when both their hash codes and their names agree. The hash code alone
/// is only a quick rejection: two different types may share one.
inline bool SameType( std::size_t aHashA, const char* aNameA, std::size_t aHashB, const char* aNameB )
{
    return aHashA == aHashB && SameTypeName( aNameA, aNameB );
}

inline bool SameType( const std::type_info& aA, const std::type_info& aB )
{
    return SameType( aA.hash_code(), aA.name(), aB.hash_code(), aB.name() );
}
} // namespace detail


/// Holder of one value of any copyable type, or of nothing. A value that fits in a pointer is
/// kept inside the holder; a larger one lives on the heap and is owned by the holder.
class any
{
    /// Requests answered by the manager of the held type.
    enum OP
    {
        OP_ACCESS = 0,
        OP_GET_TYPE_INFO = 1,
        OP_CLONE = 2,
        OP_DESTROY = 3,
        OP_XFER = 4
    };

    union STORAGE
    {
        void* m_ptr;
        alignas( void* ) unsigned char m_buffer[sizeof( void* )];
    };

    union ARG
    {
        void*                 m_obj;
        const std::type_info* m_typeinfo;
        any*                  m_any;
    };

    using MANAGER = void ( * )( OP, const any*, ARG* );

    template <typename T>
    static constexpr bool isInternal = sizeof( T ) <= sizeof( STORAGE )
                                       && alignof( T ) <= alignof( STORAGE )
                                       && std::is_nothrow_move_constructible_v<T>;

    template <typename T>
    struct MANAGER_INTERNAL
    {
        static void Manage( OP aOp, const any* aAny, ARG* aArg )
        {
            auto* ptr = reinterpret_cast<T*>( const_cast<unsigned char*>( aAny->m_storage.m_buffer ) );

            switch( aOp )
            {
            case OP_ACCESS: aArg->m_obj = ptr; break;
            case OP_GET_TYPE_INFO: aArg->m_typeinfo = &typeid( T ); break;
            case OP_CLONE:
                ::new( aArg->m_any->m_storage.m_buffer ) T( *ptr );
                aArg->m_any->m_manager = aAny->m_manager;
                break;
            case OP_DESTROY: ptr->~T(); break;
            case OP_XFER:
                ::new( aArg->m_any->m_storage.m_buffer ) T( std::move( *ptr ) );
                ptr->~T();
                aArg->m_any->m_manager = aAny->m_manager;
                const_cast<any*>( aAny )->m_manager = nullptr;
                break;
            }
        }

        template <typename V>
        static void Create( STORAGE& aStorage, V&& aValue )
        {
            ::new( aStorage.m_buffer ) T( std::forward<V>( aValue ) );
        }
    };

    template <typename T>
    struct MANAGER_EXTERNAL
    {
        static void Manage( OP aOp, const any* aAny, ARG* aArg )
        {
            auto* ptr = static_cast<T*>( aAny->m_storage.m_ptr );

            switch( aOp )
            {
            case OP_ACCESS: aArg->m_obj = ptr; break;
            case OP_GET_TYPE_INFO: aArg->m_typeinfo = &typeid( T ); break;
            case OP_CLONE:
                aArg->m_any->m_storage.m_ptr = new T( *ptr );
                aArg->m_any->m_manager = aAny->m_manager;
                break;
            case OP_DESTROY: delete ptr; break;
            case OP_XFER:
                aArg->m_any->m_storage.m_ptr = ptr;
                aArg->m_any->m_manager = aAny->m_manager;
                const_cast<any*>( aAny )->m_manager = nullptr;
                break;
            }
        }

        template <typename V>
        static void Create( STORAGE& aStorage, V&& aValue )
        {
            aStorage.m_ptr = new T( std::forward<V>( aValue ) );
        }
    };

    template <typename T>
    using MANAGER_FOR = std::conditional_t<isInternal<T>, MANAGER_INTERNAL<T>, MANAGER_EXTERNAL<T>>;

public:
    any() noexcept : m_manager( nullptr ) {}

    any( const any& aOther ) : m_manager( nullptr )
    {
        if( aOther.m_manager )
        {
            ARG arg;
            arg.m_any = this;
            aOther.m_manager( OP_CLONE, &aOther, &arg );
        }
    }

    any( any&& aOther ) noexcept : m_manager( nullptr )
    {
        if( aOther.m_manager )
        {
            ARG arg;
            arg.m_any = this;
            aOther.m_manager( OP_XFER, &aOther, &arg );
        }
    }

    template <typename V, typename T = std::decay_t<V>,
              std::enable_if_t<!std::is_same_v<T, any> && std::is_copy_constructible_v<T>, int> = 0>
    any( V&& aValue ) : m_manager( &MANAGER_FOR<T>::Manage )
    {
        MANAGER_FOR<T>::Create( m_storage, std::forward<V>( aValue ) );
    }

    ~any() { reset(); }

    any& operator=( const any& aOther )
    {
        *this = any( aOther );
        return *this;
    }

    any& operator=( any&& aOther ) noexcept
    {
        if( this == &aOther )
            return *this;

        reset();

        if( aOther.m_manager )
        {
            ARG arg;
            arg.m_any = this;
            aOther.m_manager( OP_XFER, &aOther, &arg );
        }

        return *this;
    }

    template <typename V, typename T = std::decay_t<V>,
              std::enable_if_t<!std::is_same_v<T, any> && std::is_copy_constructible_v<T>, int> = 0>
    any& operator=( V&& aValue )
    {
        *this = any( std::forward<V>( aValue ) );
        return *this;
    }

    void reset() noexcept
    {
        if( m_manager )
        {
            m_manager( OP_DESTROY, this, nullptr );
            m_manager = nullptr;
        }
    }

    bool has_value() const noexcept { return m_manager != nullptr; }

    /// Type of the held value; typeid( void ) when empty.
    const std::type_info& type() const noexcept
    {
        if( !m_manager )
            return typeid( void );

        ARG arg;
        m_manager( OP_GET_TYPE_INFO, this, &arg );
        return *arg.m_typeinfo;
    }

private:
    template <typename T>
    friend const T* any_cast( const any* aAny ) noexcept;

    /// Address of the held value when it is of type T. The manager of T is the quick answer;
    /// a manager made in another shared object is still accepted when the types agree.
    template <typename T>
    const void* valueOf() const noexcept
    {
        if( !m_manager )
            return nullptr;

        if( m_manager != &MANAGER_FOR<T>::Manage && !detail::SameType( type(), typeid( T ) ) )
            return nullptr;

        ARG arg;
        m_manager( OP_ACCESS, this, &arg );
        return arg.m_obj;
    }

    MANAGER m_manager;
    STORAGE m_storage;
};


template <typename T>
const T* any_cast( const any* aAny ) noexcept
{
    using U = std::remove_cv_t<T>;

    if( !aAny )
        return nullptr;

    return static_cast<const T*>( aAny->template valueOf<U>() );
}


template <typename T>
T* any_cast( any* aAny ) noexcept
{
    return const_cast<T*>( any_cast<T>( static_cast<const any*>( aAny ) ) );
}


/// The held value as a T; throws bad_any_cast when the holder is empty or holds another type.
template <typename T>
T any_cast( const any& aAny )
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;

    if( const U* value = any_cast<U>( &aAny ) )
        return static_cast<T>( *value );

    throw bad_any_cast();
}


template <typename T>
T any_cast( any& aAny )
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;

    if( U* value = any_cast<U>( &aAny ) )
        return static_cast<T>( *value );

    throw bad_any_cast();
}

} // namespace qo

#endif
