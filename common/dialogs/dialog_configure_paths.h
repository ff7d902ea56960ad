#ifndef DIALOG_CONFIGURE_PATHS_H
#define DIALOG_CONFIGURE_PATHS_H

#include <dialogs/dialog_configure_paths_base.h>

class GRID_TRICKS;
class HTML_WINDOW;
class wxGrid;
class wxGridEvent;

/// Edits the program's path variables, those that library tables reference among them.
class DIALOG_CONFIGURE_PATHS : public DIALOG_CONFIGURE_PATHS_BASE
{
public:
    enum COLUMNS
    {
        NAME_COL = 0,
        PATH_COL,
        FLAG_COL ///< hidden; "external" for a variable that the process environment defines
    };

    explicit DIALOG_CONFIGURE_PATHS( wxWindow* aParent );
    ~DIALOG_CONFIGURE_PATHS() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Key of the warning about overriding an externally defined path.
    static const wxString EXTERNAL_WARNING_KEY;

protected:
    void OnShowPendingError( wxUpdateUIEvent& aEvent ) override;
    void OnAddEnvVar( wxCommandEvent& aEvent ) override;
    void OnRemoveEnvVar( wxCommandEvent& aEvent ) override;
    void OnShowHelp( wxCommandEvent& aEvent ) override;

    void OnEnvVarCellChanging( wxGridEvent& aEvent );

    void AddEnvVarRow( const wxString& aName, const wxString& aPath, bool aExternal );

    void setPendingError( const wxString& aText, wxGrid* aGrid, int aRow, int aCol );

    wxString     m_pendingErrorText;
    wxGrid*      m_pendingErrorGrid;
    int          m_pendingErrorRow;
    int          m_pendingErrorCol;
    wxString     m_browseDir;
    HTML_WINDOW* m_helpPane;
    int          m_heightWithoutHelp;
    GRID_TRICKS* m_gridTricks;
};

/// Shows the dialog modally on aParent; its end code.
int ShowConfigurePathsDialog( wxWindow* aParent );

#endif
