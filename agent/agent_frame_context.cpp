// The agent window's knowledge of the open editors and projects, and its system prompt.
#include <agent_frame.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <agent_llm_client.h>
#include <core/chat_controller.h>
#include <eda_base_frame.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>
#include <tools/handlers/check_status_handler.h>
#include <tools/tool_registry.h>


namespace
{
/// The loaded project whose project file is named aFileName; null when none.
PROJECT* contextLoadedProject( const wxString& aFileName )
{
    PGM_BASE* pgm = PgmOrNull();

    if( !pgm )
        return nullptr;

    SETTINGS_MANAGER& manager = pgm->GetSettingsManager();

    for( const wxString& path : manager.GetOpenProjects() )
    {
        // The folder plays no part in the match: "amp.orvil_pro" finds "/work/amp/amp.orvil_pro".
        // If two open projects share a file name, the one GetOpenProjects() lists first is
        // returned.
        if( wxFileName( path ).GetFullName() == aFileName )
            return manager.GetProject( path );
    }

    return nullptr;
}
} // namespace


// Fills the callable members through which other code reaches this window's context methods:
// onExecuteAgentToolMail calls m_buildProjectContext, for instance, and OnBridgeLinkClick calls
// m_cardLinkAction. The lambdas hold a bare this, so they must not be called once the window is
// gone.
void AGENT_FRAME::installContextSeams()
{
    LoadAndSetSystemPrompt();

    m_buildProjectContext = [this]() { BuildProjectContext(); };
    m_queryPendingChanges = [this]() { QueryPendingChanges(); };
    m_frameToolStarted = [this]( const std::string& aName, const std::string& aId, const nlohmann::json& aInput )
    {
        OnFrameToolStarted( aName, aId, aInput );
    };

    // The links of the approval cards and the simulator card.
    m_cardLinkAction = [this]( const std::string& aAction )
    {
        if( aAction == "approve_open" )
            OnApproveOpenEditor();
        else if( aAction == "reject_open" )
            OnRejectOpenEditor();
        else if( aAction == "approve_erc" )
            OnApproveRunERC();
        else if( aAction == "reject_erc" )
            OnRejectRunERC();
        else if( aAction == "open_simulator" )
            OnOpenSimulator();
    };

    if( m_chatController )
    {
        m_chatController->m_getProjectContext = [this]() { return ProvideProjectContext(); };
        m_chatController->m_refreshToolContext = [this]() { RefreshToolContext(); };
    }
}


// Joins the folder of the frame's document, the project name and the project extension:
// "/work/amp/main.sch" in project "amp" gives "/work/amp/amp.orvil_pro". The path is composed, not
// looked up on disk. A null window, a window of another type, or an empty document path or project
// name gives an empty string.
wxString AGENT_FRAME::GetProjectFileForFrame( wxWindow* aFrame )
{
    EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( aFrame );

    if( !frame )
        return wxEmptyString;

    wxString document = frame->CurrentDocumentPath();

    if( document.IsEmpty() )
        return wxEmptyString;

    wxString name;

    try
    {
        name = frame->Prj().GetProjectName();
    }
    catch( ... )
    {
        name.clear();
    }

    if( name.IsEmpty() )
        return wxEmptyString;

    return wxFileName( wxFileName( document ).GetPath(), name, wxS( "orvil_pro" ) ).GetFullPath();
}


std::vector<OPEN_EDITOR_INFO> AGENT_FRAME::GetOpenEditors()
{
    std::vector<OPEN_EDITOR_INFO> records;

    for( FRAME_T type : { FRAME_SCH, FRAME_MBSCH, FRAME_PCB_EDITOR } )
    {
        for( wxWindow* window : Qoway().GetAllPlayerFrames( type ) )
        {
            // A window that exists but is hidden does not count as an open editor.
            if( !window || !window->IsShown() )
                continue;

            OPEN_EDITOR_INFO record;
            record.frameType = type;

            if( EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( window ) )
                record.filePath = frame->CurrentDocumentPath();

            record.projectFullPath = GetProjectFileForFrame( window );
            records.push_back( record );
        }
    }

    AGENT_PROJECT_LOOKUP lookup;
    lookup.loaded = contextLoadedProject;
    lookup.current = [this]() -> PROJECT*
    {
        PROJECT& project = Prj();
        // The null project becomes a null pointer, so users of the lookup have one test for "no
        // project".
        return project.IsNullProject() ? nullptr : &project;
    };

    AgentCompleteEditorRecords( records, lookup );
    return records;
}


// Recomputes what the tools know of the editors and stores it in the shared registry. The open
// flags, the file list and both JSON texts are overwritten on each call, so a closed editor drops
// out.
void AGENT_FRAME::BuildProjectContext()
{
    std::vector<OPEN_EDITOR_INFO> records = GetOpenEditors();

    AGENT_PROJECT_LOOKUP lookup;
    lookup.loaded = contextLoadedProject;
    lookup.current = [this]() -> PROJECT*
    {
        PROJECT& project = Prj();
        return project.IsNullProject() ? nullptr : &project;
    };
    lookup.managerProjectFile = [this]()
    {
        // Passing false asks for the manager without opening it. A null result is fine, as
        // GetProjectFileForFrame answers it with an empty string.
        return GetProjectFileForFrame( Qoway().Player( FRAME_PROJECT_MANAGER, false ) );
    };

    AGENT_PROJECT_CONTEXT context = AgentComputeProjectContext( records, lookup );
    TOOL_REGISTRY&        registry = TOOL_REGISTRY::Instance();

    registry.m_schematicEditorOpen = context.schematicOpen;
    registry.m_pcbEditorOpen = context.pcbOpen;
    registry.SetOpenEditorFiles( context.openFiles );
    registry.SetOpenEditorsJson( context.openEditorsJson );
    registry.SetContainerJson( context.containerJson );

    // An empty path or name leaves the registry's value alone, so what ProvideProjectContext or
    // RefreshToolContext wrote just before stays when the editors yield no project.
    if( !context.projectPath.empty() )
        registry.SetProjectPath( context.projectPath );

    if( !context.projectName.empty() )
        registry.SetProjectName( context.projectName );
}


std::vector<wxString> AGENT_FRAME::GetOpenEditorFiles()
{
    std::vector<wxString> files;

    for( const OPEN_EDITOR_INFO& record : GetOpenEditors() )
    {
        wxLogInfo( wxS( "AGENT: Open editor file: %s" ), record.filePath );
        files.push_back( record.filePath );
    }

    return files;
}


std::vector<wxString> AGENT_FRAME::GetAllowedPaths()
{
    wxString                home;
    std::optional<wxString> documents;

    // An unset variable leaves documents without a value, while one set to an empty string still
    // gives it a value. The container JSON used below is what the registry already holds; it is
    // not rebuilt here.
    if( wxGetEnv( wxS( "ORVIL_DOCUMENTS_HOME" ), &home ) )
        documents = home;

    return AgentAllowedPaths( documents, Prj().GetProjectPath(), GetOpenEditorFiles(), TOOL_REGISTRY::Instance().GetContainerJson() );
}


// With no project folder the answer is empty and the registry stays untouched. Otherwise the
// status text is built last, once the registry holds the current project and editors.
std::string AGENT_FRAME::ProvideProjectContext()
{
    wxString folder = Prj().GetProjectPath();

    if( folder.IsEmpty() )
        return std::string();

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    registry.SetProjectPath( folder.utf8_string() );
    registry.SetProjectName( Prj().GetProjectName().utf8_string() );
    BuildProjectContext();
    return CHECK_STATUS_HANDLER::BuildStatusJson();
}


// Unlike ProvideProjectContext there is no early return: an empty project path is written too,
// which clears an earlier project's path before BuildProjectContext may supply one.
void AGENT_FRAME::RefreshToolContext()
{
    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    registry.SetProjectPath( Prj().GetProjectPath().utf8_string() );
    registry.SetProjectName( Prj().GetProjectName().utf8_string() );
    BuildProjectContext();
    InstallRequestCallbacks();
}


void AGENT_FRAME::LoadAndSetSystemPrompt()
{
    AGENT_PROMPTS prompts = AgentReadPrompts( AgentPromptFolder() );

    if( !prompts.found )
    {
        wxLogWarning( wxS( "System prompt not found in bundle \u2014 proxy will use its local copy" ) );
        return;
    }

    if( m_llmClient )
    {
        m_llmClient->m_systemPrompt = prompts.systemPrompt;

        // An empty plan prompt keeps the one the client already has.
        if( !prompts.planPrompt.empty() )
            m_llmClient->m_planPrompt = prompts.planPrompt;
    }

    wxLogMessage( wxS( "Loaded system prompt from bundle (%zu bytes core + %zu bytes agent + %zu bytes plan)" ),
                  prompts.coreBytes, prompts.agentBytes, prompts.planBytes );
}
