#ifndef ORVIL_STARTUP_H
#define ORVIL_STARTUP_H

#include <functional>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <frame_type.h>
#include <pgm_base.h>

class SEARCH_STACK;

/// The parts of the manager's start-up that need no window.
namespace ORVIL_STARTUP
{
/// Frame type that means "no frame of that name".
constexpr FRAME_T NO_FRAME_MATCH = FRAME_T_COUNT;

/// One row of the table of frame names accepted by "--frame".
struct FRAME_NAME
{
    const char* name;
    FRAME_T     type;
};

/// The frame names in table order, ending with the empty name of NO_FRAME_MATCH.
const std::vector<FRAME_NAME>& FrameNameTable();

/// The frame type a "--frame" value names (exact, case-sensitive), else NO_FRAME_MATCH.
FRAME_T FrameTypeForName( const wxString& aName );

/// True for the frames that start the program base without its scripting set-up.
bool SkipsScriptingInit( FRAME_T aType );

/// The command-line description, ending with a wxCMD_LINE_NONE entry.
const wxCmdLineEntryDesc* CommandLineDescription();

/// What the command line asked for.
struct COMMAND_LINE
{
    std::optional<wxString> frame;
    bool                    newInstance = false;
    bool                    softwareRendering = false;
    std::vector<wxString>   files;
};

/// Parses aArgs (the program name first) without printing usage. Options the parser rejects are
/// left out; what was understood is kept.
COMMAND_LINE ParseCommandLine( const wxArrayString& aArgs );

/// aPath made absolute: dots, a leading tilde and relative folders resolved.
wxString MakeAbsolute( const wxString& aPath );

/// True when aFile's extension is the project or the legacy project extension, compared exactly.
bool IsProjectFileName( const wxFileName& aFile );

/// Fills aPaths with the project-template folders, first to last: the user template variable's
/// folder, the user template folder, the versioned template variable's folder, then the
/// "template" folder of each of aSystemDirs that exists and is readable.
void BuildTemplateSearchPaths( SEARCH_STACK& aPaths, const SEARCH_STACK& aSystemDirs, const ENV_VAR_MAP& aEnv,
                               const wxString& aUserTemplatesPath );

/// Picks the project to open at start-up: the first file argument when it names a project file
/// (any other file is passed to aNotAProject with its full path; a project file that does not
/// exist to aMissing), else the first project of aOpenProjects (taken out of the list) unless
/// aNewInstance. Returns the absolute name of a project file that exists, or nothing.
std::optional<wxString> ChooseProjectToOpen( const std::vector<wxString>& aFiles, std::vector<wxString>& aOpenProjects,
                                             bool aNewInstance,
                                             const std::function<void( const wxString& )>& aNotAProject,
                                             const std::function<void( const wxString& )>& aMissing = {} );
} // namespace ORVIL_STARTUP

#endif
