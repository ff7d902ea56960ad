#ifndef LIB_ID_H
#define LIB_ID_H

#include <core/utf8.h>

/// A library identifier "library:item"; the library part may be empty.
class LIB_ID
{
public:
    LIB_ID() = default;

    /// Reads "library:item" (the first colon separates). With aFix, illegal characters of
    /// either part are replaced first. Returns -1 on success, else the offset of the first
    /// fault (an illegal character, or the end of the text when the item is empty).
    int Parse( const UTF8& aId, bool aFix = false );

    const UTF8& GetLibNickname() const { return m_libraryName; }
    const UTF8& GetLibItemName() const { return m_itemName; }

    /// "library:item", or "item" alone when the library part is empty.
    UTF8 Format() const;

    /// aName with every character that may not appear in a library name (aLib true) or an
    /// item name (aLib false) replaced by '_'.
    static UTF8 FixIllegalChars( const UTF8& aName, bool aLib );

private:
    UTF8 m_libraryName;
    UTF8 m_itemName;
};

#endif
