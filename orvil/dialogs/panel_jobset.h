#ifndef PANEL_JOBSET_H
#define PANEL_JOBSET_H

#include <memory>
#include <vector>

#include <grid_tricks.h>

#include <dialogs/panel_jobset_base.h>

class JOBSET;
class ORVIL_MANAGER_FRAME;
class PANEL_DESTINATION;
class PANEL_JOBSET;
struct JOBSET_DESTINATION;

/// Context-menu commands of the jobs grid.
enum JOBS_GRID_MENU_IDS
{
    JOBS_GRID_EDIT_DESCRIPTION = GRIDTRICKS_FIRST_CLIENT_ID, // 1101
    JOBS_GRID_EDIT_SETTINGS                                  // 1102
};


/// The jobs grid's context menu and double click: both lead to the job's settings.
class JOBS_GRID_TRICKS : public GRID_TRICKS
{
public:
    JOBS_GRID_TRICKS( PANEL_JOBSET* aParent, WX_GRID* aGrid );

    /// Fills aMenu with the grid's commands, each enabled as the selection allows.
    void FillPopupMenu( wxMenu& aMenu );

    /// Carries out a context-menu command.
    void RunPopupCommand( int aId );

protected:
    bool handleDoubleClick( wxGridEvent& aEvent ) override;
    void showPopupMenu( wxMenu& aMenu, wxGridEvent& aEvent ) override;
    void doPopupSelection( wxCommandEvent& aEvent ) override;

    PANEL_JOBSET* m_parent;
    int           m_doubleClickRow;
};


/// The editor of one job set: its jobs, its destinations, saving and running. Owns the job set.
class PANEL_JOBSET : public PANEL_JOBSET_BASE
{
public:
    /// Takes ownership of aJobset.
    PANEL_JOBSET( wxWindow* aParent, ORVIL_MANAGER_FRAME* aFrame, JOBSET* aJobset );
    ~PANEL_JOBSET() override;

    /// Asks about unsaved changes; false keeps the window open.
    bool GetCanClose() override;

    wxString GetJobsetPath() const;
    JOBSET*  GetJobset() const { return m_jobset.get(); }

    /// Sets the top-level frame's title: the file name, with "*" in front while modified.
    void RefreshJobsetTitle();

    void DeleteDestinationRow( PANEL_DESTINATION* aRow );

    /// Opens the project's board and schematic in their editors when they are not open.
    void OpenDesignEditors();

    /// Shows the settings dialog of the job at aJobIdx; true when the user accepted.
    bool EditJobSettings( int aJobIdx );

    std::vector<PANEL_DESTINATION*> GetDestinationRows() const;

    WX_GRID*          GetJobsGrid() const { return m_jobsGrid; }
    JOBS_GRID_TRICKS* GetGridTricks() const { return m_gridTricks; }

    /// "Generate All Destinations": refuses a job set without destinations, clears the rows'
    /// status and queues RunAllDestinations.
    void GenerateAllDestinations();

    /// Runs every destination of the job set as it is in memory, under a progress window.
    void RunAllDestinations();

protected:
    void OnJobCellEdited( wxGridEvent& aEvent ) override;
    void OnJobsGridSize( wxSizeEvent& aEvent ) override;
    void OnAddJobButton( wxCommandEvent& aEvent ) override;
    void OnMoveJobUpButton( wxCommandEvent& aEvent ) override;
    void OnMoveJobDownButton( wxCommandEvent& aEvent ) override;
    void OnJobButtonDelete( wxCommandEvent& aEvent ) override;
    void OnAddDestinationButton( wxCommandEvent& aEvent ) override;
    void OnSaveJobsetButton( wxCommandEvent& aEvent ) override;
    void OnGenerateAllDestinationsClick( wxCommandEvent& aEvent ) override;

    friend class JOBS_GRID_TRICKS;

private:
    void refreshJobsGrid();
    void appendDestinationRow( JOBSET_DESTINATION* aDestination );
    void createDestinationRows();

    ORVIL_MANAGER_FRAME*    m_managerFrame;
    std::unique_ptr<JOBSET> m_jobset;
    JOBS_GRID_TRICKS*       m_gridTricks;
};

#endif
