#include <dialogs/dialog_import_choose_project.h>

#include <wx/listctrl.h>


DIALOG_IMPORT_CHOOSE_PROJECT::DIALOG_IMPORT_CHOOSE_PROJECT(
        wxWindow* aParent, const std::vector<IMPORT_PROJECT_COMBINATION>& aProjectDesc ) :
        DIALOG_IMPORT_CHOOSE_PROJECT_BASE( aParent, wxID_ANY, _( "Choose Project to Import" ), wxDefaultPosition,
                                           wxDefaultSize,
                                           wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxSYSTEM_MENU ),
        m_combinations( aProjectDesc )
{
    m_listCtrl->AppendColumn( _( "Project Name" ), wxLIST_FORMAT_LEFT );
    m_listCtrl->AppendColumn( _( "PCB" ), wxLIST_FORMAT_LEFT );
    m_listCtrl->AppendColumn( _( "Schematic" ), wxLIST_FORMAT_LEFT );

    // A name shows only where its id says the item is there.
    auto shownName = []( const wxString& aName, const wxString& aId )
    {
        return aId.IsEmpty() ? wxString() : aName;
    };

    for( size_t i = 0; i < m_combinations.size(); ++i )
    {
        const IMPORT_PROJECT_COMBINATION& combination = m_combinations[i];
        long row = m_listCtrl->InsertItem( static_cast<long>( i ),
                                           shownName( combination.combinationName, combination.combinationId ) );

        m_listCtrl->SetItem( row, 1, shownName( combination.pcbName, combination.pcbId ) );
        m_listCtrl->SetItem( row, 2, shownName( combination.schematicName, combination.schematicId ) );
    }

    if( !m_combinations.empty() )
        m_listCtrl->SetItemState( 0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );

    for( int column = 0; column < 3; ++column )
        m_listCtrl->SetColumnWidth( column, wxLIST_AUTOSIZE_USEHEADER );

    SetupStandardButtons();
    Fit();
    finishDialogSettings();
}


DIALOG_IMPORT_CHOOSE_PROJECT::~DIALOG_IMPORT_CHOOSE_PROJECT() = default;


void DIALOG_IMPORT_CHOOSE_PROJECT::OnClose( wxCloseEvent& aEvent )
{
    EndModal( wxID_CANCEL );
}


void DIALOG_IMPORT_CHOOSE_PROJECT::OnItemActivated( wxListEvent& aEvent )
{
    EndModal( wxID_OK );
}


std::vector<IMPORT_PROJECT_COMBINATION> DIALOG_IMPORT_CHOOSE_PROJECT::GetProjects() const
{
    std::vector<IMPORT_PROJECT_COMBINATION> chosen;

    for( long row = m_listCtrl->GetNextItem( -1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED ); row != -1;
         row = m_listCtrl->GetNextItem( row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED ) )
    {
        if( static_cast<size_t>( row ) < m_combinations.size() )
            chosen.push_back( m_combinations[row] );
    }

    return chosen;
}


std::vector<IMPORT_PROJECT_COMBINATION>
DIALOG_IMPORT_CHOOSE_PROJECT::RunModal( wxWindow* aParent,
                                        const std::vector<IMPORT_PROJECT_COMBINATION>& aProjectDesc )
{
    DIALOG_IMPORT_CHOOSE_PROJECT dialog( aParent, aProjectDesc );

    if( dialog.ShowModal() != wxID_OK )
        return {};

    return dialog.GetProjects();
}
