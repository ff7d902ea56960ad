#include <tools/handlers/open_editor_handler.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>

#include <agent_paths/agent_path_rules.h>

namespace
{
wxString editorFullPath( const std::string& aPath )
{
    wxFileName name( wxString::FromUTF8( aPath ) );
    name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG );
    return name.GetFullPath();
}
} // namespace


PATH_CHECK OPEN_EDITOR_HANDLER::ValidateFilePath( const std::string& aFilePath, const std::string& aRoot )
{
    PATH_CHECK check;

    if( aRoot.empty() )
    {
        check.error = "Invalid file path: no allowed folder to check it against";
        return check;
    }

    if( aFilePath.empty() || aFilePath.find( '\0' ) != std::string::npos )
    {
        check.error = "Invalid file path: the path is empty or contains a NUL character";
        return check;
    }

    std::error_code ec;
    std::string     root = std::filesystem::canonical( aRoot, ec ).string();

    if( ec )
    {
        check.error = "Invalid file path: " + ec.message();
        return check;
    }

    std::string path = aFilePath[0] == '/' ? aFilePath : root + "/" + aFilePath;

    if( path.size() >= PATH_MAX )
    {
        check.error = "Invalid file path: File name too long";
        return check;
    }

    std::string resolved = AGENT_PATHS::Resolve( path, std::string() );

    if( resolved.empty() )
    {
        check.error = "Invalid file path: cannot resolve " + aFilePath;
        return check;
    }

    if( !AGENT_PATHS::IsWithin( resolved, root ) )
    {
        check.error = "File path must be within project directory: " + aRoot + " (resolved path: " + resolved + ")";
        return check;
    }

    if( AGENT_PATHS::TouchesProgramData( resolved ) )
    {
        check.error = "File path is one of the program's own data files: " + resolved;
        return check;
    }

    check.valid = true;
    check.resolvedPath = resolved;
    return check;
}


OPEN_EDITOR_DECISION OPEN_EDITOR_HANDLER::Evaluate( const nlohmann::json& aInput, const std::string& aProjectPath,
                                                    const std::string& aProjectName,
                                                    const std::vector<std::string>& aAllowedRoots, bool aEditorOpen,
                                                    const std::string& aCurrentFile ) const
{
    OPEN_EDITOR_DECISION decision;
    std::string          editorType = aInput.value( "editor_type", std::string() );

    decision.isSchematic = editorType == "sch";
    decision.frameType = decision.isSchematic ? FRAME_SCH : FRAME_PCB_EDITOR;
    decision.editorName = decision.isSchematic ? wxS( "Schematic" ) : wxS( "PCB" );

    std::string name = decision.isSchematic ? "Schematic" : "PCB";

    if( aInput.value( "action", std::string( "open" ) ) == "close" )
    {
        decision.action = aEditorOpen ? OPEN_EDITOR_ACTION::CLOSE_EDITOR : OPEN_EDITOR_ACTION::ALREADY_CLOSED;
        decision.message = name + ( aEditorOpen ? " editor closed" : " editor was not open" );
        return decision;
    }

    std::string filePath = aInput.value( "file_path", std::string() );
    std::string resolved;

    wxLogInfo( "OPEN_EDITOR_HANDLER::Evaluate: editor_type='%s', file_path='%s', projectPath='%s'",
               wxString::FromUTF8( editorType ), wxString::FromUTF8( filePath ), wxString::FromUTF8( aProjectPath ) );

    if( filePath.empty() )
    {
        if( !aProjectName.empty() && !aProjectPath.empty() )
        {
            std::string fallback = aProjectPath + aProjectName + ( decision.isSchematic ? ".orvil_sch" : ".orvil_pcb" );

            if( wxFileName::FileExists( wxString::FromUTF8( fallback ) ) )
            {
                resolved = fallback;
                wxLogInfo( "OPEN_EDITOR_HANDLER: Auto-detected project file: %s", wxString::FromUTF8( resolved ) );
            }
            else
            {
                wxLogWarning( "OPEN_EDITOR_HANDLER: Default file does not exist: %s", wxString::FromUTF8( fallback ) );
            }
        }
    }
    else
    {
        if( aAllowedRoots.empty() )
        {
            decision.action = OPEN_EDITOR_ACTION::FAILED;
            decision.error = "Error: no project or editor is open";
            return decision;
        }

        PATH_CHECK check;

        for( const std::string& root : aAllowedRoots )
        {
            check = ValidateFilePath( filePath, root );

            if( check.valid )
                break;
        }

        if( !check.valid )
        {
            wxLogWarning( "OPEN_EDITOR_HANDLER: Path validation failed: %s", wxString::FromUTF8( check.error ) );
            decision.action = OPEN_EDITOR_ACTION::FAILED;
            decision.error = "Error: " + check.error;
            return decision;
        }

        resolved = check.resolvedPath;
        wxLogInfo( "OPEN_EDITOR_HANDLER: Validated file_path -> '%s'", wxString::FromUTF8( resolved ) );
    }

    decision.filePath = wxString::FromUTF8( resolved );

    if( !aEditorOpen )
    {
        decision.action = OPEN_EDITOR_ACTION::OPEN_NEW;
        return decision;
    }

    if( resolved.empty() )
    {
        decision.action = OPEN_EDITOR_ACTION::FOCUS_EXISTING;
        decision.message = name + " editor is already open";
        return decision;
    }

    wxString requested = editorFullPath( resolved );

    if( aCurrentFile.empty() || editorFullPath( aCurrentFile ) != requested )
    {
        wxLogInfo( "OPEN_EDITOR_HANDLER: %s - will reload with '%s'",
                   aCurrentFile.empty() ? "Editor has untitled document" : "Different file open", requested );
        decision.action = OPEN_EDITOR_ACTION::RELOAD_FILE;
        decision.message = name + " editor reloaded with file: " + resolved;
        return decision;
    }

    wxLogInfo( "OPEN_EDITOR_HANDLER: File '%s' already open, focusing", editorFullPath( aCurrentFile ) );
    decision.action = OPEN_EDITOR_ACTION::FOCUS_EXISTING;
    decision.message = name + " editor already has file open: " + resolved;
    return decision;
}
