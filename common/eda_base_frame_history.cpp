// The frame's recent-files list: picking, adding and clearing entries.
#include <eda_base_frame.h>

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <file_history.h>


// The assertion texts name cmdId and baseId, hence their names.
wxString EDA_BASE_FRAME::GetFileFromHistory( int cmdId, const wxString& aFileType, FILE_HISTORY* aFileHistory )
{
    // Callers with a list of their own pass it in; otherwise the frame's list is used, which may
    // be null as well.
    if( !aFileHistory )
        aFileHistory = m_fileHistory.get();

    if( !aFileHistory )
    {
        wxASSERT( aFileHistory );
        return wxEmptyString;
    }

    int baseId = aFileHistory->GetBaseId();

    // Menu ids run on from the base id in list order. With base 100 and three entries, 100 to 102
    // are valid and 102 gives index 2; any other id asserts in debug builds and yields an empty
    // text.
    if( !( cmdId >= baseId && cmdId < baseId + (int) aFileHistory->GetCount() ) )
    {
        wxASSERT( cmdId >= baseId && cmdId < baseId + (int) aFileHistory->GetCount() );
        return wxEmptyString;
    }

    size_t   i = static_cast<size_t>( cmdId - baseId );
    wxString fileName = aFileHistory->GetHistoryFile( i );

    if( !wxFileName::FileExists( fileName ) )
    {
        wxMessageDialog dialog( this, wxString::Format( _( "File '%s' was not found.\n" ), fileName ), _( "Error" ),
                                wxYES_NO | wxYES_DEFAULT | wxICON_ERROR | wxCENTRE );
        dialog.SetExtendedMessage( _( "Do you want to remove it from list of recently opened files?" ) );
        dialog.SetYesNoLabels( wxMessageDialog::ButtonLabel( _( "Remove" ) ),
                               wxMessageDialog::ButtonLabel( _( "Keep" ) ) );

        if( dialog.ShowModal() == wxID_YES )
            aFileHistory->RemoveFileFromHistory( i );

        // Whether the user removes or keeps the entry, the caller gets an empty text, so it has to
        // test for that before opening anything.
        fileName.clear();
    }

    // This runs after a successful pick too, not just after a removal.
    recreateMenuBarIfAny();

    return fileName;
}


void EDA_BASE_FRAME::UpdateFileHistory( const wxString& aFullFileName, FILE_HISTORY* aFileHistory )
{
    if( !aFileHistory )
        aFileHistory = m_fileHistory.get();

    if( !aFileHistory )
    {
        wxASSERT( aFileHistory );
        return;
    }

    // The entry is added before the closing check, so a file recorded while the frame closes still
    // reaches the list.
    aFileHistory->AddFileToHistory( aFullFileName );

    // The closing frame's menu bar is not worth rebuilding.
    if( m_closing )
        return;

    recreateMenuBarIfAny();
}


void EDA_BASE_FRAME::ClearFileHistory()
{
    if( !m_fileHistory )
    {
        wxASSERT( m_fileHistory );
        return;
    }

    m_fileHistory->ClearFileHistory();

    recreateMenuBarIfAny();
}


void EDA_BASE_FRAME::ForgetRecentFiles()
{
    // ClearFileHistory asserts when there is no list, so the test lets frames without one ignore
    // the request quietly. The call is virtual, so a derived frame's own clearing runs.
    if( m_fileHistory )
        ClearFileHistory();
}
