#ifndef QODIALOG_H
#define QODIALOG_H

#include <wx/richmsgdlg.h>

/// A message box with an optional "Do not show again" check box. A question whose box was ticked
/// is answered from then on with the remembered button, without showing, until the remembered
/// answers are cleared.
class QODIALOG : public wxRichMessageDialog
{
public:
    /// Kinds of box, each with its own icon and default caption.
    enum KD_TYPE
    {
        KD_NONE,
        KD_INFO,
        KD_QUESTION,
        KD_WARNING,
        KD_ERROR
    };

    QODIALOG( wxWindow* aParent, const wxString& aMessage, const wxString& aCaption, long aStyle = wxOK );

    QODIALOG( wxWindow* aParent, const wxString& aMessage, KD_TYPE aType,
              const wxString& aCaption = wxEmptyString );

    ~QODIALOG() override;

    /// Adds the check box; aKey identifies the question among all others.
    void DoNotShowCheckbox( const wxString& aKey );

    /// True when the check box was ticked.
    bool DoNotShowAgain() const;

    /// A remembered answer for this question ends at once with it; otherwise shows the box, and
    /// a ticked check box remembers the button that ended it.
    int ShowModal() override;

    /// Forgets every remembered answer.
    static void ClearDoNotShowAgainDialogs();

    /// The caption of a box of kind aType when none is given.
    static wxString KindCaption( KD_TYPE aType );

private:
    static long styleOf( KD_TYPE aType );

    wxString m_key;
};

#endif
