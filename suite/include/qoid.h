#ifndef QOID_H
#define QOID_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <wx/string.h>

/// A 16-byte unique identifier in the layout of a random (version 4) UUID.
/// Identifiers compare byte by byte as unsigned values, first byte most significant.
class QOID
{
public:
    using BYTES = std::array<uint8_t, 16>;

    /// A fresh random identifier.
    QOID();

    explicit QOID( const BYTES& aBytes ) : m_bytes( aBytes ) {}

    /// The identifier of a text form (see Parse); the nil identifier for any other text.
    explicit QOID( const std::string& aText );

    const BYTES& Bytes() const { return m_bytes; }

    /// True for the nil identifier (all bytes zero).
    bool IsNil() const;

    /// The identifier of a text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (hexadecimal digits of
    /// either case); nothing for any other text.
    static std::optional<QOID> Parse( const std::string& aText );

    /// Lower-case text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
    wxString    AsString() const;
    std::string AsStdString() const;

    bool operator==( const QOID& aOther ) const { return m_bytes == aOther.m_bytes; }
    bool operator!=( const QOID& aOther ) const { return m_bytes != aOther.m_bytes; }
    bool operator<( const QOID& aOther ) const { return m_bytes < aOther.m_bytes; }

private:
    BYTES m_bytes;
};

/// The nil identifier: all sixteen bytes zero.
extern const QOID niluuid;

#endif
