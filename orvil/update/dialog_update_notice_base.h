/*
 * Declares the dialog base that holds the update notice's controls and offers one overridable
 * handler for each button.
 */
#ifndef DIALOG_UPDATE_NOTICE_BASE_H
#define DIALOG_UPDATE_NOTICE_BASE_H

#include <dialog_shim.h>

class wxButton;
class wxStaticBitmap;
class wxStaticText;

/// Layout of the update notice: heading, message and the four buttons.
class DIALOG_UPDATE_NOTICE_BASE : public DIALOG_SHIM
{
public:
    DIALOG_UPDATE_NOTICE_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                               const wxString& aTitle = wxEmptyString, const wxPoint& aPos = wxDefaultPosition,
                               const wxSize& aSize = wxDefaultSize,
                               long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_UPDATE_NOTICE_BASE() override;

protected:
    // By default a click is passed on unhandled, so a derived class overrides only the handlers it
    // needs.
    virtual void OnSkipVersion( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnRemindLater( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnViewDetails( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnOpenDownloads( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // The controls are children of the dialog, which deletes them; these pointers don't own them
    // and are set once in the constructor.
    wxStaticBitmap* m_icon;
    wxStaticText*   m_heading;
    wxStaticText*   m_message;
    wxButton*       m_skipButton;
    wxButton*       m_remindButton;
    wxButton*       m_detailsButton;
    wxButton*       m_downloadsButton;
};

#endif
