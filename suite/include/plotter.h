#ifndef PLOTTER_H
#define PLOTTER_H

#include <math/vector2d.h>

#include <color4d.h>

class wxImage;

/// A plotting back end: what image owners hand their pictures to.
class PLOTTER
{
public:
    virtual ~PLOTTER() = default;

    virtual void SetColor( const QOGFX::COLOR4D& aColor ) = 0;
    virtual void SetLineWidth( int aWidth ) = 0;

    /// Draws aImage centred on aPosition, aScaleFactor internal units a pixel.
    virtual void DrawImage( const wxImage& aImage, const VECTOR2I& aPosition, double aScaleFactor ) = 0;
};

#endif
