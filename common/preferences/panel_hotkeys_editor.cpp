#include <preferences/panel_hotkeys_editor.h>

#include <hotkeys_basic.h>


PANEL_HOTKEYS_EDITOR::PANEL_HOTKEYS_EDITOR( EDA_BASE_FRAME* aFrame, wxWindow* aParent, bool aReadOnly ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL ),
        m_frame( aFrame )
{
}


bool PANEL_HOTKEYS_EDITOR::TransferDataFromWindow()
{
    WriteHotkeyFile( m_actions );
    return true;
}
