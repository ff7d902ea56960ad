#ifndef SHEET_IMAGE_FIXTURES_H
#define SHEET_IMAGE_FIXTURES_H

#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

/// Makes sure the PNG and JPEG codecs are registered.
inline void EnsureSheetImageHandlers()
{
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    if( !wxImage::FindHandler( wxBITMAP_TYPE_JPEG ) )
        wxImage::AddHandler( new wxJPEGHandler );
}


/// A aWidth x aHeight image: left half red, right half blue.
inline wxImage MakeSheetTestImage( int aWidth, int aHeight )
{
    wxImage image( aWidth, aHeight );

    for( int y = 0; y < aHeight; ++y )
    {
        for( int x = 0; x < aWidth; ++x )
            image.SetRGB( x, y, x < aWidth / 2 ? 255 : 0, 0, x < aWidth / 2 ? 0 : 255 );
    }

    return image;
}


/// The encoded bytes of aImage.
inline std::string EncodeSheetTestImage( const wxImage& aImage, wxBitmapType aType = wxBITMAP_TYPE_PNG )
{
    wxMemoryOutputStream out;
    aImage.SaveFile( out, aType );
    std::string bytes( out.GetLength(), '\0' );
    out.CopyTo( bytes.data(), bytes.size() );
    return bytes;
}


/// aBytes as lines of two-digit hexadecimal cells separated by blanks, 16 a line.
inline std::string SheetHexLines( const std::string& aBytes )
{
    std::string text;

    for( size_t i = 0; i < aBytes.size(); ++i )
    {
        char cell[4];
        snprintf( cell, sizeof( cell ), "%02X", static_cast<unsigned char>( aBytes[i] ) );
        text += cell;
        text += ( i % 16 == 15 || i + 1 == aBytes.size() ) ? "\n" : " ";
    }

    return text;
}

#endif
