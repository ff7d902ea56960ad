#ifndef QOSTATUSBAR_H
#define QOSTATUSBAR_H

#include <vector>

#include <wx/bmpbndl.h>
#include <wx/font.h>
#include <wx/statusbr.h>

/// Style bits of the suite's status bar.
enum QOSTATUSBAR_STYLE
{
    QOSTATUSBAR_NOTIFICATIONS = 1,   ///< a notifications button
    QOSTATUSBAR_BACKGROUND_JOBS = 2, ///< a background-jobs indicator
    QOSTATUSBAR_WARNINGS = 8,        ///< a warning messages area
    QOSTATUSBAR_ACCOUNT = 16         ///< the account's label and profile-picture buttons
};

class QOSTATUSBAR_ACCOUNT_BUTTON;

/// The suite's status bar: text fields whose text is shortened to fit.
class QOSTATUSBAR : public wxStatusBar
{
public:
    QOSTATUSBAR( int aNumberFields, wxWindow* aParent, wxWindowID aId, long aStyle );

    long GetQoStyle() const { return m_qoStyle; }

    /// Shows aText in field aField, shortened with an ellipsis in the middle when too wide.
    void SetEllipsedTextField( const wxString& aText, int aField );

    /// The whole text last given to a field, before shortening.
    wxString GetFullFieldText( int aField ) const;

    /// The account controls at the right end (with QOSTATUSBAR_ACCOUNT; null otherwise). Their
    /// left-button releases are the owner's to bind.
    wxWindow* GetAccountLabelButton() const;
    wxWindow* GetProfileButton() const;

    void     SetLabelButtonText( const wxString& aText );
    wxString GetLabelButtonText() const;

    void                  SetProfileBitmap( const wxBitmapBundle& aBitmap );
    const wxBitmapBundle& GetProfileBitmap() const;

    /// Shows or hides the label button and the picture button.
    void ShowAccountControls( bool aLabel, bool aPicture );

    /// Places the account controls at the right end.
    bool Layout() override;

private:
    void onSize( wxSizeEvent& aEvent );
    void refreshEllipsed();

    /// Width taken by the shown account controls, with their margins.
    int accountWidth() const;

    QOSTATUSBAR_ACCOUNT_BUTTON* m_accountLabel = nullptr;
    QOSTATUSBAR_ACCOUNT_BUTTON* m_accountPicture = nullptr;
    wxBitmapBundle              m_profileBitmap;

    /// What a field was last shortened to, and for which text, width and font.
    struct FITTED
    {
        wxString text;
        int      width = -1;
        wxFont   font;
        wxString shown;
    };

    long                  m_qoStyle;
    std::vector<wxString> m_fullTexts;
    std::vector<FITTED>   m_fitted;
};

#endif
