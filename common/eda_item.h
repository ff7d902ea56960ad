#ifndef EDA_ITEM_H
#define EDA_ITEM_H

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/regex.h>
#include <wx/string.h>

#include <api/serializable.h>
#include <math/box2.h>
#include <math/vector2d.h>
#include <qoid.h>
#include <typeinfo.h>
#include <view/view_item.h>

class EDA_DRAW_FRAME;
class EDA_GROUP;
class EDA_ITEM;
class UNITS_PROVIDER;
struct MSG_PANEL_ENTRY;

/// Icons of the suite's bitmap store.
enum class BITMAPS : unsigned int;

using EDA_ITEM_FLAGS = uint32_t;

/// Set by `MarkChangedUpward` on an item and its ancestors.
constexpr EDA_ITEM_FLAGS IS_CHANGED = 1U << 0;

/// The item is selected; the item is shown brightened.
constexpr EDA_ITEM_FLAGS SELECTED = 0x800;
constexpr EDA_ITEM_FLAGS BRIGHTENED = 0x4000000;

/// Bits that `ClearScratchFlags` and `ClearStateFlags` clear.
constexpr EDA_ITEM_FLAGS SCRATCH_FLAGS = 0x00022039;
constexpr EDA_ITEM_FLAGS STATE_FLAGS = 0x8080D002;

enum class INSPECTION_RESULT
{
    STOP_SCAN = 0,
    CONTINUE_SCAN = 1
};

/// Called for each visited item with the caller's test data.
using ITEM_INSPECTOR = std::function<INSPECTION_RESULT( EDA_ITEM* aItem, void* aTestData )>;


enum class EDA_SEARCH_MODE : int32_t
{
    SEARCH_PLAIN = 0,              ///< substring
    SEARCH_WHOLE_WORD = 1,         ///< substring bounded by non-word characters
    SEARCH_WILDCARD = 2,           ///< whole text against a "*" and "?" pattern
    SEARCH_REGULAR_EXPRESSION = 3, ///< a match anywhere in the text
    SEARCH_COMBINED = 4            ///< every blank-separated term somewhere in the text
};

/// Find and replace options. The compiled expression is a cache that the const text operations
/// of `EDA_ITEM` refresh, so one record must not be used from two threads at once.
class EDA_SEARCH_DATA
{
public:
    virtual ~EDA_SEARCH_DATA() = default;

    wxString         findText;
    wxString         replaceText;
    mutable wxRegEx  regex;
    mutable wxString regexPattern; ///< what `regex` was last compiled from
    mutable int      regexFlags = 0; ///< and with which flags
    bool             replaceMode = false; ///< only items that support text replacement match
    bool             caseSensitive = false;
    EDA_SEARCH_MODE  searchMode = EDA_SEARCH_MODE::SEARCH_PLAIN;
};


/// Base of every design item: a type, a unique identifier, a parent, an optional group and state
/// flags. Neither parent nor group is owned. Copies made by copy construction keep the identifier;
/// assignment keeps the target's.
class EDA_ITEM : public QOGFX::VIEW_ITEM, public SERIALIZABLE
{
public:
    virtual ~EDA_ITEM() = default;

    BOX2I            GetViewBoundingBox() const override { return GetBoundingBox(); }
    std::vector<int> ViewGetLayers() const override { return { 1 }; }

    /// Refuses the item itself as its parent.
    virtual void SetParent( EDA_ITEM* aParent );

    virtual void       SetOwningGroup( EDA_GROUP* aGroup ) { m_owningGroup = aGroup; }
    virtual EDA_GROUP* GetOwningGroup() const { return m_owningGroup; }

    virtual void ClearScratchFlags() { m_flags &= ~SCRATCH_FLAGS; }
    virtual void ClearStateFlags() { m_flags &= ~STATE_FLAGS; }

    /// True when the list holds the item's type or `SCAN_ANY_TYPE`.
    virtual bool MatchesAnyType( const std::vector<ORVIL_T>& aScanTypes ) const;

    /// Appends the entries that describe the item in a frame's message panel.
    virtual void CollectStatusEntries( EDA_DRAW_FRAME* aFrame, std::vector<MSG_PANEL_ENTRY>& aList ) {}

    /// The translated display name of the item's type.
    virtual wxString GetTypeDisplayName() const;

    virtual bool HitTestPoint( const VECTOR2I& aPosition, int aAccuracy = 0 ) const { return false; }
    virtual bool HitTestRect( const BOX2I& aRect, bool aContained, int aAccuracy = 0 ) const { return false; }

    /// A set box at the origin with no size.
    virtual BOX2I GetBoundingBox() const { return BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 0, 0 ) ); }

    virtual VECTOR2I GetPosition() const { return VECTOR2I( 0, 0 ); }
    virtual void     SetPosition( const VECTOR2I& aPosition ) {}
    virtual VECTOR2I GetFocusPoint() const { return GetPosition(); }
    virtual VECTOR2I GetSortKeyPosition() const { return GetPosition(); }

    /// A new copy owned by the caller; classes that can be copied override it.
    virtual EDA_ITEM* Clone() const;

    /// Calls aInspector with the item when its type is among aScanTypes.
    virtual INSPECTION_RESULT AcceptInspector( const ITEM_INSPECTOR& aInspector, void* aTestData,
                                               const std::vector<ORVIL_T>& aScanTypes );

    virtual wxString GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const;

    virtual wxString DescribeItem( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
    {
        return GetItemDescription( aUnitsProvider, aFull );
    }

    /// The icon shown beside the item in menus.
    virtual BITMAPS GetMenuBitmapId() const;

    /// The item's own embedded font files, or null when it has none.
    virtual const std::vector<wxString>* GetEmbeddedFontFiles() const { return nullptr; }

    /// Whether `MatchesText` may match the item in replace mode.
    virtual bool SupportsTextReplace() const { return false; }

    ORVIL_T   Type() const { return m_itemType; }
    EDA_ITEM* GetParent() const { return m_parent; }

    /// The nearest ancestor (not the item itself) of type aType, or null.
    EDA_ITEM* FindAncestorOfType( ORVIL_T aType ) const;

    /// The identifier of the owning group's item, or `niluuid`.
    QOID GetOwningGroupId() const;

    EDA_ITEM_FLAGS GetFlags() const { return m_flags; }
    void           SetFlags( EDA_ITEM_FLAGS aMask ) { m_flags |= aMask; }
    void           ClearFlags( EDA_ITEM_FLAGS aMask = ~EDA_ITEM_FLAGS( 0 ) ) { m_flags &= ~aMask; }

    /// Sets `IS_CHANGED` on the item and every ancestor.
    void MarkChangedUpward();

    /// Whether aText matches the find options.
    bool MatchesText( const wxString& aText, const EDA_SEARCH_DATA& aSearchData ) const;

    /// Replaces every match of the find options in aText; true when something was replaced.
    static bool ReplaceInText( const EDA_SEARCH_DATA& aSearchData, wxString& aText );

    /// Items have no order of their own; classes that need one define it.
    bool operator<( const EDA_ITEM& aItem ) const;

    const QOID m_uuid;

protected:
    EDA_ITEM( EDA_ITEM* aParent, ORVIL_T aType, bool aFirstViewFlag = false, bool aSecondViewFlag = false );
    EDA_ITEM( ORVIL_T aType, bool aFirstViewFlag = false, bool aSecondViewFlag = false );
    EDA_ITEM( const EDA_ITEM& aOther );
    EDA_ITEM& operator=( const EDA_ITEM& aOther );

private:
    ORVIL_T        m_itemType;
    EDA_ITEM_FLAGS m_flags;
    EDA_ITEM*      m_parent;
    EDA_GROUP*     m_owningGroup;
};

#endif
