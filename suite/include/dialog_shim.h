#ifndef DIALOG_SHIM_H
#define DIALOG_SHIM_H

#include <map>
#include <set>
#include <string>

#include <wx/dialog.h>

#include <qoway_holder.h>

class UNIT_BINDER;

/// Base of the suite's dialogs. A dialog works with the switchboard of the nearest window above it
/// that has one.
class DIALOG_SHIM : public wxDialog, public QOWAY_HOLDER
{
public:
    DIALOG_SHIM( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                 const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                 long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                 const wxString& aName = wxDialogNameStr );

    ~DIALOG_SHIM() override;

    /// Records that aBinder serves aControl.
    void RegisterUnitBinder( UNIT_BINDER* aBinder, wxWindow* aControl );

    /// The binder registered for aControl, or null.
    UNIT_BINDER* GetUnitBinder( wxWindow* aControl ) const;

    /// Shows the dialog until it ends and returns its end code. Unlike a modal run, which
    /// blocks every window, a quasi-modal run is meant to block only the frame above it; this
    /// stand-in runs it modally.
    int ShowQuasiModal() { return ShowModal(); }

    /// Gives the dialog's standard buttons the labels of aLabels (button id to label).
    void SetupStandardButtons( std::map<int, wxString> aLabels = {} );

    /// Selects the whole text of every text control among aChildren and below them.
    void SelectAllInTextCtrls( wxWindowList& aChildren );

    /// While set, a frame above the dialog refuses to close and raises the dialog instead.
    void SetBlockingClose( bool aBlocking ) { m_blockingClose = aBlocking; }
    bool IsBlockingClose() const { return m_blockingClose; }

    /// Leaves aControl out of whatever the dialog restores from earlier showings.
    void OptOut( wxWindow* aControl ) { m_optedOut.insert( aControl ); }
    bool IsOptedOut( wxWindow* aControl ) const { return m_optedOut.count( aControl ) > 0; }

protected:
    /// Fits the dialog to its layout, which then is its minimum size, and centres it.
    void finishDialogSettings();

    /// Key under which the dialog's state is remembered.
    std::string m_DialogKey;

    /// The control given the keyboard focus when the dialog is shown.
    wxWindow* m_initialFocusTarget = nullptr;

private:
    std::map<wxWindow*, UNIT_BINDER*> m_unitBinders;
    bool                              m_blockingClose = false;
    std::set<wxWindow*>               m_optedOut;
};

#endif
