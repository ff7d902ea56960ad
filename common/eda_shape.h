#ifndef EDA_SHAPE_H
#define EDA_SHAPE_H

#include <memory>
#include <vector>

#include <wx/string.h>

#include <api/serializable.h>
#include <color4d.h>
#include <geometry/eda_angle.h>
#include <geometry/seg.h>
#include <geometry/shape.h>
#include <math/box2.h>
#include <math/vector2d.h>
#include <properties/enum_to_wxany.h>
#include <stroke_params.h>

class SHAPE_LINE_CHAIN;
class SHAPE_POLY_SET;
class UNITS_PROVIDER;
struct MSG_PANEL_ENTRY;

/// Kind of a graphic shape.
enum class SHAPE_T : int
{
    S_SEGMENT = 0,
    S_RECT = 1,           ///< opposite corners at start and end
    S_ARC = 2,
    S_CIRCLE = 3,         ///< centre at start, a point of the circle at end
    S_POLYGON = 4,
    S_CURVE = 5,          ///< cubic Bezier curve
    UNDEFINED = -1
};

/// "S_SEGMENT" ... "S_CURVE", "UNDEFINED"; empty for any other value.
wxString ShapeKindName( SHAPE_T aShape );

/// The stored fill of a shape.
enum FILL_T : int
{
    FILL_UNSET = 0,
    NO_FILL = 1,
    FILLED_SHAPE = 2,
    FILLED_VARIANT_A = 3,  ///< solid, set only by derived items
    FILLED_VARIANT_B = 4,  ///< solid, set only by derived items
    HATCH = 5,             ///< lines of slope -1
    REVERSE_HATCH = 6,     ///< lines of slope +1
    CROSS_HATCH = 7
};

/// The fill a user chooses; maps onto the stored fill.
enum class UI_FILL_MODE : int
{
    NONE = 0,
    SOLID = 1,
    HATCH = 2,
    REVERSE_HATCH = 3,
    CROSS_HATCH = 4
};

DECLARE_ENUM_TO_WXANY( SHAPE_T )
DECLARE_ENUM_TO_WXANY( UI_FILL_MODE )

/// The mid point of an arc with the start, end and centre it belongs to.
struct ARC_MID_CACHE
{
    VECTOR2I mid;
    VECTOR2I start;
    VECTOR2I end;
    VECTOR2I center;
};

/// The hatch fill of a shape: the pattern ready to draw and its lines.
struct HATCHING_DATA;

/// True when a vertex of the chain lies in the box or one of its segments (the closing one of a
/// closed chain too) crosses it.
bool chainTouchesBox( const BOX2I& aBox, const SHAPE_LINE_CHAIN& aChain );

/**
 * The geometry, stroke and fill of one graphic item: a segment, a rectangle (optionally with
 * rounded corners), an arc, a circle, a polygon or a cubic Bezier curve.
 *
 * Derived data (hatching, the flattened curve, the polygon of other kinds) is made on demand
 * inside const operations; setters mark the hatching stale. One thread at a time.
 */
class EDA_SHAPE : public SERIALIZABLE
{
public:
    EDA_SHAPE( SHAPE_T aType, int aLineWidth, FILL_T aFill );

    /// A shape of a primitive: rectangle, segment, line chain, circle, simple polygon or arc;
    /// any other primitive gives an UNDEFINED shape.
    explicit EDA_SHAPE( const SHAPE& aShape );

    EDA_SHAPE( const EDA_SHAPE& aOther );
    EDA_SHAPE& operator=( const EDA_SHAPE& aOther );
    ~EDA_SHAPE() override;

    void Serialize( google::protobuf::Any& aContainer ) const override;
    bool Deserialize( const google::protobuf::Any& aContainer ) override;

    virtual bool IsProxyItem() const { return m_proxyItem; }
    virtual void SetIsProxyItem( bool aIsProxy = true ) { m_proxyItem = aIsProxy; }

    virtual bool IsSolidFill() const
    {
        return m_fill == FILLED_SHAPE || m_fill == FILLED_VARIANT_A || m_fill == FILLED_VARIANT_B;
    }

    bool IsHatchedFill() const { return m_fill == HATCH || m_fill == REVERSE_HATCH || m_fill == CROSS_HATCH; }

    virtual void SetFilled( bool aFlag ) { setFilled( aFlag ); }

    virtual int GetWidth() const { return m_stroke.GetWidth(); }
    virtual int GetEffectiveWidth() const { return GetWidth(); }
    virtual int GetHatchLineWidth() const { return GetEffectiveWidth(); }
    virtual int GetHatchLineSpacing() const { return 10 * GetHatchLineWidth(); }

    virtual VECTOR2I GetStart() const { return m_start; }
    virtual VECTOR2I GetEnd() const { return m_end; }

    virtual void SetStartY( int aY );
    virtual void SetStartX( int aX );
    virtual void SetEndX( int aX );
    virtual void SetEndY( int aY );

    /// The shape as primitives (caller owns them); aEdgeOnly leaves out the filled parts.
    virtual std::vector<SHAPE*> MakeEffectiveShapes( bool aEdgeOnly = false ) const
    {
        return makeEffectiveShapes( aEdgeOnly, false, false );
    }

    virtual std::vector<SHAPE*> MakeHitTestShapes() const { return makeEffectiveShapes( false, false, true ); }

    /// Rebuilds the hatching when it is marked stale.
    virtual void UpdateHatching() const;

    // ---- Simple accessors ----

    SHAPE_T GetShape() const { return m_shape; }
    void    SetShape( SHAPE_T aShape ) { m_shape = aShape; }

    int GetStartX() const { return m_start.x; }
    int GetStartY() const { return m_start.y; }
    int GetEndX() const { return m_end.x; }
    int GetEndY() const { return m_end.y; }

    void SetStart( const VECTOR2I& aStart );
    void SetEnd( const VECTOR2I& aEnd );

    void SetWidth( int aWidth );

    void       SetLineStyle( LINE_STYLE aStyle ) { m_stroke.SetLineStyle( aStyle ); }
    LINE_STYLE GetLineStyle() const;

    void    SetLineColor( const COLOR4D& aColor ) { m_stroke.SetColor( aColor ); }
    COLOR4D GetLineColor() const { return m_stroke.GetColor(); }

    const STROKE_PARAMS& GetStroke() const { return m_stroke; }
    void                 SetStroke( const STROKE_PARAMS& aStroke );

    void   SetFillMode( FILL_T aFill );
    FILL_T GetFillMode() const { return m_fill; }

    /// Solid kinds read as SOLID, anything unknown too; SOLID and unknown values write a solid
    /// fill through `SetFilled`.
    UI_FILL_MODE GetUIFillMode() const;
    void         SetUIFillMode( UI_FILL_MODE aFill );

    void    SetFillColor( const COLOR4D& aColor ) { m_fillColor = aColor; }
    COLOR4D GetFillColor() const { return m_fillColor; }

    int  GetCornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius( int aRadius );

    bool IsHatchingDirty() const { return m_hatchingDirty; }
    bool EndsSwapped() const { return m_endsSwapped; }
    int  GetEditState() const { return m_editState; }
    void SetEditState( int aState ) { m_editState = aState; }

    const VECTOR2I& GetBezierC1() const { return m_bezierC1; }
    const VECTOR2I& GetBezierC2() const { return m_bezierC2; }
    void            SetBezierC1( const VECTOR2I& aPt ) { m_bezierC1 = aPt; }
    void            SetBezierC2( const VECTOR2I& aPt ) { m_bezierC2 = aPt; }

    const std::vector<VECTOR2I>& GetBezierPoints() const { return m_bezierPoints; }

    const VECTOR2I& GetArcCenter() const { return m_arcCenter; }
    const ARC_MID_CACHE& GetArcMidCache() const { return m_arcMidCache; }

    int64_t GetStoredRectangleHeight() const { return m_rectangleHeight; }
    int64_t GetStoredRectangleWidth() const { return m_rectangleWidth; }

    /// The polygon, made empty on first use.
    SHAPE_POLY_SET&       GetPolygonSet();
    const SHAPE_POLY_SET& GetPolygonSet() const;
    bool                  HasPolygonSet() const { return m_poly != nullptr; }

    SHAPE_POLY_SET&   GetHatching() const;
    std::vector<SEG>& GetHatchLines() const;
    bool              HasHatching() const { return m_hatching != nullptr; }

    /// One outline of the points in order, a point equal to the one before it skipped.
    void                  SetPolygonPoints( const std::vector<VECTOR2I>& aPoints );
    std::vector<VECTOR2I> GetPolygonPoints() const;
    bool                  HasValidPolygon() const;
    int                   GetPointCount() const;

    void RefreshBezierPoints( int aMaxError );

    /// Exchanges geometry, stroke and fill with aOther; sizes, arc cache, hatching and the proxy
    /// flag stay with their owner.
    void ExchangeShape( EDA_SHAPE* aOther );

    // ---- Geometry ----

    /// Never below 1.
    int      GetRadius() const;
    VECTOR2I getCenter() const;
    void     CalcArcAngles( EDA_ANGLE& aStartAngle, EDA_ANGLE& aEndAngle ) const;
    EDA_ANGLE GetArcAngle() const;
    VECTOR2I GetArcMid() const;
    void     SetArcGeometry( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd );
    void     SetArcSweep( const EDA_ANGLE& aAngle, bool aCheckNegativeAngle = false );
    void     StoreArcMid( const VECTOR2I& aStart, const VECTOR2I& aMid, const VECTOR2I& aEnd,
                          const VECTOR2I& aCenter );
    bool     IsClockwiseArc() const;
    EDA_ANGLE GetSegmentDirection() const;
    int      GetRectangleWidth() const;
    int      GetRectangleHeight() const;
    std::vector<VECTOR2I> GetRectCorners() const;
    std::vector<VECTOR2I> GetRotatedCorners( const EDA_ANGLE& aAngle ) const;
    double   GetLength() const;
    bool     IsClosed() const;

    // ---- Editing and transforms ----

    void SetCenter( const VECTOR2I& aCenter );
    void SetCenterX( int aX );
    void SetCenterY( int aY );
    void SetRadius( int aRadius );
    void SetRectangle( const int64_t& aHeight, const int64_t& aWidth );
    void SetRectangleHeight( const int& aHeight );
    void SetRectangleWidth( const int& aWidth );

    // ---- Outlines and hit tests ----

    /// Appends the shape's area grown by aClearance.
    void TransformShapeToPolygon( SHAPE_POLY_SET& aBuffer, int aClearance, int aError, ERROR_LOC aErrorLoc,
                                  bool aIgnoreLineWidth = false, bool aIncludeHatching = false ) const;

    // ---- Names, comparisons, description ----

    wxString GetShortKindName() const;
    wxString GetKindName() const;

    void AppendShapeMsgPanelInfo( UNITS_PROVIDER* aUnitsProvider, std::vector<MSG_PANEL_ENTRY>& aList ) const;

    bool   operator==( const EDA_SHAPE& aOther ) const;
    int    Compare( const EDA_SHAPE* aOther ) const;
    double Similarity( const EDA_SHAPE& aOther ) const;

protected:
    virtual void             setFilled( bool aFlag ) { m_fill = aFlag ? FILLED_SHAPE : NO_FILL; }
    virtual SHAPE_POLY_SET   getHatchCutouts() const;
    virtual EDA_ANGLE        GetReferenceAngle() const { return EDA_ANGLE( 0.0 ); }
    virtual bool             isHatchingLocked() const { return false; }
    virtual int              getOwnMaxError() const { return 100; }

    std::vector<SHAPE*> makeEffectiveShapes( bool aEdgeOnly, bool aLineChainOnly, bool aHitTesting ) const;

    void beginEdit( const VECTOR2I& aStartPoint );
    bool continueEdit( const VECTOR2I& aPosition );
    void calcEdit( const VECTOR2I& aPosition );
    void endEdit( bool aClosed = true );

    void     move( const VECTOR2I& aMoveVector );
    VECTOR2I getPosition() const;
    void     setPosition( const VECTOR2I& aPos );
    void     rotate( const VECTOR2I& aRotCentre, const EDA_ANGLE& aAngle );
    void     flip( const VECTOR2I& aCentre, int aFlipDirection );
    void     scale( double aScale );

    BOX2I getBoundingBox() const;

    bool hitTest( const VECTOR2I& aPosition, int aAccuracy = 0 ) const;
    bool hitTest( const BOX2I& aRect, bool aContained, int aAccuracy = 0 ) const;
    bool hitTest( const SHAPE_LINE_CHAIN& aLasso, bool aContained ) const;

    std::vector<VECTOR2I> flattenBezier( int aMaxError ) const;

    /// The arc step of `calcEdit`.
    void calcArcEdit( const VECTOR2I& aPosition );

    /// The arc's part of `getBoundingBox`.
    void mergeArcBox( BOX2I& aBox ) const;

    /// The debug assertion of an operation called on a kind it does not handle.
    void unimplemented( const char* aFunction ) const;

    /// The rounded outline of a rectangle with a corner radius.
    SHAPE_LINE_CHAIN roundRectOutline( int aMaxError ) const;

    void markHatchingDirty() { m_hatchingDirty = true; }

    bool                           m_endsSwapped = false;
    SHAPE_T                        m_shape;
    STROKE_PARAMS                  m_stroke;
    FILL_T                         m_fill;
    COLOR4D                        m_fillColor;
    mutable std::unique_ptr<HATCHING_DATA> m_hatching;
    mutable bool                   m_hatchingDirty = true;
    int64_t                        m_rectangleHeight = 0;
    int64_t                        m_rectangleWidth = 0;
    int                            m_cornerRadius = 0;
    VECTOR2I                       m_start;
    VECTOR2I                       m_end;
    VECTOR2I                       m_arcCenter;
    ARC_MID_CACHE                  m_arcMidCache;
    VECTOR2I                       m_bezierC1;
    VECTOR2I                       m_bezierC2;
    std::vector<VECTOR2I>          m_bezierPoints;
    mutable std::unique_ptr<SHAPE_POLY_SET> m_poly;
    int                            m_editState = 0;
    bool                           m_proxyItem = false;
};


/// Registers the shape's properties; one static instance in the shape unit.
class EDA_SHAPE_DESC
{
public:
    EDA_SHAPE_DESC();
};

#endif
