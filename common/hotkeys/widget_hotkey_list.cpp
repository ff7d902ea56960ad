/*
 * Shows the hot keys of a store as a tree and edits them there. RebuildTree hangs a reference to a
 * store entry on each command row and entryOf gets it back from the row, so edits go straight to
 * the store while the tree itself holds only texts. An edit runs from a row event through
 * EditRowKey or ResetRowKey to AssignHotkey, which may take the key from other entries in
 * ConfirmKeyConflict, and ends in RefreshRowTexts. The store must be filled before the tree is
 * loaded from it, and the actions keep their keys until StoreEditedHotkeys.
 */
#include <hotkeys/widget_hotkey_list.h>

#include <climits>
#include <tuple>
#include <vector>

#include <wx/dataview.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <display_error.h>
#include <hotkeys/hk_prompt_dialog.h>
#include <hotkeys/hotkey_store.h>
#include <hotkeys_basic.h>
#include <tool/tool_action.h>
#include <tool/tool_event.h>

namespace
{
/// Row data of a command row; section rows carry none.
class WIDGET_HOTKEY_CLIENT_DATA : public wxClientData
{
public:
    explicit WIDGET_HOTKEY_CLIENT_DATA( HOTKEY_ENTRY& aEntry ) :
            m_entry( aEntry )
    {
    }

    HOTKEY_ENTRY& GetEntry() { return m_entry; }

private:
    // Refers to an element of a section's vector, so it dangles once the store is filled again or
    // rows are added or removed; the tree must then be rebuilt before any row is used.
    HOTKEY_ENTRY& m_entry; ///< inside the store, not owned
};

// Kept as text because the constructor turns them into codes with KeyTextToCode and the refusal
// message quotes them; the spelling must be one which that function reads.
const wxChar* const RESERVED_KEYS[] = { wxS( "Ctrl+Tab" ), wxS( "Ctrl+Shift+Tab" ) };

// Must equal the number of AppendColumn calls in the constructor, since FitColumnWidths runs over
// this many columns.
const int COLUMN_COUNT = 4;

HK_PROMPT_RESULT showKeyPrompt( wxWindow* aParent, const wxString& aCommand,
                                const wxString& aCurrentKey )
{
    HK_PROMPT_DIALOG dialog( aParent, wxID_ANY, _( "Set Hotkey" ), aCommand, aCurrentKey );

    // The dialog is destroyed on return, so its answer, including the captured event, is copied
    // out first.
    HK_PROMPT_RESULT result;
    result.m_result = dialog.ShowModal();
    result.m_clearRequested = dialog.m_clearRequested;
    result.m_event = dialog.m_event;
    return result;
}


void showError( wxWindow* aParent, const wxString& aMessage )
{
    DisplayErrorMessage( aParent, aMessage, wxEmptyString );
}


bool askYesNo( wxWindow* aParent, const wxString& aMessage, const wxString& aTitle )
{
    wxMessageDialog dialog( aParent, aMessage, aTitle, wxYES_NO | wxNO_DEFAULT );
    return dialog.ShowModal() == wxID_YES;
}


void popupMenu( wxWindow* aWindow, wxMenu& aMenu )
{
    aWindow->PopupMenu( &aMenu );
}


/// Whether aKey is a hot key code that has a text.
bool isNamedKey( long aKey )
{
    // The code is narrowed to int below; where long is wider than int, a value out of range could
    // otherwise turn into some other, valid key.
    if( aKey < INT_MIN || aKey > INT_MAX )
        return false;

    // Must start as false, because KeyCodeToText leaves the flag alone for a bare Ctrl, Shift or
    // Alt, which thus do not count as named. Code 0 does count, through the empty row of the name
    // table, and so a key can be cleared.
    bool found = false;
    KeyCodeToText( static_cast<int>( aKey ), &found );
    return found;
}


/// aEntry passes the upper-cased filter aFilter.
bool entryMatches( const HOTKEY_ENTRY& aEntry, const wxString& aFilter )
{
    if( aFilter.IsEmpty() )
        return true;

    TOOL_ACTION* action = aEntry.m_actions.front();

    // Searches the edited key rather than the one in force, and not the alternate. The match is a
    // plain substring: the filter "CTRL+S" finds "Ctrl+S" and also "Ctrl+Shift+A".
    return action->GetFriendlyName().Upper().Contains( aFilter )
           || KeyCodeToText( aEntry.m_editKey ).Upper().Contains( aFilter );
}
} // namespace


WIDGET_HOTKEY_LIST::WIDGET_HOTKEY_LIST( wxWindow* aParent, HOTKEY_STORE& aHotkeyStore,
                                        bool aReadOnly, HOTKEY_LIST_DIALOGS aDialogs ) :
        wxTreeListCtrl( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE ),
        m_store( aHotkeyStore ),
        m_dialogs( std::move( aDialogs ) )
{
    // Each empty member gets the real window here, so the handlers can call all four without
    // testing them; calling an empty std::function throws.
    if( !m_dialogs.m_promptKey )
        m_dialogs.m_promptKey = showKeyPrompt;

    if( !m_dialogs.m_showError )
        m_dialogs.m_showError = showError;

    if( !m_dialogs.m_confirm )
        m_dialogs.m_confirm = askYesNo;

    if( !m_dialogs.m_popupMenu )
        m_dialogs.m_popupMenu = popupMenu;

    wxString commandHeader = aReadOnly ? _( "Command" ) : _( "Command (double-click to edit)" );
    const int flags = wxCOL_RESIZABLE | wxCOL_SORTABLE;

    AppendColumn( commandHeader, 450, wxALIGN_LEFT, flags );
    AppendColumn( _( "Hotkey" ), 120, wxALIGN_LEFT, flags );
    AppendColumn( _( "Alternate" ), 120, wxALIGN_LEFT, flags );
    AppendColumn( _( "Description" ), 900, wxALIGN_LEFT, flags );

    int commandWidth = aParent->GetTextExtent( commandHeader ).x;
    int keyWidth = aParent->GetTextExtent( wxS( "Ctrl+Alt+Shift+X" ) ).x;

    wxDataViewCtrl* view = GetDataView();
    view->GetColumn( 0 )->SetMinWidth( 2 * commandWidth + 20 );
    view->GetColumn( 1 )->SetMinWidth( keyWidth + 20 );
    view->GetColumn( 2 )->SetMinWidth( keyWidth + 20 );
    view->GetColumn( 3 )->SetMinWidth( 5 * commandWidth + 20 );

    // The data view draws its rows properly only once it has been laid out.
    CallAfter( [this]() { GetDataView()->Refresh(); } );

    for( const wxChar* keyText : RESERVED_KEYS )
    {
        // KeyTextToCode gives -1 for a name it does not know, and such a key must not enter the
        // map.
        int code = KeyTextToCode( keyText );

        if( code > 0 )
            m_reservedKeys[code] = keyText;
        else
            wxLogWarning( wxS( "Unknown reserved keycode %s\n" ), keyText );
    }

    view->SetIndent( 10 );

    // A read-only list is made by leaving these handlers unbound; the edit methods themselves do
    // not check for it.
    if( !aReadOnly )
    {
        Bind( wxEVT_TREELIST_ITEM_ACTIVATED, &WIDGET_HOTKEY_LIST::OnRowActivated, this );
        Bind( wxEVT_TREELIST_ITEM_CONTEXT_MENU, &WIDGET_HOTKEY_LIST::OnRowContextMenu, this );
        Bind( wxEVT_MENU, &WIDGET_HOTKEY_LIST::onMenu, this );
    }

    Bind( wxEVT_CHAR_HOOK, &WIDGET_HOTKEY_LIST::onCharHook, this );
}


bool WIDGET_HOTKEY_LIST::LoadHotkeysIntoTree()
{
    // An empty filter lets every entry through.
    RebuildTree( wxEmptyString );
    FitColumnWidths();
    return true;
}


void WIDGET_HOTKEY_LIST::FilterCommands( const wxString& aFilterStr )
{
    RebuildTree( aFilterStr );
}


void WIDGET_HOTKEY_LIST::ResetHotkeys( bool aResetToDefault )
{
    // Only the texts change, not the set of rows: the store resets its hidden entries too, and a
    // filter in use keeps showing the rows it chose before.
    Freeze();

    if( aResetToDefault )
        m_store.ResetAllHotkeysToDefault();
    else
        m_store.ResetAllHotkeysToOriginal();

    RefreshRowTexts();
    FitColumnWidths();
    Thaw();
}


bool WIDGET_HOTKEY_LIST::StoreEditedHotkeys()
{
    m_store.SaveAllHotkeys();
    return true;
}


// The result has the form that KeyCodeToText reads, a key with modifier bits. Ctrl+S may arrive as
// control character 19; adding 64 gives 83, the letter S, and MD_CTRL is set after that, so the
// text becomes "Ctrl+S".
long WIDGET_HOTKEY_LIST::KeyEventToHotkeyCode( const wxKeyEvent& aEvent )
{
    long key = aEvent.GetKeyCode();

    // Tested before the modifiers, so Escape gives 0 with or without them.
    if( key == WXK_ESCAPE )
        return 0;

    if( key >= 'a' && key <= 'z' )
    {
        key -= 'a' - 'A';
    }
    else if( aEvent.ControlDown() && key >= 1 && key <= 26 && !aEvent.IsKeyInCategory( WXK_CATEGORY_TAB ) )
    {
        // Ctrl+letter arrives as a control character; Tab keeps its meaning.
        key += 'A' - 1;
    }

    // Digits and punctuation carry Shift in the character itself.
    if( aEvent.ShiftDown()
        && ( ( key >= 'A' && key <= 'Z' ) || key > 256 || key == WXK_TAB || key == WXK_SPACE ) )
    {
        // Shift+F5 gets the bit because function key codes lie above 256, while an exclamation
        // mark (33) passes without it, as the character already implies Shift.
        key |= MD_SHIFT;
    }

    if( aEvent.ControlDown() )
        key |= MD_CTRL;

    if( aEvent.AltDown() )
        key |= MD_ALT;

    return key;
}


void WIDGET_HOTKEY_LIST::OnRowActivated( wxTreeListEvent& aEvent )
{
    // Activation edits the primary key; the alternate is reached through the context menu. On a
    // section row EditRowKey finds no entry and does nothing.
    EditRowKey( aEvent.GetItem(), HK_MENU_EDIT );
}


void WIDGET_HOTKEY_LIST::OnRowContextMenu( wxTreeListEvent& aEvent )
{
    // The menu command that follows carries only its id, so onMenu needs the row remembered here.
    m_menuTargetItem = aEvent.GetItem();

    if( !entryOf( m_menuTargetItem ) )
        return;

    wxMenu menu;
    menu.Append( HK_MENU_EDIT, _( "Edit..." ) );
    menu.Append( HK_MENU_EDIT_ALT, _( "Edit Alternate..." ) );
    menu.Append( HK_MENU_UNDO, _( "Undo Changes" ) );
    menu.Append( HK_MENU_CLEAR, _( "Clear Assigned Hotkey" ) );
    menu.Append( HK_MENU_CLEAR_ALT, _( "Clear Assigned Alternate" ) );
    menu.Append( HK_MENU_DEFAULT, _( "Restore Defaults" ) );
    menu.AppendSeparator();

    // The menu lives on this stack frame, so a replacement for m_popupMenu must be done with it
    // when it returns.
    m_dialogs.m_popupMenu( this, menu );
}


void WIDGET_HOTKEY_LIST::onMenu( wxCommandEvent& aEvent )
{
    switch( aEvent.GetId() )
    {
    case HK_MENU_EDIT:
    case HK_MENU_EDIT_ALT: EditRowKey( m_menuTargetItem, aEvent.GetId() ); break;

    case HK_MENU_UNDO:
    case HK_MENU_DEFAULT:
    case HK_MENU_CLEAR:
    case HK_MENU_CLEAR_ALT: ResetRowKey( m_menuTargetItem, aEvent.GetId() ); break;

    default: wxFAIL_MSG( wxS( "Unknown ID in context menu event" ) );
    }
}


void WIDGET_HOTKEY_LIST::onCharHook( wxKeyEvent& aEvent )
{
    // Skip passes the event on; without that call the key press ends here.
    if( aEvent.GetKeyCode() != 0 || aEvent.GetUnicodeKey() != 0 )
        aEvent.Skip();
}


void WIDGET_HOTKEY_LIST::EditRowKey( wxTreeListItem aItem, long aEditId )
{
    HOTKEY_ENTRY* entry = entryOf( aItem );

    if( !entry )
        return;

    bool     alternate = aEditId == HK_MENU_EDIT_ALT;
    wxString command = GetItemText( aItem, 0 );
    // Read from the row, which shows the edited key, so the prompt reflects changes that are not
    // yet saved.
    wxString currentKey = GetItemText( aItem, alternate ? 2 : 1 );

    HK_PROMPT_RESULT prompt = m_dialogs.m_promptKey( this, command, currentKey );

    if( prompt.m_result != wxID_OK )
        return;

    // 0 stands for no key and is what a clear request passes on.
    long key = 0;

    if( !prompt.m_clearRequested )
    {
        key = KeyEventToHotkeyCode( prompt.m_event );

        // Escape, or nothing captured.
        if( key == 0 )
            return;
    }

    // The map holds positive codes only, so a clear request is never taken for a reserved key.
    auto reserved = m_reservedKeys.find( key );

    if( reserved != m_reservedKeys.end() )
    {
        wxString msg = wxString::Format( _( "'%s' is a reserved hotkey in Nuv and cannot be assigned." ),
                                         reserved->second );
        m_dialogs.m_showError( this, msg );
        return;
    }

    AssignHotkey( *entry, key, alternate );
    // All rows are refreshed, not just this one, because a confirmed conflict also changes the
    // entries that lost the key.
    RefreshRowTexts();
}


void WIDGET_HOTKEY_LIST::ResetRowKey( wxTreeListItem aItem, long aResetId )
{
    HOTKEY_ENTRY* entry = entryOf( aItem );

    if( !entry )
        return;

    TOOL_ACTION* action = entry->m_actions.front();

    switch( aResetId )
    {
    // The primary goes first because AssignHotkey compares the alternate with the primary then in
    // place. Take an action with keys A and B whose row was edited to B and none: setting A and
    // then B restores both, whereas starting with the alternate would find B equal to the edited
    // primary and skip it.
    case HK_MENU_UNDO:
        AssignHotkey( *entry, action->GetHotKey(), false );
        AssignHotkey( *entry, action->GetHotKeyAlt(), true );
        break;

    case HK_MENU_DEFAULT:
        AssignHotkey( *entry, action->GetDefaultHotKey(), false );
        AssignHotkey( *entry, action->GetDefaultHotKeyAlt(), true );
        break;

    case HK_MENU_CLEAR: AssignHotkey( *entry, 0, false ); break;

    case HK_MENU_CLEAR_ALT: AssignHotkey( *entry, 0, true ); break;

    default: break;
    }

    RefreshRowTexts();
}


void WIDGET_HOTKEY_LIST::AssignHotkey( HOTKEY_ENTRY& aEntry, long aKey, bool aAlternate )
{
    if( !isNamedKey( aKey ) )
        return;

    // An alternate equal to the primary would add nothing.
    if( aKey == aEntry.m_editKey )
        return;

    // No key is not a clash, however many entries have none, so 0 is never asked about.
    if( aKey != 0 && !ConfirmKeyConflict( aEntry.m_actions.front(), aKey ) )
        return;

    if( aAlternate )
        aEntry.m_editKeyAlt = static_cast<int>( aKey );
    else
        aEntry.m_editKey = static_cast<int>( aKey );
}


bool WIDGET_HOTKEY_LIST::ConfirmKeyConflict( TOOL_ACTION* aAction, long aKey )
{
    // Every command that holds the key is asked about in turn, so that a Yes never leaves two
    // commands on one key; a No puts back what earlier answers took.
    std::vector<std::tuple<HOTKEY_ENTRY*, int, int>> taken;
    HOTKEY_ENTRY*                                    conflict = nullptr;

    // Each Yes removes the key from the entry found, so the next search cannot return that entry
    // again and the loop ends when no holder is left.
    while( m_store.CheckKeyConflicts( aAction, aKey, &conflict ) )
    {
        TOOL_ACTION* conflictingAction = conflict->m_actions.front();

        wxString msg = wxString::Format(
                _( "'%s' is already assigned to '%s' in section '%s'. Are you sure you want to "
                   "change its assignment?" ),
                KeyCodeToText( static_cast<int>( aKey ) ), conflictingAction->GetFriendlyName(),
                HOTKEY_STORE::GetSectionName( conflictingAction ) );

        if( !m_dialogs.m_confirm( GetParent(), msg, _( "Confirm change" ) ) )
        {
            // An entry is in the list at most once, so the order of putting back does not matter.
            // If F5 is held by two commands and the answers are Yes and No, the first gets F5 back
            // here.
            for( auto& [entry, key, keyAlt] : taken )
            {
                entry->m_editKey = key;
                entry->m_editKeyAlt = keyAlt;
            }

            return false;
        }

        // Both keys are saved before either is cleared, or there would be nothing to put back
        // after a later No.
        taken.emplace_back( conflict, conflict->m_editKey, conflict->m_editKeyAlt );

        // An entry can hold the key in both places, so both are tested; a copy left behind would
        // make the search find the same entry again.
        if( conflict->m_editKey == aKey )
            conflict->m_editKey = 0;

        if( conflict->m_editKeyAlt == aKey )
            conflict->m_editKeyAlt = 0;
    }

    return true;
}


// Returns null for an invalid item and for a section row, which has no client data. Callers rely
// on this to ignore anything that is not a command row.
HOTKEY_ENTRY* WIDGET_HOTKEY_LIST::entryOf( wxTreeListItem aItem )
{
    if( !aItem.IsOk() )
        return nullptr;

    auto* data = dynamic_cast<WIDGET_HOTKEY_CLIENT_DATA*>( GetItemData( aItem ) );
    return data ? &data->GetEntry() : nullptr;
}


void WIDGET_HOTKEY_LIST::RebuildTree( const wxString& aFilterStr )
{
    Freeze();
    // Deletes the rows together with their client data, so items obtained earlier must not be used
    // afterwards.
    DeleteAllItems();

    // entryMatches compares upper-cased texts and expects the filter in that form.
    wxString filter = aFilterStr.Upper();

    for( HOTKEY_SECTION& section : m_store.GetSections() )
    {
        // The section row is added before its entries are tested, so a section without a match
        // still shows, with no rows below it.
        wxTreeListItem parent = AppendItem( GetRootItem(), section.m_title );

        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            // The tree takes over the new client data object and deletes it with the row. The
            // texts stay empty until RefreshRowTexts fills them.
            if( entryMatches( entry, filter ) )
                AppendItem( parent, wxEmptyString, -1, -1, new WIDGET_HOTKEY_CLIENT_DATA( entry ) );
        }

        Expand( parent );
    }

    RefreshRowTexts();
    Thaw();
}


void WIDGET_HOTKEY_LIST::RefreshRowTexts()
{
    for( wxTreeListItem item = GetFirstItem(); item.IsOk(); item = GetNextItem( item ) )
    {
        HOTKEY_ENTRY* entry = entryOf( item );

        if( !entry )
            continue;

        // The first action speaks for the whole entry, so m_actions must not be empty.
        TOOL_ACTION* action = entry->m_actions.front();
        wxString     label = action->GetFriendlyName();

        if( label.IsEmpty() )
            label = wxString::FromUTF8( action->GetName() );

        // Menu labels may end in three dots or in the single ellipsis character; the list drops
        // both.
        label.Replace( wxS( "..." ), wxEmptyString );
        label.Replace( wxS( "\u2026" ), wxEmptyString );

        // Only a changed primary key marks the row.
        if( entry->m_editKey != action->GetHotKey() )
            label += wxS( " *" );

        wxString description = action->GetDescription();
        // A row shows one line, so line breaks become blanks; a CR LF pair turns into two.
        description.Replace( wxS( "\n" ), wxS( " " ) );
        description.Replace( wxS( "\r" ), wxS( " " ) );

        SetItemText( item, 0, label );
        SetItemText( item, 1, KeyCodeToText( entry->m_editKey ) );
        SetItemText( item, 2, KeyCodeToText( entry->m_editKeyAlt ) );
        SetItemText( item, 3, description );
    }
}


void WIDGET_HOTKEY_LIST::FitColumnWidths()
{
    for( int column = 0; column < COLUMN_COUNT; ++column )
    {
        // Autosize once, then keep the width it gave.
        SetColumnWidth( column, wxCOL_WIDTH_AUTOSIZE );
        SetColumnWidth( column, GetColumnWidth( column ) );
    }
}
