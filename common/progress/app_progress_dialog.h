#ifndef APP_PROGRESS_DIALOG_H
#define APP_PROGRESS_DIALOG_H

#include <wx/progdlg.h>

/// A plain progress dialog whose Update() lets due timer events run.
class APP_PROGRESS_DIALOG : public wxProgressDialog
{
public:
    /// An empty aMessage is shown as a single blank, so that the message line keeps its height.
    APP_PROGRESS_DIALOG( const wxString& aTitle, const wxString& aMessage, int aMaximum, wxWindow* aParent,
                         int aStyle );

    ~APP_PROGRESS_DIALOG() override;

    using wxProgressDialog::Update;

    /// False once the user has cancelled.
    bool Update( int aValue, const wxString& aNewMsg = wxEmptyString, bool* aSkip = nullptr ) override;
};

#endif
