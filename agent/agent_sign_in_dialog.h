#ifndef AGENT_SIGN_IN_DIALOG_H
#define AGENT_SIGN_IN_DIALOG_H

#include <string>

#include <wx/dialog.h>

class wxHyperlinkCtrl;
class wxButton;

/**
 * Offers the sign-in page's address when the browser did not open by itself: a link to it and a
 * button that puts it on the clipboard.
 */
class DIALOG_SIGN_IN_LINK : public wxDialog
{
public:
    DIALOG_SIGN_IN_LINK( wxWindow* aParent, const std::string& aUrl );

    /// Puts the address on the clipboard as plain text; nothing when the clipboard cannot be opened.
    void CopyLink();

    wxHyperlinkCtrl* GetLink() const { return m_link; }
    wxButton*        GetCopyButton() const { return m_copyButton; }

private:
    wxString         m_url;
    wxHyperlinkCtrl* m_link;
    wxButton*        m_copyButton;
};

/// Shows the dialog modally for aUrl and destroys it.
void ShowSignInLinkDialog( wxWindow* aParent, const std::string& aUrl );

#endif
