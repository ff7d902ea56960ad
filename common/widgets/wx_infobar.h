#ifndef WX_INFOBAR_H
#define WX_INFOBAR_H

#include <wx/infobar.h>

class wxAuiManager;
class wxTimer;
class wxTimerEvent;

/// Kinds of message a bar's users tell apart; the bar only records it.
enum class INFOBAR_MESSAGE_TYPE
{
    GENERIC = 0
};

/// A message bar above a window's working area that can hide itself after a set time.
class WX_INFOBAR : public wxInfoBarGeneric
{
public:
    WX_INFOBAR( wxWindow* aParent, wxAuiManager* aMgr = nullptr, wxWindowID aWinid = wxID_ANY );
    ~WX_INFOBAR() override;

    void ShowMessage( const wxString& aMessage, int aFlags = wxICON_INFORMATION ) override;

    /// Shows the message and hides the bar after aTime milliseconds.
    void ShowMessageForDuration( const wxString& aMessage, int aTime, int aFlags = wxICON_INFORMATION,
                                 INFOBAR_MESSAGE_TYPE aType = INFOBAR_MESSAGE_TYPE::GENERIC );

    void Dismiss() override;

    /// The text last shown, trimmed at its end.
    const wxString& GetMessage() const { return m_message; }

    INFOBAR_MESSAGE_TYPE GetMessageType() const { return m_messageType; }

    /// The time after which the bar hides itself, 0 for none.
    int GetAutoHideTime() const { return m_autoHideTime; }

private:
    void onHideTimer( wxTimerEvent& aEvent );

    int                  m_autoHideTime;
    bool                 m_updating;
    wxTimer*             m_hideTimer;
    wxAuiManager*        m_auiManager;
    INFOBAR_MESSAGE_TYPE m_messageType;
    wxString             m_message;
};

#endif
