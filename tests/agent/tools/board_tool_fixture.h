#ifndef BOARD_TOOL_FIXTURE_H
#define BOARD_TOOL_FIXTURE_H

#include <set>
#include <string>
#include <vector>

#include <wx/event.h>

#include <chat_events.h>

/// The entries of /tmp whose names begin with aPrefix.
std::set<std::string> TempFoldersNamed( const std::string& aPrefix );

/// While alive, no other test run on this machine that takes it makes or removes the tools'
/// temporary folders, so that counting them before and after a call sees only this call's.
class TEMP_FOLDERS_LOCK
{
public:
    TEMP_FOLDERS_LOCK();
    ~TEMP_FOLDERS_LOCK();

    TEMP_FOLDERS_LOCK( const TEMP_FOLDERS_LOCK& ) = delete;
    TEMP_FOLDERS_LOCK& operator=( const TEMP_FOLDERS_LOCK& ) = delete;

private:
    int m_fd;
};

/// Takes the completions of asynchronous tool calls.
class COMPLETION_SINK : public wxEvtHandler
{
public:
    COMPLETION_SINK();

    /// Pumps events until a completion is there (at most 20 s), then a little longer so that a
    /// second one would show.
    bool WaitForOne();

    std::vector<AsyncToolCompleteData> m_results;
};

#endif
