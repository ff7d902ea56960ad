/*
 * Holds one picture in several forms: encoded bytes for storage, an editable image, a source image
 * and a bitmap for display. Loading decodes the bytes and builds the other forms from the result.
 * Mirroring, rotating and greyscale conversion change the image, mark the bitmap as outdated and
 * empty the encoded bytes, so that drawing rebuilds the bitmap and writing encodes again.
 * Positions given for drawing refer to the centre of the picture.
 */
#include <drawing_sheet/bitmap_base.h>

#include <cctype>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <gr_basic.h>
#include <math/util.h>
#include <plotter.h>
#include <richio.h>

namespace
{
// JPEG stays JPEG; every other type is stored as PNG.
wxBitmapType encodingFor( wxBitmapType aType )
{
    return aType == wxBITMAP_TYPE_JPEG ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG;
}
} // namespace


BITMAP_BASE::BITMAP_BASE() : m_imageData( 1024 )
{
}


// Makes separate image and bitmap objects, because each instance deletes its own. The identifier
// is copied along with the picture, and a missing source image is replaced by the current one.
BITMAP_BASE::BITMAP_BASE( const BITMAP_BASE& aOther ) : m_imageData( 1024 )
{
    m_scale = aOther.m_scale;
    m_ppi = aOther.m_ppi;
    m_pixelSizeIu = aOther.m_pixelSizeIu;
    m_isMirroredX = aOther.m_isMirroredX;
    m_isMirroredY = aOther.m_isMirroredY;
    m_rotation = aOther.m_rotation;
    m_imageType = aOther.m_imageType;

    if( aOther.m_image )
    {
        m_image = new wxImage( *aOther.m_image );
        m_sourceImage = new wxImage( aOther.m_sourceImage ? *aOther.m_sourceImage : *aOther.m_image );
        m_bitmap = new wxBitmap( *m_image );
        m_imageData = aOther.m_imageData;
        m_imageId = aOther.m_imageId;
    }
}


BITMAP_BASE& BITMAP_BASE::operator=( const BITMAP_BASE& aOther )
{
    // Needed because the images are deleted before they are copied; self-assignment would read
    // freed objects.
    if( this == &aOther )
        return *this;

    delete m_image;
    delete m_sourceImage;
    m_image = aOther.m_image ? new wxImage( *aOther.m_image ) : nullptr;
    m_sourceImage = aOther.m_sourceImage ? new wxImage( *aOther.m_sourceImage ) : nullptr;
    m_imageId = aOther.m_imageId;
    m_scale = aOther.m_scale;
    m_ppi = aOther.m_ppi;
    m_isMirroredX = aOther.m_isMirroredX;
    m_isMirroredY = aOther.m_isMirroredY;
    m_pixelSizeIu = aOther.m_pixelSizeIu;
    m_rotation = aOther.m_rotation;
    m_imageType = aOther.m_imageType;
    m_imageData = aOther.m_imageData;

    delete m_bitmap;
    m_bitmap = nullptr;

    // Rebuilt without a new identifier, so the one copied from aOther is kept.
    if( m_image )
        MakeDisplayBitmap( false );

    return *this;
}


BITMAP_BASE::~BITMAP_BASE()
{
    delete m_bitmap;
    delete m_image;
    delete m_sourceImage;
}


// Rejects an invalid or empty image before touching any member, so a false result leaves the
// current picture as it was. Success gives the picture a new identifier and takes over its
// resolution if it has one.
bool BITMAP_BASE::SetImage( const wxImage& aImage )
{
    if( !aImage.IsOk() || aImage.GetWidth() == 0 || aImage.GetHeight() == 0 )
        return false;

    delete m_image;
    m_image = new wxImage( aImage );
    delete m_sourceImage;
    m_sourceImage = new wxImage( *m_image );
    MakeDisplayBitmap( true );
    ReadResolution();
    return true;
}


// Expects m_imageData to hold the encoded bytes already. They are kept as loaded, which lets
// WriteImage return them without encoding again.
bool BITMAP_BASE::decodeImageData()
{
    // Undecodable bytes are reported by the result.
    wxLogNull           silence;
    wxMemoryInputStream in( m_imageData.GetData(), m_imageData.GetDataLen() );
    wxImage             image;

    if( !image.LoadFile( in, wxBITMAP_TYPE_ANY ) )
        return false;

    return SetImage( image );
}


bool BITMAP_BASE::LoadImage( wxInputStream& aInStream )
{
    size_t length = aInStream.GetLength();

    m_imageData.SetDataLen( 0 );
    aInStream.Read( m_imageData.GetWriteBuf( length ), length );
    // GetWriteBuf only provides the space; UngetWriteBuf sets the length that the buffer reports.
    m_imageData.UngetWriteBuf( length );
    return decodeImageData();
}


bool BITMAP_BASE::LoadImage( const wxMemoryBuffer& aBuf )
{
    m_imageData = aBuf;
    return decodeImageData();
}


bool BITMAP_BASE::LoadImage( const wxString& aFullFilename )
{
    wxFileInputStream file( aFullFilename );

    if( !file.IsOk() )
        return false;

    return LoadImage( file );
}


// Collects bytes from text lines until the end marker, then decodes them as one image. Members are
// replaced only after decoding succeeds. Every false result comes with a text in aErrorMsg; on
// success it is left unchanged.
bool BITMAP_BASE::ReadLegacyHexBlock( LINE_READER& aLine, wxString& aErrorMsg )
{
    wxMemoryOutputStream stream;

    while( true )
    {
        const char* line = aLine.ReadLine();

        if( !line )
        {
            aErrorMsg = wxS( "Unexpected end of data" );
            return false;
        }

        // Only the first four characters are compared, ignoring case.
        if( strncasecmp( line, "EndData", 4 ) == 0 )
        {
            wxLogNull           silence;
            wxMemoryInputStream in( stream );
            wxImage             image;

            // Bytes that do not decode leave no picture behind.
            if( !image.LoadFile( in, wxBITMAP_TYPE_ANY ) || !image.IsOk() || image.GetWidth() == 0
                || image.GetHeight() == 0 )
            {
                aErrorMsg = wxS( "Image data could not be decoded" );
                return false;
            }

            delete m_image;
            m_image = new wxImage( image );
            delete m_bitmap;
            m_bitmap = new wxBitmap( *m_image );
            m_bitmapDirty = false;
            delete m_sourceImage;
            m_sourceImage = new wxImage( *m_image );
            // The bytes read here went to a local stream, so the stored form has to be produced
            // from the new image.
            EncodeImage();
            return true;
        }

        // Cells of three characters, each a hexadecimal byte.
        size_t len = strlen( line );
        // Moves by three whatever the cell contains. In "89 50 4E" the cells start at 0, 3 and 6
        // and give the bytes 0x89, 0x50 and 0x4E; the next position, 9, is past the length of 8
        // and ends the line.
        size_t pos = 0;

        while( pos < len )
        {
            const char* cell = line + pos;

            while( isspace( static_cast<unsigned char>( *cell ) ) )
                ++cell;

            // Trailing blanks or a line end lead here to the terminating zero, which is not a
            // digit, so no extra byte is added.
            if( !isxdigit( static_cast<unsigned char>( *cell ) ) )
                break;

            // Every digit of the number counts; the byte is its low eight bits.
            unsigned int value = 0;

            for( ; isxdigit( static_cast<unsigned char>( *cell ) ); ++cell )
            {
                unsigned char digit = static_cast<unsigned char>( *cell );
                unsigned int  nibble = isdigit( digit ) ? digit - '0' : ( tolower( digit ) - 'a' + 10 );
                // Masking after each digit keeps the last two: 1F3 becomes 0x01, 0x1F and then
                // 0xF3.
                value = ( ( value << 4 ) | nibble ) & 0xFF;
            }

            stream.PutC( static_cast<char>( value ) );
            pos += 3;

            if( pos >= len )
                break;
        }
    }
}


void BITMAP_BASE::EncodeImage()
{
    if( !m_image )
        return;

    wxMemoryOutputStream stream;

    if( !m_image->SaveFile( stream, encodingFor( m_imageType ) ) )
        return;

    size_t length = stream.GetLength();
    m_imageData.SetDataLen( 0 );
    stream.CopyTo( m_imageData.GetWriteBuf( length ), length );
    m_imageData.UngetWriteBuf( length );
}


// Prefers the stored bytes, which preserves the original file exactly. They are empty after an
// edit, and the current image is encoded instead. Returns false if there is neither.
bool BITMAP_BASE::WriteImage( wxOutputStream& aOutStream ) const
{
    if( m_imageData.GetDataLen() > 0 )
    {
        aOutStream.Write( m_imageData.GetData(), m_imageData.GetDataLen() );
        return true;
    }

    if( !m_image )
        return false;

    return m_image->SaveFile( aOutStream, encodingFor( m_imageType ) );
}


// Requires m_image. Pass true for aNewId when the picture itself is new, false when only its
// bitmap is being rebuilt.
void BITMAP_BASE::MakeDisplayBitmap( bool aNewId )
{
    delete m_bitmap;
    m_bitmap = new wxBitmap( *m_image, -1, 1.0 );
    m_bitmapDirty = false;

    if( aNewId )
        m_imageId = QOID();
}


void BITMAP_BASE::RefreshDisplayBitmap()
{
    if( m_bitmapDirty && m_image )
        MakeDisplayBitmap( false );
}


void BITMAP_BASE::ReadResolution()
{
    if( !m_sourceImage )
        return;

    int resolution = m_sourceImage->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONX );

    // Missing or meaningless values are ignored and m_ppi keeps its previous value.
    if( resolution <= 1 )
        return;

    // Converts dots per centimetre to dots per inch: 118 becomes 299.72, rounded to 300.
    if( m_sourceImage->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONUNIT ) == wxIMAGE_RESOLUTION_CM )
        resolution = QoROUND( resolution * 2.54 );

    m_ppi = resolution;
}


VECTOR2I BITMAP_BASE::GetSize() const
{
    if( !m_image )
        return VECTOR2I( 0, 0 );

    return VECTOR2I( QoROUND( m_pixelSizeIu * m_scale * m_image->GetWidth() ),
                     QoROUND( m_scale * m_pixelSizeIu * m_image->GetHeight() ) );
}


// The box is centred on 0,0, not on the place of the picture. Halving drops an odd unit so that
// both sides stay equal: a width of 101 gives a box from -50 with width 100.
BOX2I BITMAP_BASE::GetBoundingBox() const
{
    VECTOR2I size = GetSize();
    int      halfW = size.x / 2;
    int      halfH = size.y / 2;

    return BOX2I( VECTOR2I( -halfW, -halfH ), VECTOR2L( 2 * int64_t( halfW ), 2 * int64_t( halfH ) ) );
}


// Swaps pixels in place, with alpha following colour. Each loop covers just half of the rows or
// columns, since going further would swap them back. With a width of 5, columns 0 and 1 trade
// places with 4 and 3, and column 2 stays.
void MirrorImage( wxImage& aImage, bool aTopBottom )
{
    int width = aImage.GetWidth();
    int height = aImage.GetHeight();

    if( width == 0 || height == 0 )
        return;

    unsigned char* rgb = aImage.GetData();
    unsigned char* alpha = aImage.HasAlpha() ? aImage.GetAlpha() : nullptr;

    auto swapPixels = [&]( size_t aFirst, size_t aSecond )
    {
        for( int c = 0; c < 3; ++c )
            std::swap( rgb[aFirst * 3 + c], rgb[aSecond * 3 + c] );

        if( alpha )
            std::swap( alpha[aFirst], alpha[aSecond] );
    };

    if( aTopBottom )
    {
        for( int row = 0; row < height / 2; ++row )
        {
            for( int col = 0; col < width; ++col )
                swapPixels( size_t( row ) * width + col, size_t( height - 1 - row ) * width + col );
        }
    }
    else
    {
        for( int row = 0; row < height; ++row )
        {
            for( int col = 0; col < width / 2; ++col )
                swapPixels( size_t( row ) * width + col, size_t( row ) * width + ( width - 1 - col ) );
        }
    }
}


void BITMAP_BASE::Mirror( FLIP_DIRECTION aDirection )
{
    if( !m_image )
        return;

    bool topBottom = aDirection == FLIP_DIRECTION::TOP_BOTTOM;
    MirrorImage( *m_image, topBottom );

    if( topBottom )
        m_isMirroredY = !m_isMirroredY;
    else
        m_isMirroredX = !m_isMirroredX;

    m_bitmapDirty = true;
    // Empty bytes tell WriteImage that the stored encoding no longer matches the image.
    m_imageData.SetDataLen( 0 );
}


void BITMAP_BASE::Rotate( bool aRotateCCW )
{
    if( !m_image )
        return;

    // The rotated image is a new object, so the resolution options are read beforehand and set on
    // it again.
    int resX = m_image->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONX );
    int resY = m_image->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONY );
    int unit = m_image->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONUNIT );

    *m_image = m_image->Rotate90( !aRotateCCW );

    m_image->SetOption( wxIMAGE_OPTION_RESOLUTIONX, resX );
    m_image->SetOption( wxIMAGE_OPTION_RESOLUTIONY, resY );
    m_image->SetOption( wxIMAGE_OPTION_RESOLUTIONUNIT, unit );

    m_rotation += EDA_ANGLE( aRotateCCW ? 90.0 : -90.0 );
    m_bitmapDirty = true;
    m_imageData.SetDataLen( 0 );
}


void BITMAP_BASE::ConvertToGreyscale()
{
    if( !m_image )
        return;

    *m_image = m_image->ConvertToGreyscale();

    if( m_sourceImage )
        *m_sourceImage = m_sourceImage->ConvertToGreyscale();

    m_bitmapDirty = true;
    m_imageData.SetDataLen( 0 );
    // The colours have changed, so the picture gets a new identifier, unlike after mirroring or
    // rotating.
    m_imageId = QOID();
}


// Temporarily changes the coordinate setup of the DC so that one bitmap pixel covers
// GetScalingFactor units, then restores it. Nothing is drawn without a bitmap, without a DC or at
// zero size.
void BITMAP_BASE::DrawBitmap( wxDC* aDC, const VECTOR2I& aPos, const QOGFX::COLOR4D& aBackgroundColor )
{
    RefreshDisplayBitmap();

    if( !m_bitmap || !aDC )
        return;

    VECTOR2I size = GetSize();

    if( size.x == 0 || size.y == 0 )
        return;

    // From the centre to the top left corner, where wxDC starts drawing.
    VECTOR2I pos( aPos.x - size.x / 2, aPos.y - size.y / 2 );

    double scale;
    double unusedScale;
    aDC->GetUserScale( &unusedScale, &scale );
    wxPoint           logicalOrigin = aDC->GetLogicalOrigin();
    wxAffineMatrix2D  matrix = aDC->GetTransformMatrix();
    bool              useTransform = aDC->CanUseTransformMatrix();
    double            k = GetScalingFactor();
    wxPoint           drawAt( 0, 0 );

    if( useTransform )
    {
        // Translating before scaling keeps the offset in the caller's units. The matrix then
        // contains the position, so the bitmap is drawn at 0,0.
        wxAffineMatrix2D init = matrix;
        init.Translate( pos.x, pos.y );
        init.Scale( k, k );
        aDC->SetTransformMatrix( init );
    }
    else
    {
        // The scale applies to positions as well, so origin and position are divided by k to
        // compensate: with k 2.5, position 1000 is passed as 400 and still lands at 1000.
        aDC->SetUserScale( scale * k, scale * k );
        aDC->SetLogicalOrigin( int( logicalOrigin.x / k ), int( logicalOrigin.y / k ) );
        drawAt = wxPoint( QoROUND( pos.x / k ), QoROUND( pos.y / k ) );
    }

    bool forceBlack = GetGRForceBlackPenState();

    // Transparent pixels are blended onto the given background first, which yields an opaque
    // picture for the DC. Greyscale conversion comes after blending so that the background is
    // converted too.
    if( aBackgroundColor != QOGFX::COLOR4D::UNSPECIFIED && m_bitmap->HasAlpha() )
    {
        wxImage  image( m_bitmap->GetSize() );
        wxColour background = aBackgroundColor.ToColour();

        image.SetRGB( wxRect( wxPoint( 0, 0 ), image.GetSize() ), background.Red(), background.Green(),
                      background.Blue() );
        image.Paste( m_bitmap->ConvertToImage(), 0, 0, wxIMAGE_ALPHA_BLEND_COMPOSE );

        if( forceBlack )
            image = image.ConvertToGreyscale();

        aDC->DrawBitmap( wxBitmap( image ), drawAt.x, drawAt.y, true );
    }
    else if( forceBlack )
    {
        aDC->DrawBitmap( wxBitmap( m_bitmap->ConvertToImage().ConvertToGreyscale() ), drawAt.x, drawAt.y, true );
    }
    else
    {
        aDC->DrawBitmap( *m_bitmap, drawAt.x, drawAt.y, true );
    }

    if( useTransform )
    {
        aDC->SetTransformMatrix( matrix );
    }
    else
    {
        aDC->SetUserScale( scale, scale );
        aDC->SetLogicalOrigin( logicalOrigin.x, logicalOrigin.y );
    }
}


// Uses m_image directly, so pending edits are plotted without refreshing the display bitmap.
void BITMAP_BASE::PlotTo( PLOTTER* aPlotter, const VECTOR2I& aPos, const QOGFX::COLOR4D& aDefaultColor,
                          int aDefaultPensize ) const
{
    if( !m_image || !aPlotter )
        return;

    aPlotter->SetColor( aDefaultColor );
    aPlotter->SetLineWidth( aDefaultPensize );
    aPlotter->DrawImage( *m_image, aPos, GetScalingFactor() );
}
