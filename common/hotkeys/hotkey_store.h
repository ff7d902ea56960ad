#ifndef HOTKEY_STORE_H
#define HOTKEY_STORE_H

#include <vector>

#include <wx/string.h>

class TOOL_ACTION;

/// One row of the hot key editor: every action that bears one name, and the keys being edited for
/// them. The first action represents the row.
struct HOTKEY_ENTRY
{
    HOTKEY_ENTRY() = default;

    /// A row of aAction alone, holding its current keys.
    explicit HOTKEY_ENTRY( TOOL_ACTION* aAction );

    std::vector<TOOL_ACTION*> m_actions;        ///< not owned
    int                       m_editKey = 0;    ///< edited primary key, 0 for none
    int                       m_editKeyAlt = 0; ///< edited alternate key, 0 for none
};


/// A titled group of rows.
struct HOTKEY_SECTION
{
    wxString                  m_title;
    std::vector<HOTKEY_ENTRY> m_entries;
};


/// Editable working copy of the hot keys of a set of actions, grouped into sections by the
/// application part of the action names. The actions change only in SaveAllHotkeys.
class HOTKEY_STORE
{
public:
    HOTKEY_STORE();

    /// Rebuilds every section from aActionsList. With aIncludeReadOnlyCmds the fixed "Close" and
    /// "Quit" rows head the common section and a "Gestures" section comes last.
    void Init( std::vector<TOOL_ACTION*> aActionsList, bool aIncludeReadOnlyCmds );

    std::vector<HOTKEY_SECTION>& GetSections();

    /// Writes each row's edited keys into all of its actions.
    void SaveAllHotkeys();

    /// Sets each row's edited keys to its first action's default keys.
    void ResetAllHotkeysToDefault();

    /// Sets each row's edited keys back to its first action's current keys.
    void ResetAllHotkeysToOriginal();

    /// The action name up to its first dot; the whole name when it has none.
    static wxString GetActionPrefix( TOOL_ACTION* aAction );

    /// Translated title of the section holding aAction; an unknown prefix is its own title.
    static wxString GetSectionName( TOOL_ACTION* aAction );

    /// Looks in aAction's own section and in the common section for another row that already
    /// holds aKey as primary or alternate. Context actions of different tools do not clash.
    /// On a clash sets *aConflict to the first such row and returns true; else leaves it alone.
    bool CheckKeyConflicts( TOOL_ACTION* aAction, long aKey, HOTKEY_ENTRY** aConflict );

private:
    std::vector<HOTKEY_SECTION> m_sections;
};

#endif
