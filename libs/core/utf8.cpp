/*
 * Converts between UTF-8 bytes, wide strings and single code points, and writes text and geometry
 * to streams. Validation rests on uni_forward, which decodes one sequence and reports its length,
 * and IsValidUtf8 steps through a string with it. The conversions rely on the toolkit's converters
 * instead and work on NUL-terminated text, so a NUL inside the text ends it there, whereas stream
 * output uses the stored length.
 */
#include <core/utf8.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <ostream>

#include <wx/debug.h>
#include <wx/gdicmn.h>
#include <wx/strconv.h>

namespace
{
/// Sequence length by first byte, for bytes 0x80 and above; 0 marks an invalid start.
int sequenceLength( unsigned char aFirst )
{
    if( aFirst < 0xC2 )
        return 0; // continuation bytes and the overlong starts C0, C1

    if( aFirst < 0xE0 )
        return 2;

    if( aFirst < 0xF0 )
        return 3;

    // F4 is the highest useful start byte; F5 and above would encode values beyond U+10FFFF.
    if( aFirst < 0xF5 )
        return 4;

    return 0;
}

bool isContinuation( unsigned char aByte )
{
    // Continuation bytes have the form 10xxxxxx, which a NUL does not match.
    return ( aByte & 0xC0 ) == 0x80;
}
} // namespace


int UTF8::uni_forward( const unsigned char* aSequence, unsigned* aResult )
{
    const unsigned char* s = aSequence;
    unsigned             b0 = s[0];

    if( b0 < 0x80 )
    {
        if( aResult )
            *aResult = b0;

        return 1;
    }

    int length = sequenceLength( (unsigned char) b0 );

    if( length == 0 )
    {
        if( aResult )
            wxFAIL_MSG( wxS( "uni_forward: invalid start byte" ) );

        return 0;
    }

    unsigned cp = 0;
    bool     ok = false;

    // Each byte is read only once the one before it has passed, so a NUL stops the walk.
    switch( length )
    {
    case 2:
        if( isContinuation( s[1] ) )
        {
            cp = ( ( b0 & 0x1F ) << 6 ) | ( s[1] & 0x3F );
            ok = true;
        }

        break;

    case 3:
        // After E0 the second byte must be at least A0; a lower one would be an overlong form of a
        // value below U+0800.
        if( isContinuation( s[1] ) && ( b0 != 0xE0 || s[1] >= 0xA0 ) && isContinuation( s[2] ) )
        {
            // Example: E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
            cp = ( ( b0 & 0x0F ) << 12 ) | ( ( s[1] & 0x3F ) << 6 ) | ( s[2] & 0x3F );
            ok = true;
        }

        break;

    case 4:
        // After F0 a second byte below 90 would be overlong (under U+10000); after F4 one above 8F
        // would exceed U+10FFFF.
        if( isContinuation( s[1] ) && ( b0 != 0xF0 || s[1] >= 0x90 ) && ( b0 != 0xF4 || s[1] <= 0x8F )
            && isContinuation( s[2] ) && isContinuation( s[3] ) )
        {
            // Example: F0 9F 98 80 gives 0x1F000 | 0x600 | 0 = U+1F600.
            cp = ( ( b0 & 0x07 ) << 18 ) | ( ( s[1] & 0x3F ) << 12 ) | ( ( s[2] & 0x3F ) << 6 )
                 | ( s[3] & 0x3F );
            ok = true;
        }

        break;
    }

    if( !ok )
    {
        if( aResult )
            wxFAIL_MSG( wxS( "uni_forward: invalid continuation byte" ) );

        return 0;
    }

    if( aResult )
        *aResult = cp;

    return length;
}


bool UTF8::IsValidUtf8( const char* aString )
{
    if( !aString )
        return false;

    size_t length = strlen( aString );

    if( length == 0 )
        return true;

    const unsigned char* next = reinterpret_cast<const unsigned char*>( aString );
    const unsigned char* end = next + length;

    while( next < end )
    {
        // Called without a result pointer, so invalid input is reported by the 0 alone and raises
        // no assertion.
        int n = uni_forward( next );

        if( n == 0 )
            return false;

        next += n;
    }

    return next == end;
}


UTF8::UTF8( const wxString& aText )
{
    *this = aText;
}


UTF8::UTF8( const wchar_t* aText )
{
    if( !aText )
        return;

    try
    {
        // UTF-8 needs at most 4 bytes per wide character, plus the final NUL: 3 characters get 13
        // bytes.
        size_t                  size = 4 * wcslen( aText ) + 1;
        std::unique_ptr<char[]> buffer( new char[size]() );

        // A failed conversion may have written part of the text: keep nothing of it.
        if( wxConvUTF8.WC2MB( buffer.get(), aText, size ) != wxCONV_FAILED )
            m_s.assign( buffer.get() );
    }
    catch( ... )
    {
        m_s.assign( (const char*) wxConvWhateverWorks.cWC2MB( aText ) );
    }

    m_s.shrink_to_fit();
}


UTF8& UTF8::operator=( const wxString& aText )
{
    wxMBConvUTF8    conv;
    wxCharBuffer    buffer = aText.mb_str( conv );
    const char*     data = buffer.data();

    // A failed conversion gives a null or empty buffer.
    if( data )
        m_s.assign( data );
    else
        m_s.clear();

    return *this;
}


wxString UTF8::ToWxString() const
{
    // Reads up to the first NUL byte, so anything stored after one is left out of the result.
    return wxString( m_s.c_str(), wxConvUTF8 );
}


UTF8& UTF8::AppendCodePoint( unsigned aCodePoint )
{
    if( aCodePoint < 0x80 )
    {
        // Code point 0 is appended here as a real NUL byte; by the wide route below it would read
        // as an empty string.
        m_s += static_cast<char>( aCodePoint );
    }
    else if( aCodePoint <= 0x10FFFF )
    {
        // Beyond U+10FFFF there is no encoding (and the converter would assert).
        wchar_t wide[2] = { static_cast<wchar_t>( aCodePoint ), 0 };
        m_s += UTF8( wide ).m_s;
    }

    return *this;
}


std::ostream& operator<<( std::ostream& aStream, const UTF8& aText )
{
    // An explicit size is needed because inserting c_str() would stop at the first NUL.
    aStream.write( aText.Bytes().data(), aText.Bytes().size() );
    return aStream;
}


std::ostream& operator<<( std::ostream& aStream, const wxSize& aSize )
{
    aStream << " width=\"" << aSize.GetWidth() << "\" height=\"" << aSize.GetHeight() << "\"";
    return aStream;
}


std::ostream& operator<<( std::ostream& aStream, const wxPoint& aPoint )
{
    aStream << " x=\"" << aPoint.x << "\" y=\"" << aPoint.y << "\"";
    return aStream;
}
