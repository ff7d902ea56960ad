#ifndef TEST_LAUNCHER_CHILD_H
#define TEST_LAUNCHER_CHILD_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

/// The built launcher run as a child process.
class LAUNCHER_CHILD
{
public:
    /// Starts aProgram with aArgs in aWorkDir, the environment of this process changed by aEnv.
    LAUNCHER_CHILD( const std::string& aProgram, const std::vector<std::string>& aArgs, const std::string& aWorkDir,
                    const std::map<std::string, std::string>& aEnv );

    /// Kills the child when it still runs.
    ~LAUNCHER_CHILD();

    bool Started() const { return m_pid > 0; }

    pid_t Pid() const { return m_pid; }

    /// Waits up to aSeconds for the end; its exit status, or -1 when it did not end (or died of a
    /// signal).
    int Wait( int aSeconds );

    /// True once the child has ended (its status is then kept for Wait).
    bool HasEnded();

private:
    pid_t m_pid = -1;
    int   m_status = 0;
    bool  m_ended = false;
};

/// Polls aDone every few milliseconds, up to aSeconds; its last answer.
bool PollFor( const std::function<bool()>& aDone, int aSeconds );

/// The X server's top-level window of process aPid titled aTitle and mapped, or 0.
unsigned long FindMappedWindow( const std::string& aTitle, pid_t aPid );

/// Asks window aWindow to close as the window manager's close button does.
bool RequestWindowClose( unsigned long aWindow );

#endif
