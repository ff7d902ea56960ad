// The dialog that restores a project from its local history.
#include <local_history.h>

#include <wx/choicdlg.h>
#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <display_error.h>


// True comes back only after RestoreCommit succeeds. An empty history, a dismissed dialog and a
// failed restore all give false, and the user has already been told about the first and the last,
// so the caller need not report them again.
bool LOCAL_HISTORY::ShowRestoreDialog( const wxString& aProjectPath, wxWindow* aParent )
{
    std::vector<SNAPSHOT> snapshots = ListSnapshots( aProjectPath );

    if( snapshots.empty() )
    {
        wxMessageBox( _( "This project has no local history to restore from." ), _( "Restore from Local History" ),
                      wxOK | wxICON_INFORMATION, aParent );
        return false;
    }

    // One string is added per snapshot, in the same order, so the dialog's selection index is also
    // the index into snapshots.
    wxArrayString choices;

    for( const SNAPSHOT& snapshot : snapshots )
    {
        wxDateTime when( static_cast<time_t>( snapshot.time ) );
        choices.Add( when.FormatISOCombined( ' ' ) + wxS( "  " ) + snapshot.summary );
    }

    wxSingleChoiceDialog dialog( aParent,
                                 _( "Choose the snapshot to restore. The project's current files are kept in the "
                                    "local history first, so the restore can be undone." ),
                                 _( "Restore from Local History" ), choices );
    // Entry 0 exists, because the empty list returned above.
    dialog.SetSelection( 0 );

    if( dialog.ShowModal() != wxID_OK )
        return false;

    int chosen = dialog.GetSelection();

    // The selection is wxNOT_FOUND, which is -1, when nothing is picked, so it must be checked
    // before it indexes the vector.
    if( chosen < 0 || chosen >= static_cast<int>( snapshots.size() ) )
        return false;

    if( RestoreCommit( aProjectPath, snapshots[chosen].hash, aParent ) )
        return true;

    DisplayErrorMessage( aParent, _( "The project could not be restored from the local history." ),
                         LastRestoreError() );
    return false;
}
