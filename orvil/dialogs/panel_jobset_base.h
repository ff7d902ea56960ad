/*
 * Provides the wxPanel base that a derived job-set editor builds on. User events arrive at private
 * forwarders, which call the protected virtual handlers, so a derived class changes behaviour by
 * overriding those and never touches the bindings. The controls are protected members, which lets
 * the overrides work on them directly.
 */
#ifndef PANEL_JOBSET_BASE_H
#define PANEL_JOBSET_BASE_H

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

// The members below are only pointers, so forward declarations are enough; a source file that
// calls into these classes needs their own headers.
class STD_BITMAP_BUTTON;
class WX_GRID;

/// Layout of the job-set editor: the jobs grid with its buttons, the destination rows, and the
/// save and generate-all buttons.
class PANEL_JOBSET_BASE : public wxPanel
{
public:
    PANEL_JOBSET_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                       const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
                       const wxString& aName = wxEmptyString );
    ~PANEL_JOBSET_BASE() override;

    // True by default, so a derived panel that may refuse to close has to override it.
    virtual bool GetCanClose() { return true; }

protected:
    // The default handlers skip the event, which lets wxWidgets go on to the next handler. An
    // override that does not call Skip() ends the processing there.
    virtual void OnJobCellEdited( wxGridEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnJobsGridSize( wxSizeEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnAddJobButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnMoveJobUpButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnMoveJobDownButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnJobButtonDelete( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnAddDestinationButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnSaveJobsetButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnGenerateAllDestinationsClick( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // These pointers have no initialisers, so they hold no usable value until a constructor
    // assigns them.
    WX_GRID*           m_jobsGrid;
    STD_BITMAP_BUTTON* m_addJobButton;
    STD_BITMAP_BUTTON* m_moveUpButton;
    STD_BITMAP_BUTTON* m_moveDownButton;
    STD_BITMAP_BUTTON* m_deleteJobButton;
    wxScrolledWindow*  m_destinationList;
    wxBoxSizer*        m_destinationListSizer;
    STD_BITMAP_BUTTON* m_addDestinationButton;
    wxButton*          m_saveButton;
    wxButton*          m_generateAllButton;

private:
    // Forward to the virtual handlers, so the bindings stay valid in the destructor.
    void onJobCellEdited( wxGridEvent& aEvent ) { OnJobCellEdited( aEvent ); }
    // The inner call is virtual: it reaches a derived override, but resolves to the base version
    // while this base is being destroyed.
    void onJobsGridSize( wxSizeEvent& aEvent ) { OnJobsGridSize( aEvent ); }
    void onButton( wxCommandEvent& aEvent );
};

#endif
