/*
 * Lets wxImage load WebP data through libwebp. A stream is recognised by its header alone; loading
 * then gathers the whole stream in memory, since the decoder calls used here take one complete
 * buffer, and splits the decoded RGBA into the image's separate colour and alpha planes.
 * EnsureImageHandlers has to run before such images are loaded, because wxImage looks for a
 * decoder among the registered handlers.
 */
#include <view/webp_image_handler.h>

#include <cstring>
#include <vector>

#include <webp/decode.h>
#include <wx/log.h>
#include <wx/stream.h>

namespace
{
/// A bitmap type no handler of the toolkit uses.
const wxBitmapType BITMAP_TYPE_WEBP = static_cast<wxBitmapType>( wxBITMAP_TYPE_MAX );

bool ReadAll( wxInputStream& aStream, std::vector<uint8_t>& aBytes )
{
    char buffer[65536];

    while( true )
    {
        aStream.Read( buffer, sizeof( buffer ) );
        size_t got = aStream.LastRead();
        aBytes.insert( aBytes.end(), buffer, buffer + got );

        // The end is tested before the error, since wxWidgets reports the end of a stream as an
        // error too.
        if( got == 0 || aStream.Eof() )
            return true;

        if( aStream.GetLastError() != wxSTREAM_NO_ERROR )
            return false;
    }
}
} // namespace


WEBP_IMAGE_HANDLER::WEBP_IMAGE_HANDLER()
{
    SetName( wxS( "WebP file" ) );
    SetExtension( wxS( "webp" ) );
    SetType( BITMAP_TYPE_WEBP );
    SetMimeType( wxS( "image/webp" ) );
}


bool WEBP_IMAGE_HANDLER::DoCanRead( wxInputStream& aStream )
{
    unsigned char header[12];

    if( !aStream.ReadAll( header, sizeof( header ) ) )
        return false;

    // Bytes 4 to 7 hold the RIFF size, which differs between files, so they are not compared.
    return std::memcmp( header, "RIFF", 4 ) == 0 && std::memcmp( header + 8, "WEBP", 4 ) == 0;
}


bool WEBP_IMAGE_HANDLER::LoadFile( wxImage* aImage, wxInputStream& aStream, bool aVerbose, int )
{
    std::vector<uint8_t> bytes;

    if( !ReadAll( aStream, bytes ) || bytes.empty() )
        return false;

    WebPBitstreamFeatures features;

    if( WebPGetFeatures( bytes.data(), bytes.size(), &features ) != VP8_STATUS_OK || features.width <= 0
        || features.height <= 0 )
    {
        if( aVerbose )
            wxLogError( wxS( "WebP: not a readable image." ) );

        return false;
    }

    int      width = 0;
    int      height = 0;
    uint8_t* rgba = WebPDecodeRGBA( bytes.data(), bytes.size(), &width, &height );

    if( !rgba )
    {
        if( aVerbose )
            wxLogError( wxS( "WebP: the image data is damaged." ) );

        return false;
    }

    // Not cleared, as the loop below writes each colour byte.
    aImage->Create( width, height, false );

    if( features.has_alpha )
        aImage->SetAlpha();

    unsigned char* rgb = aImage->GetData();
    unsigned char* alpha = features.has_alpha ? aImage->GetAlpha() : nullptr;
    size_t         pixels = static_cast<size_t>( width ) * static_cast<size_t>( height );

    for( size_t i = 0; i < pixels; ++i )
    {
        // Pixel 2, for example, goes from rgba 8 to 11 into rgb 6 to 8 and alpha 2.
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];

        if( alpha )
            alpha[i] = rgba[4 * i + 3];
    }

    WebPFree( rgba );
    return true;
}


void EnsureImageHandlers()
{
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) || !wxImage::FindHandler( wxBITMAP_TYPE_JPEG ) )
        wxInitAllImageHandlers();

    // wxImage owns the handler once added; the lookup keeps repeated calls from adding another.
    if( !wxImage::FindHandler( BITMAP_TYPE_WEBP ) )
        wxImage::AddHandler( new WEBP_IMAGE_HANDLER );
}
