#ifndef HK_PROMPT_DIALOG_H
#define HK_PROMPT_DIALOG_H

#include <wx/event.h>

#include <dialog_shim.h>

/// Small modal dialog that captures one key press for a command. ShowModal answers wxID_OK once a
/// key has been pressed and released, or when the clear button was pressed; the caller then reads
/// m_clearRequested and m_event.
class HK_PROMPT_DIALOG : public DIALOG_SHIM
{
public:
    HK_PROMPT_DIALOG( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                      const wxString& aName, const wxString& aCurrentKey );

    bool       m_clearRequested; ///< the "Clear assigned hotkey" button was pressed
    wxKeyEvent m_event;          ///< the captured key; of type wxEVT_NULL until one is captured

protected:
    /// Records keys that make no character event; lets printable keys on to OnChar; ignores lone
    /// modifier and lock keys.
    void OnCharHook( wxKeyEvent& aEvent );

    void OnChar( wxKeyEvent& aEvent );
    void OnKeyUp( wxKeyEvent& aEvent );
    void OnClearButton( wxCommandEvent& aEvent );

private:
    void endWithOK();
};

#endif
