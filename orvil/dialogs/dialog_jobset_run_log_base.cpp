/*
 * Lays out the run log with the job list and the message pane side by side, and binds three events
 * to virtual handlers. The bindings name the base class methods, yet a derived override is what
 * runs, because a call through a pointer to a virtual member is dispatched virtually.
 */
#include <dialogs/dialog_jobset_run_log_base.h>

#include <wx/intl.h>


DIALOG_JOBSET_RUN_LOG_BASE::DIALOG_JOBSET_RUN_LOG_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                        const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    // Sets the smallest size the user can shrink the dialog to; the maximum is left open.
    SetSizeHints( wxSize( 450, 250 ), wxDefaultSize );

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    // The text is a placeholder until the derived constructor sets the real label.
    m_destinationLabel = new wxStaticText( this, wxID_ANY, _( "dummy" ) );
    m_destinationLabel->Wrap( -1 );
    mainSizer->Add( m_destinationLabel, 0, wxALL, 5 );

    wxBoxSizer* contentSizer = new wxBoxSizer( wxHORIZONTAL );

    // Single selection matches the one message pane, which can show one job at a time.
    m_jobList = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL );
    contentSizer->Add( m_jobList, 1, wxALL | wxEXPAND, 5 );

    m_outputText = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY );
    m_outputText->SetMinSize( wxSize( 420, -1 ) );
    // The equal stretch factors give both panes the same share of the width, which the derived
    // class relies on when it sizes its columns.
    contentSizer->Add( m_outputText, 1, wxALL | wxEXPAND, 5 );

    mainSizer->Add( contentSizer, 1, wxEXPAND, 5 );

    m_buttonSizer = new wxStdDialogButtonSizer();
    m_buttonOK = new wxButton( this, wxID_OK );
    m_buttonSizer->AddButton( m_buttonOK );
    m_buttonSizer->Realize();
    mainSizer->Add( m_buttonSizer, 0, wxALL | wxEXPAND, 5 );

    SetSizer( mainSizer );
    Layout();
    Centre( wxBOTH );

    Bind( wxEVT_UPDATE_UI, &DIALOG_JOBSET_RUN_LOG_BASE::OnUpdateUI, this );
    m_jobList->Bind( wxEVT_LIST_ITEM_SELECTED, &DIALOG_JOBSET_RUN_LOG_BASE::OnJobListItemSelected, this );
    m_buttonOK->Bind( wxEVT_BUTTON, &DIALOG_JOBSET_RUN_LOG_BASE::OnButtonOk, this );
}


// The arguments must repeat those given to Bind(). The controls are still alive here, as the
// wxWindow destructor deletes them later.
DIALOG_JOBSET_RUN_LOG_BASE::~DIALOG_JOBSET_RUN_LOG_BASE()
{
    Unbind( wxEVT_UPDATE_UI, &DIALOG_JOBSET_RUN_LOG_BASE::OnUpdateUI, this );
    m_jobList->Unbind( wxEVT_LIST_ITEM_SELECTED, &DIALOG_JOBSET_RUN_LOG_BASE::OnJobListItemSelected, this );
    m_buttonOK->Unbind( wxEVT_BUTTON, &DIALOG_JOBSET_RUN_LOG_BASE::OnButtonOk, this );
}
