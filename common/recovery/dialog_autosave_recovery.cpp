#include <recovery/dialog_autosave_recovery.h>

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>

namespace
{
/// Modification time of aPath; invalid when the file is missing or its time cannot be read.
wxDateTime fileTime( const wxString& aPath )
{
    if( !wxFileName::FileExists( aPath ) )
        return wxDateTime();

    wxLogNull quiet;
    return wxFileName( aPath ).GetModificationTime();
}
} // namespace


DIALOG_AUTOSAVE_RECOVERY::DIALOG_AUTOSAVE_RECOVERY( wxWindow* aParent, const std::vector<AUTOSAVE_ENTRY>& aEntries ) :
        DIALOG_AUTOSAVE_RECOVERY_BASE( aParent, wxID_ANY, _( "Auto-Save Recovery" ), wxDefaultPosition,
                                       wxSize( 600, 400 ), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_action( AUTOSAVE_CANCEL_OPEN ),
        m_entries( aEntries )
{
    m_fileList->AppendColumn( _( "File" ), wxLIST_FORMAT_LEFT, 260 );
    m_fileList->AppendColumn( _( "Saved version" ), wxLIST_FORMAT_LEFT, 150 );
    m_fileList->AppendColumn( _( "Auto-saved copy" ), wxLIST_FORMAT_LEFT, 150 );
    m_fileList->EnableCheckBoxes();

    for( const auto& [autosaveFile, savedFile] : m_entries )
    {
        long row = m_fileList->InsertItem( m_fileList->GetItemCount(), wxFileName( savedFile ).GetFullName() );
        m_fileList->SetItem( row, 1, FormatFileTime( fileTime( savedFile ) ) );
        m_fileList->SetItem( row, 2, FormatFileTime( fileTime( autosaveFile ) ) );
        m_fileList->CheckItem( row, true );
    }

    m_fileList->Bind( wxEVT_LIST_ITEM_CHECKED, &DIALOG_AUTOSAVE_RECOVERY::onItemTicked, this );
    m_fileList->Bind( wxEVT_LIST_ITEM_UNCHECKED, &DIALOG_AUTOSAVE_RECOVERY::onItemTicked, this );

    UpdateButtons();
}


std::vector<AUTOSAVE_ENTRY> DIALOG_AUTOSAVE_RECOVERY::GetSelectedFiles() const
{
    std::vector<AUTOSAVE_ENTRY> selected;

    for( long row = 0; row < m_fileList->GetItemCount(); ++row )
    {
        if( m_fileList->IsItemChecked( row ) )
            selected.push_back( m_entries[static_cast<size_t>( row )] );
    }

    return selected;
}


void DIALOG_AUTOSAVE_RECOVERY::UpdateButtons()
{
    bool anyTicked = false;

    for( long row = 0; row < m_fileList->GetItemCount() && !anyTicked; ++row )
        anyTicked = m_fileList->IsItemChecked( row );

    m_restoreButton->Enable( anyTicked );
    m_keepCurrentButton->Enable( anyTicked );
    m_keepBothButton->Enable( anyTicked );
}


wxString DIALOG_AUTOSAVE_RECOVERY::FormatFileTime( const wxDateTime& aTime )
{
    if( !aTime.IsValid() )
        return _( "(missing)" );

    return aTime.Format( wxS( "%Y-%m-%d %H:%M:%S" ), wxDateTime::Local );
}


void DIALOG_AUTOSAVE_RECOVERY::onItemTicked( wxListEvent& aEvent )
{
    UpdateButtons();
    aEvent.Skip();
}


void DIALOG_AUTOSAVE_RECOVERY::finish( int aAction, int aReturnCode )
{
    m_action = aAction;

    // Ends the modal loop; a dialog that is not shown modally is hidden, with the same code.
    SetReturnCode( aReturnCode );
    EndDialog( aReturnCode );
}


void DIALOG_AUTOSAVE_RECOVERY::OnRestore( wxCommandEvent& aEvent )
{
    finish( AUTOSAVE_RESTORE, wxID_OK );
}


void DIALOG_AUTOSAVE_RECOVERY::OnKeepCurrent( wxCommandEvent& aEvent )
{
    finish( AUTOSAVE_KEEP_CURRENT, wxID_OK );
}


void DIALOG_AUTOSAVE_RECOVERY::OnKeepBoth( wxCommandEvent& aEvent )
{
    finish( AUTOSAVE_KEEP_BOTH, wxID_OK );
}


void DIALOG_AUTOSAVE_RECOVERY::OnCancelOpen( wxCommandEvent& aEvent )
{
    finish( AUTOSAVE_CANCEL_OPEN, wxID_CANCEL );
}
