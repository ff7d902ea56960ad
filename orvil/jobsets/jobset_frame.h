#ifndef JOBSET_FRAME_H
#define JOBSET_FRAME_H

#include <memory>

#include <wx/frame.h>

class JOBSET;
class ORVIL_MANAGER_FRAME;

/// The window of one job-set file. It stays above the manager frame and tells it when it closes.
///
/// The editor panel is not built yet: the window holds the job set and shows its file name.
class JOBSET_FRAME : public wxFrame
{
public:
    /// Takes ownership of aJobset. The window does not show itself.
    JOBSET_FRAME( ORVIL_MANAGER_FRAME* aManagerFrame, JOBSET* aJobset );
    ~JOBSET_FRAME() override;

    /// Full file name of the window's job set; empty when there is none.
    wxString GetJobsetFileName() const;

    /// Title: the job set's file name, with "*" in front while it has unsaved changes.
    void RefreshJobsetTitle();

    JOBSET* GetJobset() const { return m_jobset.get(); }

private:
    void OnClose( wxCloseEvent& aEvent );

    ORVIL_MANAGER_FRAME*    m_managerFrame;
    std::unique_ptr<JOBSET> m_jobset;
};

#endif
