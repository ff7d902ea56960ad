#ifndef PANEL_DESTINATION_H
#define PANEL_DESTINATION_H

#include <dialogs/panel_destination_base.h>

class JOBSET;
class ORVIL_MANAGER_FRAME;
class PANEL_JOBSET;
struct JOBSET_DESTINATION;

/**
 * One destination of the job-set editor: what it is, how its last run went, and its actions.
 *
 * The row keeps only the destination's id: the job set holds its destinations by value, so every
 * operation looks the destination up again. A stale id raises an assertion and changes nothing.
 */
class PANEL_DESTINATION : public PANEL_DESTINATION_BASE
{
public:
    PANEL_DESTINATION( wxWindow* aParent, PANEL_JOBSET* aPanelParent, ORVIL_MANAGER_FRAME* aFrame,
                       JOBSET* aJobset, JOBSET_DESTINATION* aDestination );
    ~PANEL_DESTINATION() override;

    /// Shows the destination's last-run result; Generate is enabled only when it has jobs.
    void UpdateStatus();

    /// Forgets the destination's last-run result and resolved output path.
    void ClearStatus();

    const wxString& GetDestinationId() const { return m_destinationId; }

    /// The context menu's entries for the destination's present state: id, text and whether it
    /// is enabled, in menu order (a separator has id wxID_SEPARATOR).
    struct MENU_ENTRY
    {
        int      id;
        wxString text;
        bool     enabled;
    };
    std::vector<MENU_ENTRY> ContextMenuEntries();

protected:
    void OnRightDown( wxMouseEvent& aEvent ) override;
    void OnLastStatusClick( wxMouseEvent& aEvent ) override;
    void OnProperties( wxCommandEvent& aEvent ) override;
    void OnDelete( wxCommandEvent& aEvent ) override;
    void OnGenerate( wxCommandEvent& aEvent ) override;
    void OnOpenOutput( wxCommandEvent& aEvent ) override;

    void onMenu( wxCommandEvent& aEvent );

    /// The first destination of the job set with the row's id, or null.
    JOBSET_DESTINATION* findDestination();

    /// The path Open Output opens: the resolved output path of the last run, else the configured
    /// path with its variables and a leading "~" expanded.
    wxString outputPath( JOBSET_DESTINATION* aDestination );

    void generate();

    JOBSET*              m_jobset;
    wxString             m_destinationId;
    ORVIL_MANAGER_FRAME* m_managerFrame;
    PANEL_JOBSET*        m_jobsetPanel;
};

#endif
