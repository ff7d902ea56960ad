#ifndef DIALOG_AUTOSAVE_RECOVERY_H
#define DIALOG_AUTOSAVE_RECOVERY_H

#include <cstdint>
#include <vector>

#include <autosave_recovery.h>
#include <recovery/dialog_autosave_recovery_base.h>

class wxDateTime;
class wxListEvent;

/// Asks what to do with auto-save files left by an earlier run: one ticked row per entry, and the
/// actions of AUTOSAVE_RECOVERY_ACTION. It only reports the choice; the caller does the file work.
class DIALOG_AUTOSAVE_RECOVERY : public DIALOG_AUTOSAVE_RECOVERY_BASE
{
public:
    DIALOG_AUTOSAVE_RECOVERY( wxWindow* aParent, const std::vector<AUTOSAVE_ENTRY>& aEntries );

    /// The entries of the ticked rows, in row order.
    std::vector<AUTOSAVE_ENTRY> GetSelectedFiles() const;

    /// The chosen action; AUTOSAVE_CANCEL_OPEN until a file button was pressed.
    int GetAction() const { return m_action; }

    /// Enables the three file buttons while a row is ticked.
    void UpdateButtons();

    /// A time as the time columns show it; "(missing)" for an invalid time.
    static wxString FormatFileTime( const wxDateTime& aTime );

protected:
    void OnRestore( wxCommandEvent& aEvent ) override;
    void OnKeepCurrent( wxCommandEvent& aEvent ) override;
    void OnKeepBoth( wxCommandEvent& aEvent ) override;
    void OnCancelOpen( wxCommandEvent& aEvent ) override;

private:
    void onItemTicked( wxListEvent& aEvent );

    /// Stores aAction and ends the dialog with aReturnCode.
    void finish( int aAction, int aReturnCode );

    int32_t                     m_action;
    std::vector<AUTOSAVE_ENTRY> m_entries;
};

#endif
