/*
 * Builds a small zip archive in memory. One pass over the items writes the local records with
 * their data and, in a second string, the matching central directory, which is then appended and
 * closed by the end record. Names and modes are not checked or normalised.
 */
#ifndef TEST_PCM_ZIP_FIXTURE_H
#define TEST_PCM_ZIP_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace pcm_test
{
/// One entry of a test archive, stored uncompressed; the name is written as given.
struct ZIP_ITEM
{
    std::string name;
    std::string data;
    uint32_t    mode = 0100644; ///< Unix mode, file type bits included
};


inline uint32_t Crc32( const std::string& aData )
{
    uint32_t crc = 0xFFFFFFFFu;

    for( unsigned char c : aData )
    {
        crc ^= c;

        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for( int k = 0; k < 8; ++k )
            crc = ( crc >> 1 ) ^ ( 0xEDB88320u & ( 0u - ( crc & 1u ) ) );
    }

    return ~crc;
}


/// A zip archive of aItems, byte for byte, so that hostile names and modes survive.
inline std::string MakeZip( const std::vector<ZIP_ITEM>& aItems )
{
    std::string out, central;

    // Zip numbers are little-endian: 0x04034b50 goes out as 50 4b 03 04. Higher bits are cut off,
    // so names and the item count must stay below 65536.
    auto put16 = []( std::string& s, uint32_t v )
    {
        s += char( v & 0xff );
        s += char( ( v >> 8 ) & 0xff );
    };

    auto put32 = [&]( std::string& s, uint32_t v )
    {
        put16( s, v & 0xffff );
        put16( s, v >> 16 );
    };

    for( const ZIP_ITEM& item : aItems )
    {
        // Taken before the header is written. After an item "a" holding "hi", the next offset is
        // 30 + 1 + 2 = 33.
        uint32_t offset = static_cast<uint32_t>( out.size() );
        uint32_t crc = Crc32( item.data );
        uint32_t size = static_cast<uint32_t>( item.data.size() );

        put32( out, 0x04034b50 );
        put16( out, 20 );
        put16( out, 0 );
        put16( out, 0 );
        put16( out, 0 );
        // The DOS date for 1 January 1980, which keeps the output the same on each run.
        put16( out, 0x21 );
        put32( out, crc );
        put32( out, size );
        put32( out, size );
        put16( out, static_cast<uint32_t>( item.name.size() ) );
        put16( out, 0 );
        out += item.name;
        out += item.data;

        put32( central, 0x02014b50 );
        // The 3 marks a Unix host, so that readers take the upper half of the attributes below as
        // the mode.
        put16( central, ( 3 << 8 ) | 20 );
        put16( central, 20 );
        put16( central, 0 );
        put16( central, 0 );
        put16( central, 0 );
        put16( central, 0x21 );
        put32( central, crc );
        put32( central, size );
        put32( central, size );
        put16( central, static_cast<uint32_t>( item.name.size() ) );
        put16( central, 0 );
        put16( central, 0 );
        put16( central, 0 );
        put16( central, 0 );
        put32( central, item.mode << 16 );
        put32( central, offset );
        central += item.name;
    }

    uint32_t centralOffset = static_cast<uint32_t>( out.size() );
    out += central;

    put32( out, 0x06054b50 );
    put16( out, 0 );
    put16( out, 0 );
    put16( out, static_cast<uint32_t>( aItems.size() ) );
    put16( out, static_cast<uint32_t>( aItems.size() ) );
    put32( out, static_cast<uint32_t>( central.size() ) );
    put32( out, centralOffset );
    put16( out, 0 );
    return out;
}
} // namespace pcm_test

#endif
