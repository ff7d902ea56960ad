#ifndef AGENT_REPLACE_FILE_H
#define AGENT_REPLACE_FILE_H

#include <core/atomic_write.h>

/// The agent's files are written as every other file: see ReplaceFileAtomically.
inline bool AgentReplaceFile( const wxString& aPath, const std::string& aText, int aMode = 0600 )
{
    return ReplaceFileAtomically( aPath, aText, aMode );
}

#endif
