// Loads a module with private symbols and lets it import an extension module of the
// distribution, which needs the interpreter's symbols to be global.
#include <cstdio>

#include <dlfcn.h>

int main( int argc, char** argv )
{
    if( argc < 3 )
        return 2;

    void* module = dlopen( argv[1], RTLD_NOW | RTLD_LOCAL );

    if( !module )
    {
        std::fprintf( stderr, "%s\n", dlerror() );
        return 2;
    }

    auto probe = reinterpret_cast<int ( * )( const char* )>( dlsym( module, "ProbeImport" ) );
    return probe ? probe( argv[2] ) : 2;
}
