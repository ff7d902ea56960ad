/*
 * Creates, prints and parses 16-byte identifiers in the UUID text form. Default construction draws
 * random bytes, while Parse and AsStdString convert from and to text, with dashes before the same
 * four bytes.
 */
#include <qoid.h>

#include <random>

namespace
{
std::mt19937_64& generator()
{
    // One engine per thread, seeded on first use, so creating identifiers needs no lock.
    thread_local std::mt19937_64 engine( [] {
        std::random_device device;
        std::seed_seq      seed{ device(), device(), device(), device() };
        return std::mt19937_64( seed );
    }() );

    return engine;
}
} // namespace


const QOID niluuid( QOID::BYTES{} );


QOID::QOID()
{
    std::mt19937_64& engine = generator();

    for( size_t i = 0; i < m_bytes.size(); i += 8 )
    {
        uint64_t value = engine();

        for( size_t j = 0; j < 8; ++j )
            m_bytes[i + j] = static_cast<uint8_t>( value >> ( 8 * j ) );
    }

    // Only the upper bits change: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    m_bytes[6] = ( m_bytes[6] & 0x0F ) | 0x40; // version 4
    m_bytes[8] = ( m_bytes[8] & 0x3F ) | 0x80; // variant 1
}


// Malformed text silently gives the nil identifier; use Parse where the difference matters.
QOID::QOID( const std::string& aText ) :
        m_bytes( Parse( aText ).value_or( QOID( BYTES{} ) ).Bytes() )
{
}


bool QOID::IsNil() const
{
    return m_bytes == BYTES{};
}


std::string QOID::AsStdString() const
{
    static const char digits[] = "0123456789abcdef";
    std::string       text;
    text.reserve( 36 );

    for( size_t i = 0; i < m_bytes.size(); ++i )
    {
        if( i == 4 || i == 6 || i == 8 || i == 10 )
            text += '-';

        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 0x0F];
    }

    return text;
}


wxString QOID::AsString() const
{
    return wxString::FromAscii( AsStdString().c_str() );
}


std::optional<QOID> QOID::Parse( const std::string& aText )
{
    // 32 digits and 4 dashes: this check keeps every later index within the text.
    if( aText.size() != 36 )
        return std::nullopt;

    auto nibble = []( char c ) -> int
    {
        if( c >= '0' && c <= '9' )
            return c - '0';

        if( c >= 'a' && c <= 'f' )
            return c - 'a' + 10;

        if( c >= 'A' && c <= 'F' )
            return c - 'A' + 10;

        return -1;
    };

    BYTES  bytes{};
    size_t pos = 0;

    for( size_t i = 0; i < bytes.size(); ++i )
    {
        if( i == 4 || i == 6 || i == 8 || i == 10 )
        {
            if( aText[pos++] != '-' )
                return std::nullopt;
        }

        int high = nibble( aText[pos++] );
        int low = nibble( aText[pos++] );

        if( high < 0 || low < 0 )
            return std::nullopt;

        // For example, "4b" gives 4 and 11, so 0x4B. Upper case is accepted too, but printing
        // gives lower case.
        bytes[i] = static_cast<uint8_t>( ( high << 4 ) | low );
    }

    return QOID( bytes );
}
