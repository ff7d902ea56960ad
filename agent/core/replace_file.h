#ifndef AGENT_REPLACE_FILE_H
#define AGENT_REPLACE_FILE_H

#include <string>

#include <wx/string.h>

/**
 * Writes aText to aPath in one step: a hidden temporary file beside it, flushed to disk, then
 * renamed over it. The file gets the permissions aMode (readable by its owner only unless given).
 * On failure the old file, if any, is left as it was and the temporary file is removed.
 */
bool AgentReplaceFile( const wxString& aPath, const std::string& aText, int aMode = 0600 );

#endif
