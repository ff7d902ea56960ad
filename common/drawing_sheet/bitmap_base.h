#ifndef BITMAP_BASE_H
#define BITMAP_BASE_H

#include <wx/buffer.h>
#include <wx/gdicmn.h>

#include <color4d.h>
#include <geometry/eda_angle.h>
#include <math/box2.h>
#include <math/vector2d.h>
#include <qoid.h>

class LINE_READER;
class PLOTTER;
class wxBitmap;
class wxDC;
class wxImage;
class wxInputStream;
class wxOutputStream;

enum class FLIP_DIRECTION
{
    LEFT_RIGHT = 0, ///< x mirrored
    TOP_BOTTOM = 1  ///< y mirrored
};

/// Mirrors the pixels (and alpha) of aImage in place: rows swapped when aTopBottom, else columns.
void MirrorImage( wxImage& aImage, bool aTopBottom );

/**
 * A raster picture placed on a page: the decoded image, the image as first set, a display bitmap,
 * the encoded bytes as read and the size of one pixel in internal units.
 */
class BITMAP_BASE
{
public:
    BITMAP_BASE();
    BITMAP_BASE( const BITMAP_BASE& aOther );
    BITMAP_BASE& operator=( const BITMAP_BASE& aOther );
    ~BITMAP_BASE();

    /// Takes a copy of a decoded image; false (nothing changed) for an invalid or empty one.
    bool SetImage( const wxImage& aImage );

    bool LoadImage( wxInputStream& aInStream );
    bool LoadImage( const wxMemoryBuffer& aBuf );
    bool LoadImage( const wxString& aFullFilename );

    /// Reads lines of hexadecimal byte cells up to an "EndData" line and decodes them.
    bool ReadLegacyHexBlock( LINE_READER& aLine, wxString& aErrorMsg );

    /// Replaces the stored bytes by a fresh encoding of the current image.
    void EncodeImage();

    /// The stored bytes when there are any, else a fresh encoding.
    bool WriteImage( wxOutputStream& aOutStream ) const;

    void MakeDisplayBitmap( bool aNewId );
    void RefreshDisplayBitmap();
    void ReadResolution();

    VECTOR2I GetSize() const;
    BOX2I    GetBoundingBox() const;

    void Mirror( FLIP_DIRECTION aDirection );
    void Rotate( bool aRotateCCW );
    void ConvertToGreyscale();

    /// Draws centred on aPos; a background colour other than unspecified shows under transparency.
    void DrawBitmap( wxDC* aDC, const VECTOR2I& aPos, const QOGFX::COLOR4D& aBackgroundColor );

    void PlotTo( PLOTTER* aPlotter, const VECTOR2I& aPos, const QOGFX::COLOR4D& aDefaultColor,
                 int aDefaultPensize ) const;

    /// Internal units a pixel as drawn.
    double GetScalingFactor() const { return m_pixelSizeIu * m_scale; }

    double GetScale() const { return m_scale; }
    void   SetScale( double aScale ) { m_scale = aScale; }
    double GetPixelSizeIu() const { return m_pixelSizeIu; }
    void   SetPixelSizeIu( double aPixSize ) { m_pixelSizeIu = aPixSize; }
    int    GetPPI() const { return m_ppi; }
    void   SetPPI( int aPPI ) { m_ppi = aPPI; }

    wxImage*        GetImageData() { return m_image; }
    const wxImage*  GetImageData() const { return m_image; }
    const wxImage*  GetOriginalImageData() const { return m_sourceImage; }
    const wxBitmap* GetBitmap() const { return m_bitmap; }
    const wxMemoryBuffer& GetImageDataBuffer() const { return m_imageData; }

    wxBitmapType GetImageType() const { return m_imageType; }
    void         SetImageType( wxBitmapType aType ) { m_imageType = aType; }

    const QOID& GetImageID() const { return m_imageId; }
    bool        IsMirroredX() const { return m_isMirroredX; }
    bool        IsMirroredY() const { return m_isMirroredY; }
    EDA_ANGLE   Rotation() const { return m_rotation; }

private:
    bool decodeImageData();

    double         m_scale = 1.0;
    wxMemoryBuffer m_imageData;
    wxBitmapType   m_imageType = wxBITMAP_TYPE_INVALID;
    wxImage*       m_image = nullptr;
    wxImage*       m_sourceImage = nullptr;
    wxBitmap*      m_bitmap = nullptr;
    bool           m_bitmapDirty = false;
    double         m_pixelSizeIu = 254000.0 / 300.0;
    int            m_ppi = 300;
    QOID           m_imageId;
    bool           m_isMirroredX = false;
    bool           m_isMirroredY = false;
    EDA_ANGLE      m_rotation;
};

#endif
