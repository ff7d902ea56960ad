#ifndef AGENT_PREFERENCES_H
#define AGENT_PREFERENCES_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/// The model that answers when the user chose none.
extern const char AGENT_DEFAULT_MODEL[];

/// The model name that selects the Claude Code backend.
extern const char AGENT_CLAUDE_CODE_MODEL[];

/// The agent preferences file: the user data folder's sibling "orvil", "agent_preferences.json".
wxString AgentPreferencesPath();

/// The chosen model's name in aPath; the default when the file, the key or a string is missing.
std::string ReadAgentModelPreference( const wxString& aPath );

/// Whether the Claude Code promotion was answered; false when not recorded as true.
bool ReadAgentCcPromoDismissed( const wxString& aPath );

/**
 * Sets aKey to aValue in the object of aPath, keeping every other key, and writes the file whole
 * (two-space indent, sorted keys, UTF-8, no final newline) through a temporary file renamed over
 * it. A file that is not JSON starts again as an empty object; a JSON file that is not an object
 * is left as it is. False when nothing was written.
 */
bool WriteAgentPreference( const wxString& aPath, const std::string& aKey, const nlohmann::json& aValue );

/// The names the model list offers: the four service models, then Claude Code when available.
std::vector<std::string> AgentModelNames( bool aClaudeCodeAvailable );

/// Whether the Claude Code program is at one of its usual places (aHome's ".local/bin" last).
bool FindClaudeCodeProgram( const wxString& aHome );

#endif
