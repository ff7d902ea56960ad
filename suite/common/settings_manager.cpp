/*
 * Owns the settings objects and the open projects, and loads, saves, snapshots and releases them.
 * Settings live in m_settings, while m_commonSettings and m_colorSettings only point into it.
 * Projects live in m_projects, whose front is the active one. That list must not be left empty,
 * because Prj() reads the front unchecked, so a default project fills in when there is no other.
 * LoadProject adds a project, SaveProject writes its two files and UnloadProject removes it.
 */
#include <settings_manager.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <app_settings.h>
#include <color_settings.h>
#include <common_settings.h>
#include <paths.h>
#include <project.h>
#include <project_file.h>
#include <trace_helpers.h>

#include <core/atomic_write.h>

SETTINGS_MANAGER::SETTINGS_MANAGER( bool aHeadless ) :
        m_commonSettings( nullptr ),
        m_headless( aHeadless ),
        m_ok( true )
{
    if( !PATHS::EnsurePathExists( GetUserSettingsPath() ) )
        wxLogTrace( traceSettings, wxS( "SETTINGS_MANAGER: cannot create %s" ), GetUserSettingsPath() );

    m_commonSettings = RegisterSettings( new COMMON_SETTINGS, true );

    // The default (no) project, so Prj() always has something to answer.
    m_projects.push_back( std::make_unique<PROJECT>() );
}


// Nothing is saved here. Projects go first, while the settings objects still exist.
SETTINGS_MANAGER::~SETTINGS_MANAGER()
{
    m_projects.clear();
    m_settings.clear();
}


wxString SETTINGS_MANAGER::GetUserSettingsPath()
{
    return PATHS::GetUserSettingsPath();
}


// Takes ownership of aSettings. The folder must be set before the load, which is called without
// one.
JSON_SETTINGS* SETTINGS_MANAGER::registerSettings( JSON_SETTINGS* aSettings, bool aLoadNow )
{
    wxCHECK( aSettings, nullptr );

    m_settings.emplace_back( aSettings );
    aSettings->SetDefaultFolder( GetPathForSettingsFile( aSettings ) );

    if( aLoadNow )
        aSettings->LoadFromFile();

    return aSettings;
}


wxString SETTINGS_MANAGER::GetPathForSettingsFile( JSON_SETTINGS* aSettings ) const
{
    if( dynamic_cast<COLOR_SETTINGS*>( aSettings ) )
        return GetUserSettingsPath() + wxS( "/colors" );

    return GetUserSettingsPath();
}


// Finds a theme by file name, or creates and loads it, so that a repeated name returns the same
// object. m_settings owns the theme; m_colorSettings only lists it.
COLOR_SETTINGS* SETTINGS_MANAGER::GetColorSettings( const wxString& aName )
{
    for( COLOR_SETTINGS* theme : m_colorSettings )
    {
        if( theme->GetFilename() == aName )
            return theme;
    }

    COLOR_SETTINGS* theme = RegisterSettings( new COLOR_SETTINGS( aName ), true );
    m_colorSettings.push_back( theme );
    return theme;
}


void SETTINGS_MANAGER::ReloadColorSettings()
{
    for( COLOR_SETTINGS* theme : m_colorSettings )
        theme->LoadFromFile();
}


void SETTINGS_MANAGER::Load()
{
    for( const auto& settings : m_settings )
        settings->LoadFromFile();
}


void SETTINGS_MANAGER::Load( JSON_SETTINGS* aSettings )
{
    if( aSettings )
        aSettings->LoadFromFile();
}


void SETTINGS_MANAGER::Save()
{
    for( const auto& settings : m_settings )
        settings->SaveToFile();
}


void SETTINGS_MANAGER::Save( JSON_SETTINGS* aSettings )
{
    if( aSettings )
        aSettings->SaveToFile();
}


void SETTINGS_MANAGER::ResetToDefaults()
{
    for( const auto& settings : m_settings )
        settings->ResetToDefaults();
}


// Pairs each object's state with its address and copies the bytes of files in the settings folder,
// hidden ones included. Nothing is flushed first, so memory and disk are recorded as they stand,
// even where they differ.
SETTINGS_MANAGER::SNAPSHOT SETTINGS_MANAGER::TakeSnapshot() const
{
    SNAPSHOT snapshot;

    for( const auto& settings : m_settings )
        snapshot.states.emplace_back( settings.get(), settings->SaveState() );

    wxDir    folder( GetUserSettingsPath() );
    wxString name;

    if( folder.IsOpened() )
    {
        for( bool more = folder.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ); more;
             more = folder.GetNext( &name ) )
        {
            wxString      path = wxFileName( GetUserSettingsPath(), name ).GetFullPath();
            std::ifstream in( path.fn_str(), std::ios::binary );
            std::stringstream bytes;

            if( in && ( bytes << in.rdbuf() ) )
                snapshot.files[path] = bytes.str();
        }
    }

    return snapshot;
}


void SETTINGS_MANAGER::RestoreSnapshot( const SNAPSHOT& aSnapshot )
{
    for( const auto& [settings, state] : aSnapshot.states )
    {
        // The address may belong to an object released since the snapshot, so it is looked up
        // before it is used.
        bool registered = std::any_of( m_settings.begin(), m_settings.end(),
                                       [&]( const auto& aOwned ) { return aOwned.get() == settings; } );

        if( registered )
            settings->RestoreState( state );
    }

    wxDir    folder( GetUserSettingsPath() );
    wxString name;
    // New files are listed first and removed after the walk, so that the folder does not change
    // while it is being read.
    std::vector<wxString> made;

    if( folder.IsOpened() )
    {
        for( bool more = folder.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ); more;
             more = folder.GetNext( &name ) )
        {
            wxString path = wxFileName( GetUserSettingsPath(), name ).GetFullPath();

            if( !aSnapshot.files.count( path ) )
                made.push_back( path );
        }
    }

    for( const wxString& path : made )
        wxRemoveFile( path );

    for( const auto& [path, bytes] : aSnapshot.files )
    {
        std::ifstream     in( path.fn_str(), std::ios::binary );
        std::stringstream now;

        // A file whose bytes already match is left alone, which spares a write and keeps its
        // modification time.
        if( in && ( now << in.rdbuf() ) && now.str() == bytes )
            continue;

        in.close();

        if( !ReplaceFileAtomically( path, bytes ) )
            wxLogTrace( traceSettings, wxS( "SETTINGS_MANAGER: cannot restore %s" ), path );
    }
}


void SETTINGS_MANAGER::ClearFileHistory()
{
    for( const auto& settings : m_settings )
    {
        APP_SETTINGS_BASE* app = dynamic_cast<APP_SETTINGS_BASE*>( settings.get() );

        if( !app || app->m_System.files.empty() )
            continue;

        app->m_System.files.clear();

        // A write-guarded object is cleared in memory only.
        if( !app->IsWriteGuarded() )
            app->SaveToFile();
    }
}


// Destroys the object, so aSettings is dangling afterwards. A pointer that is not registered is
// only compared, not followed, and nothing happens.
void SETTINGS_MANAGER::FlushAndRelease( JSON_SETTINGS* aSettings, bool aSave )
{
    auto it = std::find_if( m_settings.begin(), m_settings.end(),
                            [&]( const std::unique_ptr<JSON_SETTINGS>& s ) { return s.get() == aSettings; } );

    if( it == m_settings.end() )
        return;

    if( aSave )
        ( *it )->SaveToFile();

    // This pointer would otherwise go on pointing at freed memory.
    if( it->get() == m_commonSettings )
        m_commonSettings = nullptr;

    m_settings.erase( it );
}


// Opens a project and reports whether its project file loaded. A missing file counts as success,
// as for a new project, and even after a failed load the project stays in the list. The path is
// made absolute first because GetProject compares full names exactly.
bool SETTINGS_MANAGER::LoadProject( const wxString& aFullPath, bool aSetActive )
{
    wxFileName path( aFullPath );

    if( !path.IsAbsolute() )
        path.MakeAbsolute();

    wxString fullPath = path.GetFullPath();

    if( GetProject( fullPath ) )
        return true;

    auto project = std::make_unique<PROJECT>();
    project->SetProjectFullName( fullPath );

    auto* file = new PROJECT_FILE( fullPath );
    file->SetProject( project.get() );

    wxFileName localName( path );
    localName.SetExt( wxS( "orvil_prl" ) );
    // GetName() leaves out folder and extension: /work/amp.orvil_prl gives amp.
    auto* local = new PROJECT_LOCAL_SETTINGS( project.get(), localName.GetName() );

    // Both files live beside each other in the project folder.
    file->SetDefaultFolder( path.GetPath() );
    local->SetDefaultFolder( path.GetPath() );

    bool ok = true;

    if( path.FileExists() )
        ok = file->LoadFromFile( path.GetPath() );

    local->LoadFromFile( path.GetPath() );

    // A project the user cannot write is opened read-only.
    file->SetWrite( path.IsDirWritable() && ( !path.FileExists() || path.IsFileWritable() ) );

    project->SetProjectFile( file );
    project->SetLocalSettings( local );

    if( aSetActive )
    {
        // The default project stays only while nothing else is open.
        if( !m_projects.empty() && m_projects.front()->IsNullProject() )
            m_projects.erase( m_projects.begin() );

        // Being at the front is what makes a project active; those already open move back by one.
        m_projects.insert( m_projects.begin(), std::move( project ) );
    }
    else
    {
        m_projects.push_back( std::move( project ) );
    }

    return ok;
}


// Refuses the default project and pointers that are not in the list. If the front project goes,
// the next one becomes active; if it was the last, a new default project takes its place.
bool SETTINGS_MANAGER::UnloadProject( PROJECT* aProject, bool aSave )
{
    auto it = std::find_if( m_projects.begin(), m_projects.end(),
                            [&]( const std::unique_ptr<PROJECT>& p ) { return p.get() == aProject; } );

    if( it == m_projects.end() || ( *it )->IsNullProject() )
        return false;

    if( aSave )
        SaveProject( ( *it )->GetProjectFullName(), it->get() );

    m_projects.erase( it );

    if( m_projects.empty() )
        m_projects.push_back( std::make_unique<PROJECT>() );

    return true;
}


// A null aProject means the active project, and an empty aFullPath the project's own path. The
// result speaks for the project file alone, and a file skipped because of a guard still gives
// true.
bool SETTINGS_MANAGER::SaveProject( const wxString& aFullPath, PROJECT* aProject )
{
    PROJECT* project = aProject ? aProject : &Prj();

    if( project->IsNullProject() )
        return false;

    wxString   fullPath = aFullPath.IsEmpty() ? project->GetProjectFullName() : aFullPath;
    wxFileName fn( fullPath );

    // A file under either of its write guards stays as it is on disk.
    PROJECT_FILE&           file = project->GetProjectFile();
    PROJECT_LOCAL_SETTINGS& local = project->GetLocalSettings();
    bool                    ok = true;

    if( !file.IsWriteGuarded() && !file.IsSaveHeld() )
        ok = file.SaveToFile( fn.GetPath() );

    if( !local.IsWriteGuarded() && !local.IsSaveHeld() )
        local.SaveToFile( fn.GetPath() );

    return ok;
}


std::vector<wxString> SETTINGS_MANAGER::GetOpenProjects() const
{
    std::vector<wxString> paths;

    for( const auto& project : m_projects )
    {
        if( !project->IsNullProject() )
            paths.push_back( project->GetProjectFullName() );
    }

    return paths;
}


PROJECT* SETTINGS_MANAGER::GetProject( const wxString& aFullPath ) const
{
    for( const auto& project : m_projects )
    {
        if( !project->IsNullProject() && project->GetProjectFullName() == aFullPath )
            return project.get();
    }

    return nullptr;
}


// Looks only at the front, so a project opened behind the default one without aSetActive does not
// count.
bool SETTINGS_MANAGER::IsProjectOpen() const
{
    return !m_projects.empty() && !m_projects.front()->IsNullProject();
}


// The reference holds only until that project is unloaded.
PROJECT& SETTINGS_MANAGER::Prj() const
{
    return *m_projects.front();
}
