#ifndef WX_INFOBAR_H
#define WX_INFOBAR_H

#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/infobar.h>
#include <wx/panel.h>

#include <reporter.h>

class wxAuiManager;
class wxButton;
class wxFlexGridSizer;
class wxHyperlinkCtrl;
class wxSysColourChangedEvent;
class wxTimer;
class wxTimerEvent;

/// Window id of the bar's close button and of its hide timer.
#define INFOBAR_CLOSE_ID 2000

/// Kinds of message a bar shows; the values other than GENERIC belong to the bar's users.
enum class INFOBAR_MESSAGE_TYPE
{
    GENERIC = 0
};

/// Asks a bar to show the event's string with the event's integer as icon flags.
wxDECLARE_EVENT( INFOBAR_SHOW_EVENT, wxCommandEvent );

/// Asks a bar to dismiss itself.
wxDECLARE_EVENT( INFOBAR_DISMISS_EVENT, wxCommandEvent );

class WX_INFOBAR_TEST_ACCESS;

/// The message bar above a window's working area: a text with an icon, optional buttons, an
/// optional timer that hides it, and optionally a pane of an AUI manager.
class WX_INFOBAR : public wxInfoBarGeneric
{
public:
    WX_INFOBAR( wxWindow* aParent, wxAuiManager* aMgr = nullptr, wxWindowID aWinid = wxID_ANY );
    ~WX_INFOBAR() override;

    /// Shows the message; a running show or dismiss makes this do nothing.
    void ShowMessage( const wxString& aMessage, int aFlags = wxICON_INFORMATION ) override;

    /// Shows the message and records its type.
    void ShowMessage( const wxString& aMessage, int aFlags, INFOBAR_MESSAGE_TYPE aType );

    /// Shows the message and hides the bar aTime milliseconds later.
    void ShowMessageForDuration( const wxString& aMessage, int aTime, int aFlags = wxICON_INFORMATION,
                                 INFOBAR_MESSAGE_TYPE aType = INFOBAR_MESSAGE_TYPE::GENERIC );

    /// Hides the bar and runs the dismiss callback; nothing while hidden or while a show or
    /// dismiss runs.
    void Dismiss() override;

    /// Queue a show or a dismiss for the GUI thread; callable from any thread.
    void PostShowMessage( const wxString& aMessage, int aFlags );
    void PostDismiss();

    void AddButton( wxWindowID aId, const wxString& aLabel = wxEmptyString ) override;
    void AddButton( wxButton* aButton );
    void AddButton( wxHyperlinkCtrl* aHypertextButton );

    /// Adds the close button (id INFOBAR_CLOSE_ID) with the given tooltip.
    void AddStandardCloseButton( const wxString& aTooltip = _( "Hide this message." ) );

    /// Removes every button.
    void ClearButtons();

    /// The close button when it is the bar's last item, else null.
    wxWindow* GetCloseButton() const;
    bool      EndsWithCloseButton() const { return GetCloseButton() != nullptr; }

    /// Milliseconds after a show before the bar hides itself; 0 for never.
    void SetAutoHideTime( int aTime ) { m_autoHideTime = aTime; }
    int  GetAutoHideTime() const { return m_autoHideTime; }

    /// The text of the last message shown.
    const wxString& GetMessage() const { return m_message; }

    void SetDismissCallback( std::function<void()> aCallback ) { m_dismissCallback = std::move( aCallback ); }

    INFOBAR_MESSAGE_TYPE GetMessageType() const { return m_messageType; }

    /// True while a show or a dismiss updates the layout.
    bool IsLocked() const { return m_updating; }

    /// The size binding moves with the bar, so that the bar follows its current parent.
    bool Reparent( wxWindowBase* aNewParent ) override;

protected:
    void onShowRequest( wxCommandEvent& aEvent );
    void onDismissRequest( wxCommandEvent& aEvent );
    void onCloseButton( wxCommandEvent& aEvent );
    void onSystemColoursChanged( wxSysColourChangedEvent& aEvent );
    void onHideTimer( wxTimerEvent& aEvent );
    void onParentSize( wxSizeEvent& aEvent );

    /// Shows or hides the bar's pane and updates the manager.
    void updateAuiLayout( bool aShow );

    void applyThemeColours();

    int                   m_autoHideTime;
    bool                  m_updating;
    wxTimer*              m_hideTimer;
    wxAuiManager*         m_auiManager;
    INFOBAR_MESSAGE_TYPE  m_messageType;
    wxString              m_message;
    std::function<void()> m_dismissCallback;

private:
    friend class WX_INFOBAR_TEST_ACCESS;

    wxDECLARE_EVENT_TABLE();
};


/// Gathers one message and hands it to a bar.
class INFOBAR_REPORTER : public REPORTER
{
public:
    explicit INFOBAR_REPORTER( WX_INFOBAR* aInfoBar );
    ~INFOBAR_REPORTER() override;

    /// Replaces the collected message.
    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;

    bool HoldsMessage() const override;

    /// Shows the collected message on the bar, or dismisses the bar for an empty one.
    void Publish();

private:
    bool                      m_messageSet;
    WX_INFOBAR*               m_infoBar;
    std::unique_ptr<wxString> m_message;
    SEVERITY                  m_severity;
};


/// A panel holding an info bar above another window; only the other window grows.
class EDA_INFOBAR_PANEL : public wxPanel
{
public:
    EDA_INFOBAR_PANEL( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                       const wxSize& aSize = wxSize( -1, -1 ), long aStyle = wxTAB_TRAVERSAL,
                       const wxString& aName = wxEmptyString );

    void AddInfoBar( WX_INFOBAR* aInfoBar );
    void AddOtherItem( wxWindow* aOtherItem );

protected:
    wxFlexGridSizer* m_mainSizer;
};

#endif
