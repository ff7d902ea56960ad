#ifndef DIALOG_JOBSET_RUN_LOG_H
#define DIALOG_JOBSET_RUN_LOG_H

#include <memory>

#include <dialogs/dialog_jobset_run_log_base.h>

class JOBSET;
struct JOBSET_DESTINATION;
class wxImageList;

/// Shows the last run of one destination: each job's result and, for the selected job, its messages.
class DIALOG_JOBSET_RUN_LOG : public DIALOG_JOBSET_RUN_LOG_BASE
{
public:
    DIALOG_JOBSET_RUN_LOG( wxWindow* aParent, JOBSET* aJobset, JOBSET_DESTINATION* aDestination );
    ~DIALOG_JOBSET_RUN_LOG() override;

protected:
    /// Gives the description column what the dialog's half of the width leaves.
    void OnUpdateUI( wxUpdateUIEvent& aEvent ) override;

    /// Shows the messages of the selected job.
    void OnJobListItemSelected( wxListEvent& aEvent ) override;

private:
    JOBSET*             m_jobset;
    JOBSET_DESTINATION* m_destination;
    int                 m_lastWidth;
    int                 m_marginsWidth;

    std::unique_ptr<wxImageList> m_images; ///< lent to the list, freed with the dialog
};

#endif
