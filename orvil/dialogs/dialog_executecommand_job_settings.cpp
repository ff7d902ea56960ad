#include <dialogs/dialog_executecommand_job_settings.h>

#include <algorithm>

#include <wx/regex.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <env_vars.h>
#include <grid_tricks.h>
#include <job.h>
#include <nuv/agent_auth.h>
#include <scintilla_tricks.h>
#include <wx_grid.h>

namespace
{
const wxString SETTINGS_WORK_PATH_VAR = wxS( "JOBSET_OUTPUT_WORK_PATH" );

// The access token of the maker's services lives in the environment; it is not listed.
const wxString AUTH_TOKEN_VAR = wxString::FromUTF8( AGENT_AUTH::TOKEN_VARIABLE );
} // namespace


void GRID_CELL_READONLY_TEXT_EDITOR::Create( wxWindow* aParent, wxWindowID aId, wxEvtHandler* aEventHandler )
{
    wxGridCellTextEditor::Create( aParent, aId, aEventHandler );
    Text()->SetEditable( false );
}


std::set<wxString> CommandVariableNames( const wxString& aCommand )
{
    // Each reference is taken on its own, in order: a "$(A)" before a "${B}" counts as well.
    static const wxRegEx reference( wxS( "\\$\\{([^}]+)\\}|\\$\\(([^)]+)\\)" ), wxRE_ADVANCED );
    wxASSERT( reference.IsValid() );

    std::set<wxString> names;
    wxString           text = aCommand;

    while( reference.Matches( text ) )
    {
        wxString name = reference.GetMatch( text, 1 );

        if( name.IsEmpty() )
            name = reference.GetMatch( text, 2 );

        names.insert( name );

        size_t start = 0;
        size_t length = 0;

        if( !reference.GetMatch( &start, &length, 0 ) || length == 0 )
            break;

        text = text.Mid( start + length );
    }

    names.insert( SETTINGS_WORK_PATH_VAR );
    names.insert( wxS( "QOPRJMOD" ) );
    return names;
}


DIALOG_EXECUTECOMMAND_JOB_SETTINGS::DIALOG_EXECUTECOMMAND_JOB_SETTINGS( wxWindow* aParent,
                                                                        JOB_SPECIAL_EXECUTE* aJob ) :
        DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE( aParent, wxID_ANY, _( "Execute Command Job Settings" ) ),
        m_job( aJob ),
        m_scintillaTricks( nullptr )
{
    m_textCtrlCommand->SetWrapMode( wxSTC_WRAP_CHAR );

    m_scintillaTricks = new SCINTILLA_TRICKS(
            m_textCtrlCommand, wxS( "{}" ), false,
            // The accept key ends the dialog as the OK button does.
            [this]( wxKeyEvent& aEvent )
            {
                wxPostEvent( this, wxCommandEvent( wxEVT_BUTTON, wxID_OK ) );
            },
            [this]( wxStyledTextEvent& aEvent )
            {
                m_scintillaTricks->DoTextVarAutocomplete(
                        []( const wxString& aPartial, wxArrayString* aTokens )
                        {
                            ENV_VAR::GetEnvVarAutocompleteTokens( aTokens );
                            aTokens->Add( SETTINGS_WORK_PATH_VAR );
                        } );
            } );

    m_path_subs_grid->PushEventHandler( new GRID_TRICKS( m_path_subs_grid ) );

    populateEnvironReadOnlyTable();

    m_path_subs_grid->SetColLabelValue( 0, _( "Name" ) );
    m_path_subs_grid->SetColLabelValue( 1, _( "Value" ) );

    SetupStandardButtons( {} );
    finishDialogSettings();
}


DIALOG_EXECUTECOMMAND_JOB_SETTINGS::~DIALOG_EXECUTECOMMAND_JOB_SETTINGS()
{
    delete m_scintillaTricks;
    m_scintillaTricks = nullptr;

    m_path_subs_grid->PopEventHandler( true );
}


bool DIALOG_EXECUTECOMMAND_JOB_SETTINGS::TransferDataToWindow()
{
    m_textCtrlCommand->SetValue( m_job->m_command );
    m_cbIgnoreExitCode->SetValue( m_job->m_ignoreExitStatus );
    m_cbRecordOutput->SetValue( m_job->m_saveOutput );
    m_textCtrlOutputPath->SetValue( m_job->GetConfiguredOutputPath() );
    m_textCtrlOutputPath->Enable( m_cbRecordOutput->GetValue() );

    populateEnvironReadOnlyTable();
    return true;
}


bool DIALOG_EXECUTECOMMAND_JOB_SETTINGS::TransferDataFromWindow()
{
    m_job->m_command = m_textCtrlCommand->GetValue();
    m_job->m_ignoreExitStatus = m_cbIgnoreExitCode->GetValue();
    m_job->m_saveOutput = m_cbRecordOutput->GetValue();
    m_job->SetConfiguredOutputPath( m_textCtrlOutputPath->GetValue() );
    return true;
}


void DIALOG_EXECUTECOMMAND_JOB_SETTINGS::OnRecordOutputToggled( wxCommandEvent& aEvent )
{
    m_textCtrlOutputPath->Enable( m_cbRecordOutput->GetValue() );
}


void DIALOG_EXECUTECOMMAND_JOB_SETTINGS::OnVariableGridSize( wxSizeEvent& aEvent )
{
    adjustEnvironGridColumns( aEvent.GetSize().GetX() );
    aEvent.Skip();
}


void DIALOG_EXECUTECOMMAND_JOB_SETTINGS::populateEnvironReadOnlyTable()
{
    if( m_path_subs_grid->GetNumberRows() )
        m_path_subs_grid->DeleteRows( 0, m_path_subs_grid->GetNumberRows() );

    for( const wxString& name : CommandVariableNames( m_textCtrlCommand->GetValue() ) )
    {
        // The sign-in token never reaches a job's command: nothing to list.
        if( name == AUTH_TOKEN_VAR )
            continue;

        const int row = m_path_subs_grid->GetNumberRows();
        m_path_subs_grid->AppendRows( 1 );

        m_path_subs_grid->SetCellValue( row, 0, wxS( "${" ) + name + wxS( "}" ) );
        m_path_subs_grid->SetCellEditor( row, 0, new GRID_CELL_READONLY_TEXT_EDITOR() );

        wxString value;

        if( name == SETTINGS_WORK_PATH_VAR )
        {
            value = _( "<value set at runtime>" );
            m_path_subs_grid->SetCellFont( row, 1, m_path_subs_grid->GetCellFont( row, 1 ).Italic() );
        }
        else if( !wxGetEnv( name, &value ) )
        {
            value.clear();
        }

        m_path_subs_grid->SetCellValue( row, 1, value );
        m_path_subs_grid->SetCellEditor( row, 1, new GRID_CELL_READONLY_TEXT_EDITOR() );
    }

    adjustEnvironGridColumns( m_path_subs_grid->GetSize().GetX() );
}


void DIALOG_EXECUTECOMMAND_JOB_SETTINGS::adjustEnvironGridColumns( int aWidth )
{
    aWidth -= ( m_path_subs_grid->GetSize().GetX() - m_path_subs_grid->GetClientSize().GetX() );

    m_path_subs_grid->AutoSizeColumn( 0, true );
    m_path_subs_grid->SetColSize( 0, std::max( 200, m_path_subs_grid->GetColSize( 0 ) ) );
    m_path_subs_grid->SetColSize( 1, std::max( aWidth - m_path_subs_grid->GetColSize( 0 ), 300 ) );
}
