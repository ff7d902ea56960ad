#ifndef PANEL_HOTKEYS_EDITOR_H
#define PANEL_HOTKEYS_EDITOR_H

#include <functional>
#include <vector>

#include <dialogs/resettable_panel.h>
#include <hotkeys/hotkey_store.h>

class EDA_BASE_FRAME;
class TOOL_ACTION;
class WIDGET_HOTKEY_LIST;
class wxBoxSizer;
class wxSearchCtrl;
class wxSizer;

/// Asks for a file: caption, starting folder, default extension, wildcard, wxFD_* style and the
/// parent window. Returns the chosen path, empty when cancelled.
using HOTKEY_FILE_CHOOSER = std::function<wxString( const wxString& aCaption, const wxString& aFolder,
                                                    const wxString& aExtension, const wxString& aWildcard,
                                                    int aStyle, wxWindow* aParent )>;


/// The "Hotkeys" preferences page: edits the hot keys of the actions its creator lists, and
/// writes them to the user's hotkey file when the dialog is accepted. Built read-only it is the
/// body of the hotkey list.
class PANEL_HOTKEYS_EDITOR : public RESETTABLE_PANEL
{
public:
    PANEL_HOTKEYS_EDITOR( EDA_BASE_FRAME* aFrame, wxWindow* aParent, bool aReadOnly );
    ~PANEL_HOTKEYS_EDITOR() override;

    /// The actions the page edits; the creator fills it before the page is first shown.
    std::vector<TOOL_ACTION*>& GetActionList() { return m_actions; }

    /// The sizer of the button row; creators may append their own items.
    wxBoxSizer* GetButtonRowSizer() { return m_buttonRowSizer; }

    /// Rebuilds the store and the tree from the actions; a filter typed earlier stays applied.
    bool TransferDataToWindow() override;

    /// Sets the edited keys on the actions and rewrites the user's hotkey file. False, reported
    /// through the dialog, when the file could not be written.
    bool TransferDataFromWindow() override;

    /// Sets every edited key to its built-in default; nothing is committed.
    void ResetPanel() override;

    wxString GetResetTooltip() const override;

    HOTKEY_STORE&       GetHotkeyStore() { return m_hotkeyStore; }
    WIDGET_HOTKEY_LIST* GetHotkeyList() const { return m_hotkeyListCtrl; }

    /// Answers the import and dump file choosers in place of the toolkit's (tests).
    void SetFileChooser( HOTKEY_FILE_CHOOSER aChooser ) { m_fileChooser = std::move( aChooser ); }

protected:
    void installButtons( wxSizer* aSizer );
    void importHotkeyFile();
    void writeHotkeyTable();
    void onFilterText( wxCommandEvent& aEvent );

    wxString chooseFile( const wxString& aCaption, const wxString& aExtension, const wxString& aWildcard,
                         int aStyle );

    wxSearchCtrl*             m_filterSearch;
    EDA_BASE_FRAME*           m_frame;
    wxBoxSizer*               m_buttonRowSizer;
    std::vector<TOOL_ACTION*> m_actions;
    HOTKEY_STORE              m_hotkeyStore;
    WIDGET_HOTKEY_LIST*       m_hotkeyListCtrl;
    HOTKEY_FILE_CHOOSER       m_fileChooser;
};

#endif
