#include <qoid.h>

#include <random>

const QOID niluuid( std::array<uint8_t, 16>{} );


QOID::QOID()
{
    static thread_local std::mt19937_64 engine( std::random_device{}() );
    std::uniform_int_distribution<unsigned> byte( 0, 255 );

    for( uint8_t& b : m_bytes )
        b = static_cast<uint8_t>( byte( engine ) );

    // Version 4, variant 1.
    m_bytes[6] = static_cast<uint8_t>( ( m_bytes[6] & 0x0F ) | 0x40 );
    m_bytes[8] = static_cast<uint8_t>( ( m_bytes[8] & 0x3F ) | 0x80 );
}


wxString QOID::AsString() const
{
    wxString text;

    for( size_t i = 0; i < m_bytes.size(); ++i )
    {
        if( i == 4 || i == 6 || i == 8 || i == 10 )
            text << wxS( "-" );

        text << wxString::Format( wxS( "%02x" ), m_bytes[i] );
    }

    return text;
}
