#ifndef QOID_H
#define QOID_H

#include <array>
#include <cstdint>

#include <wx/string.h>

/// A 128-bit identifier of a design item; a new one is random.
class QOID
{
public:
    QOID();

    /// The identifier of the given bytes (first byte most significant).
    explicit QOID( const std::array<uint8_t, 16>& aBytes ) : m_bytes( aBytes ) {}

    /// The identifier as lower-case text in the 8-4-4-4-12 form.
    wxString AsString() const;

    const std::array<uint8_t, 16>& Bytes() const { return m_bytes; }

    bool operator==( const QOID& aOther ) const = default;
    auto operator<=>( const QOID& aOther ) const = default;

private:
    std::array<uint8_t, 16> m_bytes;
};

/// The all-zero identifier.
extern const QOID niluuid;

#endif
