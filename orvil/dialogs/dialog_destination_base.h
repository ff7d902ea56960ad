#ifndef DIALOG_DESTINATION_BASE_H
#define DIALOG_DESTINATION_BASE_H

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dialog_shim.h>

class STD_BITMAP_BUTTON;

/// Layout of the destination editor: description, archive format, output path and included jobs.
class DIALOG_DESTINATION_BASE : public DIALOG_SHIM
{
public:
    DIALOG_DESTINATION_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                             const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                             long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_DESTINATION_BASE() override;

protected:
    virtual void OnBrowseOutputPath( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxStaticText*           m_labelDescription;
    wxTextCtrl*             m_textDescription;
    wxStaticText*           m_labelFormat;
    wxChoice*               m_choiceFormat;
    wxStaticText*           m_labelOutputPath;
    wxTextCtrl*             m_textOutputPath;
    STD_BITMAP_BUTTON*      m_buttonBrowse;
    wxStaticText*           m_labelIncludeJobs;
    wxCheckListBox*         m_listJobs;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton*               m_buttonOK;
    wxButton*               m_buttonCancel;
};

#endif
