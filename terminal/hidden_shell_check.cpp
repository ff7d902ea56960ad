/*
 * Decides whether an agent's command may go to the hidden shell, and which folder that shell
 * stands in. The executor gets the allowed folders first, then a confinement refusal ends the
 * check, then the shell's folder is kept or replaced, and last the validator judges the command
 * against that folder. The command itself is not run here.
 */
#include "hidden_shell_check.h"

#include <agent_paths/agent_path_rules.h>

#include "headless_python_executor.h"


ValidationResult CheckHiddenShellCommand( HEADLESS_PYTHON_EXECUTOR& aExecutor, const std::string& aCommand,
                                          const std::vector<std::string>& aAllowedDirs,
                                          const std::string& aProjectFolder )
{
    if( aAllowedDirs.empty() )
        return TerminalCommandValidator::ValidateCommand( aCommand, aAllowedDirs );

    // The kernel keeps the shell to these folders: new folders, a new shell.
    aExecutor.SetShellFolders( aAllowedDirs );

    std::string refusal = aExecutor.ConfinementRefusal();

    if( !refusal.empty() )
        return { false, refusal };

    // Read after SetShellFolders, which may have ended the shell; the folder is then empty and a
    // new one is chosen below.
    std::string current = aExecutor.ShellWorkingFolder().utf8_string();

    // A folder removed under the shell reads back with " (deleted)" and resolves to nothing.
    if( AGENT_PATHS::ResolveFolder( current ).empty()
        || !TerminalCommandValidator::IsPathInAllowedDirs( current, aAllowedDirs )
        || AGENT_PATHS::TouchesProgramData( AGENT_PATHS::Resolve( current, std::string() ) ) )
    {
        std::vector<std::string> candidates;

        // The project folder goes first so that it wins, but it too must lie inside the allowed
        // folders.
        if( !aProjectFolder.empty() )
            candidates.push_back( aProjectFolder );

        candidates.insert( candidates.end(), aAllowedDirs.begin(), aAllowedDirs.end() );
        current.clear();

        for( const std::string& candidate : candidates )
        {
            std::string folder = AGENT_PATHS::ResolveFolder( candidate );

            if( !folder.empty() && TerminalCommandValidator::IsPathInAllowedDirs( folder, aAllowedDirs ) )
            {
                current = folder;
                break;
            }
        }

        if( current.empty() )
        {
            return { false, "Error: None of the allowed directories exists, so there is no folder to run "
                            "terminal commands in." };
        }

        // The start folder only counts for the next shell, so the one standing elsewhere has to
        // end.
        aExecutor.CloseShell();
        aExecutor.SetShellStartFolder( wxString::FromUTF8( current ) );
    }

    return TerminalCommandValidator::ValidateCommand( aCommand, aAllowedDirs, current );
}
