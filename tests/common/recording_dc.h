/*
 * Lets a test draw through the ordinary wxDC interface and then read back what arrived. wxDC
 * forwards its calls to the implementation object, which appends lines, arcs, ellipses and
 * polygons to one list, each with the pen and brush in force at that moment. Pen and brush changes
 * join the same list, so their order relative to the primitives can be checked. Other primitives,
 * such as rectangles, points and text, leave no entry. Measurements are fixed numbers, so they
 * don't depend on a screen or font.
 */
#ifndef TEST_RECORDING_DC_H
#define TEST_RECORDING_DC_H

#include <string>
#include <vector>

#include <wx/dc.h>

/// One call that reached the device context: its kind ("pen", "brush", "line", "arc", "polygon",
/// "ellipse") and its numbers.
struct DC_CALL
{
    // Entries are brace-initialised by position, so the order of these fields matters.
    std::string      kind;
    // The layout depends on the kind: width and style for a pen, style for a brush, x and y pairs
    // for the rest, except that an ellipse ends with width and height. An arc from (10,0) to
    // (0,10) around the origin gives 10, 0, 0, 10, 0, 0.
    std::vector<int> values;
    // Default-constructed in a "brush" entry, just as the brush is in a "pen" entry; a primitive
    // carries both.
    wxPen            pen;
    wxBrush          brush;
};


/// A device context that draws nothing and records pens, brushes and primitives in order.
class RECORDING_DC_IMPL : public wxDCImpl
{
public:
    explicit RECORDING_DC_IMPL( wxDC* aOwner ) : wxDCImpl( aOwner ) { m_ok = true; }

    std::vector<DC_CALL> calls;

    bool CanDrawBitmap() const override { return false; }
    bool CanGetTextExtent() const override { return false; }
    void DoGetSize( int* aWidth, int* aHeight ) const override { *aWidth = *aHeight = 1000; }
    void DoGetSizeMM( int* aWidth, int* aHeight ) const override { *aWidth = *aHeight = 100; }
    int  GetDepth() const override { return 24; }
    wxSize GetPPI() const override { return wxSize( 96, 96 ); }

    void SetFont( const wxFont& aFont ) override { m_font = aFont; }
    void SetPen( const wxPen& aPen ) override
    {
        m_pen = aPen;
        calls.push_back( { "pen", { aPen.GetWidth(), int( aPen.GetStyle() ) }, aPen, wxBrush() } );
    }
    void SetBrush( const wxBrush& aBrush ) override
    {
        m_brush = aBrush;
        calls.push_back( { "brush", { int( aBrush.GetStyle() ) }, wxPen(), aBrush } );
    }
    void SetBackground( const wxBrush& aBrush ) override { m_backgroundBrush = aBrush; }
    void SetBackgroundMode( int aMode ) override { m_backgroundMode = aMode; }
    void SetPalette( const wxPalette& ) override {}
    void SetLogicalFunction( wxRasterOperationMode aFunction ) override { m_logicalFunction = aFunction; }
    wxCoord GetCharHeight() const override { return 10; }
    wxCoord GetCharWidth() const override { return 6; }
    // Counts 6 units per character and a height of 10, matching GetCharWidth and GetCharHeight,
    // whatever the font: "abcd" measures 24 by 10.
    void DoGetTextExtent( const wxString& aText, wxCoord* aX, wxCoord* aY, wxCoord* aDescent = nullptr,
                          wxCoord* aExternalLeading = nullptr, const wxFont* = nullptr ) const override
    {
        *aX = wxCoord( aText.length() * 6 );
        *aY = 10;

        if( aDescent )
            *aDescent = 0;

        if( aExternalLeading )
            *aExternalLeading = 0;
    }
    void Clear() override {}
    void DoSetClippingRegion( wxCoord, wxCoord, wxCoord, wxCoord ) override {}
    void DoSetDeviceClippingRegion( const wxRegion& ) override {}
    bool DoFloodFill( wxCoord, wxCoord, const wxColour&, wxFloodFillStyle ) override { return false; }
    bool DoGetPixel( wxCoord, wxCoord, wxColour* ) const override { return false; }
    void DoDrawPoint( wxCoord, wxCoord ) override {}
    void DoDrawLine( wxCoord aX1, wxCoord aY1, wxCoord aX2, wxCoord aY2 ) override
    {
        calls.push_back( { "line", { aX1, aY1, aX2, aY2 }, m_pen, m_brush } );
    }
    void DoDrawArc( wxCoord aX1, wxCoord aY1, wxCoord aX2, wxCoord aY2, wxCoord aXc, wxCoord aYc ) override
    {
        calls.push_back( { "arc", { aX1, aY1, aX2, aY2, aXc, aYc }, m_pen, m_brush } );
    }
    void DoDrawEllipticArc( wxCoord, wxCoord, wxCoord, wxCoord, double, double ) override {}
    void DoDrawRectangle( wxCoord, wxCoord, wxCoord, wxCoord ) override {}
    void DoDrawRoundedRectangle( wxCoord, wxCoord, wxCoord, wxCoord, double ) override {}
    void DoDrawEllipse( wxCoord aX, wxCoord aY, wxCoord aW, wxCoord aH ) override
    {
        calls.push_back( { "ellipse", { aX, aY, aW, aH }, m_pen, m_brush } );
    }
    void DoCrossHair( wxCoord, wxCoord ) override {}
    void DoDrawIcon( const wxIcon&, wxCoord, wxCoord ) override {}
    void DoDrawBitmap( const wxBitmap&, wxCoord, wxCoord, bool ) override {}
    void DoDrawText( const wxString&, wxCoord, wxCoord ) override {}
    void DoDrawRotatedText( const wxString&, wxCoord, wxCoord, double ) override {}
    bool DoBlit( wxCoord, wxCoord, wxCoord, wxCoord, wxDC*, wxCoord, wxCoord, wxRasterOperationMode, bool, wxCoord,
                 wxCoord ) override
    {
        return false;
    }
    void DoDrawLines( int, const wxPoint[], wxCoord, wxCoord ) override {}
    // Flattens the points to x0, y0, x1, y1 and so on, so a triangle yields six values and a count
    // of zero yields an entry with none. The offsets and the fill mode are not recorded.
    void DoDrawPolygon( int aCount, const wxPoint aPoints[], wxCoord, wxCoord, wxPolygonFillMode ) override
    {
        DC_CALL call{ "polygon", {}, m_pen, m_brush };

        for( int i = 0; i < aCount; ++i )
        {
            call.values.push_back( aPoints[i].x );
            call.values.push_back( aPoints[i].y );
        }

        calls.push_back( call );
    }
};


class RECORDING_DC : public wxDC
{
public:
    RECORDING_DC() : wxDC( new RECORDING_DC_IMPL( this ) ) {}

    // The cast relies on the constructor having installed this very type. The reference is to the
    // live list, so a test can clear it between steps.
    std::vector<DC_CALL>& Calls() { return static_cast<RECORDING_DC_IMPL*>( GetImpl() )->calls; }

    /// The recorded calls of one kind.
    std::vector<DC_CALL> Of( const std::string& aKind )
    {
        // Copies in recording order, so later drawing doesn't change the result; an unknown kind
        // gives an empty list.
        std::vector<DC_CALL> out;

        for( const DC_CALL& call : Calls() )
        {
            if( call.kind == aKind )
                out.push_back( call );
        }

        return out;
    }
};

#endif
