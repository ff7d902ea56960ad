/*
 * Holds the sheet of one page as a list of concrete shapes, each knowing its model item and which
 * copy of that item it is. The list gets its page facts through the setters, is filled by
 * BuildDrawItemsList(), and is then printed or walked with FirstItem() and NextItem(). Shapes
 * share a base that supplies layers, status entries and a rectangle test on the bounding box, and
 * they override what their geometry changes. Peers, title block and properties are kept as plain
 * pointers, so they must stay alive while something here still uses them.
 */
#ifndef DS_DRAW_ITEM_H
#define DS_DRAW_ITEM_H

#include <map>

#include <wx/arrstr.h>
#include <vector>

#include <eda_item.h>
#include <eda_text.h>
#include <eda_units.h>
#include <geometry/shape_poly_set.h>

class DS_DATA_ITEM;
class PAGE_INFO;
class PROJECT;
class TITLE_BLOCK;

namespace QOGFX
{
class RENDER_SETTINGS;
}

/// View layers of the sheet: every page, the first page only, every page but the first.
enum DS_VIEW_LAYER : int
{
    // Being an unscoped enum over int, these values go straight into the vector<int> that
    // ViewGetLayers() returns.
    LAYER_DRAWINGSHEET = 285,
    LAYER_DRAWINGSHEET_PAGE1 = 307,
    LAYER_DRAWINGSHEET_PAGEn = 308
};


/// One drawn copy of a sheet item on a concrete page, in internal units.
class DS_DRAW_ITEM_BASE : public EDA_ITEM
{
public:
    // Null for the page outline, which stands for no model item; check before use.
    DS_DATA_ITEM* GetPeer() const { return m_source; }
    // Tells apart the copies made from one repeated model item, which all share the same peer.
    int           GetIndexInPeer() const { return m_copyIndex; }

    virtual wxString GetClassName() const = 0;

    std::vector<int> ViewGetLayers() const override;

    void CollectStatusEntries( EDA_DRAW_FRAME* aFrame, std::vector<MSG_PANEL_ENTRY>& aList ) override;

    // Compares bounding boxes. Rectangles, polygons and texts replace it with tests closer to what
    // they draw.
    bool HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy = 0 ) const override;

    // Does nothing unless the shape has an end point, so a caller may use it on any item; lines
    // and rectangles override it.
    virtual void SetEnd( const VECTOR2I& aEnd ) {}

    /// The pen width, at least 1.
    virtual int GetPenWidth() const { return m_penWidth > 0 ? m_penWidth : 1; }

    // Prints without an offset by calling the overload below. A derived class that overrides the
    // other one hides this name, which is why each of them repeats it with a using declaration.
    void         PrintItem( const QOGFX::RENDER_SETTINGS* aSettings );
    virtual void PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) = 0;

    /// A quick box, without laying out text.
    virtual BOX2I GetApproxBBox() { return GetBoundingBox(); }

protected:
    // Protected, because items are created through the concrete shapes.
    DS_DRAW_ITEM_BASE( DS_DATA_ITEM* aPeer, int aIndex, ORVIL_T aType );

    // Not owned, and read again for layers, status entries and pictures, so the model item must
    // outlive this object.
    DS_DATA_ITEM* m_source;
    int           m_copyIndex;
    // Raw value, where 0 or less means not set. Read it through GetPenWidth(), which turns such
    // values into 1.
    int           m_penWidth;
};


// A straight segment between two points. It has no rectangle test of its own, so area selection
// goes by the bounding box.
class DS_DRAW_ITEM_LINE : public DS_DRAW_ITEM_BASE
{
public:
    DS_DRAW_ITEM_LINE( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aStart, const VECTOR2I& aEnd,
                       int aPenWidth );

    wxString GetClassName() const override { return wxS( "DS_DRAW_ITEM_LINE" ); }

    const VECTOR2I& GetStart() const { return m_start; }
    void            SetStart( const VECTOR2I& aPos ) { m_start = aPos; }
    const VECTOR2I& GetEnd() const { return m_end; }
    void            SetEnd( const VECTOR2I& aPos ) override { m_end = aPos; }

    VECTOR2I GetPosition() const override { return m_start; }
    // Moves the start point alone. Shifting the whole line also takes SetEnd(): after SetPosition(
    // (5, 0) ), a line from (0, 0) to (10, 0) runs from (5, 0) to (10, 0).
    void     SetPosition( const VECTOR2I& aPos ) override { m_start = aPos; }

    BOX2I    GetBoundingBox() const override;
    bool     HitTestPoint( const VECTOR2I& aPosition, int aAccuracy = 0 ) const override;
    void     PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) override;
    wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const override;

    using DS_DRAW_ITEM_BASE::PrintItem;

private:
    VECTOR2I m_start;
    VECTOR2I m_end;
};


// A frame given by two opposite corners. Picking and printing treat it as an outline with an empty
// interior.
class DS_DRAW_ITEM_RECT : public DS_DRAW_ITEM_BASE
{
public:
    DS_DRAW_ITEM_RECT( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aStart, const VECTOR2I& aEnd,
                       int aPenWidth );

    wxString GetClassName() const override { return wxS( "DS_DRAW_ITEM_RECT" ); }

    const VECTOR2I& GetStart() const { return m_start; }
    void            SetStart( const VECTOR2I& aPos ) { m_start = aPos; }
    const VECTOR2I& GetEnd() const { return m_end; }
    void            SetEnd( const VECTOR2I& aPos ) override { m_end = aPos; }

    VECTOR2I GetPosition() const override { return m_start; }
    // Moves one corner and leaves the opposite one in place, so the frame changes size unless
    // SetEnd() follows.
    void     SetPosition( const VECTOR2I& aPos ) override { m_start = aPos; }

    BOX2I    GetBoundingBox() const override;
    bool     HitTestPoint( const VECTOR2I& aPosition, int aAccuracy = 0 ) const override;
    // Needed because the inherited box test would also select the frame from a spot in its empty
    // middle.
    bool     HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy = 0 ) const override;
    void     PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) override;
    wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const override;

    using DS_DRAW_ITEM_BASE::PrintItem;

private:
    // The corners are stored as given, in any order. Use GetBoundingBox() where a top left corner
    // and a positive size are needed.
    VECTOR2I m_start;
    VECTOR2I m_end;
};


// A set of filled outlines kept in page coordinates, together with the reference position they
// were placed from.
class DS_DRAW_ITEM_POLYPOLYGONS : public DS_DRAW_ITEM_BASE
{
public:
    DS_DRAW_ITEM_POLYPOLYGONS( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aPos, int aPenWidth );

    wxString GetClassName() const override { return wxS( "DS_DRAW_ITEM_POLYPOLYGONS" ); }

    // Gives direct access for filling the set. Points added here must already be in page
    // coordinates, and editing them does not change GetPosition().
    SHAPE_POLY_SET&       GetPolygons() { return m_polySet; }
    const SHAPE_POLY_SET& GetPolygons() const { return m_polySet; }

    VECTOR2I GetPosition() const override { return m_pos; }
    // Carries the outlines along, unlike the line and rectangle versions, which move a single
    // point.
    void     SetPosition( const VECTOR2I& aPos ) override;

    BOX2I    GetBoundingBox() const override;
    bool     HitTestPoint( const VECTOR2I& aPosition, int aAccuracy = 0 ) const override;
    bool     HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy = 0 ) const override;
    void     PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) override;
    wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const override;

    using DS_DRAW_ITEM_BASE::PrintItem;

private:
    SHAPE_POLY_SET m_polySet;
    // Not derived from the outlines. It is the base from which SetPosition() works out how far to
    // move them, so the two must change together.
    VECTOR2I       m_pos;
};


// Joins the sheet item with EDA_TEXT, which stores the string, position, size, thickness and
// colour. That is why this class has no fields of its own.
class DS_DRAW_ITEM_TEXT : public DS_DRAW_ITEM_BASE, public EDA_TEXT
{
public:
    DS_DRAW_ITEM_TEXT( const EDA_IU_SCALE& aIuScale, DS_DATA_ITEM* aPeer, int aIndex, const wxString& aText,
                       const VECTOR2I& aPos, const VECTOR2I& aSize, int aPenWidth, QOFONT::FONT* aFont,
                       bool aItalic = false, bool aBold = false,
                       const QOGFX::COLOR4D& aColor = QOGFX::COLOR4D::UNSPECIFIED );

    wxString GetClassName() const override { return wxS( "DS_DRAW_ITEM_TEXT" ); }

    VECTOR2I GetPosition() const override { return GetTextPos(); }
    void     SetPosition( const VECTOR2I& aPos ) override { SetTextPos( aPos ); }

    BOX2I    GetBoundingBox() const override;
    // Differs from GetBoundingBox() in estimating the width from the character count, so use it
    // where speed matters more than an exact box.
    BOX2I    GetApproxBBox() override;
    bool     HitTestPoint( const VECTOR2I& aPosition, int aAccuracy = 0 ) const override;
    bool     HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy = 0 ) const override;
    void     PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) override;
    wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const override;

    // Answers with the default metrics whatever font the text has.
    const QOFONT::METRICS& GetTextMetrics() const override;

    using DS_DRAW_ITEM_BASE::PrintItem;
};


/// Draws and measures the picture held by its peer.
class DS_DRAW_ITEM_BITMAP : public DS_DRAW_ITEM_BASE
{
public:
    DS_DRAW_ITEM_BITMAP( DS_DATA_ITEM* aPeer, int aIndex, const VECTOR2I& aPos );

    // The name is spelled out in each class, so it has to be changed by hand when a class is
    // renamed.
    wxString GetClassName() const override { return wxS( "DS_DRAW_ITEM_BITMAP" ); }

    VECTOR2I GetPosition() const override { return m_pos; }
    void     SetPosition( const VECTOR2I& aPos ) override { m_pos = aPos; }

    BOX2I    GetBoundingBox() const override;
    bool     HitTestPoint( const VECTOR2I& aPosition, int aAccuracy = 0 ) const override;
    void     PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) override;
    wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const override;

    using DS_DRAW_ITEM_BASE::PrintItem;

private:
    // The centre of the picture, not its corner. The size is read from the peer's image each time,
    // so a changed image shows up without an update here.
    VECTOR2I m_pos;
};


/// The page outline of a sheet editor: covers the whole plane. Holds the page size and the origin
/// marker (position and size), in internal units.
class DS_DRAW_ITEM_PAGE : public DS_DRAW_ITEM_BASE
{
public:
    // All arguments have defaults, so a page item can be made first and given its size and marker
    // later through the setters.
    DS_DRAW_ITEM_PAGE( const VECTOR2I& aPageSize = VECTOR2I(), const VECTOR2I& aMarkerPos = VECTOR2I(),
                       double aMarkerSize = 0.0 );

    wxString GetClassName() const override { return wxS( "DS_DRAW_ITEM_PAGE" ); }

    const VECTOR2I& GetPageSize() const { return m_pageSize; }
    void            SetPageSize( const VECTOR2I& aSize ) { m_pageSize = aSize; }
    const VECTOR2I& GetMarkerPos() const { return m_markerPos; }
    void            SetMarkerPos( const VECTOR2I& aPos ) { m_markerPos = aPos; }
    double          GetMarkerSize() const { return m_markerSize; }
    void            SetMarkerSize( double aSize ) { m_markerSize = aSize; }

    BOX2I    GetBoundingBox() const override;
    // Empty on purpose of the base contract: the overload is pure virtual there, and this item
    // puts nothing on paper.
    void     PrintItem( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset ) override {}
    wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const override;

    using DS_DRAW_ITEM_BASE::PrintItem;

private:
    VECTOR2I m_pageSize;
    VECTOR2I m_markerPos;
    double   m_markerSize;
};


/**
 * The drawing sheet of one page: the draw items the sheet model makes for it and the page facts
 * its texts are filled from. The items belong to their model items.
 */
class DS_DRAW_ITEM_LIST
{
public:
    explicit DS_DRAW_ITEM_LIST( const EDA_IU_SCALE& aIuScale = unityScale );
    ~DS_DRAW_ITEM_LIST();

    // Copying is ruled out; a copied vector would hold the same item pointers as the original.
    DS_DRAW_ITEM_LIST( const DS_DRAW_ITEM_LIST& ) = delete;
    DS_DRAW_ITEM_LIST& operator=( const DS_DRAW_ITEM_LIST& ) = delete;

    /// Replaces the items by those of the current sheet model for aPageInfo; an empty model that
    /// never read a setup list gets the default sheet first.
    void BuildDrawItemsList( const PAGE_INFO& aPageInfo, const TITLE_BLOCK& aTitleBlock );

    /// Prints every item on the settings' device context: images first, then the rest.
    void Print( const QOGFX::RENDER_SETTINGS* aSettings );

    /// Keeps the project until it is destroyed.
    void SetProject( const PROJECT* aProject );

    // Adds at the end, without a check for null or for an item that is already listed.
    void AppendDrawItem( DS_DRAW_ITEM_BASE* aItem ) { m_items.push_back( aItem ); }

    /// Takes every occurrence of aItem out of the list, without deleting it.
    void RemoveDrawItem( DS_DRAW_ITEM_BASE* aItem );

    // Starts a walk: call it once, then NextItem() until that returns null. The position lives in
    // the list itself, so two walks at the same time would disturb each other.
    DS_DRAW_ITEM_BASE* FirstItem()
    {
        m_cursor = 0;
        return m_items.empty() ? nullptr : m_items[0];
    }

    // Advances before it reads. With three items, the calls after FirstItem() return items 1 and 2
    // and then null. Without FirstItem(), a new list would start at item 1 and miss item 0.
    DS_DRAW_ITEM_BASE* NextItem()
    {
        ++m_cursor;
        return m_cursor < m_items.size() ? m_items[m_cursor] : nullptr;
    }

    /// aText with the page's text variables expanded and, when it then holds "@{", its
    /// expressions evaluated. Hides the title block for the time of a nested expansion.
    wxString BuildFullText( const wxString& aText );

    /// Appends the names of the variables the page resolves, then the title block's.
    static void GetTextVars( wxArrayString* aVars );

    void SetDefaultPenSize( int aPenSize ) { m_defaultLineWidth = aPenSize; }
    void SetMilsToIUfactor( double aScale ) { m_unitsPerMil = aScale; }
    // Sets the label alone. Whether this counts as the first page is decided separately by
    // SetIsFirstPage(), so the number "1" does not imply it.
    void SetPageNumber( const wxString& aPageNumber ) { m_pageNumber = aPageNumber; }
    void SetSheetCount( int aSheetCount ) { m_sheetCount = aSheetCount; }
    void SetFileName( const wxString& aFileName ) { m_docFileName = aFileName; }
    void SetSheetName( const wxString& aSheetName ) { m_sheetName = aSheetName; }
    void SetSheetPath( const wxString& aSheetPath ) { m_sheetPath = aSheetPath; }
    void SetSheetLayer( const wxString& aSheetLayer ) { m_sheetLayer = aSheetLayer; }
    void SetPaperFormat( const wxString& aPaper ) { m_paperFormat = aPaper; }
    // Stores the pointer without copying, so the title block must stay alive until it is replaced
    // here or the list is no longer used.
    void SetTitleBlock( const TITLE_BLOCK* aTitleBlock ) { m_titleBlock = aTitleBlock; }
    void SetTextVarFlags( int aFlags ) { m_textVarFlags = aFlags; }
    void SetIsFirstPage( bool aIsFirstPage ) { m_firstPage = aIsFirstPage; }
    // The map is referred to, not copied; later changes to it are visible through the stored
    // pointer.
    void SetProperties( const std::map<wxString, wxString>* aProperties ) { m_properties = aProperties; }
    // Takes both parts in one call, so a new name cannot be left beside the description of the
    // previous variant.
    void SetVariant( const wxString& aName, const wxString& aDescription )
    {
        m_variantName = aName;
        m_variantDesc = aDescription;
    }

    const std::vector<DS_DRAW_ITEM_BASE*>& GetItems() const { return m_items; }
    // Dereferences without a check, so m_unitScale must always point to a live scale.
    const EDA_IU_SCALE&                    GetIuScale() const { return *m_unitScale; }
    int                                    GetDefaultPenSize() const { return m_defaultLineWidth; }
    double                                 GetMilsToIUfactor() const { return m_unitsPerMil; }
    bool                                   IsFirstPage() const { return m_firstPage; }
    const wxString&                        GetSheetLayer() const { return m_sheetLayer; }
    const wxString&                        GetSheetPath() const { return m_sheetPath; }
    const wxString&                        GetPaperName() const { return m_paperFormat; }
    const TITLE_BLOCK*                     GetTitleBlock() const { return m_titleBlock; }
    const PROJECT*                         GetProject() const { return m_project; }

private:
    wxString hookKey() const;

    std::vector<DS_DRAW_ITEM_BASE*>     m_items;
    const EDA_IU_SCALE*                 m_unitScale;
    // Starts at 0, which is no usable scale, so SetMilsToIUfactor() has to come before anything
    // that converts mils with it.
    double                              m_unitsPerMil = 0.0;
    // Index of the item last returned by the walk. It may run past the end, where NextItem() keeps
    // returning null.
    unsigned                            m_cursor = 0;
    int                                 m_defaultLineWidth = 1;
    bool                                m_firstPage = true;
    int                                 m_sheetCount = 1;
    const TITLE_BLOCK*                  m_titleBlock = nullptr;
    wxString                            m_paperFormat;
    wxString                            m_docFileName;
    wxString                            m_sheetName;
    wxString                            m_sheetPath;
    // Text rather than a number, so a page label may hold more than digits.
    wxString                            m_pageNumber = wxS( "1" );
    wxString                            m_sheetLayer;
    wxString                            m_variantName;
    wxString                            m_variantDesc;
    const PROJECT*                      m_project = nullptr;
    int                                 m_textVarFlags = 0;
    // Null until SetProperties() is called, so code that looks up a property has to test it first.
    const std::map<wxString, wxString>* m_properties = nullptr;
};

#endif
