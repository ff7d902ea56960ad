#ifndef PCM_SHA256_H
#define PCM_SHA256_H

#include <cstddef>
#include <memory>
#include <string>

#include <wx/string.h>

/// SHA-256 fed in parts and finished once, as 64 lower-case hexadecimal digits.
class PCM_SHA256
{
public:
    PCM_SHA256();
    ~PCM_SHA256();

    PCM_SHA256( const PCM_SHA256& ) = delete;
    PCM_SHA256& operator=( const PCM_SHA256& ) = delete;

    void Update( const void* aData, size_t aLength );

    /// The digest of everything fed so far; nothing may be fed after.
    std::string Finish();

    /// The digest of aData in one go.
    static std::string Of( const std::string& aData );

private:
    struct CONTEXT_FREE
    {
        void operator()( void* aContext ) const;
    };

    std::unique_ptr<void, CONTEXT_FREE> m_context;
};

/// Id of the repository at aUrl: the first 16 digits of the SHA-256 of the address, one byte per
/// character.
wxString PcmRepositoryId( const wxString& aUrl );

#endif
