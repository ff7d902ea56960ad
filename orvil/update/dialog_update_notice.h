#ifndef DIALOG_UPDATE_NOTICE_H
#define DIALOG_UPDATE_NOTICE_H

#include <update/dialog_update_notice_base.h>

/**
 * Tells the user that a newer version is offered. It ends with wxID_NO for Skip This Version and
 * wxID_RETRY for Remind Me Later; closing it otherwise never gives wxID_NO. The two browser buttons
 * leave it open.
 */
class DIALOG_UPDATE_NOTICE : public DIALOG_UPDATE_NOTICE_BASE
{
public:
    DIALOG_UPDATE_NOTICE( wxWindow* aParent, const wxString& aNewVersion, const wxString& aDetailsUrl,
                          const wxString& aDownloadsUrl );

    wxStaticText* GetMessage() const { return m_message; }
    wxButton*     GetSkipButton() const { return m_skipButton; }
    wxButton*     GetRemindButton() const { return m_remindButton; }
    wxButton*     GetDetailsButton() const { return m_detailsButton; }
    wxButton*     GetDownloadsButton() const { return m_downloadsButton; }

    /// Opens aUrl in the browser when it is an http or https address; anything else is refused
    /// with a log line. True when the browser was asked.
    static bool OpenOfferAddress( const wxString& aUrl );

protected:
    void OnSkipVersion( wxCommandEvent& aEvent ) override;
    void OnRemindLater( wxCommandEvent& aEvent ) override;
    void OnViewDetails( wxCommandEvent& aEvent ) override;
    void OnOpenDownloads( wxCommandEvent& aEvent ) override;

private:
    wxString m_detailsUrl;
    wxString m_downloadsUrl;
};

#endif
