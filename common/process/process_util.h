#ifndef PROCESS_UTIL_H
#define PROCESS_UTIL_H

#include <atomic>
#include <string>
#include <vector>

class wxString;

/**
 * Running outside programs with a time limit, and private temporary folders for what they read
 * and write. Nothing here throws; failures show in the result and, where said, in the log.
 */
namespace ProcessUtil
{
/**
 * Publishes the id of a command that RunCommand runs, and lets other threads ask that call to
 * signal it. The running call sends the signal itself, to the child's whole process group, while
 * the child is not yet reaped: an id that has ended, and may have been reused, is never signalled.
 */
class PROCESS_SLOT
{
public:
    /// The id of the command running with this slot; 0 when none.
    int Pid() const { return m_pid.load(); }

    /// Asks the call running aPid with this slot to send aSignal to it. False when the slot does
    /// not hold aPid (nothing runs, or another command does).
    bool Signal( int aPid, int aSignal );

    /// Sets the slot to 0 when it still holds aPid.
    void Clear( int aPid );

    /// For RunCommand: publishes aPid (dropping any earlier request), or 0 once it is reaped.
    void Publish( int aPid );

    /// For RunCommand: the signal asked for aPid since the last call, or 0.
    int TakeRequest( int aPid );

private:
    std::atomic<int>       m_pid{ 0 };
    std::atomic<long long> m_request{ 0 }; ///< pid * 256 + signal
};

/**
 * Runs aProgram (looked up on the search path when it holds no "/") with aArgs as its arguments,
 * one argument each and no shell, and collects its standard output and error output into aOut
 * and aErr (emptied first). The child inherits standard input and leads a process group of its
 * own. Returns the exit code (0 to 255); 127 when the program cannot be started; -1 when no pipe
 * or child could be made, when a signal ended the child, or when aTimeoutSeconds passed (the
 * whole process group is then killed). aPidOut, when given, holds the child's id while it runs
 * and 0 once it has been reaped.
 */
int RunCommand( const std::string& aProgram, const std::vector<std::string>& aArgs, std::string& aOut,
                std::string& aErr, int aTimeoutSeconds, std::atomic<int>* aPidOut = nullptr );

/// RunCommand with a slot through which other threads can signal the running command.
int RunCommand( const std::string& aProgram, const std::vector<std::string>& aArgs, std::string& aOut,
                std::string& aErr, int aTimeoutSeconds, PROCESS_SLOT& aSlot );

/// Makes "/tmp/" + aPrefix + six unique characters, readable by its owner only; returns its
/// path, or an empty string when it cannot be made.
std::string MakeTempDir( const std::string& aPrefix );

/**
 * Removes a folder made by MakeTempDir: the entries of each non-hidden sub-folder and that
 * sub-folder, the folder's non-hidden files and the folder itself. It goes one level deep,
 * follows no links and reports nothing; what cannot be removed stays.
 */
void RemoveTempDir( const wxString& aDir );
} // namespace ProcessUtil

#endif
