// The forwarders in place of libgit2, libcrypto and libsecret: this binary links them and not the
// libraries, which open on the first call; arguments of every kind reach the real functions,
// results come back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include <git2.h>
#include <libsecret/secret.h>
#include <openssl/evp.h>

namespace
{
bool loaded( const char* aSoname )
{
    void* handle = dlopen( aSoname, RTLD_NOW | RTLD_NOLOAD );

    if( handle )
        dlclose( handle );

    return handle != nullptr;
}


bool libgit2Loaded()
{
    return loaded( GIT_LAZY_SONAME );
}


// Read before any test runs: libgit2 itself opens libcrypto.
const bool s_cryptoAtStart = loaded( CRYPTO_LAZY_SONAME );
const bool s_secretAtStart = loaded( SECRET_LAZY_SONAME );
} // namespace


TEST( GitLazy, TheLibraryOpensOnTheFirstCallAndEveryKindOfArgumentGetsThrough )
{
    ASSERT_FALSE( libgit2Loaded() ) << "the binary was linked with libgit2 itself";

    // Several threads make the first calls at once.
    std::atomic<int>         started{ 0 };
    std::vector<std::thread> threads;
    std::vector<int>         counts( 8, -1 );

    for( size_t i = 0; i < counts.size(); ++i )
    {
        threads.emplace_back(
                [&, i]()
                {
                    ++started;

                    while( started < int( counts.size() ) )
                        ;

                    counts[i] = git_libgit2_init();
                } );
    }

    for( std::thread& thread : threads )
        thread.join();

    EXPECT_TRUE( libgit2Loaded() );

    for( int count : counts )
        EXPECT_GE( count, 1 );

    // A variadic function: an option set and read back.
    size_t window = 0;
    ASSERT_EQ( git_libgit2_opts( GIT_OPT_SET_MWINDOW_SIZE, size_t( 123456 ) ), 0 );
    ASSERT_EQ( git_libgit2_opts( GIT_OPT_GET_MWINDOW_SIZE, &window ), 0 );
    EXPECT_EQ( window, 123456u );

    // Pointers in and out, a string back, and an error with libgit2's own message.
    git_oid     oid;
    const char* text = "0123456789abcdef0123456789abcdef01234567";
    ASSERT_EQ( git_oid_fromstr( &oid, text ), 0 );
    EXPECT_STREQ( git_oid_tostr_s( &oid ), text );

    std::filesystem::path folder = std::filesystem::temp_directory_path()
                                   / ( "git-lazy-" + std::to_string( getpid() ) );
    git_repository* repo = nullptr;
    EXPECT_LT( git_repository_open( &repo, ( folder / "none" ).c_str() ), 0 );
    ASSERT_NE( git_error_last(), nullptr );
    EXPECT_NE( std::string( git_error_last()->message ), "" );

    ASSERT_EQ( git_repository_init( &repo, folder.c_str(), 0 ), 0 );
    EXPECT_EQ( git_repository_is_empty( repo ), 1 );
    git_repository_free( repo );
    std::filesystem::remove_all( folder );

    for( size_t i = 0; i < counts.size(); ++i )
        git_libgit2_shutdown();
}


TEST( CryptoLazy, TheLibraryOpensOnTheFirstCallAndHashes )
{
    ASSERT_FALSE( s_cryptoAtStart ) << "the binary was linked with libcrypto itself";

    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ASSERT_NE( context, nullptr );
    EXPECT_TRUE( loaded( CRYPTO_LAZY_SONAME ) );

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int  length = 0;
    ASSERT_EQ( EVP_DigestInit_ex( context, EVP_sha256(), nullptr ), 1 );
    ASSERT_EQ( EVP_DigestUpdate( context, "ab", 2 ), 1 );
    ASSERT_EQ( EVP_DigestUpdate( context, "c", 1 ), 1 );
    ASSERT_EQ( EVP_DigestFinal_ex( context, digest, &length ), 1 );
    EVP_MD_CTX_free( context );

    std::string hex;

    for( unsigned int i = 0; i < length; ++i )
    {
        char pair[3];
        std::snprintf( pair, sizeof( pair ), "%02x", digest[i] );
        hex += pair;
    }

    EXPECT_EQ( hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" );
}


TEST( SecretLazy, TheLibraryOpensOnTheFirstCall )
{
    ASSERT_FALSE( s_secretAtStart ) << "the binary was linked with libsecret itself";

    // Freeing no password needs no secret service.
    secret_password_free( nullptr );
    EXPECT_TRUE( loaded( SECRET_LAZY_SONAME ) );
}
