#ifndef FILE_HISTORY_H
#define FILE_HISTORY_H

#include <vector>

#include <wx/filehistory.h>

#include <selection/selection_conditions.h>

class APP_SETTINGS_BASE;
class wxMenu;

/// A frame's list of recently opened files (index 0 is the most recent) and the submenus that
/// show it: one item per file, or a disabled "No Files" item, then a separator and a clear item.
class FILE_HISTORY : public wxFileHistory
{
public:
    /// Most entries a list keeps; it keeps the file ids below NO_FILES_ID.
    static constexpr size_t MAX_FILES = 99;

    /// Menu id of the "No Files" item.
    static constexpr int NO_FILES_ID = 6100;

    /// aMaxFiles above MAX_FILES becomes MAX_FILES. Entry i is shown with id aBaseFileId + i.
    FILE_HISTORY( size_t aMaxFiles, int aBaseFileId, int aClearId, const wxString& aClearText );

    /// Replaces the list with the stored one; the stored first name ends up most recent.
    void Load( const APP_SETTINGS_BASE& aSettings );

    /// Replaces the list with aList; its last name ends up most recent.
    void Load( const std::vector<wxString>& aList );

    /// Stores the list, most recent first.
    void Save( APP_SETTINGS_BASE* aSettings );
    void Save( std::vector<wxString>* aList );

    /// Sets the maximum (at most MAX_FILES) and drops the oldest entries beyond it.
    void SetMaxFiles( size_t aMaxFiles );

    /// Adds aFile as the most recent entry and rebuilds the clear items of the attached menus.
    /// With a maximum of 0 the list stays empty.
    void AddFileToHistory( const wxString& aFile ) override;

    /// Removes entry aIndex from the list and the attached menus.
    void RemoveFileFromHistory( size_t aIndex ) override;

    /// Lists the entries in aMenu, followed by the clear items. Every entry shows the file's
    /// name, its full path as help text.
    void AddFilesToMenu( wxMenu* aMenu ) override;
    using wxFileHistory::AddFilesToMenu;

    /// Relabels the clear item of aMenu when it is there.
    void UpdateClearText( wxMenu* aMenu, const wxString& aClearText );

    /// Label of the clear item for menus built from now on.
    void SetClearText( const wxString& aClearText ) { m_clearText = aClearText; }

    /// Removes every entry, from the attached menus too.
    void ClearFileHistory();

    /// True while this list has an entry; the list must outlive the condition.
    SELECTION_CONDITION NotEmptyCondition() const;

private:
    /// Removes the clear item with its separator, and the "No Files" item.
    void removeClearItem( wxMenu* aMenu );

    /// Labels each entry of aMenu with its number and file name, its full path as help text.
    void setEntryTexts( wxMenu* aMenu );

    /// Appends "No Files" when the list is empty, then a separator and the clear item.
    void addClearItem( wxMenu* aMenu );

    int      m_clearId;
    wxString m_clearText;
};

#endif
