#ifndef QOGFX_VIEW_H
#define QOGFX_VIEW_H

#include <set>
#include <string>
#include <vector>

#include <math/vector2d.h>

namespace QOGFX
{
class GAL;
class PAINTER;
class VIEW_ITEM;

/// Drawing targets of a view.
enum RENDER_TARGET
{
    TARGET_CACHED = 0,    ///< items kept in the graphics layer's cache
    TARGET_NONCACHED = 1, ///< items drawn anew on every repaint
    TARGET_OVERLAY = 2,   ///< items drawn over everything else
    TARGET_TEMP = 3,      ///< scratch target
    TARGETS_NUMBER = 4
};

/// What an item update refreshes; a bit set.
enum VIEW_UPDATE_FLAGS : int
{
    NONE = 0x00,
    APPEARANCE = 0x01,
    COLOR = 0x02,
    GEOMETRY = 0x04,
    LAYERS = 0x08,
    INITIAL_ADD = 0x10,
    REPAINT = 0x20,
    ALL = 0xef ///< everything except the initial addition
};

/**
 * The view of a drawing canvas: which part of the world the screen shows. The screen centre shows
 * the world point GetCenter(); one world unit takes GetScale() pixels.
 */
class VIEW
{
public:
    VIEW();
    virtual ~VIEW();

    VIEW( const VIEW& ) = delete;
    VIEW& operator=( const VIEW& ) = delete;

    /// Pixels per world unit; values that are not positive are ignored.
    void   SetScale( double aScale );
    double GetScale() const { return m_scale; }

    /// Sets the scale so that the world point aAnchor keeps its place on the screen; a zero
    /// anchor is the centre. The graphics layer's zoom factor follows the scale.
    void SetScale( double aScale, const VECTOR2D& aAnchor );

    /// Moves the screen centre to aCenter, held inside the boundary when there is one.
    void            SetCenter( const VECTOR2D& aCenter );
    const VECTOR2D& GetCenter() const { return m_center; }

    /// Limits the centre to the box from aMin to aMax (world units); ClearBoundary lifts it.
    void SetBoundary( const VECTOR2D& aMin, const VECTOR2D& aMax );
    void ClearBoundary() { m_hasBoundary = false; }
    bool HasBoundary() const { return m_hasBoundary; }

    // ---- Graphics layer, painter, mirroring, targets and item updates ----

    /// The graphics layer drawn into; not owned, may be null.
    void SetGAL( GAL* aGal );
    GAL* GetGAL() const { return m_gal; }

    /// The painter of the view's items; not owned, may be null.
    void     SetPainter( PAINTER* aPainter ) { m_painter = aPainter; }
    PAINTER* GetPainter() const { return m_painter; }

    /// Mirrors the screen about its vertical (aMirrorX) or horizontal (aMirrorY) axis.
    void SetMirror( bool aMirrorX, bool aMirrorY );
    bool IsMirroredX() const { return m_mirrorX; }
    bool IsMirroredY() const { return m_mirrorY; }

    /// Asks for aTarget to be redrawn at the next repaint.
    void MarkTargetDirty( int aTarget );
    bool IsTargetDirty( int aTarget ) const;

    /// The next repaint has redrawn every target.
    void ClearTargetsDirty();

    /// Refreshes every item by aUpdateFlags (VIEW_UPDATE_FLAGS).
    void UpdateAllItems( int aUpdateFlags );

    /// Number of UpdateAllItems calls and the flags of the last one.
    int GetUpdateAllItemsCount() const { return m_updateAllCount; }
    int GetLastUpdateAllFlags() const { return m_lastUpdateAllFlags; }

    /// Number of centre and scale changes made so far, for callers that need to know whether
    /// the view moved.
    int GetCenterChanges() const { return m_centerChanges; }
    int GetScaleChanges() const { return m_scaleChanges; }

    /// Size of the canvas in pixels.
    void            SetScreenSize( const VECTOR2D& aSize ) { m_screenSize = aSize; }
    const VECTOR2D& GetScreenSize() const { return m_screenSize; }

    /// A screen point (aAbsolute) or a screen distance in world units.
    VECTOR2D ToWorld( const VECTOR2D& aCoord, bool aAbsolute = true ) const;

    /// A world point (aAbsolute) or a world distance in screen pixels.
    VECTOR2D ToScreen( const VECTOR2D& aCoord, bool aAbsolute = true ) const;

    // ---- Canvas services: items, layers, targets, repaint ----

    /// Adds an item drawn at aDrawPriority (lower first); not owned.
    void Add( VIEW_ITEM* aItem, int aDrawPriority = -1 );
    void Remove( VIEW_ITEM* aItem );
    bool Contains( const VIEW_ITEM* aItem ) const;

    /// Asks for a full update of aItem at the next redraw.
    void Update( const VIEW_ITEM* aItem );

    /// Shows or hides aItem; hidden items are not drawn.
    void SetVisible( VIEW_ITEM* aItem, bool aIsVisible = true );
    bool IsVisible( const VIEW_ITEM* aItem ) const;

    /// One call of Add (value: the draw priority), Remove, Update, SetVisible (value: 1 or 0) or
    /// MarkDirty (no item), in the order received.
    struct CALL
    {
        std::string      m_Name;
        const VIEW_ITEM* m_Item = nullptr;
        int              m_Value = 0;
    };

    const std::vector<CALL>& GetCalls() const { return m_calls; }
    void                     ClearCalls() { m_calls.clear(); }

    /// Items waiting for an update; UpdateItems applies them.
    void RequestItemUpdate() { m_pendingUpdates = true; }
    bool HasPendingItemUpdates() const { return m_pendingUpdates; }

    /// Applies the pending item updates, which marks the cached target dirty.
    void UpdateItems();

    /// Marks every target dirty.
    void MarkDirty();
    bool IsDirty() const;

    /// Clears the drawing targets before a redraw.
    void ClearTargets() { ++m_targetClears; }

    /// Draws the items into the graphics layer; every target is clean afterwards.
    void Redraw();

    void ClearTopLayers() { m_topLayers.clear(); }
    void SetTopLayer( int aLayer, bool aEnabled = true );
    const std::set<int>& GetTopLayers() const { return m_topLayers; }
    void UpdateAllLayersOrder() { ++m_layerOrderUpdates; }
    void UpdateAllLayersColor() { ++m_layerColorUpdates; }

    /// Whether the graphics layer is the accelerated one.
    void SetUseOpenGL( bool aUseOpenGL ) { m_useOpenGL = aUseOpenGL; }
    bool IsOpenGL() const { return m_useOpenGL; }

    /// The visible world rectangle: origin, then size.
    VECTOR2D GetViewportOrigin() const;
    VECTOR2D GetViewportSize() const;

    /// The boundary as origin and size; the boundary box set, or an empty one.
    VECTOR2D GetBoundaryOrigin() const { return m_boundaryMin; }
    VECTOR2D GetBoundarySize() const { return m_boundaryMax - m_boundaryMin; }

    int GetRedraws() const { return m_redraws; }
    int GetTargetClears() const { return m_targetClears; }
    int GetLayerOrderUpdates() const { return m_layerOrderUpdates; }
    int GetLayerColorUpdates() const { return m_layerColorUpdates; }

private:
    std::vector<CALL>                       m_calls;
    std::set<const VIEW_ITEM*>              m_hidden;
    std::vector<std::pair<VIEW_ITEM*, int>> m_items;
    std::set<int> m_topLayers;
    bool          m_pendingUpdates = false;
    bool          m_useOpenGL = false;
    int           m_redraws = 0;
    int           m_targetClears = 0;
    int           m_layerOrderUpdates = 0;
    int           m_layerColorUpdates = 0;

    double   m_scale;
    VECTOR2D m_center;
    VECTOR2D m_screenSize;

    bool     m_hasBoundary = false;
    VECTOR2D m_boundaryMin;
    VECTOR2D m_boundaryMax;
    GAL*     m_gal = nullptr;
    PAINTER* m_painter = nullptr;
    bool     m_mirrorX = false;
    bool     m_mirrorY = false;
    bool     m_dirty[TARGETS_NUMBER] = { false, false, false, false };
    int      m_updateAllCount = 0;
    int      m_lastUpdateAllFlags = 0;
    int      m_centerChanges = 0;
    int      m_scaleChanges = 0;
};
} // namespace QOGFX

#endif
