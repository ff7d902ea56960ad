#ifndef AGENT_PROJECT_CONTEXT_H
#define AGENT_PROJECT_CONTEXT_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

class PROJECT;

/// One shown editor as the agent window reports it to the model and the tools.
struct OPEN_EDITOR_INFO
{
    int      frameType = 0;
    wxString filePath;        ///< the editor's document; empty when untitled
    wxString projectFullPath; ///< project file of the document; empty when unknown
    wxString subProjectUuid;  ///< the loaded container's sub-board this project is; empty otherwise
    wxString subProjectName;
    bool     isContainer = false;
};

/// What the project context needs to ask about loaded projects; each call may be left unset.
struct AGENT_PROJECT_LOOKUP
{
    /// The loaded project whose project file has this name (with extension, no folder); null when none.
    std::function<PROJECT*( const wxString& aFileName )> loaded;
    /// The agent window's current project; may throw when the switchboard has gone.
    std::function<PROJECT*()> current;
    /// The project file of the manager window; empty when unknown.
    std::function<wxString()> managerProjectFile;
};

/// The context that the agent window writes into the tool registry.
struct AGENT_PROJECT_CONTEXT
{
    bool                     schematicOpen = false;
    bool                     pcbOpen = false;
    std::vector<std::string> openFiles;
    std::string              openEditorsJson;
    std::string              containerJson; ///< empty without a multi-board container
    std::string              projectPath;   ///< the container's folder with separator; empty keeps the old one
    std::string              projectName;   ///< the container's name; empty keeps the old one
};

/// Completes the scanned records with the container and sub-board fields.
void AgentCompleteEditorRecords( std::vector<OPEN_EDITOR_INFO>& aRecords, const AGENT_PROJECT_LOOKUP& aLookup );

/// The context for completed records: flags, files, the open-editors and multi-board documents.
AGENT_PROJECT_CONTEXT AgentComputeProjectContext( const std::vector<OPEN_EDITOR_INFO>& aRecords,
                                                  const AGENT_PROJECT_LOOKUP& aLookup );

/// A sub-board's stored path resolved against the container's folder aBase (tilde, "." and "..").
wxString AgentResolveStoredPath( const wxString& aStored, const wxString& aBase );

/// The container project file that lists aProjectFile as a sub-board, looked for in its folder and
/// up to five folders above; empty when there is none.
wxString AgentFindContainerUpward( const wxString& aProjectFile );

/// The project file of a schematic or board document: "<name>.orvil_pro" beside it, else the first
/// project file in its folder; empty when there is none.
wxString FindProjectFileForDocument( const wxString& aDocumentPath );

/// A stored user message without its leading project-context block.
std::string StripProjectContextBlock( const std::string& aText );

/// A stored user message without its leading block of the user's own edits.
std::string StripUserEditsBlock( const std::string& aText );

/**
 * The folders from which "open_editor" may open files, in order: the documents home (aDocumentsHome,
 * nullopt when the variable is unset: "orvil" in the local data folder; empty adds nothing), the
 * project folder, each editor document's folder, the container's folder and its sub-boards' folders.
 */
std::vector<wxString> AgentAllowedPaths( const std::optional<wxString>& aDocumentsHome, const wxString& aProjectFolder,
                                         const std::vector<wxString>& aEditorFiles, const std::string& aContainerJson );

/// The agent's prompts as read from the prompt folder.
struct AGENT_PROMPTS
{
    bool        found = false; ///< core.md was not empty
    std::string systemPrompt;  ///< core.md, then "\n" and agent.md when that is not empty
    std::string planPrompt;
    size_t      coreBytes = 0;
    size_t      agentBytes = 0;
    size_t      planBytes = 0;
};

/// The prompt folder: "prompts" two levels above AGENT_PYTHON_DIR when set and not empty, else
/// "agent/prompts" in the stock data folder.
wxString AgentPromptFolder();

/// Reads core.md, agent.md and plan.md of aFolder; an unreadable file counts as empty and is logged.
AGENT_PROMPTS AgentReadPrompts( const wxString& aFolder );

#endif
