#ifndef OPEN_EDITOR_HANDLER_H
#define OPEN_EDITOR_HANDLER_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

#include <frame_type.h>

/// What the agent window does with an "open_editor" call.
enum class OPEN_EDITOR_ACTION : int32_t
{
    FOCUS_EXISTING = 0, ///< open and showing the file (or none asked for): bring it to the front
    RELOAD_FILE = 1,    ///< open with another file or an untitled document: open the file in it
    OPEN_NEW = 2,       ///< not open: ask the user, then open it
    CLOSE_EDITOR = 3,   ///< close asked and the editor is open
    ALREADY_CLOSED = 4, ///< close asked and the editor is not open
    FAILED = 5          ///< refused; report the error
};

struct OPEN_EDITOR_DECISION
{
    OPEN_EDITOR_ACTION action = OPEN_EDITOR_ACTION::FAILED;
    FRAME_T            frameType = FRAME_PCB_EDITOR;
    wxString           editorName;
    wxString           filePath;    ///< the file to open or found open; empty when none
    std::string        message;     ///< the result of actions 0, 1, 3 and 4
    std::string        error;       ///< the result of action 5
    bool               isSchematic = false;
};

struct PATH_CHECK
{
    bool        valid = false;
    std::string error;        ///< empty when valid
    std::string resolvedPath; ///< empty when not valid
};

/// The decision behind "open_editor", and the check that keeps a requested file inside a folder.
class OPEN_EDITOR_HANDLER
{
public:
    /// Throws the JSON library's type error for an input that is not an object or members that
    /// are not texts.
    OPEN_EDITOR_DECISION Evaluate( const nlohmann::json& aInput, const std::string& aProjectPath,
                                   const std::string& aProjectName, const std::vector<std::string>& aAllowedRoots,
                                   bool aEditorOpen, const std::string& aCurrentFile ) const;

    /// Whether aFilePath (relative ones below aRoot) lies inside aRoot once links are resolved.
    /// An empty root accepts nothing.
    static PATH_CHECK ValidateFilePath( const std::string& aFilePath, const std::string& aRoot );
};

#endif
