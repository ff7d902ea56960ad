/*
 * Builds and shows the context menu of the project tree, archives a folder and paints the pane's
 * side borders. A right click goes through onRight to BuildContextMenu, which reduces the
 * selection and the state of the repository to plain data and lets BuildProjectTreeMenu turn that
 * into entries; appendTreeMenuEntries then makes the real menu from them. Git facts are read under
 * the git-action mutex, with a limit on the wait so that the menu still opens while a long
 * operation runs.
 */
#include <tree/project_tree_pane.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <file_ext.h>
#include <git_backend.h>
#include <pgm_base.h>
#include <project.h>
#include <project_archiver.h>
#include <project_file.h>
#include <qo_bitmap.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoui.h>
#include <reporter.h>
#include <settings_manager.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>
#include <tree/project_tree_menu.h>

namespace
{
/// The open project, or null.
PROJECT* treeMenuProject()
{
    if( !PgmOrNull() || !Pgm().GetSettingsManager().IsProjectOpen() )
        return nullptr;

    PROJECT& project = Pgm().GetSettingsManager().Prj();
    return project.IsNullProject() ? nullptr : &project;
}


/// aDir as a folder name normalised every way the toolkit offers, as a full path.
wxString treeMenuNormalisedDir( const wxString& aDir )
{
    // An empty name must stay empty: making it absolute would turn it into the current working
    // directory, and BuildContextMenu relies on empty meaning unknown.
    if( aDir.IsEmpty() )
        return wxString();

    // DirName treats the last component as a folder, so the result ends with a separator and
    // prefix tests on it compare whole folder names.
    wxFileName dir = wxFileName::DirName( aDir );
    dir.Normalize( wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_CASE | wxPATH_NORM_ABSOLUTE );
    return dir.GetFullPath();
}


// Calls itself for submenus, to whatever depth the entries have. Menus and items are created with
// new because wxMenu takes ownership of what is appended to it.
void appendTreeMenuEntries( wxMenu& aMenu, const std::vector<TREE_MENU_ENTRY>& aEntries )
{
    for( const TREE_MENU_ENTRY& entry : aEntries )
    {
        if( entry.IsSeparator() )
        {
            aMenu.AppendSeparator();
            continue;
        }

        if( entry.submenu )
        {
            wxMenu* sub = new wxMenu;
            appendTreeMenuEntries( *sub, entry.children );
            aMenu.Append( entry.id, entry.label, sub, entry.help );
            continue;
        }

        wxMenuItem* item = new wxMenuItem( &aMenu, entry.id, entry.label, entry.help, wxITEM_NORMAL );

        // The bitmap is set before Append, as some platforms ignore one that is added later.
        if( entry.icon != BITMAPS::INVALID_BITMAP )
            QOUI::AddBitmapToMenuItem( item, wxBitmapBundle( QoBitmap( entry.icon ) ) );

        aMenu.Append( item );
        // Enabling comes after Append, because on some platforms the native item exists only once
        // it belongs to a menu.
        item->Enable( entry.enabled );
    }
}
} // namespace


bool PROJECT_TREE_PANE::projectHasChangedFiles()
{
    QOGIT_COMMON* common = m_TreeProject ? m_TreeProject->GetGitCommon() : nullptr;

    if( !common || !common->GetRepo() )
        return false;

    GIT_STATUS_HANDLER handler( common );
    return handler.HasChangedFiles();
}


// Creates no wxMenu, so the entries can be examined without opening a popup. An empty selection
// gives an empty list.
std::vector<TREE_MENU_ENTRY> PROJECT_TREE_PANE::BuildContextMenu()
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();
    std::vector<TREE_MENU_ITEM>     items;
    wxTreeItemId                    root = tree()->GetRootItem();

    for( PROJECT_TREE_ITEM* data : selection )
    {
        TREE_MENU_ITEM item;
        item.type = data->GetType();
        item.isRoot = root.IsOk() && data->GetId() == root;
        item.canDelete = data->CanDelete();
        items.push_back( item );
    }

    if( items.empty() )
        return {};

    QOGIT_COMMON*        common = tree()->GetGitCommon();
    PROJECT*             project = treeMenuProject();
    ORVIL_MANAGER_FRAME* frame = GetManagerFrame();
    TREE_MENU_GIT        git;

    // The open project is preferred; the frame's file name serves when there is none, and without
    // either the path is empty.
    wxString projectFile = project ? project->GetProjectFullName() : frame ? frame->GetProjectFileName() : wxString();
    wxString projectDir = treeMenuNormalisedDir( wxFileName( projectFile ).GetPath() );
    wxString rootDir = treeMenuNormalisedDir( common->GetGitRootDirectory() );

    git.hasRepo = common->GetRepo() != nullptr;
    git.disabled = project && project->GetLocalSettings().m_GitIntegrationDisabled;
    // Integration that is off can be turned on again. Otherwise the repository root must be the
    // project folder or lie below it: root "/work/amp/" fits project "/work/amp/", but root
    // "/work/" does not, as that repository holds more than the project.
    git.canToggle = git.disabled || ( git.hasRepo && !projectDir.IsEmpty() && rootDir.StartsWith( projectDir ) );

    // The repository is read under the git-action mutex, which background work holds only
    // briefly; while a long operation keeps it, the menu goes without these facts.
    std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

    // Testing hasRepo before try_lock means that without a repository there is neither a lock nor
    // a wait. Otherwise the loop ends at the first success or after 100 pauses of 20 ms, about 2
    // seconds.
    for( int i = 0; i < 100 && git.hasRepo && !lock.try_lock(); ++i )
        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );

    if( lock.owns_lock() && common->GetRepo() )
    {
        git.changed = GIT_STATUS_HANDLER( common ).HasChangedFiles();
        git.canPull = common->HasPushAndPullRemote();
        git.canPush = git.canPull && common->HasLocalCommits();
        // onGitSwitchBranch reads this list again and picks by position, so the order of the names
        // matters.
        git.branches = common->GetBranchNames();
    }

    COMMON_SETTINGS* settings = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;
    // The git part needs the user's setting, a backend and a usable library; the null tests come
    // before the calls that depend on them.
    git.gitMenu = settings && settings->m_GitTrackingEnabled && GetGitBackend()
                  && GetGitBackend()->IsLibraryAvailable();

    return BuildProjectTreeMenu( items, git, frame && frame->GetMultiBoardProjectFile() );
}


void PROJECT_TREE_PANE::onRight( wxTreeEvent& aEvent )
{
    // The clicked item joins the selection.
    if( aEvent.GetItem().IsOk() && !tree()->IsSelected( aEvent.GetItem() ) )
        tree()->SelectItem( aEvent.GetItem() );

    std::vector<TREE_MENU_ENTRY> entries = BuildContextMenu();

    if( entries.empty() )
        return;

    wxMenu menu;
    appendTreeMenuEntries( menu, entries );

    // PopupMenu returns after the menu has closed, so a menu on the stack lives long enough.
    if( menu.GetMenuItemCount() > 0 )
        PopupMenu( &menu );
}


// Works for exactly one selected item. An item that gives no folder stands for the folder its file
// is in.
void PROJECT_TREE_PANE::onArchiveDirectory( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() != 1 )
        return;

    wxString dir = selection[0]->GetDir();

    if( dir.IsEmpty() )
        dir = wxFileName( selection[0]->GetFileName() ).GetPath();

    if( dir.IsEmpty() || !wxDirExists( dir ) )
        return;

    // m_clock, when set, supplies the time for the proposed name in place of the current time.
    wxString name = DefaultArchiveName( dir, m_clock ? m_clock() : wxDateTime::Now() );
    wxString path;

    if( m_chooseSaveFile )
    {
        path = m_chooseSaveFile( this, _( "Archive Directory" ), dir, name );
    }
    else
    {
        wxFileDialog dialog( this, _( "Archive Directory" ), dir, name, wxString::FromUTF8( FILEEXT::ZipFileWildcard ),
                             wxFD_SAVE | wxFD_OVERWRITE_PROMPT );

        if( dialog.ShowModal() == wxID_OK )
            path = dialog.GetPath();
    }

    // A cancelled dialog and an empty answer from m_chooseSaveFile both end here.
    if( path.IsEmpty() )
        return;

    WX_STRING_REPORTER reporter;

    if( PROJECT_ARCHIVER::Archive( dir, path, reporter, true, true ) )
    {
        // The dialog starts in the archived folder, so the new file may belong in the tree; hence
        // the refresh.
        if( ORVIL_MANAGER_FRAME* frame = GetManagerFrame() )
            frame->RefreshProjectTree();
    }
    else
    {
        wxMessageBox( _( "Archive failed:\n" ) + reporter.GetMessages(), _( "Archive Directory" ), wxOK | wxICON_ERROR,
                      this );
    }
}


void PROJECT_TREE_PANE::onPaint( wxPaintEvent& aEvent )
{
    // A paint handler must create a wxPaintDC, or the system keeps sending paint events.
    wxPaintDC dc( this );
    wxSize    size = GetClientSize();

    dc.SetBrush( wxBrush( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ), wxBRUSHSTYLE_SOLID ) );
    dc.SetPen( wxPen( wxSystemSettings::GetColour( wxSYS_COLOUR_ACTIVEBORDER ), 1, wxPENSTYLE_SOLID ) );
    // Draws just the left and right edges: in a pane 200 pixels wide, the columns 0 and 199.
    dc.DrawLine( 0, 0, 0, size.y - 1 );
    dc.DrawLine( size.x - 1, 0, size.x - 1, size.y - 1 );
}
