// The history's cache file: what is written is read back, and a file cut short, damaged, of
// another version or of another repository is not read.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>

#include <vcs_history_cache.h>

#include "test_env.h"

namespace
{
// Sets the first and last byte of the id and leaves the rest zero. The first byte decides which
// fan-out entry covers the id, the last one tells apart ids that share a first byte.
git_oid cacheOid( unsigned char aFirst, unsigned char aLast )
{
    git_oid oid{};
    oid.id[0] = aFirst;
    oid.id[GIT_OID_RAWSZ - 1] = aLast;
    return oid;
}


// The stream is a temporary, so it is flushed and closed before the path is returned and a reader
// sees all the bytes. Calls for the same folder overwrite the same file, so one case leaves
// nothing behind for the next.
std::string writeBytes( const std::string& aFolder, const std::string& aBytes )
{
    std::string path = aFolder + "/file.history";
    std::ofstream( path, std::ios::binary | std::ios::trunc ) << aBytes;
    return path;
}


/// A root, a child, a merge of three with a parent never read, times beyond 32 bits and below
/// zero, and an id twice (the first counts).
struct SMALL_HISTORY
{
    const std::string gitDir = "/home/someone/board/.git/";
    // The first bytes 0x00, 0x7f, 0x80 and 0xff lie on both sides of the sign bit. Compared as
    // unsigned bytes the order is root, child, unread, merge; compared as signed ones, unread and
    // merge would come first.
    const git_oid     root = cacheOid( 0x00, 1 );
    const git_oid     child = cacheOid( 0x7f, 2 );
    const git_oid     merge = cacheOid( 0xff, 3 );
    const git_oid     unread = cacheOid( 0x80, 4 );

    std::string Bytes() const
    {
        std::vector<VCS_HISTORY_CACHE::COMMIT> commits( 4 );
        // One flat list for all commits; each record below names its slice by start and length.
        std::vector<git_oid>                   parents = { root, child, unread, root, child };

        // The last two numbers are the slice of the parents: merge takes three from 0 (root,
        // child, unread), child takes one from 3 (root), and the second merge record one from 4
        // (child).
        commits[0] = { merge, int64_t( 1 ) << 40, 0, 3 };
        commits[1] = { root, -86400, 0, 0 };
        commits[2] = { child, 1700000000, 3, 1 };
        commits[3] = { merge, 5, 4, 1 };
        return VCS_HISTORY_CACHE::Encode( gitDir, commits, parents );
    }
};


std::string idAt( const VCS_HISTORY_CACHE& aCache, uint32_t aPosition )
{
    // The length is given because ids hold zero bytes, at which a plain C string would end.
    return std::string( reinterpret_cast<const char*>( aCache.Id( aPosition ) ), GIT_OID_RAWSZ );
}


std::string idOf( const git_oid& aOid )
{
    return std::string( reinterpret_cast<const char*>( aOid.id ), GIT_OID_RAWSZ );
}
} // namespace


TEST( VcsHistoryCache, WhatIsWrittenIsReadBack )
{
    TEMP_DIR            folder;
    SMALL_HISTORY       history;
    const std::string   path = writeBytes( folder.PathUtf8(), history.Bytes() );
    auto                cache = VCS_HISTORY_CACHE::Read( path, history.gitDir );

    ASSERT_TRUE( cache );
    // Four records were given but only three distinct ids; the parent without a record makes up
    // the fourth, counted but not known.
    ASSERT_EQ( 4u, cache->Count() );
    EXPECT_EQ( 3u, cache->KnownCount() );

    uint32_t root = cache->Find( history.root );
    uint32_t child = cache->Find( history.child );
    uint32_t merge = cache->Find( history.merge );
    uint32_t unread = cache->Find( history.unread );

    ASSERT_NE( UINT32_MAX, root );
    ASSERT_NE( UINT32_MAX, child );
    ASSERT_NE( UINT32_MAX, merge );
    ASSERT_NE( UINT32_MAX, unread );
    // Shares its first byte with child, so the search lands in a range that isn't empty and has to
    // compare the remaining bytes to find nothing.
    EXPECT_EQ( UINT32_MAX, cache->Find( cacheOid( 0x7f, 9 ) ) );

    EXPECT_TRUE( cache->Known( root ) );
    EXPECT_EQ( -86400, cache->Time( root ) );
    EXPECT_EQ( 0u, cache->ParentCount( root ) );

    EXPECT_EQ( 1700000000, cache->Time( child ) );
    ASSERT_EQ( 1u, cache->ParentCount( child ) );
    // Parents are given as positions, the same numbers Find returns, so the two can be compared
    // directly.
    EXPECT_EQ( root, cache->Parent( child, 0 ) );

    EXPECT_EQ( int64_t( 1 ) << 40, cache->Time( merge ) );
    ASSERT_EQ( 3u, cache->ParentCount( merge ) );
    EXPECT_EQ( idOf( history.root ), idAt( *cache, cache->Parent( merge, 0 ) ) );
    EXPECT_EQ( idOf( history.child ), idAt( *cache, cache->Parent( merge, 1 ) ) );
    EXPECT_EQ( idOf( history.unread ), idAt( *cache, cache->Parent( merge, 2 ) ) );

    EXPECT_FALSE( cache->Known( unread ) );

    // Nothing at all is a file as well.
    std::string empty = writeBytes( folder.PathUtf8(), VCS_HISTORY_CACHE::Encode( history.gitDir, {}, {} ) );
    auto        none = VCS_HISTORY_CACHE::Read( empty, history.gitDir );
    ASSERT_TRUE( none );
    EXPECT_EQ( 0u, none->Count() );
    EXPECT_EQ( UINT32_MAX, none->Find( history.root ) );
}


TEST( VcsHistoryCache, FileNotAsWrittenIsNotRead )
{
    TEMP_DIR          folder;
    SMALL_HISTORY     history;
    const std::string bytes = history.Bytes();

    // Stops one short of the full length, since the whole file is valid and is read at the end of
    // this test.
    for( size_t length = 0; length < bytes.size(); ++length )
    {
        SCOPED_TRACE( "cut at " + std::to_string( length ) );
        EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), bytes.substr( 0, length ) ), history.gitDir ) );
    }

    for( size_t at = 0; at < bytes.size(); ++at )
    {
        SCOPED_TRACE( "byte changed at " + std::to_string( at ) );
        std::string changed = bytes;
        // The exclusive or flips one bit, so the byte differs whatever it held. The loop runs over
        // the checksum's own bytes too.
        changed[at] = static_cast<char>( changed[at] ^ 0x20 );
        EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), changed ), history.gitDir ) );
    }

    // Whole as written, but of another version, or too long.
    std::string other = bytes;
    // Byte 8 belongs to the version. The checksum over all but the last eight bytes is made right
    // again below, so that the version alone is left as the reason to refuse the file.
    other[8] = 2;
    uint64_t checksum = VCS_HISTORY_CACHE::Checksum( reinterpret_cast<const unsigned char*>( other.data() ),
                                                     other.size() - 8 );
    std::memcpy( &other[other.size() - 8], &checksum, sizeof( checksum ) );
    EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), other ), history.gitDir ) );
    // Eight bytes more leave the length's remainder by eight as it was, so a test of alignment
    // alone would not notice them.
    EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), bytes + std::string( 8, '\0' ) ),
                                           history.gitDir ) );

    // A fan-out entry past the count, with its checksum made right: no record starts with the
    // bytes it would send a search to, so only the fan-out itself can tell.
    std::string jumping = bytes;
    // The fan-out follows 24 bytes and the folder's text, rounded up to a multiple of eight: with
    // the 25 characters here, 49 becomes 56.
    size_t      fanoutAt = ( 24 + history.gitDir.size() + 7 ) / 8 * 8;
    uint32_t    entry = 0;
    std::memcpy( &entry, &jumping[fanoutAt + 255 * 4], sizeof( entry ) );
    // The last of the 256 entries is the running total, which equals the count. Checking it first
    // makes a changed layout fail here instead of letting the test damage some other field.
    ASSERT_EQ( 4u, entry ) << "the fan-out is not where this test expects it";
    entry = 1000;
    std::memcpy( &jumping[fanoutAt + 0x10 * 4], &entry, sizeof( entry ) );
    checksum = VCS_HISTORY_CACHE::Checksum( reinterpret_cast<const unsigned char*>( jumping.data() ),
                                            jumping.size() - 8 );
    std::memcpy( &jumping[jumping.size() - 8], &checksum, sizeof( checksum ) );
    EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), jumping ), history.gitDir ) );

    // Another repository's, even of a folder of the same length.
    std::string elsewhere = history.gitDir;
    // The text keeps its length, so the rest of the layout fits and only comparing the characters
    // can tell the folders apart.
    elsewhere[6] = 'X';
    EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), bytes ), elsewhere ) );
    EXPECT_FALSE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), bytes ), "/elsewhere/.git/" ) );

    EXPECT_FALSE( VCS_HISTORY_CACHE::Read( folder.PathUtf8() + "/missing.history", history.gitDir ) );
    // The untouched bytes go through the same path last, which shows that the refusals above came
    // from the contents and not from how the file was written.
    EXPECT_TRUE( VCS_HISTORY_CACHE::Read( writeBytes( folder.PathUtf8(), bytes ), history.gitDir ) );
}

