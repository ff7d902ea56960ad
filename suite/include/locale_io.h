#ifndef LOCALE_IO_H
#define LOCALE_IO_H

#include <locale.h>

/**
 * Numbers are read and written with the C locale's "." for as long as an object of this class
 * lives. Only the calling thread is switched; scopes nest, and each one gives back the locale
 * that was in force when it opened.
 */
class LOCALE_IO
{
public:
    LOCALE_IO();
    ~LOCALE_IO();

    LOCALE_IO( const LOCALE_IO& ) = delete;
    LOCALE_IO& operator=( const LOCALE_IO& ) = delete;

private:
    locale_t m_previous = nullptr;
    locale_t m_numeric = nullptr;
};

#endif
