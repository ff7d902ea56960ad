#ifndef SHELL_COMMAND_H
#define SHELL_COMMAND_H

#include <functional>
#include <map>
#include <vector>

#include <wx/string.h>

class PROJECT;

/// A command ready for the shell: references to known variables are left for the shell to
/// expand, and the variables go to the child's environment, so their values stay data.
struct SHELL_COMMAND
{
    wxString                     command; ///< as handed to the shell
    std::map<wxString, wxString> env;     ///< added to the child's environment
};

/// Turns every "${NAME}" and "$(NAME)" of a known variable into "${NAME}" with NAME exported.
/// Names that are no shell variable names are left as they are.
SHELL_COMMAND PrepareShellCommand( const wxString& aCommand, const PROJECT* aProject );

/// What a finished shell command left.
struct SHELL_RESULT
{
    int                   status = -1; ///< exit status; -1 when the command could not start
    std::vector<wxString> output;      ///< lines of the standard output
    std::vector<wxString> errors;      ///< lines of the error output
    bool                  cancelled = false; ///< ended because aKeepGoing answered false
};

/// Runs aCommand with "/bin/sh -c" in the current folder and waits for it. The child reads an
/// empty standard input and sees the process environment plus aEnv, without the sign-in token;
/// it leads a process group of its own. While it runs, aKeepGoing (when given) is called every
/// few tens of milliseconds; once it answers false the command's whole group is ended and the
/// result says so.
SHELL_RESULT RunShellCommand( const wxString& aCommand, const std::map<wxString, wxString>& aEnv,
                              const std::function<bool()>& aKeepGoing = {} );

#endif
