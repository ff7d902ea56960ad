/*
 * Finds the container project behind the open editors and describes it, its sub-projects and the
 * editors as JSON text. AgentCompleteEditorRecords writes container and sub-project identity into
 * the editor records; AgentComputeProjectContext relies on those marks, so it should get records
 * that have already been completed. AgentAllowedPaths picks folders out of container JSON by the
 * keys pro_path and absolute_path, which must stay the same as those written here. Loaded projects
 * come through the optional callbacks of AGENT_PROJECT_LOOKUP, with the disk searched as a last
 * resort. The remaining functions strip marked blocks from message text and load the prompt files.
 */
#include <agent_project_context.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <agent_paths/agent_path_rules.h>
#include <frame_type.h>
#include <paths.h>
#include <project.h>
#include <project_file.h>
#include <qoplatform/environment.h>


namespace
{
// Stripping compares these byte for byte, line breaks included. The closing markers carry the
// blank line after the block, so removing a block leaves no gap before the text that follows.
const std::string CONTEXT_OPEN = "<project_context>\n";
const std::string CONTEXT_CLOSE = "\n</project_context>\n\n";
const std::string EDITS_OPEN = "<schematic_changes_by_user>\n";
const std::string EDITS_CLOSE = "</schematic_changes_by_user>\n\n";

// Counts the project's own folder as the first level: for a project in /a/b/c/d/e/f/g the search
// visits g, f, e, d, c and b, but not /a.
constexpr int CONTAINER_SEARCH_LEVELS = 6;


// Removes one block, and only at the very start of the text. Opening marker, "x", closing marker,
// "hello" gives "hello"; a second block behind the first stays.
std::string stripMarkedBlock( const std::string& aText, const std::string& aOpen, const std::string& aClose )
{
    // compare() clamps to the text's length, so text shorter than the marker simply counts as
    // different.
    if( aText.compare( 0, aOpen.size(), aOpen ) != 0 )
        return aText;

    size_t end = aText.find( aClose );

    // A block that never closes is left whole, since its end can't be told from the user's own
    // words.
    if( end == std::string::npos )
        return aText;

    return aText.substr( end + aClose.size() );
}


bool isContainerProject( PROJECT* aProject )
{
    return aProject && aProject->GetProjectFile().IsContainer();
}


// Asks the callback by file name with extension, without the folder. An unset callback or an empty
// path gives null.
PROJECT* loadedProject( const AGENT_PROJECT_LOOKUP& aLookup, const wxString& aProjectFile )
{
    if( !aLookup.loaded || aProjectFile.IsEmpty() )
        return nullptr;

    return aLookup.loaded( wxFileName( aProjectFile ).GetFullName() );
}


PROJECT* currentProject( const AGENT_PROJECT_LOOKUP& aLookup )
{
    if( !aLookup.current )
        return nullptr;

    // The callback may throw; callers then see the same null as when no project is open, so they
    // have one case to test.
    try
    {
        return aLookup.current();
    }
    catch( ... )
    {
        return nullptr;
    }
}


/// A project file read on its own; null when it does not load.
std::unique_ptr<PROJECT_FILE> readProjectFile( const wxString& aPath )
{
    auto file = std::make_unique<PROJECT_FILE>( aPath );

    if( !file->LoadFromFile( wxFileName( aPath ).GetPath() ) )
        return nullptr;

    return file;
}


// Gives the full path by which a sub-project is recognised. With a known container folder the
// stored path is resolved against it; without one the project file resolves it itself. Completion
// and context both use this, so they agree on the path.
wxString subProjectKey( PROJECT_FILE& aFile, const SUB_PROJECT_INFO& aSub, const wxString& aFolder )
{
    return aFolder.IsEmpty() ? aFile.ResolveSubProjectPath( aSub ) : AgentResolveStoredPath( aSub.relative_path, aFolder );
}


std::string frameTypeName( int aType )
{
    switch( aType )
    {
    case FRAME_SCH: return "sch";
    case FRAME_MBSCH: return "mbs";
    case FRAME_PCB_EDITOR: return "pcb";
    default: return "other";
    }
}


// After a successful search file is set and points either into project or into owned. When the
// container was read from disk, project is null and owned keeps file alive, so this object must
// outlive every use of file.
struct FOUND_CONTAINER
{
    PROJECT*                      project = nullptr;
    PROJECT_FILE*                 file = nullptr;
    std::unique_ptr<PROJECT_FILE> owned;
    wxString                      path;
    wxString                      folder;
};


// Tries three sources in order: a loaded container that a record is marked with, then the current
// project, then a search of the folders above each open project. The first hit wins, and false
// means none of them gave a container.
bool findContextContainer( const std::vector<OPEN_EDITOR_INFO>& aRecords, const AGENT_PROJECT_LOOKUP& aLookup,
                           FOUND_CONTAINER& aFound )
{
    for( const OPEN_EDITOR_INFO& record : aRecords )
    {
        if( !record.isContainer || record.projectFullPath.IsEmpty() )
            continue;

        PROJECT* project = loadedProject( aLookup, record.projectFullPath );

        if( isContainerProject( project ) )
        {
            aFound.project = project;
            aFound.file = &project->GetProjectFile();
            aFound.path = record.projectFullPath;
            aFound.folder = wxFileName( record.projectFullPath ).GetPath();
            return true;
        }
    }

    // A throwing callback must not end the search; control falls through to the search on disk.
    try
    {
        PROJECT* project = aLookup.current ? aLookup.current() : nullptr;

        if( isContainerProject( project ) )
        {
            // The manager's path is preferred, with the project's own full name standing in when
            // it is empty.
            wxString path = aLookup.managerProjectFile ? aLookup.managerProjectFile() : wxString();

            if( path.IsEmpty() )
                path = project->GetProjectFullName();

            aFound.project = project;
            aFound.file = &project->GetProjectFile();
            aFound.path = path;
            aFound.folder = wxFileName( path ).GetPath();
            return true;
        }
    }
    catch( ... )
    {
    }

    for( const OPEN_EDITOR_INFO& record : aRecords )
    {
        if( record.projectFullPath.IsEmpty() || !wxFileName::FileExists( record.projectFullPath ) )
            continue;

        wxString container = AgentFindContainerUpward( record.projectFullPath );

        if( container.IsEmpty() )
            continue;

        // The search below returns a path found on disk. If that container is also loaded, the
        // copy in memory is used instead of reading the file again.
        PROJECT* project = loadedProject( aLookup, container );

        if( isContainerProject( project ) )
        {
            aFound.project = project;
            aFound.file = &project->GetProjectFile();
        }
        else
        {
            std::unique_ptr<PROJECT_FILE> file = readProjectFile( container );

            if( !file || !file->IsContainer() )
                continue;

            aFound.owned = std::move( file );
            aFound.file = aFound.owned.get();
        }

        aFound.path = container;
        aFound.folder = wxFileName( container ).GetPath();
        return true;
    }

    return false;
}
} // namespace


std::string StripProjectContextBlock( const std::string& aText )
{
    return stripMarkedBlock( aText, CONTEXT_OPEN, CONTEXT_CLOSE );
}


std::string StripUserEditsBlock( const std::string& aText )
{
    return stripMarkedBlock( aText, EDITS_OPEN, EDITS_CLOSE );
}


// Yields an absolute path without dot segments, so that paths can be compared as text. With base
// /p/main, "sub/a.orvil_pro" becomes /p/main/sub/a.orvil_pro and "../b/b.orvil_pro" becomes
// /p/b/b.orvil_pro. An absolute stored path ignores the base.
wxString AgentResolveStoredPath( const wxString& aStored, const wxString& aBase )
{
    wxFileName name( aStored );

    if( !name.IsAbsolute() )
    {
        name = wxFileName( wxString::FromUTF8( AGENT_PATHS::ExpandTilde( aStored.utf8_string() ) ) );
        name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, aBase );
    }

    // Needed for names that were absolute from the start, whose dot segments have not been
    // collapsed yet.
    name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    return name.GetFullPath();
}


// Climbs from the project's own folder towards the root and returns the first container that lists
// this very project among its sub-projects. A container nearby that doesn't list it is passed
// over. Paths are compared as text after normalizing, without resolving symbolic links.
wxString AgentFindContainerUpward( const wxString& aProjectFile )
{
    wxFileName target( aProjectFile );
    target.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    const wxString wanted = target.GetFullPath();

    wxFileName folder = wxFileName::DirName( target.GetPath() );

    for( int level = 0; level < CONTAINER_SEARCH_LEVELS; ++level )
    {
        wxString path = folder.GetPath();

        // An empty path or a bare "/" ends the climb, so the root folder itself isn't scanned.
        if( path.length() <= 1 )
            break;

        wxDir    dir;
        wxString entry;

        {
            // Keeps wxWidgets from reporting folders that can't be opened. The inner scope ends
            // the silence before project files are read.
            wxLogNull quiet;
            dir.Open( path );
        }

        if( dir.IsOpened() )
        {
            for( bool more = dir.GetFirst( &entry, wxS( "*.orvil_pro" ), wxDIR_FILES ); more;
                 more = dir.GetNext( &entry ) )
            {
                wxString candidate = wxFileName( path, entry ).GetFullPath();

                // The project being looked up can't be its own container.
                if( candidate == wanted )
                    continue;

                std::unique_ptr<PROJECT_FILE> file = readProjectFile( candidate );

                if( !file || !file->IsContainer() )
                    continue;

                for( const SUB_PROJECT_INFO& sub : file->SubProjects() )
                {
                    // Stored paths are relative to the container's folder, which is the folder
                    // being scanned.
                    if( AgentResolveStoredPath( sub.relative_path, path ) == wanted )
                        return candidate;
                }
            }
        }

        folder.RemoveLastDir();
    }

    return wxEmptyString;
}


// Prefers the project that shares the document's base name: for a document amp in /p that is
// /p/amp.orvil_pro. Otherwise it takes the first project file the folder listing yields, whose
// order isn't sorted. Empty when there is no folder or no project in it.
wxString FindProjectFileForDocument( const wxString& aDocumentPath )
{
    if( aDocumentPath.IsEmpty() )
        return wxEmptyString;

    wxFileName document( aDocumentPath );
    wxString   folder = document.GetPath();

    if( folder.IsEmpty() )
        return wxEmptyString;

    wxFileName sibling( folder, document.GetName(), wxS( "orvil_pro" ) );

    if( sibling.FileExists() )
        return sibling.GetFullPath();

    wxLogNull quiet;
    wxDir     dir( folder );
    wxString  entry;

    if( !dir.IsOpened() || !dir.GetFirst( &entry, wxS( "*.orvil_pro" ), wxDIR_FILES ) )
        return wxEmptyString;

    return wxFileName( folder, entry ).GetFullPath();
}


// Fills in the records in place and clears nothing. The container is the first loaded one among
// the records, or else the current project; without either, the records stay as they were.
void AgentCompleteEditorRecords( std::vector<OPEN_EDITOR_INFO>& aRecords, const AGENT_PROJECT_LOOKUP& aLookup )
{
    PROJECT* container = nullptr;

    for( const OPEN_EDITOR_INFO& record : aRecords )
    {
        PROJECT* project = loadedProject( aLookup, record.projectFullPath );

        if( isContainerProject( project ) )
        {
            container = project;
            break;
        }
    }

    if( !container )
    {
        PROJECT* current = currentProject( aLookup );

        if( isContainerProject( current ) )
            container = current;
    }

    if( !container )
        return;

    // The container's path is taken from a record whose file name matches, ignoring case. If no
    // record matches, path and folder stay empty: no record gets marked as the container, and
    // sub-project paths are resolved by the project file.
    const wxString fileName = container->GetProjectName() + wxS( ".orvil_pro" );
    wxString       containerPath;
    wxString       containerFolder;

    for( const OPEN_EDITOR_INFO& record : aRecords )
    {
        wxString name = wxFileName( record.projectFullPath ).GetFullName();

        if( !record.projectFullPath.IsEmpty() && name.length() == fileName.length() && name.IsSameAs( fileName, false ) )
        {
            containerPath = record.projectFullPath;
            containerFolder = wxFileName( containerPath ).GetPath();
            break;
        }
    }

    PROJECT_FILE&                                     file = container->GetProjectFile();
    std::map<wxString, std::pair<wxString, wxString>> subs; // resolved path -> (name, identifier)

    // Should two sub-projects resolve to the same path, the later one replaces the earlier.
    for( const SUB_PROJECT_INFO& sub : file.SubProjects() )
        subs[subProjectKey( file, sub, containerFolder )] = { sub.name, wxString::FromUTF8( sub.uuid.AsStdString() ) };

    for( OPEN_EDITOR_INFO& record : aRecords )
    {
        if( !containerPath.IsEmpty() && record.projectFullPath == containerPath )
        {
            record.isContainer = true;
            continue;
        }

        // A record without a project path must not match a sub-project, so it skips the lookup.
        auto it = record.projectFullPath.IsEmpty() ? subs.end() : subs.find( record.projectFullPath );

        if( it != subs.end() )
        {
            record.subProjectName = it->second.first;
            record.subProjectUuid = it->second.second;
        }
    }
}


// The editor list and the open flags are filled in every case. Without a container the function
// returns early, leaving containerJson and the project name and path as they were constructed.
AGENT_PROJECT_CONTEXT AgentComputeProjectContext( const std::vector<OPEN_EDITOR_INFO>& aRecords,
                                                  const AGENT_PROJECT_LOOKUP& aLookup )
{
    AGENT_PROJECT_CONTEXT context;
    nlohmann::json        editors = nlohmann::json::array();

    for( const OPEN_EDITOR_INFO& record : aRecords )
    {
        if( record.frameType == FRAME_SCH || record.frameType == FRAME_MBSCH )
            context.schematicOpen = true;
        else if( record.frameType == FRAME_PCB_EDITOR )
            context.pcbOpen = true;

        if( !record.filePath.IsEmpty() )
            context.openFiles.push_back( record.filePath.utf8_string() );

        // Each inner pair starts with a string, which makes nlohmann build an object here and not
        // nested arrays.
        editors.push_back( { { "frame_type", frameTypeName( record.frameType ) },
                             { "file_path", record.filePath.utf8_string() },
                             { "project_full_path", record.projectFullPath.utf8_string() },
                             { "sub_project_uuid", record.subProjectUuid.utf8_string() },
                             { "sub_project_name", record.subProjectName.utf8_string() },
                             { "is_container", record.isContainer } } );
    }

    context.openEditorsJson = editors.dump();

    FOUND_CONTAINER found;

    if( !findContextContainer( aRecords, aLookup, found ) )
        return context;

    if( !found.folder.IsEmpty() )
    {
        // projectPath ends in a separator: /p/main becomes /p/main/.
        wxString folder = found.folder;

        if( !folder.EndsWith( wxFileName::GetPathSeparator() ) )
            folder += wxFileName::GetPathSeparator();

        context.projectPath = folder.utf8_string();
    }

    // A container read from disk has no PROJECT, so its name comes from the file name without the
    // extension.
    wxString name = found.project ? found.project->GetProjectName() : wxString();

    if( name.IsEmpty() )
        name = wxFileName( found.path ).GetName();

    context.projectName = name.utf8_string();

    PROJECT_FILE& file = *found.file;
    wxString      mbsPath;

    if( !found.folder.IsEmpty() && !file.GetMbsFileName().IsEmpty() )
        mbsPath = wxFileName( found.folder, file.GetMbsFileName() ).GetFullPath();

    // Matches a multi-board editor to the container by the mark set during completion or by an
    // identical project path.
    auto showsContainer = [&]( const OPEN_EDITOR_INFO& aRecord )
    {
        return aRecord.frameType == FRAME_MBSCH && ( aRecord.isContainer || aRecord.projectFullPath == found.path );
    };

    // When the project file names no multi-board schematic, the file shown in the container's own
    // editor stands in.
    if( mbsPath.IsEmpty() )
    {
        for( const OPEN_EDITOR_INFO& record : aRecords )
        {
            if( showsContainer( record ) && !record.filePath.IsEmpty() )
            {
                mbsPath = record.filePath;
                break;
            }
        }
    }

    bool mbsOpen = false;

    for( const OPEN_EDITOR_INFO& record : aRecords )
    {
        if( showsContainer( record ) || ( !mbsPath.IsEmpty() && record.filePath == mbsPath ) )
            mbsOpen = true;
    }

    nlohmann::json subs = nlohmann::json::array();

    for( const SUB_PROJECT_INFO& sub : file.SubProjects() )
    {
        wxString    resolved = subProjectKey( file, sub, found.folder );
        std::string uuid = sub.uuid.AsStdString();
        bool        schOpen = false;
        bool        pcbOpen = false;

        for( const OPEN_EDITOR_INFO& record : aRecords )
        {
            // Editors are tied to a sub-project by identifier, not by path. A schematic and a
            // board record with the same identifier set both flags; records that were never
            // completed set neither.
            if( record.subProjectUuid.utf8_string() != uuid )
                continue;

            schOpen |= record.frameType == FRAME_SCH;
            pcbOpen |= record.frameType == FRAME_PCB_EDITOR;
        }

        subs.push_back( { { "uuid", uuid },
                          { "name", sub.name.utf8_string() },
                          { "relative_path", sub.relative_path.utf8_string() },
                          { "absolute_path", resolved.utf8_string() },
                          { "sch_file", MultiBoardMainSchematic( resolved ).utf8_string() },
                          { "pcb_file", MultiBoardMainPcb( resolved ).utf8_string() },
                          { "sch_editor_open", schOpen },
                          { "pcb_editor_open", pcbOpen } } );
    }

    // The count is read here, before the array is moved into the document below; moving it first
    // would make the count wrong.
    nlohmann::json document = { { "pro_path", found.path.utf8_string() },
                                { "name", context.projectName },
                                { "mbs_file_path", mbsPath.utf8_string() },
                                { "mbs_editor_open", mbsOpen },
                                { "sub_project_count", subs.size() },
                                { "cross_board_net_count", file.CrossBoardNets().size() } };
    document["sub_projects"] = std::move( subs );
    context.containerJson = document.dump();
    return context;
}


// Collects folders in a fixed order: documents, project, editor files, then container and
// sub-projects. Duplicates are kept.
std::vector<wxString> AgentAllowedPaths( const std::optional<wxString>& aDocumentsHome, const wxString& aProjectFolder,
                                         const std::vector<wxString>& aEditorFiles, const std::string& aContainerJson )
{
    std::vector<wxString> paths;

    // Three cases: no value means the default folder under the user's local data, an empty value
    // adds nothing, and any other value is used as given.
    if( !aDocumentsHome )
        paths.push_back( wxFileName( QOPLATFORM::ENV::UserLocalDataDir(), wxS( "orvil" ) ).GetFullPath() );
    else if( !aDocumentsHome->IsEmpty() )
        paths.push_back( *aDocumentsHome );

    if( !aProjectFolder.IsEmpty() )
        paths.push_back( aProjectFolder );

    for( const wxString& file : aEditorFiles )
    {
        if( !file.IsEmpty() )
            paths.push_back( wxFileName( file ).GetPath() );
    }

    if( !aContainerJson.empty() )
    {
        // Parsing with exceptions off turns malformed text into a discarded value, which is not an
        // object and so adds no folders.
        nlohmann::json doc = nlohmann::json::parse( aContainerJson, nullptr, false );

        if( doc.is_object() )
        {
            // Adds the folder of the file named under a key: /p/main/main.orvil_pro adds /p/main.
            // A missing, non-text or empty value is skipped.
            auto folderOf = [&]( const nlohmann::json& aObject, const char* aKey )
            {
                auto it = aObject.find( aKey );

                if( it != aObject.end() && it->is_string() && !it->get<std::string>().empty() )
                    paths.push_back( wxFileName( wxString::FromUTF8( it->get<std::string>() ) ).GetPath() );
            };

            folderOf( doc, "pro_path" );

            auto subs = doc.find( "sub_projects" );

            if( subs != doc.end() && subs->is_array() )
            {
                for( const nlohmann::json& sub : *subs )
                {
                    if( sub.is_object() )
                        folderOf( sub, "absolute_path" );
                }
            }
        }
    }

    wxString joined;

    for( const wxString& path : paths )
        joined += ( joined.IsEmpty() ? wxString() : wxString( wxS( ", " ) ) ) + path;

    wxLogInfo( wxS( "AGENT: GetAllowedPaths: [%s]" ), joined );
    return paths;
}


// With AGENT_PYTHON_DIR set to /r/x/python the result is /r/prompts: the last two folders are
// dropped and "prompts" is appended. Unset or empty, it falls back to agent/prompts under the
// stock data folder.
wxString AgentPromptFolder()
{
    const char* env = std::getenv( "AGENT_PYTHON_DIR" );

    if( env && *env )
    {
        wxFileName folder = wxFileName::DirName( wxString::FromUTF8( env ) );
        folder.RemoveLastDir();
        folder.RemoveLastDir();
        folder.AppendDir( wxS( "prompts" ) );
        return folder.GetPath();
    }

    wxFileName folder = wxFileName::DirName( PATHS::GetStockDataPath() );
    folder.AppendDir( wxS( "agent" ) );
    folder.AppendDir( wxS( "prompts" ) );
    return folder.GetPath();
}


// core.md is required: without it both prompts stay empty and found is false, though the byte
// counts still show what was read from the other files.
AGENT_PROMPTS AgentReadPrompts( const wxString& aFolder )
{
    auto readPrompt = [&]( const wxString& aName )
    {
        wxString      path = wxFileName( aFolder, aName ).GetFullPath();
        // Binary mode keeps line endings as stored, so the byte counts match the files.
        std::ifstream in( path.fn_str(), std::ios::binary );

        if( !in.is_open() )
        {
            // The caller gets the same empty text for a file that won't open as for an empty one;
            // the warning tells them apart.
            wxLogWarning( wxS( "Could not open prompt file: %s" ), path );
            return std::string();
        }

        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };

    std::string core = readPrompt( wxS( "core.md" ) );
    std::string agent = readPrompt( wxS( "agent.md" ) );
    std::string plan = readPrompt( wxS( "plan.md" ) );

    AGENT_PROMPTS prompts;
    prompts.coreBytes = core.size();
    prompts.agentBytes = agent.size();
    prompts.planBytes = plan.size();
    prompts.found = !core.empty();

    if( prompts.found )
    {
        // agent.md is optional, and the line break is added only when there is text to join.
        prompts.systemPrompt = agent.empty() ? core : core + "\n" + agent;
        prompts.planPrompt = plan;
    }

    return prompts;
}
