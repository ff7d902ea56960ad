#ifndef QOGFX_GRAPHICS_ABSTRACTION_LAYER_H
#define QOGFX_GRAPHICS_ABSTRACTION_LAYER_H

#include <memory>
#include <string>
#include <vector>

#include <color4d.h>
#include <math/vector2d.h>

class BITMAP_BASE;
class SHAPE_LINE_CHAIN;

namespace QOFONT
{
class GLYPH;
}

namespace QOGFX
{
class GAL_DISPLAY_OPTIONS;

/**
 * The graphics layer under a view: what it draws with and the grid it draws. The zoom factor
 * follows the view's scale; the grid is whatever the frame's tools set.
 */
class GAL
{
public:
    GAL();
    virtual ~GAL();

    GAL( const GAL& ) = delete;
    GAL& operator=( const GAL& ) = delete;

    // ---- Canvas services: readiness, context, frames, cursor ----

    /// A layer that draws nothing, parametrised by aOptions.
    explicit GAL( GAL_DISPLAY_OPTIONS& aOptions );

    GAL_DISPLAY_OPTIONS* GetOptions() const { return m_options; }

    virtual bool IsInitialized() const { return true; }
    virtual bool IsVisible() const { return true; }

    /// The drawing context is locked by LockContext with a cookie until UnlockContext with the
    /// same cookie.
    bool IsContextLocked() const { return m_contextLocked; }
    void LockContext( int aCookie );
    void UnlockContext( int aCookie );

    /// Starts a frame; throws std::runtime_error when a drawing failure is scripted.
    virtual void BeginDrawing();
    virtual void EndDrawing() { ++m_framesDrawn; }
    virtual void ClearScreen() { ++m_screenClears; }
    virtual void DrawGrid() { ++m_gridDraws; }
    virtual void DrawCursor( const VECTOR2D& aCursorPosition ) { m_lastCursor = aCursorPosition; }

    /// Whether the back end keeps an overlay target of its own.
    virtual bool HasOverlayTarget() const { return false; }

    /// Frames between buffer swaps; 0 draws unsynchronised.
    int  GetSwapInterval() const { return m_swapInterval; }
    void SetSwapInterval( int aInterval ) { m_swapInterval = aInterval; }

    void SetNativeCursorStyle( int aCursor, bool aHiDPI ) { m_nativeCursor = aCursor; }
    int  GetNativeCursorStyle() const { return m_nativeCursor; }

    void           SetClearColor( const COLOR4D& aColor ) { m_clearColor = aColor; }
    const COLOR4D& GetClearColor() const { return m_clearColor; }
    void           SetGridColor( const COLOR4D& aColor ) { m_gridColor = aColor; }
    const COLOR4D& GetGridColor() const { return m_gridColor; }
    void           SetCursorColor( const COLOR4D& aColor ) { m_cursorColor = aColor; }
    const COLOR4D& GetCursorColor() const { return m_cursorColor; }

    int             GetFramesDrawn() const { return m_framesDrawn; }
    int             GetScreenClears() const { return m_screenClears; }
    int             GetGridDraws() const { return m_gridDraws; }
    const VECTOR2D& GetLastCursor() const { return m_lastCursor; }

    /// The next BeginDrawing calls, one per text, throw std::runtime_error with that text.
    static void ScriptDrawingFailures( const std::vector<std::string>& aTexts );

    double GetZoomFactor() const { return m_zoomFactor; }
    void   SetZoomFactor( double aZoomFactor ) { m_zoomFactor = aZoomFactor; }

    /// Grid step in world units on each axis.
    const VECTOR2D& GetGridSize() const { return m_gridSize; }
    void            SetGridSize( const VECTOR2D& aGridSize ) { m_gridSize = aGridSize; }

    const VECTOR2D& GetGridOrigin() const { return m_gridOrigin; }
    void            SetGridOrigin( const VECTOR2D& aOrigin ) { m_gridOrigin = aOrigin; }

    bool GetGridVisibility() const { return m_gridVisible; }
    void SetGridVisibility( bool aVisible ) { m_gridVisible = aVisible; }

    // ---- Screen size, for the canvas ----

    /// The canvas resized to aWidth x aHeight pixels.
    void ResizeScreen( int aWidth, int aHeight ) { m_screenSize = VECTOR2I( aWidth, aHeight ); }
    const VECTOR2I& GetScreenPixelSize() const { return m_screenSize; }

    /// The grid point nearest to aPoint; aPoint itself on an axis whose step is not positive.
    VECTOR2D GetGridPoint( const VECTOR2D& aPoint ) const;

    // ---- Drawing ----

    const COLOR4D& GetFillColor() const { return m_fillColor; }
    virtual void   SetFillColor( const COLOR4D& aColor ) { m_fillColor = aColor; }
    const COLOR4D& GetStrokeColor() const { return m_strokeColor; }

    /// Colour of lines and outlines, font strokes included.
    virtual void SetStrokeColor( const COLOR4D& aColor ) { m_strokeColor = aColor; }

    /// Colour of a glyph that `DrawGlyphs` is asked to flag.
    const COLOR4D& GetExtraColor() const { return m_extraColor; }
    void           SetExtraColor( const COLOR4D& aColor ) { m_extraColor = aColor; }

    double       GetLineWidth() const { return m_lineWidth; }
    virtual void SetLineWidth( float aWidth ) { m_lineWidth = aWidth; }

    bool         IsFillEnabled() const { return m_fill; }
    virtual void EnableFill( bool aEnabled ) { m_fill = aEnabled; }
    bool         IsStrokeEnabled() const { return m_stroke; }
    virtual void EnableStroke( bool aEnabled ) { m_stroke = aEnabled; }

    /// Pixels per world unit.
    double GetWorldScale() const { return m_worldScale; }
    void   SetWorldScale( double aScale ) { m_worldScale = aScale; }

    /// Depth of what is drawn next; smaller depths draw on top. A depth outside the range asserts
    /// and is not taken.
    double       GetLayerDepth() const { return m_layerDepth; }
    virtual void SetLayerDepth( double aDepth );

    /// The depths SetLayerDepth accepts, both ends included.
    const VECTOR2D& GetDepthRange() const { return m_depthRange; }
    void            SetDepthRange( const VECTOR2D& aRange ) { m_depthRange = aRange; }

    /// Back ends draw; the base draws nothing.
    virtual void DrawLine( const VECTOR2D& aStart, const VECTOR2D& aEnd ) {}
    virtual void DrawCircle( const VECTOR2D& aCenter, double aRadius ) {}
    virtual void DrawRectangle( const VECTOR2D& aStart, const VECTOR2D& aEnd ) {}
    virtual void DrawPolygon( const SHAPE_LINE_CHAIN& aPolygon ) {}
    virtual void DrawBitmap( const BITMAP_BASE& aBitmap, double aAlphaBlend = 1.0 ) {}

    /// The transform stack.
    virtual void Save() {}
    virtual void Restore() {}
    virtual void Translate( const VECTOR2D& aTranslation ) {}
    virtual void Scale( const VECTOR2D& aScale ) {}

    /// One glyph: the aNth of aTotal.
    virtual void DrawGlyph( const QOFONT::GLYPH& aGlyph, int aNth = 0, int aTotal = 1 ) {}

    /// Every glyph in order; a glyph whose entry in aFlagged is set in the extra colour (glyphs
    /// past the end of aFlagged are not flagged).
    void DrawGlyphs( const std::vector<std::unique_ptr<QOFONT::GLYPH>>& aGlyphs,
                     const std::vector<bool>& aFlagged = {} );

private:
    GAL_DISPLAY_OPTIONS* m_options = nullptr;
    bool     m_contextLocked = false;
    int      m_contextCookie = 0;
    int      m_swapInterval = 1;
    int      m_nativeCursor = 0;
    int      m_framesDrawn = 0;
    int      m_screenClears = 0;
    int      m_gridDraws = 0;
    VECTOR2D m_lastCursor;
    COLOR4D  m_clearColor;
    COLOR4D  m_gridColor;
    COLOR4D  m_cursorColor;

    COLOR4D  m_fillColor;
    COLOR4D  m_strokeColor;
    COLOR4D  m_extraColor;
    double   m_lineWidth = 1.0;
    bool     m_fill = false;
    bool     m_stroke = true;
    double   m_worldScale = 1.0;
    double   m_layerDepth = 0.0;
    VECTOR2D m_depthRange = VECTOR2D( -2048.0, 2047.0 );
    double   m_zoomFactor;
    VECTOR2D m_gridSize;
    VECTOR2D m_gridOrigin;
    bool     m_gridVisible;
    VECTOR2I m_screenSize;
};
} // namespace QOGFX

#endif
