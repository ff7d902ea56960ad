#ifndef QOGFX_RECORDING_GAL_H
#define QOGFX_RECORDING_GAL_H

#include <string>
#include <vector>

#include <gal/graphics_abstraction_layer.h>

namespace QOGFX
{
/// One call a RECORDING_GAL received: its name, its numbers (points as x, y; colours as r, g, b,
/// a; a polygon's points one after the other) and, for a bitmap, the object drawn.
struct GAL_CALL
{
    std::string         m_Name;
    std::vector<double> m_Args;
    const void*         m_Object = nullptr;

    /// "Name(a, b, ...)" with the numbers in shortest form.
    std::string Text() const;
};


/// A graphics layer that draws nothing and records every drawing call it receives, in order.
/// Depth changes are recorded before the range check, so a refused depth shows too.
class RECORDING_GAL : public GAL
{
public:
    RECORDING_GAL() = default;

    const std::vector<GAL_CALL>& GetCalls() const { return m_calls; }
    void                         ClearCalls() { m_calls.clear(); }

    /// The calls' names, or texts, in order.
    std::vector<std::string> GetNames() const;
    std::vector<std::string> GetTexts() const;

    /// The calls named aName, in order.
    std::vector<GAL_CALL> CallsNamed( const std::string& aName ) const;

    void SetFillColor( const COLOR4D& aColor ) override;
    void SetStrokeColor( const COLOR4D& aColor ) override;
    void SetLineWidth( float aWidth ) override;
    void EnableFill( bool aEnabled ) override;
    void EnableStroke( bool aEnabled ) override;
    void SetLayerDepth( double aDepth ) override;

    void DrawLine( const VECTOR2D& aStart, const VECTOR2D& aEnd ) override;
    void DrawCircle( const VECTOR2D& aCenter, double aRadius ) override;
    void DrawRectangle( const VECTOR2D& aStart, const VECTOR2D& aEnd ) override;
    void DrawPolygon( const SHAPE_LINE_CHAIN& aPolygon ) override;
    void DrawBitmap( const BITMAP_BASE& aBitmap, double aAlphaBlend = 1.0 ) override;
    void DrawGlyph( const QOFONT::GLYPH& aGlyph, int aNth = 0, int aTotal = 1 ) override;

    void Save() override;
    void Restore() override;
    void Translate( const VECTOR2D& aTranslation ) override;
    void Scale( const VECTOR2D& aScale ) override;

private:
    void record( const char* aName, std::vector<double> aArgs, const void* aObject = nullptr );

    std::vector<GAL_CALL> m_calls;
};
} // namespace QOGFX

#endif
