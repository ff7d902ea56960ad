/*
 * Carries out the project tree's commands: open, switch project, show or create a folder,
 * unarchive, delete and rename. The handlers that act on tree items start from GetSelectedData().
 * Some of them need exactly one selected item and otherwise do nothing, while others work through
 * the whole selection in turn. Activating an item does not open it here but leaves it in
 * m_pendingActivation. After a change on disk, a new folder is added to the tree as a single item,
 * while a successful unarchive has the manager frame refresh the whole tree.
 */
#include <tree/project_tree_pane.h>

#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <execute_file.h>
#include <launch_external.h>
#include <paths.h>
#include <pgm_base.h>
#include <project_archiver.h>
#include <reporter.h>
#include <trace_helpers.h>
#include <usage_sync.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>


// The result can be shorter than the tree's selection, because items without usable data are left
// out. A caller testing for size 1 therefore counts usable records, not highlighted rows. The
// pointers are borrowed: the handlers here never free them.
std::vector<PROJECT_TREE_ITEM*> PROJECT_TREE_PANE::GetSelectedData()
{
    wxArrayTreeItemIds              selection;
    std::vector<PROJECT_TREE_ITEM*> data;

    tree()->GetSelections( selection );

    for( wxTreeItemId item : selection )
    {
        // Dropping null records here lets the handlers dereference each entry without a check of
        // their own.
        if( PROJECT_TREE_ITEM* record = itemDataOf( item ) )
            data.push_back( record );
        else
            wxLogTrace( traceGit, wxS( "Null tree item returned for selection, dynamic_cast failed?" ) );
    }

    return data;
}


void PROJECT_TREE_PANE::onItemActivated( wxTreeEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    // With no item or several, an activation stored earlier stays as it was.
    if( selection.size() == 1 )
        m_pendingActivation = selection[0];
}


void PROJECT_TREE_PANE::onOpenInDefaultEditor( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() == 1 )
        m_pendingActivation = selection[0];
}


void PROJECT_TREE_PANE::onOpenInTextEditor( wxCommandEvent& aEvent )
{
    wxString editor = Pgm().GetTextEditor();

    // Tested before the loop, so the message appears once however many files are selected.
    if( editor.IsEmpty() )
    {
        wxMessageBox( _( "No text editor selected in Nuv.  Please choose one." ), wxMessageBoxCaptionStr,
                      wxOK | wxCENTRE );
        return;
    }

    for( PROJECT_TREE_ITEM* item : GetSelectedData() )
    {
        // The file is one argument, whatever blanks or quotes its path holds.
        if( !item->GetFileName().IsEmpty() )
            ExecuteFile( editor, std::vector<wxString>{ item->GetFileName() } );
    }
}


void PROJECT_TREE_PANE::onSwitchToProject( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() != 1 || !GetManagerFrame() )
        return;

    // The path is copied out first, so the tree item is not needed once loading begins.
    wxString path = selection[0]->GetFileName();
    GetManagerFrame()->LoadProject( wxFileName( path ) );
    USAGE_SYNC::Instance().TrackEvent( "project.open", "orvil" );
}


void PROJECT_TREE_PANE::onOpenDirectory( wxCommandEvent& aEvent )
{
    for( PROJECT_TREE_ITEM* item : GetSelectedData() )
    {
        wxString dir = item->GetDir();

        if( dir.IsEmpty() )
        {
            // An item without a folder falls back to the open project's folder, then to the
            // default projects path if that one is empty or no longer exists.
            dir = GetManagerFrame() ? wxFileName( GetManagerFrame()->GetProjectFileName() ).GetPath() : wxString();

            if( dir.IsEmpty() || !wxDirExists( dir ) )
                dir = PATHS::GetDefaultUserProjectsPath();

            // The separator goes only on a non-empty path, since an empty one would turn into the
            // root folder on Unix.
            if( !dir.IsEmpty() )
                dir += wxFileName::GetPathSeparator();
        }

        LaunchExternal( dir );
    }
}


void PROJECT_TREE_PANE::onCreateNewDirectory( wxCommandEvent& aEvent )
{
    for( PROJECT_TREE_ITEM* item : GetSelectedData() )
    {
        wxString parent = item->GetDir();

        if( parent.IsEmpty() && GetManagerFrame() )
            parent = wxFileName( GetManagerFrame()->GetProjectFileName() ).GetPath();

        wxString name = wxGetTextFromUser( _( "Directory name:" ), _( "Create New Directory" ) );

        // Cancelling also gives an empty name. Either way the whole loop ends, so the remaining
        // selected items are not asked about, but folders already created stay.
        if( name.IsEmpty() )
            return;

        wxString path = parent + wxFileName::GetPathSeparator() + name;

        // The tree gets its new item only once the folder exists on disk. On Unix the umask
        // narrows the 0777 mode.
        if( !wxMkdir( path, 0777 ) )
            return;

        addItemToProjectTree( path, item->GetId(), nullptr, false );
    }
}


void PROJECT_TREE_PANE::onUnarchiveFiles( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() != 1 )
        return;

    wxFileName archive( selection[0]->GetFileName() );

    if( !archive.FileExists() )
        return;

    wxString destination;

    // When m_chooseFolder is set it stands in for the dialog, and it can decline by returning an
    // empty string.
    if( m_chooseFolder )
    {
        destination = m_chooseFolder( this, _( "Select destination for unarchive" ), archive.GetPath() );
    }
    else
    {
        wxDirDialog chooser( this, _( "Select destination for unarchive" ), archive.GetPath() );

        if( chooser.ShowModal() == wxID_CANCEL )
            return;

        destination = chooser.GetPath();
    }

    // No folder chosen is no destination (not the root folder).
    if( destination.IsEmpty() )
        return;

    // For example, "/tmp/out" becomes "/tmp/out/", while "/tmp/out/" is left alone.
    if( !destination.EndsWith( wxFileName::GetPathSeparator() ) )
        destination += wxFileName::GetPathSeparator();

    // Gathers the messages of the extraction, which are shown only if it fails.
    WX_STRING_REPORTER reporter;

    if( PROJECT_ARCHIVER::Unarchive( archive.GetFullPath(), destination, reporter ) )
    {
        if( GetManagerFrame() )
            GetManagerFrame()->RefreshProjectTree();

        return;
    }

    wxMessageBox( _( "Unarchive failed:\n" ) + reporter.GetMessages(), _( "Unarchive" ), wxOK | wxICON_ERROR, this );
}


void PROJECT_TREE_PANE::onDeleteFile( wxCommandEvent& aEvent )
{
    for( PROJECT_TREE_ITEM* item : GetSelectedData() )
        item->Delete();
}


void PROJECT_TREE_PANE::onRenameFile( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() != 1 )
        return;

    PROJECT_TREE_ITEM* item = selection[0];
    wxTreeItemId       current = tree()->GetFocusedItem();
    // Without a focused item the dialog starts with an empty field.
    wxString           label = current.IsOk() ? tree()->GetItemText( current ) : wxString();

    wxTextEntryDialog dialog( wxGetTopLevelParent( this ),
                              wxString::Format( _( "Change filename: '%s'" ), item->GetFileName() ),
                              _( "Change filename" ), label );

    if( dialog.ShowModal() == wxID_CANCEL )
        return;

    // Blanks are cut from both ends, so " a.txt " gives "a.txt", and an entry of blanks alone ends
    // up empty and renames nothing.
    wxString name = dialog.GetValue().Trim( true ).Trim( false );

    if( name.IsEmpty() )
        return;

    item->Rename( name, true );
    m_selectNextCreated = true;
}
