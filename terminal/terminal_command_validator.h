#ifndef TERMINAL_COMMAND_VALIDATOR_H
#define TERMINAL_COMMAND_VALIDATOR_H

#include <string>
#include <vector>

/// The answer of a validation: allowed, or the full error text sent back to the agent.
struct ValidationResult
{
    bool        allowed = false;
    std::string error;
};

/**
 * Checks a shell command line of the agent before it runs: privileged commands, and files
 * written, read or entered outside the allowed folders, are refused. Works on the text alone and
 * runs nothing. What the check cannot see through (expansions, substitutions, commands that run
 * commands it cannot read) is refused too. All texts are UTF-8; no state, any thread.
 */
class TerminalCommandValidator
{
public:
    /// aWorkingFolder is where the shell stands: relative paths are judged there. Without it they
    /// are judged inside each allowed folder in turn.
    static ValidationResult ValidateCommand( const std::string& aCommand, const std::vector<std::string>& aAllowedDirs,
                                             const std::string& aWorkingFolder = std::string() );

    /// The list form with one project folder; an empty folder refuses everything.
    static ValidationResult ValidateCommand( const std::string& aCommand, const std::string& aProjectDir );

    /// Words of a text as a shell would quote them (quotes and escapes removed, no empty word).
    static std::vector<std::string> ParseArguments( const std::string& aText );

    /// Pipe segments of a text, raw, none empty.
    static std::vector<std::string> SplitByPipes( const std::string& aText );

    /// The file targets of one simple command of a well-known file command.
    static std::vector<std::string> ParseSimpleCommand( const std::string& aCommand );

    /// The output redirection targets of one simple command, in order.
    static std::vector<std::string> ExtractRedirectTargets( const std::string& aCommand );

    /// Redirection targets, then command targets, of every simple command of a line.
    static std::vector<std::string> ExtractTargetPaths( const std::string& aCommand );

    static bool IsPathInProject( const std::string& aPath, const std::string& aFolder );
    static bool IsPathInAllowedDirs( const std::string& aPath, const std::vector<std::string>& aFolders );

    static bool IsFileModifyingCommand( const std::string& aWord );
    static bool IsFilesystemBrowseCommand( const std::string& aWord );

    /// The part of a command word behind its last "/".
    static std::string CommandName( const std::string& aWord );
};

#endif
