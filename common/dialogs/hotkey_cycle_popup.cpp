/*
 * Shows a cycling choice in a small popup while the drawing canvas keeps receiving the keys. Each
 * ShowSelection() call refills the list and restarts a one-shot timer, which doubles as the sign
 * that the popup is up; its expiry hides the popup and returns the focus. Keys that arrive
 * meanwhile go through TryBefore() to the canvas.
 */
#include <dialogs/hotkey_cycle_popup.h>

#include <algorithm>

#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <class_draw_panel_gal.h>
#include <eda_draw_frame.h>
#include <qoui.h>


HOTKEY_CYCLE_POPUP::HOTKEY_CYCLE_POPUP( EDA_DRAW_FRAME* aParent ) :
        EDA_VIEW_SWITCHER_BASE( aParent, wxID_ANY, _( "View Preset Switcher" ), wxDefaultPosition,
                                wxDefaultSize, wxSTAY_ON_TOP ),
        m_drawFrame( aParent )
{
    m_closeTimer = new wxTimer( this );

    Bind( wxEVT_TIMER,
          [this]( wxTimerEvent& )
          {
              Show( false );

              // A derived frame may have dropped its canvas while the popup was up.
              if( EDA_DRAW_PANEL_GAL* canvas = m_drawFrame->GetDrawPanel() )
                  canvas->SetFocus();
          },
          m_closeTimer->GetId() );

    m_ChoiceList->SetName( QOUI::s_FocusStealableInputName );
}


HOTKEY_CYCLE_POPUP::~HOTKEY_CYCLE_POPUP()
{
    // A wxTimer is not a child window, so wxWidgets does not delete it with the popup; deleting it
    // also stops it.
    delete m_closeTimer;
}


void HOTKEY_CYCLE_POPUP::ShowSelection( const wxString& aTitle, const std::vector<wxString>& aItems,
                                        int aSelection )
{
    m_TitleLabel->SetLabel( aTitle );

    m_ChoiceList->Clear();

    for( const wxString& item : aItems )
        m_ChoiceList->Append( item );

    // Empty aItems gives -1, which is wxNOT_FOUND and selects nothing; with three items an
    // aSelection of 5 becomes 2.
    int last = static_cast<int>( aItems.size() ) - 1;
    m_ChoiceList->SetSelection( std::min( aSelection, last ) );

    int width = m_TitleLabel->GetTextExtent( aTitle ).x;
    int height = 16;

    for( const wxString& item : aItems )
    {
        wxSize extent = m_ChoiceList->GetTextExtent( item );
        width = std::max( width, extent.x );
        // Three items 15 pixels high give 16 + 3 * 23 = 85.
        height += extent.y + 8;
    }

    m_ChoiceList->SetMinSize( wxSize( width + 20, height ) );
    Fit();

    if( m_closeTimer->IsRunning() )
    {
        m_closeTimer->StartOnce( CLOSE_DELAY_MS );
    }
    else
    {
        m_closeTimer->StartOnce( CLOSE_DELAY_MS );
        Show( true );
        CentreOnParent( wxBOTH );
    }

    SetFocus();
}


bool HOTKEY_CYCLE_POPUP::TryBefore( wxEvent& aEvent )
{
    wxEventType type = aEvent.GetEventType();

    if( type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK )
    {
        // Without a canvas there is nobody to take the key: the popup handles it as usual.
        if( EDA_DRAW_PANEL_GAL* canvas = m_drawFrame->GetDrawPanel() )
        {
            // A char hook event is relabelled so that the canvas sees a typed character; returning
            // true then keeps the popup from handling the key as well.
            aEvent.SetEventType( wxEVT_CHAR );
            canvas->OnEvent( aEvent );
            return true;
        }
    }

    return EDA_VIEW_SWITCHER_BASE::TryBefore( aEvent );
}
