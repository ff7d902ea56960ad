#ifndef CORE_UTF8_H
#define CORE_UTF8_H

#include <iosfwd>
#include <string>

#include <wx/string.h>

class wxPoint;
class wxSize;

/// A string of UTF-8 bytes that converts to and from the toolkit's wide strings.
/// Its layout is that of the std::string alone: values are passed by reference across libraries.
class UTF8
{
public:
    UTF8() = default;
    UTF8( const std::string& aBytes ) : m_s( aBytes ) {}
    UTF8( const char* aBytes ) : m_s( aBytes ? aBytes : "" ) {}
    UTF8( const wxString& aText );
    UTF8( const wchar_t* aText );

    UTF8& operator=( const wxString& aText );
    UTF8& operator=( const std::string& aBytes )
    {
        m_s = aBytes;
        return *this;
    }
    UTF8& operator=( const char* aBytes )
    {
        m_s = aBytes ? aBytes : "";
        return *this;
    }

    const char*        c_str() const { return m_s.c_str(); }
    bool               empty() const { return m_s.empty(); }
    size_t             length() const { return m_s.length(); }
    size_t             size() const { return m_s.size(); }
    void               clear() { m_s.clear(); }

    /// The UTF-8 bytes.
    const std::string& Bytes() const { return m_s; }

    bool operator==( const UTF8& aOther ) const { return m_s == aOther.m_s; }
    bool operator<( const UTF8& aOther ) const { return m_s < aOther.m_s; }

    UTF8& operator+=( const UTF8& aOther )
    {
        m_s += aOther.m_s;
        return *this;
    }
    UTF8& operator+=( char aByte )
    {
        m_s += aByte;
        return *this;
    }

    /// The content decoded as UTF-8; empty when the bytes are not valid UTF-8.
    wxString ToWxString() const;
    operator wxString() const { return ToWxString(); }

    /// Appends the UTF-8 encoding of aCodePoint; nothing for a code point that cannot be encoded.
    UTF8& AppendCodePoint( unsigned aCodePoint );

    /// Decodes the sequence starting at aSequence. Returns its length 1 to 4, or 0 when invalid.
    /// Writes the code point to aResult (when given) only for a valid sequence; with aResult an
    /// invalid sequence also raises a toolkit assertion. Never reads past a NUL byte.
    static int uni_forward( const unsigned char* aSequence, unsigned* aResult = nullptr );

    /// True when the NUL-terminated aString is valid UTF-8 throughout; an empty string is valid.
    static bool IsValidUtf8( const char* aString );

private:
    std::string m_s;
};

/// Writes the bytes, embedded NUL bytes included.
std::ostream& operator<<( std::ostream& aStream, const UTF8& aText );

/// ` width="W" height="H"`, attributes of an XML element.
std::ostream& operator<<( std::ostream& aStream, const wxSize& aSize );

/// ` x="X" y="Y"`, attributes of an XML element.
std::ostream& operator<<( std::ostream& aStream, const wxPoint& aPoint );

#endif
