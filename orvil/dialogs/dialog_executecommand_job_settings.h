#ifndef DIALOG_EXECUTECOMMAND_JOB_SETTINGS_H
#define DIALOG_EXECUTECOMMAND_JOB_SETTINGS_H

#include <set>

#include <wx/grid.h>

#include <dialogs/dialog_executecommand_job_settings_base.h>

class JOB_SPECIAL_EXECUTE;
class SCINTILLA_TRICKS;

/// A grid cell editor whose text can be selected and copied but not changed.
class GRID_CELL_READONLY_TEXT_EDITOR : public wxGridCellTextEditor
{
public:
    void Create( wxWindow* aParent, wxWindowID aId, wxEvtHandler* aEventHandler ) override;
};


/// The names of the variables aCommand refers to as "${NAME}" or "$(NAME)", with the two that
/// every command may use, sorted and each once.
std::set<wxString> CommandVariableNames( const wxString& aCommand );


/// Edits an execute-command job; every text is stored as typed.
class DIALOG_EXECUTECOMMAND_JOB_SETTINGS : public DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE
{
public:
    DIALOG_EXECUTECOMMAND_JOB_SETTINGS( wxWindow* aParent, JOB_SPECIAL_EXECUTE* aJob );
    ~DIALOG_EXECUTECOMMAND_JOB_SETTINGS() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void OnRecordOutputToggled( wxCommandEvent& aEvent ) override;
    void OnVariableGridSize( wxSizeEvent& aEvent ) override;

    /// Refills the variables table from the command in the editor.
    void populateEnvironReadOnlyTable();
    void adjustEnvironGridColumns( int aWidth );

    JOB_SPECIAL_EXECUTE* m_job;
    SCINTILLA_TRICKS*    m_scintillaTricks;
};

#endif
