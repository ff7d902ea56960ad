/*
 * Shows one package as a tile and turns clicks into requests. SetState() is the centre: it stores
 * state and pin flag, picks the plain or the split button and records which methods the split
 * button's two parts run. A click goes through those stored methods to the action callback, with
 * the version that suits the request. Resizing rewraps the description and derives a new minimum
 * height from its line count, and painting draws the frame that marks a selected tile.
 */
#include <pcm/dialogs/panel_package.h>

#include <algorithm>
#include <climits>

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <math/util.h>
#include <widgets/split_button.h>


// Both callbacks are kept by reference, so the caller's objects must outlive the tile; aData is
// copied.
PANEL_PACKAGE::PANEL_PACKAGE( wxWindow* aParent, const PCM_ACTION_CALLBACK& aActionCallback,
                              const PCM_PIN_CALLBACK& aPinCallback, const PACKAGE_VIEW_DATA& aData ) :
        PANEL_PACKAGE_BASE( aParent ),
        m_actionCallback( aActionCallback ),
        m_pinCallback( aPinCallback ),
        m_selected( false ),
        m_data( aData ),
        m_pinItem( nullptr ),
        m_secondActionItem( nullptr ),
        m_minHeight( 84 ),
        m_splitMainAction( nullptr ),
        m_secondAction( nullptr )
{
    // Mouse events do not travel up to the parent window, so the parts that cover the tile bind
    // the click themselves. Their background matches the brush used in OnTilePaint().
    for( wxWindow* part : { static_cast<wxWindow*>( m_nameText ), static_cast<wxWindow*>( m_descriptionText ),
                            static_cast<wxWindow*>( m_iconBitmap ) } )
    {
        part->Bind( wxEVT_LEFT_DOWN, &PANEL_PACKAGE::OnTileClick, this );
        part->SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
    }

    wxFont bold = m_nameText->GetFont();
    bold.SetWeight( wxFONTWEIGHT_BOLD );
    m_nameText->SetFont( bold );
    m_nameText->SetLabelText( m_data.package.name );

    if( m_data.bitmap )
        m_iconBitmap->SetBitmap( *m_data.bitmap );

    // A minimum width of 0 lets the sizer make the text narrower than its unwrapped line.
    m_descriptionText->SetMinSize( wxSize( 0, -1 ) );
    // Must be read before updateMinHeight() sets a new minimum; otherwise a tall first result
    // would become the floor and the tile could not shrink again.
    m_minHeight = GetMinHeight();
    updateMinHeight();

    m_stateSplitButton->SetLabel( _( "Update" ) );
    m_stateSplitButton->Bind( wxEVT_BUTTON, &PANEL_PACKAGE::onSplitMain, this );

    wxMenu* menu = m_stateSplitButton->GetDropDownMenu();
    m_pinItem = menu->AppendCheckItem( wxID_ANY, _( "Pin package" ),
                                       _( "Pinned packages don't affect available update notification and "
                                          "will not be updated with 'Update All' button." ) );
    // The menu ids are generated, so the bindings take them from the items.
    menu->Bind( wxEVT_MENU, &PANEL_PACKAGE::OnPinChanged, this, m_pinItem->GetId() );

    m_secondActionItem = menu->Append( wxID_ANY, _( "Uninstall" ) );
    menu->Bind( wxEVT_MENU, &PANEL_PACKAGE::onSecondAction, this, m_secondActionItem->GetId() );

    // Comes last because it uses both menu items created above.
    SetState( m_data.state, m_data.pinned );
}


PANEL_PACKAGE::~PANEL_PACKAGE()
{
    m_selectCallback = nullptr;
}


void PANEL_PACKAGE::SetSelected( bool aSelected )
{
    m_selected = aSelected;
    Refresh();
}


// Example: "a", new line, "b" gives 2. A new line at the start or end counts too, so "a" with one
// after it also gives 2.
int PANEL_PACKAGE::CountLabelLines( const wxString& aLabel )
{
    if( aLabel.IsEmpty() )
        return 0;

    int       lines = 1;
    wxUniChar previous = 0;

    for( wxUniChar c : aLabel )
    {
        if( c == '\n' && previous != '\\' )
            ++lines;

        previous = c;
    }

    return lines;
}


// Example: name 16, line height 18 and 3 lines give 54 + 16 + 15 = 85, which beats a minimum of
// 84; with 1 line the sum is 49 and the result 84. The sum is formed in long long so that it
// cannot wrap before the clamp.
int PANEL_PACKAGE::TileHeight( int aNameHeight, double aLineHeight, int aLines, int aMinHeight )
{
    int description = QoROUND<double, int>( aLines * aLineHeight );
    int height = static_cast<int>( std::clamp<long long>(
            static_cast<long long>( aNameHeight ) + description + 15, INT_MIN, INT_MAX ) );

    return std::max( height, aMinHeight );
}


void PANEL_PACKAGE::updateMinHeight()
{
    double lineHeight = 1.2 * m_descriptionText->GetTextExtent( wxS( "X" ) ).y;

    // Wrap() writes line breaks into the label, so the original text is put back first; otherwise
    // breaks for an old width would remain. SetLabelText() also keeps an ampersand from being read
    // as a mnemonic.
    m_descriptionText->SetLabelText( m_data.package.description );
    m_descriptionText->Wrap( m_descriptionSizer->GetSize().GetWidth() );

    int lines = CountLabelLines( m_descriptionText->GetLabel() );
    int nameHeight = m_nameText->GetTextExtent( wxS( "X" ) ).y;

    SetMinSize( wxSize( GetMinWidth(), TileHeight( nameHeight, lineHeight, lines, m_minHeight ) ) );
}


void PANEL_PACKAGE::OnTileResize( wxSizeEvent& aEvent )
{
    // Layout() goes first because updateMinHeight() wraps to the width it gives the description
    // sizer.
    Layout();
    updateMinHeight();
}


void PANEL_PACKAGE::OnTilePaint( wxPaintEvent& aEvent )
{
    wxPaintDC dc( this );
    wxSize    size = GetClientSize();
    wxRect    rect( 1, 1, size.x - 1, size.y - 1 );

    dc.SetBrush( wxBrush( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) ) );
    dc.SetPen( wxPen( wxSystemSettings::GetColour( wxSYS_COLOUR_ACTIVEBORDER ), 1 ) );

    if( m_selected )
    {
        // The 3 pixel pen reaches one pixel beyond the rectangle's edge, so the rectangle shrinks
        // first. A 200 by 84 tile goes from 199 by 83 at (1, 1) to 197 by 81 at (2, 2).
        rect.Deflate( 1 );
        dc.SetPen( wxPen( wxSystemSettings::GetColour( wxSYS_COLOUR_HOTLIGHT ), 3 ) );
    }

    dc.DrawRectangle( rect );
}


void PANEL_PACKAGE::OnTileClick( wxMouseEvent& aEvent )
{
    if( m_selectCallback )
        m_selectCallback();
}


void PANEL_PACKAGE::SetState( PCM_PACKAGE_STATE aState, bool aPinned )
{
    m_data.state = aState;
    m_data.pinned = aPinned;
    // Check() sends no menu event, so the pin callback does not run from here.
    m_pinItem->Check( aPinned );

    auto plain = [&]( const wxString& aLabel, bool aEnabled )
    {
        m_stateButton->SetLabel( aLabel );
        m_stateButton->Enable( aEnabled );
        m_stateButton->Show();
        m_stateSplitButton->Hide();
    };

    // Changes just the stored targets; the event bindings made in the constructor stay as they
    // are.
    auto split = [&]( const wxString& aLabel, HANDLER aMain, const wxString& aSecond, bool aSecondEnabled,
                      HANDLER aSecondAction )
    {
        m_stateSplitButton->SetLabel( aLabel );
        m_stateSplitButton->Enable( true );
        m_splitMainAction = aMain;
        m_secondActionItem->SetItemLabel( aSecond );
        m_secondActionItem->Enable( aSecondEnabled );
        m_secondAction = aSecondAction;
        m_stateSplitButton->Show();
        m_stateButton->Hide();
    };

    switch( aState )
    {
    case PCM_STATE_AVAILABLE:         plain( _( "Install" ), true ); break;
    case PCM_STATE_UNAVAILABLE:       plain( _( "Install" ), false ); break;
    case PCM_STATE_PENDING_INSTALL:   plain( _( "Install Pending" ), false ); break;
    case PCM_STATE_PENDING_UNINSTALL: plain( _( "Uninstall Pending" ), false ); break;
    case PCM_STATE_PENDING_UPDATE:    plain( _( "Update Pending" ), false ); break;

    case PCM_STATE_INSTALLED:
        // OnActionButtonClicked() uninstalls in this state. The disabled update entry needs no
        // target.
        split( _( "Uninstall" ), &PANEL_PACKAGE::OnActionButtonClicked, _( "Update" ), false, nullptr );
        break;

    case PCM_STATE_UPDATE_AVAILABLE:
        // Pinning swaps the two actions, so updating a pinned package takes a deliberate choice
        // from the menu.
        if( aPinned )
        {
            split( _( "Uninstall" ), &PANEL_PACKAGE::OnUninstallClick, _( "Update" ), true,
                   &PANEL_PACKAGE::OnActionButtonClicked );
        }
        else
        {
            split( _( "Update" ), &PANEL_PACKAGE::OnActionButtonClicked, _( "Uninstall" ), true,
                   &PANEL_PACKAGE::OnUninstallClick );
        }

        break;

    default:
        // Another state value is stored but leaves the buttons as they were.
        return;
    }

    Layout();
}


void PANEL_PACKAGE::onSplitMain( wxCommandEvent& aEvent )
{
    if( m_splitMainAction )
        ( this->*m_splitMainAction )( aEvent );
}


void PANEL_PACKAGE::onSecondAction( wxCommandEvent& aEvent )
{
    if( m_secondAction )
        ( this->*m_secondAction )( aEvent );
}


// The stored state picks the request, not the button's label. An available package without a
// compatible version sends none.
void PANEL_PACKAGE::OnActionButtonClicked( wxCommandEvent& aEvent )
{
    if( m_data.state == PCM_STATE_AVAILABLE )
    {
        wxString version = GetSuggestedVersion();

        if( !version.IsEmpty() )
            m_actionCallback( m_data, PCM_ACTION_INSTALL, version );
    }
    else if( m_data.state == PCM_STATE_UPDATE_AVAILABLE )
    {
        m_actionCallback( m_data, PCM_ACTION_UPDATE, m_data.update_version );
    }
    else
    {
        m_actionCallback( m_data, PCM_ACTION_UNINSTALL, m_data.current_version );
    }
}


// Serves the split button while an update is available, where OnActionButtonClicked() would update
// instead.
void PANEL_PACKAGE::OnUninstallClick( wxCommandEvent& aEvent )
{
    if( m_data.state == PCM_STATE_UPDATE_AVAILABLE )
        m_actionCallback( m_data, PCM_ACTION_UNINSTALL, m_data.current_version );
    else
        wxLogError( wxS( "Uninstall clicked in unexpected state" ) );
}


void PANEL_PACKAGE::OnPinChanged( wxCommandEvent& aEvent )
{
    m_data.pinned = m_pinItem->IsChecked();
    // The buttons are not rearranged here; that takes a SetState() call with the new flag.
    m_pinCallback( m_data.package.identifier, m_data.state, m_data.pinned );
}


wxString PANEL_PACKAGE::GetSuggestedVersion() const
{
    for( const PCM_PACKAGE_VERSION& version : m_data.package.versions )
    {
        if( version.compatible && version.status == PVS_STABLE )
            return version.version;
    }

    // A second pass is needed because a stable version may follow an unstable one. With 3.0
    // compatible but unstable and 1.5 compatible and stable, the first pass returns 1.5; without
    // 1.5 this one returns 3.0.
    for( const PCM_PACKAGE_VERSION& version : m_data.package.versions )
    {
        if( version.compatible )
            return version.version;
    }

    return wxEmptyString;
}
