#include <locale_io.h>


LOCALE_IO::LOCALE_IO()
{
    m_previous = uselocale( static_cast<locale_t>( 0 ) );

    // The thread's locale with only its numeric category replaced, so that messages and
    // character classes stay as they were.
    locale_t base = duplocale( m_previous );

    if( base )
        m_numeric = newlocale( LC_NUMERIC_MASK, "C", base );

    if( !m_numeric )
    {
        if( base )
            freelocale( base );

        m_numeric = newlocale( LC_ALL_MASK, "C", static_cast<locale_t>( 0 ) );
    }

    if( m_numeric )
        uselocale( m_numeric );
}


LOCALE_IO::~LOCALE_IO()
{
    if( m_numeric )
    {
        uselocale( m_previous );
        freelocale( m_numeric );
    }
}
