/*
 * Puts a themed message bar above a window's content, with a reporter that feeds it and a panel
 * that stacks it over another window. A message arrives by a direct call or as a queued event that
 * ends in the same show and dismiss methods. Those two share one flag, which makes a nested call
 * return at once while the bar, its AUI pane and the callback are being handled. Buttons live in
 * the base class's sizer behind its last spacer, and the button methods rely on that order. The
 * bar listens to its parent's size events, so a change of parent must go through Reparent.
 */
#include <widgets/wx_infobar.h>

#include <gtk/gtk.h>

#include <wx/artprov.h>
#include <wx/aui/framemanager.h>
#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#if __has_include( <eda_base_frame.h> )
#include <eda_base_frame.h>
// Without this header in the include path, targetWidth knows no tool canvas and uses the parent's
// client width.
#define WX_INFOBAR_HAS_FRAMES 1
#endif

wxDEFINE_EVENT( INFOBAR_SHOW_EVENT, wxCommandEvent );
wxDEFINE_EVENT( INFOBAR_DISMISS_EVENT, wxCommandEvent );


// The close button and the hide timer share one id; their event types keep them apart. The posted
// events carry id 0, which wxID_ANY accepts.
wxBEGIN_EVENT_TABLE( WX_INFOBAR, wxInfoBarGeneric )
    EVT_COMMAND( wxID_ANY, INFOBAR_SHOW_EVENT, WX_INFOBAR::onShowRequest )
    EVT_COMMAND( wxID_ANY, INFOBAR_DISMISS_EVENT, WX_INFOBAR::onDismissRequest )
    EVT_SYS_COLOUR_CHANGED( WX_INFOBAR::onSystemColoursChanged )
    EVT_BUTTON( INFOBAR_CLOSE_ID, WX_INFOBAR::onCloseButton )
    EVT_TIMER( INFOBAR_CLOSE_ID, WX_INFOBAR::onHideTimer )
wxEND_EVENT_TABLE()


namespace
{
/// The desktop theme's colours of an information bar.
void getInfoBarColours( wxColour& aForeground, wxColour& aBackground )
{
    // Looks the colours up for a hand-built widget path, so no real GtkInfoBar has to exist. Each
    // call overwrites both output colours.
    auto read = [&]( GtkWidgetPath* aPath )
    {
        GtkStyleContext* context = gtk_style_context_new();
        gtk_style_context_set_path( context, aPath );

        GdkRGBA* background = nullptr;
        GdkRGBA  foreground;
        // GTK allocates the returned colour, so it has to be freed below; the foreground is filled
        // in place.
        gtk_style_context_get( context, GTK_STATE_FLAG_NORMAL, "background-color", &background, nullptr );
        gtk_style_context_get_color( context, GTK_STATE_FLAG_NORMAL, &foreground );

        // A transparent background is no colour: the theme paints the bar's inner box instead.
        aBackground = background && background->alpha > 0.0 ? wxColour( *background ) : wxColour();
        aForeground = wxColour( foreground );

        if( background )
            gdk_rgba_free( background );

        g_object_unref( context );
    };

    GtkWidgetPath* path = gtk_widget_path_new();
    gtk_widget_path_append_type( path, GTK_TYPE_WINDOW );
    // Position -1 means the element appended last, so each name or class applies to the type just
    // added.
    gtk_widget_path_iter_set_object_name( path, -1, "window" );
    gtk_widget_path_append_type( path, GTK_TYPE_INFO_BAR );
    gtk_widget_path_iter_set_object_name( path, -1, "infobar" );
    gtk_widget_path_iter_add_class( path, -1, "info" );
    read( path );

    // The same path is extended to window, infobar, revealer, box and read again, so the
    // foreground then comes from the inner box too. If that box is transparent as well, the
    // background stays an invalid wxColour.
    if( !aBackground.IsOk() )
    {
        gtk_widget_path_append_type( path, G_TYPE_NONE );
        gtk_widget_path_iter_set_object_name( path, -1, "revealer" );
        gtk_widget_path_append_type( path, GTK_TYPE_BOX );
        gtk_widget_path_iter_set_object_name( path, -1, "box" );
        read( path );
    }

    gtk_widget_path_unref( path );
}


/// The width the bar should have below aParent.
int targetWidth( wxWindow* aParent )
{
#ifdef WX_INFOBAR_HAS_FRAMES
    // A frame may hold other panes beside its canvas, so the canvas width wins over the client
    // width where a canvas exists.
    if( EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( aParent ) )
    {
        if( wxWindow* canvas = frame->GetToolCanvas() )
            return canvas->GetSize().GetWidth();
    }
#endif

    return aParent->GetClientSize().GetWidth();
}
} // namespace


WX_INFOBAR::WX_INFOBAR( wxWindow* aParent, wxAuiManager* aMgr, wxWindowID aWinid ) :
        wxInfoBarGeneric( aParent, aWinid ),
        m_autoHideTime( 0 ),
        m_updating( false ),
        m_hideTimer( new wxTimer( this, INFOBAR_CLOSE_ID ) ),
        m_auiManager( aMgr ),
        m_messageType( INFOBAR_MESSAGE_TYPE::GENERIC )
{
    applyThemeColours();
    SetShowHideEffects( wxSHOW_EFFECT_NONE, wxSHOW_EFFECT_NONE );

    wxSize size = GetSize();
    // The cast cuts off fractions: a height of 25 gives 37.
    int    height = static_cast<int>( size.GetHeight() * 1.5 );
    SetSize( size.GetWidth(), height );

    // The cast picks the index overload; a plain 0 could also mean a null window or sizer pointer.
    GetSizer()->GetItem( (size_t) 0 )->SetMinSize( wxArtProvider::GetSizeHint( wxART_BUTTON ).GetWidth(), height );

    // Removes the toolkit's own close button: buttons are the bar users' choice.
    ClearButtons();
    Layout();

    aParent->Bind( wxEVT_SIZE, &WX_INFOBAR::onParentSize, this );
}


WX_INFOBAR::~WX_INFOBAR()
{
    if( wxWindow* parent = GetParent() )
        parent->Unbind( wxEVT_SIZE, &WX_INFOBAR::onParentSize, this );

    delete m_hideTimer;
}


bool WX_INFOBAR::Reparent( wxWindowBase* aNewParent )
{
    // Must be read before the base call, after which GetParent returns the new parent. When the
    // base refuses the move, the old binding stays in place.
    wxWindow* oldParent = GetParent();

    if( !wxInfoBarGeneric::Reparent( aNewParent ) )
        return false;

    if( oldParent )
        oldParent->Unbind( wxEVT_SIZE, &WX_INFOBAR::onParentSize, this );

    if( wxWindow* parent = GetParent() )
        parent->Bind( wxEVT_SIZE, &WX_INFOBAR::onParentSize, this );

    return true;
}


void WX_INFOBAR::applyThemeColours()
{
    wxColour foreground;
    wxColour background;
    getInfoBarColours( foreground, background );

    SetBackgroundColour( background );
    SetForegroundColour( foreground );
}


// Common path of every show. The flag is set before the base class and the AUI manager run,
// because their layout work can lead back here.
void WX_INFOBAR::ShowMessage( const wxString& aMessage, int aFlags )
{
    if( m_updating )
        return;

    m_updating = true;

    // Kept apart from the label because onParentSize rebuilds the label from it. Trailing
    // whitespace, newlines included, would otherwise count as extra lines there.
    m_message = aMessage;
    m_message.Trim( true );

    wxInfoBarGeneric::ShowMessage( m_message, aFlags );

    if( m_auiManager )
        updateAuiLayout( true );

    // One shot per show; a time of 0 or less starts no timer.
    if( m_autoHideTime > 0 )
        m_hideTimer->StartOnce( m_autoHideTime );

    m_messageType = INFOBAR_MESSAGE_TYPE::GENERIC;
    m_updating = false;
}


void WX_INFOBAR::ShowMessage( const wxString& aMessage, int aFlags, INFOBAR_MESSAGE_TYPE aType )
{
    if( m_updating )
        return;

    // The type is set after the call because the two-argument overload resets it to GENERIC.
    ShowMessage( aMessage, aFlags );
    m_messageType = aType;
}


void WX_INFOBAR::ShowMessageForDuration( const wxString& aMessage, int aTime, int aFlags,
                                         INFOBAR_MESSAGE_TYPE aType )
{
    if( m_updating )
        return;

    // Has to come before ShowMessage, which starts the timer from this field: 3000 here hides the
    // bar about three seconds after the show.
    m_autoHideTime = aTime;
    ShowMessage( aMessage, aFlags );
    m_messageType = aType;
}


void WX_INFOBAR::Dismiss()
{
    if( !IsShownOnScreen() || m_updating )
        return;

    m_updating = true;

    wxInfoBarGeneric::Dismiss();

    if( m_auiManager )
        updateAuiLayout( false );

    // Runs with the flag still set, so a direct ShowMessage or Dismiss from the callback does
    // nothing. PostShowMessage works there, since its event is handled later.
    if( m_dismissCallback )
        m_dismissCallback();

    m_updating = false;
}


void WX_INFOBAR::PostShowMessage( const wxString& aMessage, int aFlags )
{
    wxCommandEvent* event = new wxCommandEvent( INFOBAR_SHOW_EVENT, 0 );
    event->SetString( aMessage.c_str() );
    event->SetInt( aFlags );
    // The queue takes ownership of the event, so it must not be touched or deleted afterwards.
    GetEventHandler()->QueueEvent( event );
}


void WX_INFOBAR::PostDismiss()
{
    GetEventHandler()->QueueEvent( new wxCommandEvent( INFOBAR_DISMISS_EVENT, 0 ) );
}


void WX_INFOBAR::updateAuiLayout( bool aShow )
{
    wxCHECK_RET( m_auiManager, wxS( "The info bar has no AUI manager" ) );

    // For a bar the manager does not hold, GetPane returns a pane that is not ok, and its
    // visibility is left alone.
    wxAuiPaneInfo& pane = m_auiManager->GetPane( this );

    if( pane.IsOk() )
        pane.Show( aShow );

    m_auiManager->Update();
}


// Creates the button as a child of the bar, then leaves placing it to the wxButton overload.
void WX_INFOBAR::AddButton( wxWindowID aId, const wxString& aLabel )
{
    AddButton( new wxButton( this, aId, aLabel, wxDefaultPosition, wxDefaultSize, 0 ) );
}


void WX_INFOBAR::AddButton( wxButton* aButton )
{
    wxCHECK_RET( aButton, wxS( "A null button cannot be added to the info bar" ) );

    wxSizer*     sizer = GetSizer();
    wxSizerItem* item = sizer->Add( aButton, 0, wxALIGN_CENTER | wxRIGHT, 6 );

    // The button keeps its own size and place.
    item->SetFlag( wxSHRINK | wxEXPAND | wxSHAPED );

    // Only a bar already on screen is laid out and fitted at once, to make room for the new
    // button.
    if( IsShownOnScreen() )
    {
        Layout();
        sizer->Fit( this );
    }
}


void WX_INFOBAR::AddButton( wxHyperlinkCtrl* aHypertextButton )
{
    wxCHECK_RET( aHypertextButton, wxS( "A null hyperlink cannot be added to the info bar" ) );

    wxSizer* sizer = GetSizer();
    sizer->Add( aHypertextButton, 0, wxALIGN_CENTER | wxRIGHT | wxSHAPED, 6 );

    if( IsShownOnScreen() )
    {
        Layout();
        sizer->Fit( this );
    }
}


void WX_INFOBAR::AddStandardCloseButton( const wxString& aTooltip )
{
    wxBitmapButton* button = wxBitmapButton::NewCloseButton( this, INFOBAR_CLOSE_ID, wxEmptyString );
    button->SetToolTip( aTooltip );
    AddButton( button );
}


void WX_INFOBAR::ClearButtons()
{
    wxSizer* sizer = GetSizer();

    if( !sizer || sizer->GetItemCount() == 0 )
        return;

    // A spacer at the end means there are no buttons to remove.
    if( sizer->GetItem( sizer->GetItemCount() - 1 )->IsSpacer() )
        return;

    // Buttons are the window items after the last spacer.
    for( int i = static_cast<int>( sizer->GetItemCount() ) - 1; i >= 0; --i )
    {
        wxSizerItem* item = sizer->GetItem( static_cast<size_t>( i ) );

        if( item->IsSpacer() )
            break;

        if( item->IsWindow() )
            item->GetWindow()->Destroy();
    }
}


wxWindow* WX_INFOBAR::GetCloseButton() const
{
    wxSizer* sizer = GetSizer();

    if( !sizer || sizer->GetItemCount() == 0 )
        return nullptr;

    // Only the last item is examined, so a button added after the close button makes this return
    // null.
    wxSizerItem* last = sizer->GetItem( sizer->GetItemCount() - 1 );

    if( last->IsSpacer() || !last->IsWindow() )
        return nullptr;

    return last->GetWindow()->GetId() == INFOBAR_CLOSE_ID ? last->GetWindow() : nullptr;
}


void WX_INFOBAR::onShowRequest( wxCommandEvent& aEvent )
{
    // A queued message starts with a fresh button row: buttons added earlier are destroyed and
    // only the close button remains.
    ClearButtons();
    AddStandardCloseButton( _( "Hide this message." ) );
    ShowMessage( aEvent.GetString(), aEvent.GetInt() );
}


void WX_INFOBAR::onDismissRequest( wxCommandEvent& aEvent )
{
    Dismiss();
}


void WX_INFOBAR::onCloseButton( wxCommandEvent& aEvent )
{
    Dismiss();
}


void WX_INFOBAR::onSystemColoursChanged( wxSysColourChangedEvent& aEvent )
{
    applyThemeColours();

    if( wxWindow* closeButton = GetCloseButton() )
    {
        // Read before ClearButtons destroys the button it belongs to.
        wxString tooltip = closeButton->GetToolTipText();
        ClearButtons();
        AddStandardCloseButton( tooltip );
    }
}


void WX_INFOBAR::onHideTimer( wxTimerEvent& aEvent )
{
    m_hideTimer->Stop();
    // Ends the timed mode, so that the next plain ShowMessage stays up until it is dismissed or a
    // new time is set.
    m_autoHideTime = 0;
    Dismiss();
}


void WX_INFOBAR::onParentSize( wxSizeEvent& aEvent )
{
    int      barWidth = GetSize().GetWidth();
    wxSizer* sizer = GetSizer();

    if( !sizer )
        return;

    // The base class puts the message text second in the sizer; the cast and the null checks below
    // cover a bar arranged differently.
    wxSizerItem*  textItem = sizer->GetItemCount() > 1 ? sizer->GetItem( (size_t) 1 ) : nullptr;
    wxStaticText* text = textItem && textItem->IsWindow() ? dynamic_cast<wxStaticText*>( textItem->GetWindow() )
                                                          : nullptr;

    // Wrapping always starts again from the whole message.
    if( text )
        text->SetLabel( wxControl::EscapeMnemonics( m_message ) );

    int width = targetWidth( GetParent() );

    // Setting the size only on a real change avoids needless resizing.
    if( width != barWidth )
        SetSize( width, GetSize().GetHeight() );

    if( text )
    {
        text->Wrap( -1 );

        wxString label = text->GetLabel();
        // The line count is the number of newlines plus one. A message with one newline has two
        // lines, and at a text height of 18 the minimum height becomes 18 * 3 - 1 = 53.
        int      lines = static_cast<int>( label.Freq( '\n' ) ) + 1;

        wxWindowDC dc( text );
        int        height = dc.GetTextExtent( wxS( "Xp" ) ).GetHeight();

        SetMinSize( wxSize( GetSize().GetWidth(), height * ( lines + 1 ) - 1 ) );
        text->Wrap( -1 );
    }

    // Lets the parent's own size handling run as well; without it the parent's layout would miss
    // the event.
    aEvent.Skip();
}


INFOBAR_REPORTER::INFOBAR_REPORTER( WX_INFOBAR* aInfoBar ) :
        m_messageSet( false ),
        m_infoBar( aInfoBar ),
        m_severity( RPT_SEVERITY_UNDEFINED )
{
}


INFOBAR_REPORTER::~INFOBAR_REPORTER() = default;


// Nothing is shown yet: the text waits for Publish, and a second Report before that drops the
// first text and severity.
REPORTER& INFOBAR_REPORTER::Report( const wxString& aText, SEVERITY aSeverity )
{
    m_message = std::make_unique<wxString>( aText );
    m_severity = aSeverity;
    m_messageSet = true;
    return *this;
}


bool INFOBAR_REPORTER::HoldsMessage() const
{
    return m_message && !m_message->IsEmpty();
}


void INFOBAR_REPORTER::Publish()
{
    // The set flag also guarantees that m_message is not null when it is dereferenced below.
    if( !m_infoBar || !m_messageSet )
        return;

    // An empty message means dismiss, which is pointless for a bar that is not on screen.
    if( !HoldsMessage() && !m_infoBar->IsShownOnScreen() )
        return;

    int icon = wxICON_NONE;

    // Compares whole values, not bits: a combination such as 3 matches no case and gets no icon.
    switch( static_cast<int>( m_severity ) )
    {
    case 1:
    case 2:
    case 64:
    case 128:
        icon = wxICON_INFORMATION;
        break;

    case 4:
    case 8:
    case 16:
        icon = wxICON_WARNING;
        break;

    case 32:
        icon = wxICON_ERROR;
        break;

    default:
        icon = wxICON_NONE;
        break;
    }

    wxString message = *m_message;

    // Drops a single newline; ShowMessage trims whatever whitespace is left at the end.
    if( message.EndsWith( wxS( "\n" ) ) )
        message.RemoveLast();

    // Both branches only queue an event, so the bar changes when the GUI thread handles it, not
    // before this method returns.
    if( HoldsMessage() )
        m_infoBar->PostShowMessage( message, icon );
    else
        m_infoBar->PostDismiss();
}


EDA_INFOBAR_PANEL::EDA_INFOBAR_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                                      long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    // One column with as many rows as needed; items fill the rows in the order they are added.
    m_mainSizer = new wxFlexGridSizer( 1, 0, 0 );
    m_mainSizer->SetFlexibleDirection( wxBOTH );
    m_mainSizer->AddGrowableCol( 0, 1 );
    SetSizer( m_mainSizer );
}


void EDA_INFOBAR_PANEL::AddInfoBar( WX_INFOBAR* aInfoBar )
{
    wxCHECK_RET( aInfoBar, wxS( "A null info bar cannot be added" ) );

    // A sizer may only manage children of its own window, so the move comes first. For the bar it
    // also moves the size binding, and the bar then takes its width from this panel.
    aInfoBar->Reparent( this );
    m_mainSizer->Add( aInfoBar, 1, wxEXPAND, 0 );
    m_mainSizer->Layout();
}


void EDA_INFOBAR_PANEL::AddOtherItem( wxWindow* aOtherItem )
{
    wxCHECK_RET( aOtherItem, wxS( "A null window cannot be added below the info bar" ) );

    aOtherItem->Reparent( this );
    m_mainSizer->Add( aOtherItem, 1, wxEXPAND, 0 );
    // Row 1 is the second row, so AddInfoBar has to be called first. In the other order the bar
    // would land in the growing row.
    m_mainSizer->AddGrowableRow( 1, 1 );
    m_mainSizer->Layout();
}


#undef WX_INFOBAR_HAS_FRAMES
