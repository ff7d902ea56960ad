#include <dialogs/dialog_list_hotkeys.h>

#include <wx/button.h>
#include <wx/sizer.h>

#include <eda_base_frame.h>
#include <hotkeys/widget_hotkey_list.h>
#include <hotkeys_basic.h>
#include <qoface.h>
#include <qoui.h>
#include <qoway.h>
#include <tool/action_manager.h>
#include <tool/tool_manager.h>


DIALOG_LIST_HOTKEYS::DIALOG_LIST_HOTKEYS( EDA_BASE_FRAME* aParent ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Hotkey List" ), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_FRAME_STYLE ),
        m_hotkeyList( nullptr )
{
    // The project manager's own actions, when it runs in this process.
    if( TOOLS_HOLDER* manager = dynamic_cast<TOOLS_HOLDER*>( wxWindow::FindWindowByName( wxS( "OrvilFrame" ) ) ) )
    {
        TOOL_MANAGER* toolManager = manager->GetToolManager();

        if( toolManager && toolManager->GetActionManager() )
        {
            for( const auto& [name, action] : toolManager->GetActionManager()->GetActions() )
                m_actions.push_back( action );
        }
    }

    // Then those of the editor modules, loaded when they are not yet.
    if( HasQoway() )
    {
        for( FACE_T face : { FACE_SCH, FACE_PCB, FACE_GERBER, FACE_DRAWING_SHEET } )
        {
            if( QOFACE* module = Qoway().QoFACE( face, true ) )
                module->GetActions( m_actions );
        }
    }

    ApplyHotkeyFileToActions( wxEmptyString, m_actions );

    m_hotkeyList = new WIDGET_HOTKEY_LIST( this, m_hotkeyStore, true );

    int margin = QOUI::GetStdMargin();

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    mainSizer->Add( m_hotkeyList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton( new wxButton( this, wxID_OK ) );
    buttons->AddButton( new wxButton( this, wxID_CANCEL ) );
    buttons->Realize();

    wxBoxSizer* buttonRow = new wxBoxSizer( wxHORIZONTAL );
    buttonRow->AddStretchSpacer();
    buttonRow->Add( buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, margin );
    mainSizer->Add( buttonRow, 0, wxEXPAND );

    SetSizer( mainSizer );
    mainSizer->SetMinSize( 600, 400 );
    finishDialogSettings();
}


bool DIALOG_LIST_HOTKEYS::TransferDataToWindow()
{
    m_hotkeyStore.Init( m_actions, true );
    return m_hotkeyList->LoadHotkeysIntoTree();
}


bool DIALOG_LIST_HOTKEYS::TransferDataFromWindow()
{
    if( !m_hotkeyList->StoreEditedHotkeys() )
        return false;

    return WriteHotkeyFile( m_actions ) == 1;
}


void ShowHotkeyListDialog( EDA_BASE_FRAME* aParent )
{
    DIALOG_LIST_HOTKEYS dialog( aParent );
    dialog.ShowModal();
}
