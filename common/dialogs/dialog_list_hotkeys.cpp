#include <dialogs/dialog_list_hotkeys.h>

#include <wx/button.h>
#include <wx/sizer.h>

#include <eda_base_frame.h>
#include <preferences/panel_hotkeys_editor.h>
#include <hotkeys_basic.h>
#include <qoface.h>
#include <qoui.h>
#include <qoway.h>
#include <tool/action_manager.h>
#include <tool/tool_manager.h>


DIALOG_LIST_HOTKEYS::DIALOG_LIST_HOTKEYS( EDA_BASE_FRAME* aParent ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Hotkey List" ), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_FRAME_STYLE ),
        m_hotkeysPanel( new PANEL_HOTKEYS_EDITOR( aParent, this, true ) )
{
    std::vector<TOOL_ACTION*>& actions = m_hotkeysPanel->GetActionList();

    // The project manager's own actions, when it runs in this process.
    if( TOOLS_HOLDER* manager = dynamic_cast<TOOLS_HOLDER*>( wxWindow::FindWindowByName( wxS( "OrvilFrame" ) ) ) )
    {
        TOOL_MANAGER* toolManager = manager->GetToolManager();

        if( toolManager && toolManager->GetActionManager() )
        {
            for( const auto& [name, action] : toolManager->GetActionManager()->GetActions() )
                actions.push_back( action );
        }
    }

    // Then those of the editor modules, loaded when they are not yet.
    if( HasQoway() )
    {
        for( FACE_T face : { FACE_SCH, FACE_PCB, FACE_GERBER, FACE_DRAWING_SHEET } )
        {
            if( QOFACE* module = Qoway().QoFACE( face, true ) )
                module->GetActions( actions );
        }
    }

    ApplyHotkeyFileToActions( wxEmptyString, actions );

    int margin = QOUI::GetStdMargin();

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    mainSizer->Add( m_hotkeysPanel, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin );

    // OK and Cancel close the page's own button row.
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton( new wxButton( m_hotkeysPanel, wxID_OK ) );
    buttons->AddButton( new wxButton( m_hotkeysPanel, wxID_CANCEL ) );
    buttons->Realize();

    m_hotkeysPanel->GetButtonRowSizer()->Add( buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, margin );

    SetSizer( mainSizer );
    mainSizer->SetMinSize( 600, 400 );
    finishDialogSettings();
}


const std::vector<TOOL_ACTION*>& DIALOG_LIST_HOTKEYS::GetActionList() const
{
    return m_hotkeysPanel->GetActionList();
}


bool DIALOG_LIST_HOTKEYS::TransferDataToWindow()
{
    return m_hotkeysPanel->TransferDataToWindow();
}


bool DIALOG_LIST_HOTKEYS::TransferDataFromWindow()
{
    return m_hotkeysPanel->TransferDataFromWindow();
}


void ShowHotkeyListDialog( EDA_BASE_FRAME* aParent )
{
    DIALOG_LIST_HOTKEYS dialog( aParent );
    dialog.ShowModal();
}
