#ifndef DIALOG_EDIT_CFG_H
#define DIALOG_EDIT_CFG_H

#include <vector>

#include <wx/dialog.h>

class wxGridEvent;
class wxSearchCtrl;
class WX_GRID;
struct PARAM_CFG;

/// One parameter as the editor lists it.
struct CFG_ROW
{
    wxString key;    ///< the parameter's name
    wxString value;  ///< its value as text
    wxString extant; ///< "1" when set away from the default, else "0"
};

/// The parameter's live value as text; empty (and an error logged) for a type it cannot show.
wxString paramValueString( const PARAM_CFG& aParam );

/// The parameter's default value as text; empty for a type it cannot show.
wxString paramDefaultString( const PARAM_CFG& aParam );

/// Lists every advanced configuration parameter in a grid of key and value, filtered by a search
/// field. Each change goes into the live configuration at once and is saved.
class DIALOG_EDIT_CFG : public wxDialog
{
public:
    explicit DIALOG_EDIT_CFG( wxWindow* aParent );
    ~DIALOG_EDIT_CFG() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    /// Writes the value of every shown row set away from its default, then saves.
    void writeParam();

    /// Rebuilds the grid from the stored rows under the filter.
    void updateRows();

    /// Bold key and value for a row set away from its default, normal otherwise.
    void updateRowFont( int aRow );

    void OnCellChanging( wxGridEvent& aEvent );
    void OnCellChange( wxGridEvent& aEvent );
    void OnCellRightClick( wxGridEvent& aEvent );
    void OnCellLeftDClick( wxGridEvent& aEvent );
    void OnFilterText( wxCommandEvent& aEvent );
    void OnResetToDefault( wxCommandEvent& aEvent );

    WX_GRID*             m_grid;
    wxSearchCtrl*        m_filterCtrl;
    int                  m_contextRow;
    wxString             m_filterText;
    std::vector<CFG_ROW> m_cfgRows;
};

#endif
