#include <tree/project_tree_pane.h>

#include <git2.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <file_ext.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/io.h>
#include <settings_manager.h>
#include <trace_helpers.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>
#include <tree/tree_folder_listing.h>

namespace
{
bool gitEnabled()
{
    COMMON_SETTINGS* settings = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;
    return settings && settings->m_GitTrackingEnabled;
}


/// Every entry of aDir (files, folders, hidden ones) as a full path.
std::vector<wxString> entriesOf( wxDir& aDir )
{
    std::vector<wxString> entries;

    for( TREE_FOLDER_ENTRY& entry : ListTreeFolder( aDir.GetName() ) )
        entries.push_back( std::move( entry.m_path ) );

    return entries;
}
} // namespace


std::vector<wxString> PROJECT_TREE_PANE::projectNamesInDir( const wxDir& aDir )
{
    std::vector<wxString> names;
    wxString              name;

    for( bool more = aDir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ); more;
         more = aDir.GetNext( &name ) )
    {
        wxFileName fn( name );

        if( fn.GetExt() == wxString( FILEEXT::LegacyProjectFileExtension )
            || fn.GetExt() == wxString( FILEEXT::ProjectFileExtension ) )
        {
            names.push_back( fn.GetName() );
        }
    }

    return names;
}


wxTreeItemId PROJECT_TREE_PANE::addItemToProjectTree( const wxString& aPath, const wxTreeItemId& aParent,
                                                      std::vector<wxString>* aProjectNames, bool aRecurse )
{
    if( QOPLATFORM::IO::IsDotFile( aPath ) )
        return wxTreeItemId();

    wxFileName     fn( aPath );
    TREE_FILE_TYPE type = TREE_FILE_TYPE::DIRECTORY;

    if( !wxDirExists( aPath ) )
    {
        bool admitted = false;

        // The patterns are compiled once, when first needed.
        if( m_compiledFilters.size() != m_filters.size() )
        {
            m_compiledFilters.clear();

            for( const wxString& filter : m_filters )
            {
                auto pattern = std::make_shared<wxRegEx>();
                wxLogNull quiet;
                pattern->Compile( filter, wxRE_EXTENDED | wxRE_ICASE );
                m_compiledFilters.push_back( pattern );
            }
        }

        for( size_t i = 0; i < m_filters.size(); ++i )
        {
            if( !m_compiledFilters[i]->IsValid() )
            {
                wxFAIL_MSG( wxString::Format( wxS( "Regex %s failed to compile." ), m_filters[i] ) );
                continue;
            }

            if( m_compiledFilters[i]->Matches( fn.GetFullName() ) )
            {
                admitted = true;
                break;
            }
        }

        if( !admitted )
            return wxTreeItemId();

        type = TreeFileTypeOf( aPath );
    }

    wxString   name = fn.GetFullName();
    wxFileName project( GetManagerFrame() ? GetManagerFrame()->GetProjectFileName() : wxString() );
    git_repository* repo = m_TreeProject->GetGitCommon()->GetRepo();

    if( type == TREE_FILE_TYPE::LEGACY_PROJECT && fn.GetName().CmpNoCase( project.GetName() ) == 0 )
        return wxTreeItemId();

    // Outside git only the schematics named after a project of their folder are shown.
    if( !repo
        && ( fn.GetExt() == wxString( FILEEXT::LegacySchematicFileExtension )
             || fn.GetExt() == wxString( FILEEXT::OrvilSchematicFileExtension ) ) )
    {
        std::vector<wxString> read;

        if( !aProjectNames )
        {
            PROJECT_TREE_ITEM* parentData = itemDataOf( aParent );

            if( !parentData )
                return wxTreeItemId();

            wxDir dir( parentData->GetDir() );

            if( dir.IsOpened() )
                read = projectNamesInDir( dir );

            aProjectNames = &read;
        }

        if( std::find( aProjectNames->begin(), aProjectNames->end(), fn.GetName() ) == aProjectNames->end() )
            return wxTreeItemId();
    }

    wxTreeItemIdValue cookie;

    for( wxTreeItemId child = m_TreeProject->GetFirstChild( aParent, cookie ); child.IsOk();
         child = m_TreeProject->GetNextChild( aParent, cookie ) )
    {
        PROJECT_TREE_ITEM* data = itemDataOf( child );

        if( data && data->GetFileName() == aPath )
            return child;
    }

    // Legacy and current forms of one name: the current one is shown.
    int kind = static_cast<int>( type );

    if( kind >= 1 && kind <= 4 )
    {
        std::vector<wxTreeItemId> doomed;

        for( wxTreeItemId child = m_TreeProject->GetFirstChild( aParent, cookie ); child.IsOk();
             child = m_TreeProject->GetNextChild( aParent, cookie ) )
        {
            PROJECT_TREE_ITEM* data = itemDataOf( child );

            if( !data || wxFileName( data->GetFileName() ).GetName().CmpNoCase( fn.GetName() ) != 0 )
                continue;

            TREE_FILE_TYPE other = data->GetType();

            if( ( type == TREE_FILE_TYPE::LEGACY_SCHEMATIC && other == TREE_FILE_TYPE::SCHEMATIC )
                || ( type == TREE_FILE_TYPE::LEGACY_PROJECT && other == TREE_FILE_TYPE::PROJECT ) )
            {
                return wxTreeItemId();
            }

            if( ( type == TREE_FILE_TYPE::SCHEMATIC && other == TREE_FILE_TYPE::LEGACY_SCHEMATIC )
                || ( type == TREE_FILE_TYPE::PROJECT && other == TREE_FILE_TYPE::LEGACY_PROJECT ) )
            {
                doomed.push_back( child );
            }
        }

        for( const wxTreeItemId& item : doomed )
            m_TreeProject->Delete( item );
    }

    wxTreeItemId       newItem = m_TreeProject->AppendItem( aParent, name );
    PROJECT_TREE_ITEM* data = new PROJECT_TREE_ITEM( type, aPath, m_TreeProject );
    m_TreeProject->SetItemData( newItem, data );
    data->SetState( 0 );

    wxString base = fn.GetName().Lower();
    wxString projectBase = project.GetName().Lower();

    if( !projectBase.IsEmpty() && ( base == projectBase || base.StartsWith( projectBase + wxS( "-" ) ) ) )
        data->SetProjectRoot( true );

    if( type == TREE_FILE_TYPE::DIRECTORY && aRecurse )
    {
        wxDir dir( aPath );

        if( dir.IsOpened() )
        {
            std::vector<wxString> names = projectNamesInDir( dir );
            data->SetChildrenLoaded( true );

            for( const wxString& entry : entriesOf( dir ) )
                addItemToProjectTree( entry, newItem, &names, false );
        }

        m_TreeProject->SortChildren( newItem );

        if( dir.IsOpened() )
            m_watcherNeedReset = true;
    }

    return newItem;
}


void PROJECT_TREE_PANE::ReCreateTreePrj()
{
    std::lock_guard<std::mutex> statusLock( m_gitStatusMutex );
    std::lock_guard<std::mutex> cacheLock( m_treeCacheMutex );

    m_gitStatusTimer.Stop();
    m_gitSyncTimer.Stop();

    QOGIT_COMMON* common = m_TreeProject ? m_TreeProject->GetGitCommon() : nullptr;

    if( common && common->GetRepo() )
        common->SetCancelled( true );

    m_treeCache.clear();
    m_gitStatus.clear();
    m_currentBranch.clear();
    m_gitIconsInitialized = false;

    wxString path;
    wxString origin = wxS( "none" );

    if( PgmOrNull() && Pgm().GetSettingsManager().IsProjectOpen() )
    {
        path = Pgm().GetSettingsManager().Prj().GetProjectFullName();
        origin = wxS( "settings-manager" );
    }

    if( path.IsEmpty() && GetManagerFrame() )
    {
        path = GetManagerFrame()->GetProjectFileName();
        origin = wxS( "manager-frame" );
    }

    wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE::ReCreateTreePrj: pro_dir='%s' (resolved from %s)" ), path, origin );

    wxFileName fn( path );

    if( !path.IsEmpty() && !( fn.GetDirCount() == 0 && fn.GetName().IsEmpty() && fn.GetExt().IsEmpty() )
        && fn.GetPath().IsEmpty() )
    {
        wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE::ReCreateTreePrj: refusing to rebuild from basename-only pro_dir "
                           "'%s' \u2014 leaving existing tree intact" ),
                      path );
        return;
    }

    m_pendingActivation = nullptr;
    m_TreeProject->DeleteAllItems();
    m_root = wxTreeItemId();

    if( path.IsEmpty() )
    {
        showEmptyState( true );
        return;
    }

    showEmptyState( false );

    if( common && common->GetRepo() )
    {
        git_repository* repo = common->GetRepo();
        QOGIT::PROJECT_GIT_UTILS::RemoveVCS( repo, wxEmptyString, false, nullptr );
        common->SetRepo( nullptr );
        m_gitIconsInitialized = false;
    }

    bool defaultInUse = false;

    if( fn.GetDirCount() == 0 && fn.GetName().IsEmpty() && fn.GetExt().IsEmpty() )
    {
        fn = wxFileName( PATHS::GetDefaultUserProjectsPath(), _( "untitled" ),
                         wxString( FILEEXT::ProjectFileExtension ) );
        defaultInUse = true;
    }

    bool exists = fn.FileExists();
    wxString projectDir = fn.GetPath();
    m_treeDir = fn.GetPathWithSep();

    PROJECT* project = PgmOrNull() ? &Pgm().GetSettingsManager().Prj() : nullptr;
    bool     gitOff = project && !project->IsNullProject() && project->GetLocalSettings().m_GitIntegrationDisabled;

    if( common && gitEnabled() && !gitOff )
    {
        // A folder name the C library cannot express finds no repository, not the working folder's.
        wxCharBuffer    local = projectDir.mb_str( wxConvLibc );
        git_repository* repo = local.length() > 0 ? QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( local.data() )
                                                  : nullptr;
        common->SetRepo( repo );

        if( repo )
        {
            common->SetCancelled( false );

            if( const char* workdir = git_repository_workdir( repo ) )
            {
                common->SetProjectDir( QOGIT::PROJECT_GIT_UTILS::ComputeSymlinkPreservingWorkDir(
                        projectDir, wxString::FromUTF8( workdir ) ) );
            }

            if( project && !project->IsNullProject() )
            {
                common->SetUsername( project->GetLocalSettings().m_GitRepoUsername );
                common->SetSSHKey( project->GetLocalSettings().m_GitSSHKey );
            }

            common->UpdateCurrentBranchInfo();
        }
    }

    if( !defaultInUse && !exists )
    {
        fn.SetExt( wxString( FILEEXT::LegacyProjectFileExtension ) );
        exists = fn.FileExists();
        fn.SetExt( wxString( FILEEXT::ProjectFileExtension ) );
    }

    m_TreeProject->EnsureIcons();
    m_root = m_TreeProject->AddRoot( fn.GetFullName(), 0, 0 );
    m_TreeProject->SetItemBold( m_root, true );
    m_TreeProject->SetItemData( m_root,
                                new PROJECT_TREE_ITEM( TREE_FILE_TYPE::PROJECT, fn.GetFullPath(), m_TreeProject ) );

    if( !exists )
    {
        m_TreeProject->AppendItem( m_root, _( "Empty project" ) );
    }
    else
    {
        wxDir dir( projectDir );

        wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE: rebuilding tree, project=%s, walkDir=%s, dirOpened=%d" ),
                      fn.GetFullPath(), projectDir, dir.IsOpened() ? 1 : 0 );

        if( !dir.IsOpened() )
        {
            wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE: failed to open project directory '%s' for tree rebuild \u2014 "
                               "tree will be empty" ),
                          projectDir );
        }
        else
        {
            std::vector<wxString> names = projectNamesInDir( dir );
            int                   added = 0;
            wxString              name;

            for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN ); more;
                 more = dir.GetNext( &name ) )
            {
                if( name == fn.GetFullName() )
                    continue;

                if( addItemToProjectTree( projectDir + wxFileName::GetPathSeparator() + name, m_root, &names, true )
                            .IsOk() )
                {
                    ++added;
                }
            }

            wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE: added %d top-level items under root" ), added );
        }
    }

    m_TreeProject->SortChildren( m_root );
    m_TreeProject->Expand( m_root );
    m_TreeProject->Refresh();

    std::weak_ptr<std::atomic<bool>> alive = m_alive;

    CallAfter(
            [this, alive]()
            {
                auto live = alive.lock();

                if( !live || !*live )
                    return;

                wxLogTrace( traceGit, wxS( "PROJECT_TREE_PANE::ReCreateTreePrj: starting timers" ) );
                m_gitSyncTimer.StartOnce( 100 );
                m_gitStatusTimer.StartOnce( 500 );
            } );
}


void PROJECT_TREE_PANE::onItemExpanded( wxTreeEvent& aEvent )
{
    PROJECT_TREE_ITEM* expanded = itemDataOf( aEvent.GetItem() );

    if( !expanded || expanded->GetType() != TREE_FILE_TYPE::DIRECTORY )
        return;

    bool                      opened = false;
    wxTreeItemIdValue         cookie;
    std::vector<wxTreeItemId> folders;
    std::vector<wxString>     paths;

    for( wxTreeItemId child = m_TreeProject->GetFirstChild( aEvent.GetItem(), cookie ); child.IsOk();
         child = m_TreeProject->GetNextChild( aEvent.GetItem(), cookie ) )
    {
        PROJECT_TREE_ITEM* data = itemDataOf( child );

        if( !data || data->GetType() != TREE_FILE_TYPE::DIRECTORY || data->AreChildrenLoaded() )
            continue;

        folders.push_back( child );
        paths.push_back( data->GetFileName() );
    }

    // The folders one level ahead are read together, then filled in one by one.
    std::vector<std::vector<TREE_FOLDER_ENTRY>> listings = ListTreeFolders( paths );

    for( size_t i = 0; i < folders.size(); ++i )
    {
        wxDir dir( paths[i] );

        if( dir.IsOpened() )
        {
            std::vector<wxString> names = projectNamesInDir( dir );

            for( const TREE_FOLDER_ENTRY& entry : listings[i] )
                addItemToProjectTree( entry.m_path, folders[i], &names, false );

            itemDataOf( folders[i] )->SetChildrenLoaded( true );
            opened = true;
        }

        m_TreeProject->SortChildren( folders[i] );
    }

    if( opened )
        m_watcherNeedReset = true;
}
