#ifndef WIDGET_HOTKEY_LIST_H
#define WIDGET_HOTKEY_LIST_H

#include <functional>
#include <unordered_map>

#include <wx/event.h>
#include <wx/treelist.h>

class wxMenu;
class HOTKEY_STORE;
class TOOL_ACTION;
struct HOTKEY_ENTRY;

/// What the key prompt reported for one edit.
struct HK_PROMPT_RESULT
{
    int        m_result = wxID_CANCEL;   ///< the prompt's modal result
    bool       m_clearRequested = false; ///< the clear button was pressed
    wxKeyEvent m_event;                  ///< the captured key, of type wxEVT_NULL when none
};


/// The windows through which the hot key list talks to the user. An empty member shows the real
/// window; a caller (a test) may answer in its place.
struct HOTKEY_LIST_DIALOGS
{
    /// Asks for a key for aCommand, whose key is now aCurrentKey.
    std::function<HK_PROMPT_RESULT( wxWindow* aParent, const wxString& aCommand,
                                    const wxString& aCurrentKey )>
            m_promptKey;

    /// Shows an error message.
    std::function<void( wxWindow* aParent, const wxString& aMessage )> m_showError;

    /// Asks a yes-or-no question whose default answer is No; true for Yes.
    std::function<bool( wxWindow* aParent, const wxString& aMessage, const wxString& aTitle )>
            m_confirm;

    /// Pops aMenu up over aWindow at the default position; its commands go to aWindow.
    std::function<void( wxWindow* aWindow, wxMenu& aMenu )> m_popupMenu;
};


/// Tree of the hot keys of a HOTKEY_STORE: one row per section holding one row per command, each
/// showing the command, its primary and alternate keys and its description. In editable mode a
/// double-click or the context menu changes a key in the store; the actions change only when
/// StoreEditedHotkeys is called.
class WIDGET_HOTKEY_LIST : public wxTreeListCtrl
{
public:
    /// Context menu commands of a command row.
    enum ID_WHKL_MENU_IDS
    {
        HK_MENU_EDIT = 2001,
        HK_MENU_EDIT_ALT,
        HK_MENU_UNDO,
        HK_MENU_DEFAULT,
        HK_MENU_CLEAR,
        HK_MENU_CLEAR_ALT
    };

    /// aHotkeyStore must outlive the list. A read-only list offers no editing.
    WIDGET_HOTKEY_LIST( wxWindow* aParent, HOTKEY_STORE& aHotkeyStore, bool aReadOnly,
                        HOTKEY_LIST_DIALOGS aDialogs = {} );

    /// Fills the tree with every command and fits the columns.
    bool LoadHotkeysIntoTree();

    /// Shows only the commands whose name or primary key text holds aFilterStr, in any case.
    void FilterCommands( const wxString& aFilterStr );

    /// Sets every edited key to the built-in default (aResetToDefault) or back to the key in force
    /// when the store was filled.
    void ResetHotkeys( bool aResetToDefault );

    /// Writes the edited keys into the actions.
    bool StoreEditedHotkeys();

    /// Hot key code of a key event: letters upper-cased, the control characters of Ctrl+letter
    /// turned back into the letter, modifier bits added. 0 for Escape.
    static long KeyEventToHotkeyCode( const wxKeyEvent& aEvent );

protected:
    void OnRowActivated( wxTreeListEvent& aEvent );
    void OnRowContextMenu( wxTreeListEvent& aEvent );
    void onMenu( wxCommandEvent& aEvent );

    /// Lets keys with a code or a character on to the tree; stops the rest.
    void onCharHook( wxKeyEvent& aEvent );

    /// Asks for a new primary (HK_MENU_EDIT) or alternate (HK_MENU_EDIT_ALT) key of aItem.
    void EditRowKey( wxTreeListItem aItem, long aEditId );

    /// Undoes, restores the defaults of or clears a key of aItem.
    void ResetRowKey( wxTreeListItem aItem, long aResetId );

    /// Gives aEntry the key aKey as primary or alternate, when the key has a name, differs from
    /// the primary and any clash with other commands is confirmed.
    void AssignHotkey( HOTKEY_ENTRY& aEntry, long aKey, bool aAlternate );

    /// Asks whether commands that hold aKey may lose it to aAction, and takes it from them on Yes.
    /// The rows are not refreshed; the caller does that.
    bool ConfirmKeyConflict( TOOL_ACTION* aAction, long aKey );

private:
    HOTKEY_ENTRY* entryOf( wxTreeListItem aItem );

    void RebuildTree( const wxString& aFilterStr );
    void RefreshRowTexts();
    void FitColumnWidths();

    HOTKEY_STORE&                     m_store;
    std::unordered_map<long, wxString> m_reservedKeys;
    wxTreeListItem                    m_menuTargetItem;
    HOTKEY_LIST_DIALOGS               m_dialogs;
};

#endif
