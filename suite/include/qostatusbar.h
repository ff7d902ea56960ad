#ifndef QOSTATUSBAR_H
#define QOSTATUSBAR_H

#include <wx/statusbr.h>

/// Style bits of the suite's status bar.
enum QOSTATUSBAR_STYLE
{
    QOSTATUSBAR_NOTIFICATIONS = 1,   ///< a notifications button
    QOSTATUSBAR_BACKGROUND_JOBS = 2, ///< a background-jobs indicator
    QOSTATUSBAR_WARNINGS = 8         ///< a warning messages area
};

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

private:
    void onSize( wxSizeEvent& aEvent );
    void refreshEllipsed();

    long                  m_qoStyle;
    std::vector<wxString> m_fullTexts;
};

#endif
