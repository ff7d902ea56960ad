#include <tools/handlers/check_status_handler.h>

#include <exception>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <frame_type.h>
#include <tools/tool_registry.h>


CHECK_STATUS_HANDLER::~CHECK_STATUS_HANDLER() = default;


std::string CHECK_STATUS_HANDLER::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    return BuildStatusJson();
}


std::string CHECK_STATUS_HANDLER::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    return "Check Project Status";
}


std::string CHECK_STATUS_HANDLER::BuildStatusJson()
{
    using nlohmann::json;

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    json           status = json::object();

    std::string projectPath = registry.GetProjectPath();
    std::string projectName = registry.GetProjectName();
    bool        schematicOpen = registry.m_schematicEditorOpen;
    bool        pcbOpen = registry.m_pcbEditorOpen;

    status["project_path"] = projectPath;
    status["schematic_editor_open"] = schematicOpen;
    status["pcb_editor_open"] = pcbOpen;

    json        container = json::value_t::discarded;
    std::string containerText = registry.GetContainerJson();

    if( !containerText.empty() )
        container = json::parse( containerText, nullptr, false );

    if( !container.is_discarded() )
    {
        status["is_multi_board_container"] = true;
        status["container"] = std::move( container );
    }
    else
    {
        status["is_multi_board_container"] = false;

        if( !projectPath.empty() && !projectName.empty() )
        {
            status["schematic_file"] = projectPath + projectName + ".orvil_sch";
            status["pcb_file"] = projectPath + projectName + ".orvil_pcb";
        }
    }

    std::string editorsText = registry.GetOpenEditorsJson();

    if( !editorsText.empty() )
    {
        json editors = json::parse( editorsText, nullptr, false );

        if( !editors.is_discarded() )
            status["open_editors"] = std::move( editors );
    }

    std::vector<std::string> files = registry.GetOpenEditorFiles();

    if( !files.empty() )
        status["open_editor_files"] = files;

    if( schematicOpen && registry.GetSendRequest() )
    {
        try
        {
            std::string reply = registry.SendRequest( FRAME_SCH, "get_sch_sheets" );

            if( !reply.empty() )
            {
                json parsed = json::parse( reply, nullptr, false );

                if( parsed.is_object() && parsed.contains( "sheets" ) )
                {
                    status["schematic_sheets"] = parsed["sheets"];
                    wxLogInfo( "CHECK_STATUS_HANDLER: Got %zu sheets from hierarchy", parsed["sheets"].size() );
                }
            }
        }
        catch( const std::exception& e )
        {
            wxLogInfo( "CHECK_STATUS_HANDLER: Failed to get sheet hierarchy: %s", wxString::FromUTF8( e.what() ) );
        }
    }

    wxLogInfo( "CHECK_STATUS_HANDLER: project='%s', sch=%s, pcb=%s, open_files=%zu", wxString::FromUTF8( projectPath ),
               schematicOpen ? "open" : "closed", pcbOpen ? "open" : "closed", files.size() );

    return status.dump( 2 );
}
