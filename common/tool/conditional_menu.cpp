/*
 * Keeps an ordered list of menu entries and turns it into live menu items on demand. The Add
 * methods wrap their arguments in an ENTRY and pass it to addEntry, which sorts it in; nothing
 * shows until Evaluate clears the menu and adds the entries whose conditions accept the selection.
 * Evaluate and Resolve then descend into conditional submenus. Entries added later appear only at
 * the next evaluation.
 */
#include <tool/conditional_menu.h>

#include <exception>

#include <wx/translation.h>

#include <qo_bitmap.h>
#include <qoui.h>
#include <selection/selection.h>
#include <tool/tool_action.h>

namespace
{
/// The selection that menus are built for when there is none; it stays empty.
const SELECTION& emptySelection()
{
    static SELECTION selection;
    return selection;
}
} // namespace


CONDITIONAL_MENU::CONDITIONAL_MENU( TOOL_INTERACTIVE* aTool ) :
        ACTION_MENU( true, aTool )
{
}


// The entries are already sorted and carry final orders, so they are appended directly, without
// addEntry. Copies of plain items are separate objects, while actions and submenus stay shared
// with this menu.
ACTION_MENU* CONDITIONAL_MENU::create() const
{
    CONDITIONAL_MENU* clone = new CONDITIONAL_MENU( m_tool );

    for( const ENTRY& entry : m_entries )
        clone->m_entries.push_back( entry );

    return clone;
}


void CONDITIONAL_MENU::AddItem( const TOOL_ACTION& aAction, const SELECTION_CONDITION& aCondition, int aOrder )
{
    wxASSERT( aAction.GetId() > 0 );
    addEntry( ENTRY( &aAction, aCondition, aOrder, false ) );
}


void CONDITIONAL_MENU::AddCheckItem( const TOOL_ACTION& aAction, const SELECTION_CONDITION& aCondition, int aOrder )
{
    wxASSERT( aAction.GetId() > 0 );
    addEntry( ENTRY( &aAction, aCondition, aOrder, true ) );
}


void CONDITIONAL_MENU::AddItem( int aId, const wxString& aText, const wxString& aTooltip, BITMAPS aIcon,
                                const SELECTION_CONDITION& aCondition, int aOrder )
{
    // A local item is enough, because the entry makes its own copy.
    wxMenuItem item( nullptr, aId, aText, aTooltip, wxITEM_NORMAL );
    addEntry( ENTRY( item, aIcon, aCondition, aOrder, false ) );
}


void CONDITIONAL_MENU::AddCheckItem( int aId, const wxString& aText, const wxString& aTooltip, BITMAPS aIcon,
                                     const SELECTION_CONDITION& aCondition, int aOrder )
{
    wxMenuItem item( nullptr, aId, aText, aTooltip, wxITEM_CHECK );
    addEntry( ENTRY( item, aIcon, aCondition, aOrder, true ) );
}


void CONDITIONAL_MENU::AddMenu( ACTION_MENU* aMenu, const SELECTION_CONDITION& aCondition, int aOrder )
{
    addEntry( ENTRY( aMenu, aCondition, aOrder ) );
}


void CONDITIONAL_MENU::AddSeparator( int aOrder )
{
    addEntry( ENTRY( SELECTION_CONDITIONS::ShowAlways, aOrder ) );
}


void CONDITIONAL_MENU::AddSeparator( const SELECTION_CONDITION& aCondition, int aOrder )
{
    addEntry( ENTRY( aCondition, aOrder ) );
}


// Walks past every entry whose order is not greater, so equal orders keep their sequence. With
// orders 0, 1 and 5 present, a new order of -1 becomes 3 (the entry count) and lands before 5, not
// at the end.
void CONDITIONAL_MENU::addEntry( const ENTRY& aEntry )
{
    auto it = m_entries.begin();
    int  order = aEntry.Order() < 0 ? static_cast<int>( m_entries.size() ) : aEntry.Order();

    while( it != m_entries.end() && it->Order() <= order )
        ++it;

    auto added = m_entries.insert( it, aEntry );
    // The inserted copy still holds the order passed in; a negative one left there would break the
    // ascending order that the search above relies on.
    added->SetOrder( order );
}


void CONDITIONAL_MENU::Evaluate( const SELECTION& aSelection )
{
    Clear();

    // Items added since the last separator; a separator shows only after some.
    int itemsSinceSeparator = 0;

    for( const ENTRY& entry : m_entries )
    {
        bool show = false;

        // A condition that throws a standard exception hides just its own entry, and the rest of
        // the menu is still built.
        try
        {
            show = entry.Condition() && entry.Condition()( aSelection );
        }
        catch( const std::exception& )
        {
            show = false;
        }

        if( !show )
            continue;

        switch( entry.Type() )
        {
        case ENTRY::ACTION:
            Add( *entry.Action(), entry.IsCheckmark() );
            ++itemsSinceSeparator;
            break;

        case ENTRY::MENU:
            // The title is refreshed before cloning, so the clone is taken from the updated menu.
            // Adding a clone leaves the entry's own menu free for the next evaluation.
            entry.Menu()->UpdateTitle();
            Add( entry.Menu()->Clone() );
            ++itemsSinceSeparator;
            break;

        case ENTRY::WXITEM:
        {
            const wxMenuItem* source = entry.Item();
            // Each evaluation needs a new item, since the menu owns what is appended. Translating
            // here leaves the stored text as it was given.
            wxMenuItem*       item = new wxMenuItem( this, source->GetId(), wxGetTranslation( source->GetItemLabel() ),
                                                     wxGetTranslation( source->GetHelp() ), source->GetKind() );

            if( entry.GetIcon() != BITMAPS::INVALID_BITMAP )
                QOUI::AddBitmapToMenuItem( item, wxBitmapBundle( QoBitmap( entry.GetIcon() ) ) );

            Append( item );
            ++itemsSinceSeparator;
            break;
        }

        case ENTRY::SEPARATOR:
            // Drops leading and repeated separators: separator, A, separator, separator, B gives
            // A, separator, B.
            if( itemsSinceSeparator > 0 )
                AppendSeparator();

            itemsSinceSeparator = 0;
            break;

        default:
            wxASSERT( false );
            break;
        }
    }

    // Runs after the loop so that the clones just added are filled for the same selection.
    runOnSubmenus(
            [&]( ACTION_MENU* aMenu )
            {
                if( CONDITIONAL_MENU* conditional = dynamic_cast<CONDITIONAL_MENU*>( aMenu ) )
                    conditional->Evaluate( aSelection );
            } );
}


void CONDITIONAL_MENU::Resolve()
{
    // Evaluate must precede UpdateAll, because it discards the current items and builds those to
    // be updated.
    Evaluate( emptySelection() );
    UpdateAll();

    runOnSubmenus(
            []( ACTION_MENU* aMenu )
            {
                if( CONDITIONAL_MENU* conditional = dynamic_cast<CONDITIONAL_MENU*>( aMenu ) )
                    conditional->Resolve();
            } );
}


CONDITIONAL_MENU::ENTRY::ENTRY( const TOOL_ACTION* aAction, const SELECTION_CONDITION& aCondition, int aOrder,
                                bool aIsCheckmark ) :
        m_type( ACTION ),
        m_condition( aCondition ),
        m_order( aOrder ),
        m_isCheckmark( aIsCheckmark )
{
    m_data.action = aAction;
}


CONDITIONAL_MENU::ENTRY::ENTRY( ACTION_MENU* aMenu, const SELECTION_CONDITION& aCondition, int aOrder ) :
        m_type( MENU ),
        m_condition( aCondition ),
        m_order( aOrder )
{
    m_data.menu = aMenu;
}


CONDITIONAL_MENU::ENTRY::ENTRY( const wxMenuItem& aItem, BITMAPS aIcon, const SELECTION_CONDITION& aCondition,
                                int aOrder, bool aIsCheckmark ) :
        m_type( WXITEM ),
        m_icon( aIcon ),
        m_condition( aCondition ),
        m_order( aOrder ),
        m_isCheckmark( aIsCheckmark )
{
    m_data.wxItem = copyItem( aItem );
}


CONDITIONAL_MENU::ENTRY::ENTRY( const SELECTION_CONDITION& aCondition, int aOrder ) :
        m_type( SEPARATOR ),
        m_condition( aCondition ),
        m_order( aOrder )
{
    m_data.wxItem = nullptr;
}


CONDITIONAL_MENU::ENTRY::ENTRY( const ENTRY& aEntry ) :
        m_type( aEntry.m_type ),
        m_icon( aEntry.m_icon ),
        m_data( aEntry.m_data ),
        m_condition( aEntry.m_condition ),
        m_order( aEntry.m_order ),
        m_isCheckmark( aEntry.m_isCheckmark )
{
    // The initializer copied only the pointer. Without a separate item, both entries would delete
    // the same one, as when the temporary passed to addEntry is destroyed.
    if( m_type == WXITEM )
        m_data.wxItem = copyItem( *aEntry.m_data.wxItem );
}


CONDITIONAL_MENU::ENTRY::~ENTRY()
{
    // Only plain items are owned; actions and submenus belong to others.
    if( m_type == WXITEM )
        delete m_data.wxItem;
}


wxMenuItem* CONDITIONAL_MENU::ENTRY::copyItem( const wxMenuItem& aItem )
{
    // The copy has no parent menu, and its icon is kept in the entry instead.
    return new wxMenuItem( nullptr, aItem.GetId(), aItem.GetItemLabel(), aItem.GetHelp(), aItem.GetKind() );
}
