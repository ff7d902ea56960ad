#ifndef DS_DATA_ITEM_H
#define DS_DATA_ITEM_H

#include <memory>
#include <vector>

#include <wx/string.h>

#include <color4d.h>
#include <font/text_attributes.h>
#include <geometry/eda_angle.h>
#include <math/vector2d.h>

class BITMAP_BASE;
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

    /// Page positions of copy aIndex, millimetres and internal units.
    VECTOR2D StartPoint( int aIndex ) const;
    VECTOR2D EndPoint( int aIndex ) const;
    VECTOR2I StartPointIU( int aIndex ) const;
    VECTOR2I EndPointIU( int aIndex ) const;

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
    void clearDrawItems();

    /// Hands a new draw item of copy aIndex to the item, the list and the view.
    void addDrawItem( DS_DRAW_ITEM_BASE* aItem, int aIndex, DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView );

    std::vector<DS_DRAW_ITEM_BASE*> m_DrawItems;
};


class DS_DATA_ITEM_TEXT : public DS_DATA_ITEM
{
public:
    explicit DS_DATA_ITEM_TEXT( const wxString& aText );

    void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView ) override;
    int  PenWidthIU() override;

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
};


class DS_DATA_ITEM_POLYGONS : public DS_DATA_ITEM
{
public:
    DS_DATA_ITEM_POLYGONS();

    void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView ) override;
    int  PenWidthIU() override;
    bool FitsPageArea( int aIndex ) const override;

    /// The box of the corners turned by the rotation; a zero box without corners.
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


/// An image of the sheet; the item owns its picture.
class DS_DATA_ITEM_BITMAP : public DS_DATA_ITEM
{
public:
    explicit DS_DATA_ITEM_BITMAP( BITMAP_BASE* aImage );
    ~DS_DATA_ITEM_BITMAP() override;

    void SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView ) override;

    BITMAP_BASE* m_Image;
};

#endif
