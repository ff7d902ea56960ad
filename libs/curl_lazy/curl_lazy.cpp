// The libcurl functions this project calls, each forwarding to the real one in libcurl.so.4,
// which is opened on the first call. Without the library every call fails as libcurl's own
// calls fail (an error code, a null handle), and no request is made.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include <dlfcn.h>

namespace
{
void* library()
{
    static void* handle = dlopen( "libcurl.so.4", RTLD_NOW | RTLD_LOCAL );
    return handle;
}


template <typename FUNCTION>
FUNCTION real( const char* aName )
{
    void* handle = library();
    return handle ? reinterpret_cast<FUNCTION>( dlsym( handle, aName ) ) : nullptr;
}

const char* const NOT_LOADED = "libcurl could not be loaded";
} // namespace

// Each function looks its counterpart up once (a thread-safe static).
#define CURL_LAZY_REAL( name ) static const auto fn = real<decltype( &name )>( #name )

extern "C" {

CURLcode curl_global_init( long aFlags )
{
    CURL_LAZY_REAL( curl_global_init );
    return fn ? fn( aFlags ) : CURLE_FAILED_INIT;
}


char* curl_version()
{
    CURL_LAZY_REAL( curl_version );
    return fn ? fn() : const_cast<char*>( NOT_LOADED );
}


CURL* curl_easy_init()
{
    CURL_LAZY_REAL( curl_easy_init );
    return fn ? fn() : nullptr;
}


void curl_easy_cleanup( CURL* aHandle )
{
    CURL_LAZY_REAL( curl_easy_cleanup );

    if( fn )
        fn( aHandle );
}


CURLcode curl_easy_perform( CURL* aHandle )
{
    CURL_LAZY_REAL( curl_easy_perform );
    return fn ? fn( aHandle ) : CURLE_FAILED_INIT;
}


CURLcode curl_easy_setopt( CURL* aHandle, CURLoption aOption, ... )
{
    CURL_LAZY_REAL( curl_easy_setopt );

    if( !fn )
        return CURLE_FAILED_INIT;

    // The option's number tells the type of its one argument.
    va_list args;
    va_start( args, aOption );
    CURLcode result;

    if( aOption < CURLOPTTYPE_OBJECTPOINT )
        result = fn( aHandle, aOption, va_arg( args, long ) );
    else if( aOption < CURLOPTTYPE_FUNCTIONPOINT )
        result = fn( aHandle, aOption, va_arg( args, void* ) );
    else if( aOption < CURLOPTTYPE_OFF_T )
        result = fn( aHandle, aOption, va_arg( args, void ( * )() ) );
    else if( aOption < CURLOPTTYPE_BLOB )
        result = fn( aHandle, aOption, va_arg( args, curl_off_t ) );
    else
        result = fn( aHandle, aOption, va_arg( args, void* ) );

    va_end( args );
    return result;
}


CURLcode curl_easy_getinfo( CURL* aHandle, CURLINFO aInfo, ... )
{
    CURL_LAZY_REAL( curl_easy_getinfo );

    if( !fn )
        return CURLE_FAILED_INIT;

    // Every query takes a pointer to where the answer goes.
    va_list args;
    va_start( args, aInfo );
    CURLcode result = fn( aHandle, aInfo, va_arg( args, void* ) );
    va_end( args );
    return result;
}


const char* curl_easy_strerror( CURLcode aCode )
{
    CURL_LAZY_REAL( curl_easy_strerror );
    return fn ? fn( aCode ) : NOT_LOADED;
}


char* curl_easy_escape( CURL* aHandle, const char* aText, int aLength )
{
    CURL_LAZY_REAL( curl_easy_escape );
    return fn ? fn( aHandle, aText, aLength ) : nullptr;
}


void curl_free( void* aPointer )
{
    CURL_LAZY_REAL( curl_free );

    if( fn )
        fn( aPointer );
}


curl_slist* curl_slist_append( curl_slist* aList, const char* aText )
{
    CURL_LAZY_REAL( curl_slist_append );
    return fn ? fn( aList, aText ) : nullptr;
}


void curl_slist_free_all( curl_slist* aList )
{
    CURL_LAZY_REAL( curl_slist_free_all );

    if( fn )
        fn( aList );
}


CURLU* curl_url()
{
    CURL_LAZY_REAL( curl_url );
    return fn ? fn() : nullptr;
}


void curl_url_cleanup( CURLU* aHandle )
{
    CURL_LAZY_REAL( curl_url_cleanup );

    if( fn )
        fn( aHandle );
}


CURLUcode curl_url_set( CURLU* aHandle, CURLUPart aPart, const char* aText, unsigned int aFlags )
{
    CURL_LAZY_REAL( curl_url_set );
    return fn ? fn( aHandle, aPart, aText, aFlags ) : CURLUE_OUT_OF_MEMORY;
}


CURLUcode curl_url_get( CURLU* aHandle, CURLUPart aPart, char** aText, unsigned int aFlags )
{
    CURL_LAZY_REAL( curl_url_get );
    return fn ? fn( aHandle, aPart, aText, aFlags ) : CURLUE_OUT_OF_MEMORY;
}

} // extern "C"
