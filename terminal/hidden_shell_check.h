#ifndef HIDDEN_SHELL_CHECK_H
#define HIDDEN_SHELL_CHECK_H

#include <string>
#include <vector>

#include "terminal_command_validator.h"

class HEADLESS_PYTHON_EXECUTOR;

/**
 * Checks an agent's command line for the executor's hidden shell. The shell is kept inside the
 * allowed folders: one that stands elsewhere (or none yet) is (re)started in the project folder,
 * else in the first allowed folder that exists. Relative paths are judged where the shell stands.
 * The allowed folders become the shell's confinement (a change restarts it); where the kernel
 * cannot confine it, every command is refused.
 */
ValidationResult CheckHiddenShellCommand( HEADLESS_PYTHON_EXECUTOR& aExecutor, const std::string& aCommand,
                                          const std::vector<std::string>& aAllowedDirs,
                                          const std::string& aProjectFolder );

#endif
