#ifndef JOBSET_FRAME_H
#define JOBSET_FRAME_H

#include <wx/frame.h>

class JOBSET;
class ORVIL_MANAGER_FRAME;
class PANEL_JOBSET;

/// The window of one job-set file: the editor panel in a frame that stays above the manager
/// frame and tells it when it closes.
class JOBSET_FRAME : public wxFrame
{
public:
    /// Takes ownership of aJobset (handed on to the panel). The window does not show itself.
    JOBSET_FRAME( ORVIL_MANAGER_FRAME* aManagerFrame, JOBSET* aJobset );
    ~JOBSET_FRAME() override;

    /// Full file name of the window's job set; empty when there is no panel.
    wxString GetJobsetFileName() const;

    /// Title: the job set's file name, with "*" in front while it has unsaved changes.
    void RefreshJobsetTitle();

    JOBSET*       GetJobset() const;
    PANEL_JOBSET* GetPanel() const { return m_jobsetPanel; }

private:
    void OnClose( wxCloseEvent& aEvent );

    ORVIL_MANAGER_FRAME* m_managerFrame;
    PANEL_JOBSET*        m_jobsetPanel;
};

#endif
