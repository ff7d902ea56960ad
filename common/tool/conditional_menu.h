#ifndef CONDITIONAL_MENU_H
#define CONDITIONAL_MENU_H

#include <list>

#include <selection/selection_conditions.h>
#include <tool/action_menu.h>

class SELECTION;
class TOOL_ACTION;
class TOOL_INTERACTIVE;

/**
 * A context menu built from entries (actions, submenus, plain items and separators), each shown
 * only while its condition holds for the selection. The items are rebuilt from the entries at
 * every evaluation. Actions and submenus of entries are not owned and must outlive the menu.
 */
class CONDITIONAL_MENU : public ACTION_MENU
{
public:
    explicit CONDITIONAL_MENU( TOOL_INTERACTIVE* aTool );

    /**
     * Entries are kept in ascending order; equal orders keep the order of adding. A negative order
     * becomes the number of entries so far.
     */
    void AddItem( const TOOL_ACTION& aAction, const SELECTION_CONDITION& aCondition, int aOrder );
    void AddCheckItem( const TOOL_ACTION& aAction, const SELECTION_CONDITION& aCondition, int aOrder );

    void AddItem( int aId, const wxString& aText, const wxString& aTooltip, BITMAPS aIcon,
                  const SELECTION_CONDITION& aCondition, int aOrder );
    void AddCheckItem( int aId, const wxString& aText, const wxString& aTooltip, BITMAPS aIcon,
                       const SELECTION_CONDITION& aCondition, int aOrder );

    /// aMenu is shown as a copy of its items at each evaluation.
    void AddMenu( ACTION_MENU* aMenu, const SELECTION_CONDITION& aCondition, int aOrder );

    /// A separator, shown only between shown items (and after the last one).
    void AddSeparator( int aOrder );
    void AddSeparator( const SELECTION_CONDITION& aCondition, int aOrder );

    /// Rebuilds the items from the entries whose conditions hold for aSelection, then evaluates
    /// the conditional submenus.
    void Evaluate( const SELECTION& aSelection );

    /// Builds the menu and its conditional submenus for no selection.
    void Resolve();

protected:
    /// A conditional menu of the same tool with copies of all entries.
    ACTION_MENU* create() const override;

private:
    class ENTRY
    {
    public:
        enum ENTRY_TYPE
        {
            ACTION = 0,
            MENU = 1,
            WXITEM = 2,
            SEPARATOR = 3
        };

        ENTRY( const TOOL_ACTION* aAction, const SELECTION_CONDITION& aCondition, int aOrder, bool aIsCheckmark );
        ENTRY( ACTION_MENU* aMenu, const SELECTION_CONDITION& aCondition, int aOrder );

        /// Keeps its own copy of aItem.
        ENTRY( const wxMenuItem& aItem, BITMAPS aIcon, const SELECTION_CONDITION& aCondition, int aOrder,
               bool aIsCheckmark );

        /// A separator.
        ENTRY( const SELECTION_CONDITION& aCondition, int aOrder );

        ENTRY( const ENTRY& aEntry );
        ENTRY& operator=( const ENTRY& aEntry ) = delete;
        ~ENTRY();

        ENTRY_TYPE                 Type() const { return m_type; }
        BITMAPS                    GetIcon() const { return m_icon; }
        const TOOL_ACTION*         Action() const { return m_data.action; }
        ACTION_MENU*               Menu() const { return m_data.menu; }
        const wxMenuItem*          Item() const { return m_data.wxItem; }
        const SELECTION_CONDITION& Condition() const { return m_condition; }
        int                        Order() const { return m_order; }
        void                       SetOrder( int aOrder ) { m_order = aOrder; }
        bool                       IsCheckmark() const { return m_isCheckmark; }

    private:
        /// A loose copy of aItem: id, stored label, help text and kind.
        static wxMenuItem* copyItem( const wxMenuItem& aItem );

        ENTRY_TYPE m_type;
        BITMAPS    m_icon = BITMAPS::INVALID_BITMAP;

        union
        {
            const TOOL_ACTION* action;
            ACTION_MENU*       menu;
            wxMenuItem*        wxItem;
        } m_data;

        SELECTION_CONDITION m_condition;
        int                 m_order;
        bool                m_isCheckmark = false;
    };

    void addEntry( const ENTRY& aEntry );

    std::list<ENTRY> m_entries;
};

#endif
