#include <project.h>
#include <project_file.h>

#include <nlohmann/json.hpp>

#include <net_settings.h>

#include "net_settings_param.h"
#include <wx/debug.h>

#include <app_settings.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <optional>

#include "wx_text_conv.h"

namespace
{
/// The list of document states of the local settings.
class PARAM_FILE_STATES : public PARAM_BASE
{
public:
    PARAM_FILE_STATES( const std::string& aPath, std::vector<PROJECT_LOCAL_SETTINGS::FILE_STATE>* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        if( !aDocument.contains( "files" ) || !aDocument.at( "files" ).is_array() )
            return;

        m_ptr->clear();

        for( const nlohmann::json& entry : aDocument.at( "files" ) )
        {
            if( !entry.is_object() || !entry.contains( "name" ) || !entry.at( "name" ).is_string() )
                continue;

            PROJECT_LOCAL_SETTINGS::FILE_STATE state;
            state.fileName = wxString::FromUTF8( entry.at( "name" ).get<std::string>() );
            state.open = entry.value( "open", false );

            if( auto window = entry.find( "window" ); window != entry.end() && window->is_object() )
            {
                try
                {
                    state.window.maximized = window->value( "maximized", false );
                    state.window.width = window->value( "width", 0 );
                    state.window.height = window->value( "height", 0 );
                    state.window.x = window->value( "x", 0 );
                    state.window.y = window->value( "y", 0 );
                    state.window.display = window->value( "display", 0u );
                    state.hasWindow = true;
                }
                catch( const nlohmann::json::exception& )
                {
                    state.window = WINDOW_PLACEMENT();
                }
            }

            m_ptr->push_back( state );
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json arr = nlohmann::json::array();

        for( const auto& state : *m_ptr )
        {
            nlohmann::json entry = { { "name", std::string( state.fileName.ToUTF8() ) }, { "open", state.open } };

            if( state.hasWindow )
            {
                entry["window"] = { { "maximized", state.window.maximized }, { "width", state.window.width },
                                    { "height", state.window.height },       { "x", state.window.x },
                                    { "y", state.window.y },                 { "display", state.window.display } };
            }

            arr.push_back( entry );
        }

        aDocument["files"] = arr;
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    std::vector<PROJECT_LOCAL_SETTINGS::FILE_STATE>* m_ptr;
};


const nlohmann::json* findMultiBoard( const nlohmann::json& aDocument, const char* aKey )
{
    auto board = aDocument.find( "multi_board" );

    if( board == aDocument.end() || !board->is_object() )
        return nullptr;

    auto list = board->find( aKey );
    return list == board->end() ? nullptr : &*list;
}


/// The sub-boards of a multi-board container. Records written before the sub-board kept a label
/// and a kind ("id" and "path") are read as well.
class PARAM_SUB_PROJECTS : public PARAM_BASE
{
public:
    PARAM_SUB_PROJECTS( const std::string& aPath, std::vector<SUB_PROJECT_INFO>* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        const nlohmann::json* list = findMultiBoard( aDocument, "sub_projects" );

        if( !list || !list->is_array() )
            return;

        m_ptr->clear();

        for( const nlohmann::json& entry : *list )
        {
            if( !entry.is_object() )
                continue;

            wxString id = text( entry, "uuid" );

            if( id.IsEmpty() )
                id = text( entry, "id" );

            std::optional<QOID> uuid = QOID::Parse( id.utf8_string() );

            SUB_PROJECT_INFO sub;
            sub.name = text( entry, "name" );
            sub.relative_path = text( entry, "relative_path" );
            sub.label = text( entry, "label" );

            if( sub.relative_path.IsEmpty() )
                sub.relative_path = text( entry, "path" );

            if( entry.contains( "kind" ) )
                sub.kind = text( entry, "kind" );

            // Without an identity or a file the record names no board.
            if( !uuid || uuid->IsNil() || sub.relative_path.IsEmpty() )
                continue;

            sub.uuid = *uuid;
            m_ptr->push_back( sub );
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json arr = nlohmann::json::array();

        for( const SUB_PROJECT_INFO& sub : *m_ptr )
        {
            arr.push_back( { { "uuid", sub.uuid.AsStdString() },
                             { "name", sub.name.utf8_string() },
                             { "relative_path", sub.relative_path.utf8_string() },
                             { "label", sub.label.utf8_string() },
                             { "kind", sub.kind.utf8_string() } } );
        }

        aDocument["multi_board"]["sub_projects"] = arr;
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    std::vector<SUB_PROJECT_INFO>* m_ptr;
};


/// The nets between the sub-boards of a container.
class PARAM_CROSS_BOARD_NETS : public PARAM_BASE
{
public:
    PARAM_CROSS_BOARD_NETS( const std::string& aPath, std::vector<CROSS_BOARD_NET>* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        const nlohmann::json* list = findMultiBoard( aDocument, "cross_board_nets" );

        m_ptr->clear();

        if( !list || !list->is_array() )
            return;

        for( const nlohmann::json& entry : *list )
        {
            if( entry.is_object() )
                m_ptr->push_back( CROSS_BOARD_NET{ text( entry, "name" ) } );
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        if( m_ptr->empty() && !findMultiBoard( aDocument, "cross_board_nets" ) )
            return;

        nlohmann::json arr = nlohmann::json::array();

        for( const CROSS_BOARD_NET& net : *m_ptr )
            arr.push_back( { { "name", net.name.utf8_string() } } );

        aDocument["multi_board"]["cross_board_nets"] = arr;
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    std::vector<CROSS_BOARD_NET>* m_ptr;
};


/// The multi-board schematic's file name; written only when set, so plain projects keep their form.
class PARAM_MBS_FILE : public PARAM_BASE
{
public:
    PARAM_MBS_FILE( const std::string& aPath, wxString* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        const nlohmann::json* name = findMultiBoard( aDocument, "mbs_file" );
        *m_ptr = name && name->is_string() ? wxString::FromUTF8( name->get<std::string>() ) : wxString();
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        if( !m_ptr->IsEmpty() )
            aDocument["multi_board"]["mbs_file"] = m_ptr->utf8_string();
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    wxString* m_ptr;
};

/// The text variables, an object of texts by name; entries that are not texts are left out.
class PARAM_TEXT_VARS : public PARAM_BASE
{
public:
    PARAM_TEXT_VARS( const std::string& aPath, std::map<wxString, wxString>* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        m_ptr->clear();
        auto vars = aDocument.find( m_path );

        if( vars == aDocument.end() || !vars->is_object() )
            return;

        for( const auto& [name, value] : vars->items() )
        {
            if( value.is_string() )
                ( *m_ptr )[wxString::FromUTF8( name )] = wxString::FromUTF8( value.get<std::string>() );
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json vars = nlohmann::json::object();

        for( const auto& [name, value] : *m_ptr )
            vars[name.utf8_string()] = value.utf8_string();

        aDocument[m_path] = vars;
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    std::map<wxString, wxString>* m_ptr;
};
} // namespace


PROJECT::PROJECT() :
        m_readOnly( false ),
        m_lockOverride( false ),
        m_projectFile( nullptr ),
        m_localSettings( nullptr )
{
}


PROJECT::~PROJECT()
{
    // Hooks may remove themselves: run a copy.
    auto hooks = m_destroyHooks;

    for( auto& [key, hook] : hooks )
    {
        if( hook )
            hook();
    }

    delete m_projectFile;
    delete m_localSettings;
}


void PROJECT::SetProjectFullName( const wxString& aFullPathAndName )
{
    m_fullName = aFullPathAndName;
}


wxString PROJECT::GetProjectPath() const
{
    if( m_fullName.IsEmpty() )
        return wxEmptyString;

    wxFileName fn( m_fullName );
    return fn.GetPathWithSep();
}


wxString PROJECT::GetProjectName() const
{
    return wxFileName( m_fullName ).GetName();
}


PROJECT_FILE& PROJECT::GetProjectFile() const
{
    wxASSERT( m_projectFile );

    if( !m_projectFile )
    {
        static PROJECT_FILE empty( wxEmptyString );
        return empty;
    }

    return *m_projectFile;
}


std::map<wxString, wxString>& PROJECT::GetTextVars() const
{
    return GetProjectFile().m_TextVars;
}


bool PROJECT::TextVarResolver( wxString* aToken ) const
{
    if( IsNullProject() )
        return false;

    if( *aToken == wxS( "PROJECTNAME" ) )
    {
        *aToken = GetProjectName();
        return true;
    }

    if( HasProjectFile() )
    {
        const std::map<wxString, wxString>& vars = GetTextVars();

        if( auto it = vars.find( *aToken ); it != vars.end() )
        {
            *aToken = it->second;
            return true;
        }
    }

    return false;
}


PROJECT_LOCAL_SETTINGS& PROJECT::GetLocalSettings() const
{
    wxASSERT( m_localSettings );

    if( !m_localSettings )
    {
        static PROJECT_LOCAL_SETTINGS empty( nullptr, wxEmptyString );
        return empty;
    }

    return *m_localSettings;
}


void PROJECT::SetProjectFile( PROJECT_FILE* aFile )
{
    if( aFile != m_projectFile )
        delete m_projectFile;

    m_projectFile = aFile;
}


void PROJECT::SetLocalSettings( PROJECT_LOCAL_SETTINGS* aSettings )
{
    if( aSettings != m_localSettings )
        delete m_localSettings;

    m_localSettings = aSettings;
}


void PROJECT::SetProjectLock( std::shared_ptr<LOCKFILE> aLock )
{
    m_lock = std::move( aLock );
}


void PROJECT::AddDestroyHook( const wxString& aKey, std::function<void()> aHook )
{
    m_destroyHooks[aKey] = std::move( aHook );
}


void PROJECT::RemoveDestroyHook( const wxString& aKey )
{
    m_destroyHooks.erase( aKey );
}


PROJECT_FILE::PROJECT_FILE( const wxString& aFullPath ) :
        JSON_SETTINGS( wxFileName( aFullPath ).GetName(), 1, wxS( "orvil_pro" ) ),
        m_project( nullptr ),
        m_isContainer( false ),
        m_write( true )
{
    addParam( "multi_board.container", &m_isContainer, false );
    addParam( std::make_unique<PARAM_SUB_PROJECTS>( "multi_board.sub_projects", &m_subProjects ) );
    addParam( std::make_unique<PARAM_CROSS_BOARD_NETS>( "multi_board.cross_board_nets", &m_crossBoardNets ) );
    addParam( "multi_board.container_ref", &m_containerRef, wxString() );
    addParam( std::make_unique<PARAM_MBS_FILE>( "multi_board.mbs_file", &m_mbsFileName ) );
    addParam( std::make_unique<PARAM_TEXT_VARS>( "text_variables", &m_TextVars ) );

    m_NetSettings = std::make_shared<NET_SETTINGS>();
    addParam( MakeNetSettingsParam( &m_NetSettings ) );
}


const SUB_PROJECT_INFO* PROJECT_FILE::GetSubProject( const QOID& aId ) const
{
    for( const SUB_PROJECT_INFO& sub : m_subProjects )
    {
        if( sub.uuid == aId )
            return &sub;
    }

    return nullptr;
}


bool PROJECT_FILE::RemoveSubProject( const QOID& aId )
{
    for( auto it = m_subProjects.begin(); it != m_subProjects.end(); ++it )
    {
        if( it->uuid == aId )
        {
            m_subProjects.erase( it );
            return true;
        }
    }

    return false;
}


wxString PROJECT_FILE::ResolveSubProjectPath( const SUB_PROJECT_INFO& aRecord ) const
{
    wxFileName fn( aRecord.relative_path, wxPATH_UNIX );

    if( m_project && !fn.IsAbsolute() )
        fn.MakeAbsolute( m_project->GetProjectPath() );

    return fn.GetFullPath();
}


bool PROJECT_FILE::SaveAs( const wxString& aDirectory, const wxString& aFile )
{
    setFilename( aFile );
    return SaveToFile( aDirectory, true );
}


bool PROJECT_LOCAL_SETTINGS::SaveAs( const wxString& aDirectory, const wxString& aFile )
{
    setFilename( aFile );
    return SaveToFile( aDirectory, true );
}


PROJECT_LOCAL_SETTINGS::PROJECT_LOCAL_SETTINGS( PROJECT* aProject, const wxString& aFilename ) :
        JSON_SETTINGS( aFilename, 1, wxS( "orvil_prl" ) ),
        m_project( aProject )
{
    addParam( "project.open_jobsets", &m_OpenJobSets, std::vector<wxString>() );
    addParam( std::make_unique<PARAM_FILE_STATES>( "files", &m_files ) );
    addParam( "git.integration_disabled", &m_GitIntegrationDisabled, false );
    addParam( "git.repo_username", &m_GitRepoUsername, wxString() );
    addParam( "git.ssh_key", &m_GitSSHKey, wxString() );
    addParam( "git.repo_type", &m_GitRepoType, wxString() );
}


void PROJECT_LOCAL_SETTINGS::SaveFileState( const wxString& aFileName, const WINDOW_SETTINGS* aWindow,
                                            bool aOpen )
{
    FILE_STATE* found = nullptr;

    for( FILE_STATE& state : m_files )
    {
        if( state.fileName == aFileName )
        {
            found = &state;
            break;
        }
    }

    if( !found )
    {
        m_files.push_back( FILE_STATE() );
        found = &m_files.back();
        found->fileName = aFileName;
    }

    found->open = aOpen;

    if( aWindow )
    {
        found->window = aWindow->placement;
        found->hasWindow = true;
    }
}


const PROJECT_LOCAL_SETTINGS::FILE_STATE* PROJECT_LOCAL_SETTINGS::GetFileState( const wxString& aFileName ) const
{
    for( const FILE_STATE& state : m_files )
    {
        if( state.fileName == aFileName )
            return &state;
    }

    return nullptr;
}


void PROJECT_LOCAL_SETTINGS::ClearFileState()
{
    m_files.clear();
}


bool MultiBoardWriteContainerBackRef( const wxString& aSubProjectFile, const wxString& aContainerFile )
{
    wxFileName   sub( aSubProjectFile );
    PROJECT_FILE file( sub.GetFullPath() );

    if( !sub.FileExists() || !file.LoadFromFile( sub.GetPath() ) || file.LoadFailed() )
        return false;

    wxFileName container( aContainerFile );
    container.MakeRelativeTo( sub.GetPath() );
    file.SetContainerRef( container.GetFullPath( wxPATH_UNIX ) );
    return file.SaveToFile( sub.GetPath(), true );
}


wxString MultiBoardMainSchematic( const wxString& aProjectFile )
{
    wxFileName name( aProjectFile );
    name.SetExt( wxS( "orvil_sch" ) );
    return name.GetFullPath();
}


wxString MultiBoardMainPcb( const wxString& aProjectFile )
{
    wxFileName name( aProjectFile );
    name.SetExt( wxS( "orvil_pcb" ) );
    return name.GetFullPath();
}


wxString EnsureMbsFile( PROJECT_FILE& aContainer, const wxString& aName )
{
    PROJECT* project = aContainer.GetProject();

    if( !project || project->IsNullProject() || aName.IsEmpty() )
        return wxEmptyString;

    wxFileName mbs( project->GetProjectPath(), aName, wxS( "orvil_mbs" ) );

    if( mbs.FileExists() )
        return mbs.GetFullPath();

    wxFFile file( mbs.GetFullPath(), wxS( "wx" ) );

    if( !file.IsOpened() )
        return wxEmptyString;

    file.Close();
    return mbs.GetFullPath();
}


CROSS_BOARD_SYNC_RESULT ApplyCrossBoardNetsToSubProjectPCBs( PROJECT_FILE& aContainer, bool aDryRun )
{
    CROSS_BOARD_SYNC_RESULT result;

    for( const SUB_PROJECT_INFO& sub : aContainer.SubProjects() )
    {
        wxFileName board( aContainer.ResolveSubProjectPath( sub ) );
        board.SetExt( wxS( "orvil_pcb" ) );
        result.skippedBoards.push_back( board.GetFullPath() );
    }

    result.message = wxString::Format( _( "%d cross-board nets found; no board was changed, because this "
                                          "installation has no board editor to write connector pads." ),
                                       (int) aContainer.CrossBoardNets().size() );
    return result;
}
