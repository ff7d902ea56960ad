#ifndef SHELL_CONFINEMENT_H
#define SHELL_CONFINEMENT_H

#include <functional>
#include <string>
#include <vector>

#include <linux/filter.h>

/**
 * Kernel confinement of a process and everything it starts: Landlock file rules (only the named
 * paths may be read, written or executed) and a seccomp filter that refuses Unix-domain sockets,
 * io_uring and terminal input injection. Everything that allocates or opens happens in Prepare;
 * Apply makes system calls only, so it may run in a child between fork and exec. No toolkit.
 */
namespace SHELL_CONFINEMENT
{
/// The newest Landlock ABI the kernel offers; 0 when it offers none.
int LandlockAbi();

/// Replaces the kernel's answer to LandlockAbi (tests); an empty function restores it.
void SetAbiProbe( std::function<int()> aProbe );

/// What the kernel lacks when LandlockAbi() is 0, as a sentence.
std::string MissingSupportText();

/// What the confinement of aAbi covers and where it stops, for the log.
std::string Describe( int aAbi );

struct RULES
{
    std::vector<std::string> writable;   ///< create, write, remove and rename beneath these (and read)
    std::vector<std::string> readable;   ///< read and execute beneath these
};

class PREPARED
{
public:
    PREPARED() = default;
    ~PREPARED();

    PREPARED( const PREPARED& ) = delete;
    PREPARED& operator=( const PREPARED& ) = delete;

    /// Builds the ruleset for the newest ABI and the filter. Paths that do not exist are left
    /// out. False with aError when the kernel offers no Landlock or a step fails.
    bool Prepare( const RULES& aRules, std::string& aError );

    /// Confines the calling process for good; only system calls. False (errno set) on failure,
    /// after which the caller must not go on to run anything.
    bool Apply() const;

    int Abi() const { return m_abi; }

private:
    int                       m_abi = 0;
    int                       m_rulesetFd = -1;
    std::vector<sock_filter>  m_filter;
    sock_fprog                m_program = {};
};
} // namespace SHELL_CONFINEMENT

#endif
