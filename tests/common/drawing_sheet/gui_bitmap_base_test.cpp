#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>

#include <drawing_sheet/bitmap_base.h>
#include <gr_basic.h>
#include <plotter.h>
#include <richio.h>

#include "sheet_image_fixtures.h"

namespace
{
class GuiBitmapBase : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSheetImageHandlers(); }
};


std::string writtenBytes( const BITMAP_BASE& aBitmap )
{
    wxMemoryOutputStream out;
    EXPECT_TRUE( aBitmap.WriteImage( out ) );
    std::string bytes( out.GetLength(), '\0' );
    out.CopyTo( bytes.data(), bytes.size() );
    return bytes;
}


bool samePixels( const wxImage& aFirst, const wxImage& aSecond )
{
    return aFirst.GetSize() == aSecond.GetSize()
           && memcmp( aFirst.GetData(), aSecond.GetData(), size_t( aFirst.GetWidth() ) * aFirst.GetHeight() * 3 )
                      == 0;
}


struct RECORDING_PLOTTER : public PLOTTER
{
    void SetColor( const QOGFX::COLOR4D& aColor ) override { m_color = aColor; }
    void SetLineWidth( int aWidth ) override { m_width = aWidth; }

    void DrawImage( const wxImage& aImage, const VECTOR2I& aPosition, double aScaleFactor ) override
    {
        m_size = aImage.GetSize();
        m_position = aPosition;
        m_scale = aScaleFactor;
        ++m_images;
    }

    QOGFX::COLOR4D m_color;
    int            m_width = 0;
    wxSize         m_size;
    VECTOR2I       m_position;
    double         m_scale = 0.0;
    int            m_images = 0;
};
} // namespace


TEST_F( GuiBitmapBase, ResolutionComesFromTheImageOptions )
{
    struct CASE
    {
        const char* resolution; // null: option absent
        int         unit;
        int         ppi;
    };

    for( const CASE& c : { CASE{ "118", wxIMAGE_RESOLUTION_CM, 300 }, CASE{ "72", wxIMAGE_RESOLUTION_INCHES, 72 },
                           CASE{ "1", wxIMAGE_RESOLUTION_INCHES, 300 }, CASE{ nullptr, 0, 300 } } )
    {
        SCOPED_TRACE( c.resolution ? c.resolution : "none" );
        wxImage image = MakeSheetTestImage( 4, 4 );

        if( c.resolution )
        {
            image.SetOption( wxIMAGE_OPTION_RESOLUTIONX, c.resolution );
            image.SetOption( wxIMAGE_OPTION_RESOLUTIONUNIT, c.unit );
        }

        BITMAP_BASE bitmap;
        ASSERT_TRUE( bitmap.SetImage( image ) );
        EXPECT_EQ( bitmap.GetPPI(), c.ppi );
    }
}


TEST_F( GuiBitmapBase, SizeAndBoxInInternalUnits )
{
    BITMAP_BASE bitmap;
    EXPECT_EQ( bitmap.GetSize(), VECTOR2I( 0, 0 ) );
    EXPECT_FALSE( bitmap.SetImage( wxImage() ) );
    EXPECT_EQ( bitmap.GetImageData(), nullptr );

    ASSERT_TRUE( bitmap.SetImage( MakeSheetTestImage( 100, 50 ) ) );
    EXPECT_EQ( bitmap.GetSize(), VECTOR2I( 84667, 42333 ) );

    BOX2I box = bitmap.GetBoundingBox();
    EXPECT_EQ( box.GetOrigin(), VECTOR2I( -42333, -21166 ) );
    EXPECT_EQ( box.GetWidth(), 84666 );
    EXPECT_EQ( box.GetHeight(), 42332 );
}


TEST_F( GuiBitmapBase, TurnsAddUpAndKeepTheResolution )
{
    wxImage image = MakeSheetTestImage( 6, 2 );
    image.SetOption( wxIMAGE_OPTION_RESOLUTIONX, 118 );
    image.SetOption( wxIMAGE_OPTION_RESOLUTIONY, 59 );
    image.SetOption( wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM );

    BITMAP_BASE bitmap;
    ASSERT_TRUE( bitmap.SetImage( image ) );
    QOID id = bitmap.GetImageID();

    struct CASE
    {
        bool   ccw;
        double degrees;
    };

    for( const CASE& c : { CASE{ true, 90.0 }, CASE{ true, 180.0 }, CASE{ false, 90.0 } } )
    {
        bitmap.Rotate( c.ccw );
        EXPECT_DOUBLE_EQ( bitmap.Rotation().AsDegrees(), c.degrees );
        EXPECT_EQ( bitmap.GetImageData()->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONX ), 118 );
        EXPECT_EQ( bitmap.GetImageData()->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONY ), 59 );
        EXPECT_EQ( bitmap.GetImageData()->GetOptionInt( wxIMAGE_OPTION_RESOLUTIONUNIT ), wxIMAGE_RESOLUTION_CM );
    }

    EXPECT_EQ( bitmap.GetImageData()->GetSize(), wxSize( 2, 6 ) );
    EXPECT_EQ( bitmap.GetImageID(), id );
    EXPECT_EQ( bitmap.GetPPI(), 300 );
}


TEST_F( GuiBitmapBase, MirroringAndSavingAfterTransforms )
{
    std::string png = EncodeSheetTestImage( MakeSheetTestImage( 8, 4 ) );
    // Trailing bytes survive only when the bytes read are written back unchanged.
    std::string stored = png + "trailer";

    for( wxBitmapType type : { wxBITMAP_TYPE_INVALID, wxBITMAP_TYPE_JPEG } )
    {
        SCOPED_TRACE( int( type ) );
        BITMAP_BASE bitmap;
        bitmap.SetImageType( type );
        wxMemoryBuffer buffer;
        buffer.AppendData( stored.data(), stored.size() );
        ASSERT_TRUE( bitmap.LoadImage( buffer ) );
        EXPECT_EQ( writtenBytes( bitmap ), stored );

        wxImage original = bitmap.GetImageData()->Copy();
        bitmap.Mirror( FLIP_DIRECTION::LEFT_RIGHT );
        EXPECT_TRUE( bitmap.IsMirroredX() );
        EXPECT_FALSE( samePixels( original, *bitmap.GetImageData() ) );
        EXPECT_EQ( bitmap.GetImageDataBuffer().GetDataLen(), 0u );

        std::string fresh = writtenBytes( bitmap );

        if( type == wxBITMAP_TYPE_JPEG )
            EXPECT_EQ( fresh.substr( 0, 3 ), std::string( "\xFF\xD8\xFF" ) );
        else
            EXPECT_EQ( fresh.substr( 0, 8 ), png.substr( 0, 8 ) );

        bitmap.Mirror( FLIP_DIRECTION::LEFT_RIGHT );
        EXPECT_FALSE( bitmap.IsMirroredX() );
        EXPECT_TRUE( samePixels( original, *bitmap.GetImageData() ) );

        bitmap.Mirror( FLIP_DIRECTION::TOP_BOTTOM );
        EXPECT_TRUE( bitmap.IsMirroredY() );
    }

    BITMAP_BASE empty;
    wxMemoryOutputStream out;
    EXPECT_FALSE( empty.WriteImage( out ) );
}


TEST_F( GuiBitmapBase, MirrorImageMovesAlphaWithThePixels )
{
    wxImage image = MakeSheetTestImage( 3, 2 );
    image.InitAlpha();
    image.SetAlpha( 0, 0, 10 );
    image.SetAlpha( 2, 1, 20 );

    MirrorImage( image, true );
    EXPECT_EQ( image.GetAlpha( 0, 1 ), 10 );
    EXPECT_EQ( image.GetAlpha( 2, 0 ), 20 );

    MirrorImage( image, false );
    EXPECT_EQ( image.GetAlpha( 2, 1 ), 10 );
    EXPECT_EQ( image.GetAlpha( 0, 0 ), 20 );
    EXPECT_EQ( image.GetRed( 0, 0 ), 0 );
    EXPECT_EQ( image.GetBlue( 0, 0 ), 255 );
}


TEST_F( GuiBitmapBase, LegacyHexBlock )
{
    wxImage     image = MakeSheetTestImage( 5, 3 );
    std::string png = EncodeSheetTestImage( image );
    std::string jpeg = EncodeSheetTestImage( image, wxBITMAP_TYPE_JPEG );

    // A three-digit first cell "FFF" stands for the byte 0xFF; the cells after it start with a blank.
    std::string jpegLines = SheetHexLines( jpeg );
    ASSERT_EQ( jpegLines.substr( 0, 3 ), "FF " );
    jpegLines.replace( 0, 3, "FFF " );

    struct CASE
    {
        const char* name;
        std::string block;
        bool        ok;
        const char* error;
    };

    for( const CASE& c : { CASE{ "png", SheetHexLines( png ) + "\n" + "EndData\n", true, "" },
                           CASE{ "fff cells", jpegLines + "enddata", true, "" },
                           CASE{ "no marker", SheetHexLines( png ), false, "Unexpected end of data" },
                           CASE{ "not a picture", "01 02 03\nEndData\n", false, "decoded" } } )
    {
        SCOPED_TRACE( c.name );
        BITMAP_BASE        bitmap;
        STRING_LINE_READER reader( c.block, wxS( "hex" ) );
        wxString           error;

        EXPECT_EQ( bitmap.ReadLegacyHexBlock( reader, error ), c.ok );
        EXPECT_TRUE( error.Contains( c.error ) ) << error;

        if( c.ok )
        {
            ASSERT_NE( bitmap.GetImageData(), nullptr );
            EXPECT_EQ( bitmap.GetImageData()->GetSize(), wxSize( 5, 3 ) );
            EXPECT_NE( bitmap.GetBitmap(), nullptr );
            EXPECT_GT( bitmap.GetImageDataBuffer().GetDataLen(), 0u );
        }
        else
        {
            EXPECT_EQ( bitmap.GetImageData(), nullptr );
            EXPECT_EQ( bitmap.GetSize(), VECTOR2I( 0, 0 ) );
        }
    }

    BITMAP_BASE        bitmap;
    STRING_LINE_READER reader( SheetHexLines( png ) + "EndData", wxS( "hex" ) );
    wxString           error;
    ASSERT_TRUE( bitmap.ReadLegacyHexBlock( reader, error ) );
    EXPECT_EQ( bitmap.GetImageData()->GetRed( 0, 0 ), 255 );
    EXPECT_EQ( bitmap.GetImageData()->GetBlue( 4, 2 ), 255 );
}


TEST_F( GuiBitmapBase, DrawBitmapOnADeviceContext )
{
    // 2 x 1 pixels: opaque green on the left, fully transparent on the right.
    wxImage image( 2, 1 );
    image.SetRGB( 0, 0, 0, 200, 0 );
    image.SetRGB( 1, 0, 0, 0, 255 );
    image.InitAlpha();
    image.SetAlpha( 0, 0, 255 );
    image.SetAlpha( 1, 0, 0 );

    struct CASE
    {
        const char*    name;
        QOGFX::COLOR4D background;
        bool           forceBlack;
        wxColour       left;
        wxColour       right;
    };

    const wxColour grey( 117, 117, 117 ); // 0.587 * 200

    for( const CASE& c : { CASE{ "over a background", QOGFX::COLOR4D( 1, 0, 0, 1 ), false, wxColour( 0, 200, 0 ),
                                 wxColour( 255, 0, 0 ) },
                           CASE{ "transparent", QOGFX::COLOR4D::UNSPECIFIED, false, wxColour( 0, 200, 0 ),
                                 wxColour( 255, 255, 255 ) },
                           CASE{ "grey", QOGFX::COLOR4D::UNSPECIFIED, true, grey, wxColour( 255, 255, 255 ) } } )
    {
        SCOPED_TRACE( c.name );
        BITMAP_BASE bitmap;
        ASSERT_TRUE( bitmap.SetImage( image ) );
        bitmap.SetPixelSizeIu( 10.0 );

        wxBitmap   target( 40, 20, 24 );
        wxMemoryDC dc( target );
        dc.SetBackground( *wxWHITE_BRUSH );
        dc.Clear();

        GRForceBlackPen( c.forceBlack );
        bitmap.DrawBitmap( &dc, VECTOR2I( 20, 10 ), c.background );
        GRForceBlackPen( false );
        dc.SelectObject( wxNullBitmap );

        wxImage drawn = target.ConvertToImage();
        auto    at = [&]( int aX, int aY )
        {
            return wxColour( drawn.GetRed( aX, aY ), drawn.GetGreen( aX, aY ), drawn.GetBlue( aX, aY ) );
        };

        // The picture covers x 10..29, y 5..14.
        EXPECT_EQ( at( 15, 10 ), c.left );
        EXPECT_EQ( at( 25, 10 ), c.right );
        EXPECT_EQ( at( 5, 10 ), *wxWHITE );
        EXPECT_EQ( at( 15, 2 ), *wxWHITE );
    }
}


TEST_F( GuiBitmapBase, CopiesAndPlotting )
{
    BITMAP_BASE bitmap;
    ASSERT_TRUE( bitmap.SetImage( MakeSheetTestImage( 4, 2 ) ) );
    bitmap.SetScale( 2.0 );
    bitmap.Rotate( true );

    BITMAP_BASE copy( bitmap );
    EXPECT_EQ( copy.GetImageID(), bitmap.GetImageID() );
    EXPECT_DOUBLE_EQ( copy.GetScale(), 2.0 );
    EXPECT_DOUBLE_EQ( copy.Rotation().AsDegrees(), 90.0 );
    EXPECT_EQ( copy.GetSize(), bitmap.GetSize() );

    BITMAP_BASE assigned;
    assigned = bitmap;
    EXPECT_EQ( assigned.GetImageID(), bitmap.GetImageID() );
    EXPECT_NE( assigned.GetBitmap(), nullptr );

    QOID before = bitmap.GetImageID();
    bitmap.ConvertToGreyscale();
    EXPECT_NE( bitmap.GetImageID(), before );
    EXPECT_EQ( copy.GetImageData()->GetRed( 0, 3 ), 255 ); // the copy keeps its colours

    RECORDING_PLOTTER plotter;
    BITMAP_BASE().PlotTo( &plotter, VECTOR2I( 1, 2 ), QOGFX::COLOR4D::BLACK, 3 );
    EXPECT_EQ( plotter.m_images, 0 );

    copy.PlotTo( &plotter, VECTOR2I( 1, 2 ), QOGFX::COLOR4D::BLACK, 3 );
    EXPECT_EQ( plotter.m_images, 1 );
    EXPECT_EQ( plotter.m_color, QOGFX::COLOR4D::BLACK );
    EXPECT_EQ( plotter.m_width, 3 );
    EXPECT_EQ( plotter.m_size, wxSize( 2, 4 ) );
    EXPECT_EQ( plotter.m_position, VECTOR2I( 1, 2 ) );
    EXPECT_DOUBLE_EQ( plotter.m_scale, 2.0 * 254000.0 / 300.0 );
}
