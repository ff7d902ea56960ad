#ifndef DIALOG_DESTINATION_H
#define DIALOG_DESTINATION_H

#include <map>

#include <dialogs/dialog_destination_base.h>

class JOBSET;
struct JOBSET_DESTINATION;

/// aPath with the archive extension when it has none.
wxString WithArchiveExtension( const wxString& aPath );

/// Edits one destination of a job set; the destination changes only when OK is accepted.
class DIALOG_DESTINATION : public DIALOG_DESTINATION_BASE
{
public:
    DIALOG_DESTINATION( wxWindow* aParent, JOBSET* aJobset, JOBSET_DESTINATION* aDestination );

    bool TransferDataToWindow() override;

    /// Refuses an empty output path, and no ticked job while there are jobs to tick.
    bool TransferDataFromWindow() override;

protected:
    void OnBrowseOutputPath( wxCommandEvent& aEvent ) override;

private:
    JOBSET*                 m_jobset;
    JOBSET_DESTINATION*     m_destination;
    std::map<int, wxString> m_jobIdByRow;
};

#endif
