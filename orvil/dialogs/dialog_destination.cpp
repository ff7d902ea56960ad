#include <dialogs/dialog_destination.h>

#include <algorithm>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <bitmaps.h>
#include <display_error.h>
#include <file_ext.h>
#include <jobset.h>
#include <qo_bitmap.h>
#include <qoplatform/ui.h>
#include <std_bitmap_button.h>


wxString WithArchiveExtension( const wxString& aPath )
{
    wxFileName name( aPath );

    if( name.GetExt().IsEmpty() )
        name.SetExt( wxString::FromUTF8( FILEEXT::ArchiveFileExtension ) );

    return name.GetFullPath();
}


DIALOG_DESTINATION::DIALOG_DESTINATION( wxWindow* aParent, JOBSET* aJobset, JOBSET_DESTINATION* aDestination ) :
        DIALOG_DESTINATION_BASE( aParent, wxID_ANY, _( "%s Destination" ), wxDefaultPosition, wxDefaultSize,
                                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_jobset( aJobset ),
        m_destination( aDestination )
{
    wxASSERT_MSG( JobsetDestinationTypeInfos.contains( m_destination->m_type ),
                  wxS( "unknown destination type" ) );

    SetTitle( wxString::Format( _( "%s Destination" ), m_destination->m_handler->GetDisplayName() ) );

    if( m_destination->m_type != JOBSET_DESTINATION_T::ARCHIVE )
    {
        m_labelFormat->Hide();
        m_choiceFormat->Hide();
    }

    m_buttonBrowse->SetBitmap( QoBitmapBundle( BITMAPS::small_folder, -1 ) );

    SetupStandardButtons();
}


bool DIALOG_DESTINATION::TransferDataToWindow()
{
    m_textDescription->SetValue( m_destination->GetDescription() );
    m_textOutputPath->SetValue( m_destination->m_handler->GetOutputPath() );

    wxArrayString    entries;
    std::vector<int> ticked;
    int              row = 0;

    for( const JOBSET_JOB& job : m_jobset->GetJobs() )
    {
        entries.Add( wxString::Format( wxS( "%d.  %s" ), row + 1, job.GetDescription() ) );

        const std::vector<wxString>& only = m_destination->m_onlyJobs;

        if( std::find( only.begin(), only.end(), job.m_id ) != only.end() )
            ticked.push_back( row );

        m_jobIdByRow.emplace( row, job.m_id );
        row++;
    }

    if( !entries.IsEmpty() )
    {
        m_listJobs->Append( entries );

        for( unsigned int i = 0; i < m_listJobs->GetCount(); ++i )
            m_listJobs->Check( i, ticked.empty() || std::find( ticked.begin(), ticked.end(), (int) i ) != ticked.end() );
    }

    m_choiceFormat->Append( _( "Zip" ) );
    m_choiceFormat->SetSelection( 0 );

    return true;
}


bool DIALOG_DESTINATION::TransferDataFromWindow()
{
    wxString outputPath = m_textOutputPath->GetValue();
    outputPath.Trim( true ).Trim( false );

    if( outputPath.IsEmpty() )
    {
        DisplayErrorMessage( this, _( "Output path cannot be empty" ), wxEmptyString );
        return false;
    }

    wxArrayInt checked;
    m_listJobs->GetCheckedItems( checked );

    // An empty include list stands for every job, so nothing ticked cannot be stored as such.
    if( checked.IsEmpty() && m_listJobs->GetCount() > 0 )
    {
        DisplayErrorMessage( this, _( "Select at least one job to include" ), wxEmptyString );
        return false;
    }

    std::vector<wxString>& only = m_destination->m_onlyJobs;
    only.clear();

    if( checked.size() < m_listJobs->GetCount() )
    {
        for( int row : checked )
            only.push_back( m_jobIdByRow[row] );
    }

    m_destination->m_handler->SetOutputPath( outputPath );

    if( m_destination->m_type == JOBSET_DESTINATION_T::ARCHIVE )
    {
        if( auto* archive = dynamic_cast<JOBSET_OUTPUT_HANDLER_ARCHIVE*>( m_destination->m_handler.get() ) )
            archive->SetFormat( JOBSET_OUTPUT_HANDLER_ARCHIVE::ZIP );
    }

    m_destination->SetDescription( m_textDescription->GetValue() );
    return true;
}


void DIALOG_DESTINATION::OnBrowseOutputPath( wxCommandEvent& aEvent )
{
    JOBSET_DESTINATION_T_INFO info{};
    auto                      it = JobsetDestinationTypeInfos.find( m_destination->m_type );

    if( it != JobsetDestinationTypeInfos.end() )
        info = it->second;

    if( info.outputPathIsFolder )
    {
        wxFileName dir = wxFileName::DirName( m_textOutputPath->GetValue() );
        dir.Normalize( wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE
                       | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT );

        wxDirDialog dialog( this, _( "Select output directory" ), dir.GetFullPath(), wxDD_DEFAULT_STYLE );

        if( dialog.ShowModal() == wxID_OK )
            m_textOutputPath->SetValue( wxFileName::DirName( dialog.GetPath() ).GetFullPath() );

        return;
    }

    wxFileName   current( m_textOutputPath->GetValue() );
    wxFileDialog dialog( this, _( "Select output path" ), current.GetPath( wxPATH_GET_VOLUME ), current.GetFullName(),
                         info.fileWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT );

    QOPLATFORM::UI::EnableNonLocalFileChooser( &dialog );

    if( dialog.ShowModal() != wxID_OK )
        return;

    wxString path = dialog.GetPath();

    if( m_destination->m_type == JOBSET_DESTINATION_T::ARCHIVE )
        path = WithArchiveExtension( path );

    m_textOutputPath->SetValue( path );
}
