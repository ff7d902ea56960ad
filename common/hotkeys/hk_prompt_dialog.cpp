/*
 * Builds a dialog that waits for one key press, with the focus on a panel that receives the keys.
 * A key meets OnCharHook first, which either stores it in m_event or lets it go on to OnChar,
 * which stores the character event instead. A key release after that, or the clear button, posts
 * the OK event that ends the prompt. The caller tells the two outcomes apart by m_clearRequested.
 */
#include <hotkeys/hk_prompt_dialog.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/translation.h>


HK_PROMPT_DIALOG::HK_PROMPT_DIALOG( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                    const wxString& aName, const wxString& aCurrentKey ) :
        DIALOG_SHIM( aParent, aId, aTitle, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                     wxDialogNameStr ),
        m_clearRequested( false ),
        m_event( wxEVT_NULL )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    // Escaped so that an ampersand in the translated text is shown and does not mark a mnemonic.
    wxStaticText* info = new wxStaticText(
            this, wxID_ANY, wxControl::EscapeMnemonics( _( "Press a new hotkey, or press Esc to cancel..." ) ) );
    mainSizer->Add( info, 0, wxALL, 10 );

    mainSizer->Add( new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL ),
                    0, wxALL | wxEXPAND, 2 );

    // The panel holds only static texts, which take no focus, so SetFocus leaves the focus on the
    // panel itself and its key handlers are called.
    wxPanel* panel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL | wxBORDER_NONE );
    mainSizer->Add( panel, 0, wxALL | wxEXPAND, 5 );

    wxButton* clearButton = new wxButton( this, wxID_ANY, _( "Clear assigned hotkey" ) );
    mainSizer->Add( clearButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5 );

    wxFlexGridSizer* grid = new wxFlexGridSizer( 2 );

    auto addRow = [&]( const wxString& aLabel, const wxString& aValue )
    {
        grid->Add( new wxStaticText( panel, wxID_ANY, aLabel ), 0, wxALL | wxALIGN_CENTRE_VERTICAL, 5 );

        wxStaticText* value = new wxStaticText( panel, wxID_ANY, aValue );
        value->SetFont( value->GetFont().Bold() );
        grid->Add( value, 0, wxALL | wxALIGN_CENTRE_VERTICAL, 5 );
    };

    addRow( _( "Command:" ), aName );
    addRow( _( "Current key:" ), aCurrentKey );
    grid->AddStretchSpacer();
    panel->SetSizer( grid );

    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    Centre( wxBOTH );
    // Must follow Fit: the fitted size becomes the smallest one the user can resize to.
    SetMinSize( GetSize() );

    panel->Bind( wxEVT_CHAR, &HK_PROMPT_DIALOG::OnChar, this );
    panel->Bind( wxEVT_CHAR_HOOK, &HK_PROMPT_DIALOG::OnCharHook, this );
    panel->Bind( wxEVT_KEY_UP, &HK_PROMPT_DIALOG::OnKeyUp, this );
    clearButton->Bind( wxEVT_BUTTON, &HK_PROMPT_DIALOG::OnClearButton, this );

    // Keys go to the panel from the start.
    Bind( wxEVT_INIT_DIALOG,
          [panel]( wxInitDialogEvent& aEvent )
          {
              panel->SetFocus();
              aEvent.Skip();
          } );
}


void HK_PROMPT_DIALOG::OnCharHook( wxKeyEvent& aEvent )
{
    switch( aEvent.GetKeyCode() )
    {
    case 0:
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL:
    case WXK_CAPITAL:
    case WXK_NUMLOCK:
    case WXK_SCROLL:
        // A modifier or lock key alone never completes the prompt.
        return;

    default: break;
    }

    int key = aEvent.GetKeyCode();

    // F5 has a code above 255, Return is not printable and Space is white space, so all three are
    // stored here. The range test comes first, so that special key codes are not classified as
    // characters.
    if( key > 255 || !wxIsprint( key ) || wxIsspace( key ) )
    {
        // No useful character event follows these keys: take the key as it is.
        m_event = aEvent;
        return;
    }

    // Printable keys are taken from the character event, which carries the character that the
    // layout and Shift produce.
    aEvent.DoAllowNextEvent();
    // If the hook event counted as handled, wxWidgets would make no character event and OnChar
    // would not get its key.
    aEvent.Skip();
}


void HK_PROMPT_DIALOG::OnChar( wxKeyEvent& aEvent )
{
    // A held key may repeat; each character event overwrites the one before, and the last one
    // stays.
    m_event = aEvent;
}


// Releases before a capture are ignored, such as that of a lone Shift or of the key that opened
// the dialog. After a capture, the next release ends the prompt: with Ctrl+C, whichever of the two
// keys goes up first.
void HK_PROMPT_DIALOG::OnKeyUp( wxKeyEvent& aEvent )
{
    // The prompt ends when the captured key is released.
    if( m_event.GetEventType() != wxEVT_NULL )
        endWithOK();
}


void HK_PROMPT_DIALOG::OnClearButton( wxCommandEvent& aEvent )
{
    // Set before the end is posted, since the caller reads it once ShowModal has returned.
    m_clearRequested = true;
    endWithOK();
}


// Posts the event instead of handling it at once, so that the key or button handler returns before
// the dialog closes. The event carries wxID_OK as an OK button's would, though the dialog creates
// no such button.
void HK_PROMPT_DIALOG::endWithOK()
{
    wxPostEvent( this, wxCommandEvent( wxEVT_BUTTON, wxID_OK ) );
}
