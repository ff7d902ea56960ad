/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and derives short repository ids from
 * addresses. A PCM_SHA256 object holds one digest context, which the constructor sets up, Update
 * feeds and Finish closes, in that order. PcmRepositoryId turns an address into bytes first and
 * then hashes them in a single call.
 */
#include <pcm/pcm_sha256.h>

#include <stdexcept>

#include <openssl/evp.h>
#include <wx/strconv.h>


void PCM_SHA256::CONTEXT_FREE::operator()( void* aContext ) const
{
    EVP_MD_CTX_free( static_cast<EVP_MD_CTX*>( aContext ) );
}


PCM_SHA256::PCM_SHA256() :
        m_context( EVP_MD_CTX_new() )
{
    // m_context is already constructed when this throws, so a context that was allocated but not
    // initialised is still freed.
    if( !m_context || EVP_DigestInit_ex( static_cast<EVP_MD_CTX*>( m_context.get() ), EVP_sha256(), nullptr ) != 1 )
        throw std::runtime_error( "SHA-256 is not available" );
}


PCM_SHA256::~PCM_SHA256() = default;


void PCM_SHA256::Update( const void* aData, size_t aLength )
{
    if( aLength > 0 )
        EVP_DigestUpdate( static_cast<EVP_MD_CTX*>( m_context.get() ), aData, aLength );
}


std::string PCM_SHA256::Finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int  length = 0;

    EVP_DigestFinal_ex( static_cast<EVP_MD_CTX*>( m_context.get() ), digest, &length );

    static const char HEX[] = "0123456789abcdef";
    std::string       text;
    text.reserve( 2 * length );

    // High half first: byte 0xa7 gives indexes 10 and 7, so "a7".
    for( unsigned int i = 0; i < length; ++i )
    {
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 0x0f];
    }

    return text;
}


std::string PCM_SHA256::Of( const std::string& aData )
{
    PCM_SHA256 digest;
    digest.Update( aData.data(), aData.size() );
    return digest.Finish();
}


wxString PcmRepositoryId( const wxString& aUrl )
{
    std::string bytes;

    for( wxUniChar c : aUrl )
    {
        if( c.IsAscii() )
        {
            bytes += static_cast<char>( c.GetValue() );
            continue;
        }

        // Other characters in the system's 8-bit set; one it cannot hold is taken as UTF-8, so
        // that two different addresses never share an id through a lost character.
        wxString     single( c );
        wxCharBuffer local = single.mb_str( wxConvLibc );

        if( local.length() > 0 )
            bytes.append( local.data(), local.length() );
        else
            bytes += single.utf8_string();
    }

    // 16 digits cover the first 8 digest bytes. Changing the byte conversion above would change
    // the ids of non-ASCII addresses.
    return wxString::FromAscii( PCM_SHA256::Of( bytes ).substr( 0, 16 ).c_str() );
}
