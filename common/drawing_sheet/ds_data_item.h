#ifndef DS_DATA_ITEM_H
#define DS_DATA_ITEM_H

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include <color4d.h>
#include <font/text_attributes.h>
#include <geometry/eda_angle.h>
#include <math/vector2d.h>

class BITMAP_BASE;
struct EDA_IU_SCALE;
class DS_DRAW_ITEM_BASE;
class DS_DRAW_ITEM_LIST;

namespace QOGFX
{
class VIEW;
}

enum DS_ITEM_TYPE : int
{
    DS_TYPE_TEXT = 0,
    DS_TYPE_LINE = 1,
    DS_TYPE_RECT = 2,
    DS_TYPE_POLYGONS = 3,
    DS_TYPE_BITMAP = 4
};

/// The corner of the page area a point is measured from.
enum DS_CORNER : int
{
    CORNER_RIGHT_BOTTOM = 0,
    CORNER_RIGHT_TOP = 1,
    CORNER_LEFT_BOTTOM = 2,
    CORNER_LEFT_TOP = 3
};

enum DS_PAGE_OPTION : int
{
    PAGES_ALL = 0,
    PAGE1_ONLY = 1,
    NOT_ON_PAGE1 = 2
};

/// An offset in millimetres from one corner of the page area.
struct DS_ANCHORED_POINT
{
    VECTOR2D  m_Pos;
    DS_CORNER m_Corner = CORNER_RIGHT_BOTTOM;
};


/// aDegrees brought within one turn; an angle that is not finite counts as 0.
EDA_ANGLE DS_SheetAngle( double aDegrees );


/// One item of a drawing sheet; lines and rectangles use this class itself.
class DS_DATA_ITEM
{
public:
    explicit DS_DATA_ITEM( DS_ITEM_TYPE aType );
    virtual ~DS_DATA_ITEM();

    DS_DATA_ITEM( const DS_DATA_ITEM& ) = delete;
    DS_DATA_ITEM& operator=( const DS_DATA_ITEM& ) = delete;

    /// Replaces the item's draw items by one per copy that fits the page, handing each to aList
    /// (when given).
    virtual void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView );

    /// Line width in internal units, the model's default when the item's own is 0.
    virtual int PenWidthIU();

    /// Whether copy aIndex lies inside the page area.
    virtual bool FitsPageArea( int aIndex ) const;

    /// Page positions of copy aIndex, millimetres and internal units (saturated, overflow reported).
    VECTOR2D StartPoint( int aIndex ) const;
    VECTOR2D EndPoint( int aIndex ) const;
    VECTOR2I StartPointIU( int aIndex ) const;
    VECTOR2I EndPointIU( int aIndex ) const;

    /// Stores the offsets that put copy 0 at the page position aPosition, keeping the corners. The
    /// end point changes on lines and rectangles only.
    void SetStartPointAt( const VECTOR2D& aPosition );
    void SetEndPointAt( const VECTOR2D& aPosition );
    void SetStartPointAtIU( const VECTOR2I& aPosition );
    void SetEndPointAtIU( const VECTOR2I& aPosition );

    /// Moves copy 0's start to aPosition, the end along, and the existing draw items with them.
    void MoveAllTo( const VECTOR2D& aPosition );
    void MoveAllToIU( const VECTOR2I& aPosition );

    /// Translated name of the item's kind; empty for an unknown kind.
    wxString TypeName() const;

    DS_ITEM_TYPE GetType() const { return m_ItemType; }

    const std::vector<DS_DRAW_ITEM_BASE*>& GetDrawItems() const { return m_DrawItems; }

    wxString          m_Name;
    wxString          m_Comment;
    DS_ANCHORED_POINT m_Start;
    DS_ANCHORED_POINT m_End;
    double            m_LineWidth = 0.0;
    int               m_Repeat = 1;
    VECTOR2D          m_Increment;
    int               m_IncrLabel = 1;
    DS_ITEM_TYPE      m_ItemType;
    DS_PAGE_OPTION    m_PageOption = PAGES_ALL;

protected:
    /// Takes the draw items out of aList and aView (when given) and deletes them; answers their
    /// flag words by position.
    std::vector<uint32_t> releaseDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView );

    /// Hands a new draw item of copy aIndex, with the flags of that copy, to the item, the list
    /// and the view.
    void addDrawItem( DS_DRAW_ITEM_BASE* aItem, int aIndex, const std::vector<uint32_t>& aFlags,
                      DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView );

    std::vector<DS_DRAW_ITEM_BASE*> m_DrawItems;
};


class DS_DATA_ITEM_TEXT : public DS_DATA_ITEM
{
public:
    explicit DS_DATA_ITEM_TEXT( const wxString& aText );
    ~DS_DATA_ITEM_TEXT() override;

    void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView ) override;
    int  PenWidthIU() override;

    /// Turns the escapes backslash-n and double backslash of the shown text into a line break and
    /// a backslash; answers whether the text holds a line break.
    bool ExpandEscapes();

    /// The shown text becomes the source text with its last character counted up by aStep.
    void MakeRepeatLabel( long long aStep );

    /// The character size used: the own size, the model's default for 0 components, scaled down to
    /// fit the maximum size.
    void FitTextSize();

    wxString          m_Text;
    wxString          m_ShownText;
    double            m_Rotation = 0.0;
    GR_TEXT_H_ALIGN_T m_HJustify = GR_TEXT_H_ALIGN_LEFT;
    GR_TEXT_V_ALIGN_T m_VJustify = GR_TEXT_V_ALIGN_CENTER;
    bool              m_Italic = false;
    bool              m_Bold = false;
    QOFONT::FONT*     m_Font = nullptr;
    VECTOR2D          m_TextSize;
    QOGFX::COLOR4D    m_Color = QOGFX::COLOR4D::UNSPECIFIED;
    VECTOR2D          m_MaxSize;
    VECTOR2D          m_FittedSize;

private:
    /// The unit scale of draw items made without a list; they keep a pointer to it.
    std::unique_ptr<EDA_IU_SCALE> m_modelScale;
};


class DS_DATA_ITEM_POLYGONS : public DS_DATA_ITEM
{
public:
    DS_DATA_ITEM_POLYGONS();

    void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView ) override;
    int  PenWidthIU() override;
    bool FitsPageArea( int aIndex ) const override;

    /// The box of the corners, cut to whole millimetres and turned by the rotation; a zero box
    /// without corners.
    void UpdateBoundingBox();

    /// Page position of corner aCorner of copy aIndex, millimetres and internal units.
    VECTOR2D CornerPoint( unsigned aCorner, int aIndex ) const;
    VECTOR2I CornerPointIU( unsigned aCorner, int aIndex ) const;

    EDA_ANGLE             m_Rotation;
    std::vector<VECTOR2D> m_Corners;
    std::vector<int32_t>  m_OutlineEnds;
    VECTOR2D              m_BoxMin;
    VECTOR2D              m_BoxMax;
};


/// An image of the sheet; the item owns its picture and releases it once, when it goes.
class DS_DATA_ITEM_BITMAP : public DS_DATA_ITEM
{
public:
    explicit DS_DATA_ITEM_BITMAP( BITMAP_BASE* aImage );
    ~DS_DATA_ITEM_BITMAP() override;

    void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView ) override;

    /// Resolution at the image's scale; 300 without an image (or with a resolution or scale of 0).
    int GetImagePPI() const;

    /// Scales the image to aPPI; values of 0 or less are ignored.
    void SetImagePPI( int aPPI );

    BITMAP_BASE* m_Image;
};

#endif
