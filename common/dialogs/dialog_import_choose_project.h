#ifndef DIALOG_IMPORT_CHOOSE_PROJECT_H
#define DIALOG_IMPORT_CHOOSE_PROJECT_H

#include <vector>

#include <dialogs/dialog_import_choose_project_base.h>
#include <io/import_project_desc.h>

/// Asks which board and schematic combination of a foreign project to import.
class DIALOG_IMPORT_CHOOSE_PROJECT : public DIALOG_IMPORT_CHOOSE_PROJECT_BASE
{
public:
    DIALOG_IMPORT_CHOOSE_PROJECT( wxWindow* aParent,
                                  const std::vector<IMPORT_PROJECT_COMBINATION>& aProjectDesc );

    ~DIALOG_IMPORT_CHOOSE_PROJECT() override;

    /// The records of the selected rows, in row order (at most one).
    std::vector<IMPORT_PROJECT_COMBINATION> GetProjects() const;

    /// Shows the chooser over aParent; the chosen combination after OK, nothing otherwise.
    static std::vector<IMPORT_PROJECT_COMBINATION>
    RunModal( wxWindow* aParent, const std::vector<IMPORT_PROJECT_COMBINATION>& aProjectDesc );

protected:
    void OnClose( wxCloseEvent& aEvent ) override;
    void OnItemActivated( wxListEvent& aEvent ) override;

private:
    std::vector<IMPORT_PROJECT_COMBINATION> m_combinations;
};

#endif
