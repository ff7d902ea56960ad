/*
 * Turns "library:item" text into a two-part id and back. One character test serves both the repair
 * and the check, so repaired text passes the check that follows, and only an empty item name can
 * still fail.
 */
#include <lib_id.h>

namespace
{
// Bytes from 0x80 up pass, which keeps multi-byte UTF-8 characters whole. aLib adds the characters
// refused only in library names.
bool isIllegalLibIdChar( unsigned char aChar, bool aLib )
{
    if( aChar < 0x20 || aChar == 0x7F )
        return true;

    switch( aChar )
    {
    case ':':
    case '"':
    case '\\':
        return true;
    case '/':
    case '<':
    case '>':
    case '|':
    case '?':
    case '*':
    case ' ':
        return aLib;
    default:
        return false;
    }
}
} // namespace


UTF8 LIB_ID::FixIllegalChars( const UTF8& aName, bool aLib )
{
    std::string fixed = aName.Bytes();

    for( char& c : fixed )
    {
        if( isIllegalLibIdChar( static_cast<unsigned char>( c ), aLib ) )
            c = '_';
    }

    return UTF8( fixed );
}


// Returns -1 on success, else the byte offset of the problem, with both names left empty. Without
// aFix, "a:b:c" splits at the first colon into "a" and "b:c"; the second colon is illegal, at 2 +
// 1 = 3.
int LIB_ID::Parse( const UTF8& aId, bool aFix )
{
    m_libraryName.clear();
    m_itemName.clear();

    const std::string& text = aId.Bytes();
    size_t             colon = text.find( ':' );
    std::string        library = colon == std::string::npos ? std::string() : text.substr( 0, colon );
    std::string        item = colon == std::string::npos ? text : text.substr( colon + 1 );
    size_t             itemOffset = colon == std::string::npos ? 0 : colon + 1;

    if( aFix )
    {
        library = FixIllegalChars( UTF8( library ), true ).Bytes();
        item = FixIllegalChars( UTF8( item ), false ).Bytes();
    }

    for( size_t i = 0; i < library.size(); ++i )
    {
        if( isIllegalLibIdChar( static_cast<unsigned char>( library[i] ), true ) )
            return static_cast<int>( i );
    }

    for( size_t i = 0; i < item.size(); ++i )
    {
        if( isIllegalLibIdChar( static_cast<unsigned char>( item[i] ), false ) )
            return static_cast<int>( itemOffset + i );
    }

    // Text such as "lib:" fails at its end, here offset 4.
    if( item.empty() )
        return static_cast<int>( text.size() );

    m_libraryName = library;
    m_itemName = item;
    return -1;
}


UTF8 LIB_ID::Format() const
{
    if( m_libraryName.empty() )
        return m_itemName;

    return UTF8( m_libraryName.Bytes() + ":" + m_itemName.Bytes() );
}
