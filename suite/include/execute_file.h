#ifndef EXECUTE_FILE_H
#define EXECUTE_FILE_H

#include <vector>

#include <wx/process.h>
#include <wx/string.h>

/**
 * Starts a program as a child process, without a shell.
 *
 * @param aProgram the program: a path, or a name looked up in the folders of PATH. A program of
 *                 the suite (aSuiteProgram) is looked up first in the folder of the running
 *                 executable.
 * @param aParameters the program's arguments as one text, split like a command line (quotes and
 *                    backslashes group and escape; nothing is expanded).
 * @param aCallback told when the child ends; may be null. It is not deleted here.
 * @param aSuiteProgram whether aProgram is one of the suite's own programs.
 * @return the child's process id, or 0 when nothing was started (the user is told why).
 */
long ExecuteFile( const wxString& aProgram, const wxString& aParameters = wxEmptyString,
                  wxProcess* aCallback = nullptr, bool aSuiteProgram = true );

/**
 * Starts a program as a child process with each of aArguments as one argument, unchanged: blanks,
 * quotes and new lines inside an argument stay in it. Otherwise as ExecuteFile above.
 */
long ExecuteFile( const wxString& aProgram, const std::vector<wxString>& aArguments,
                  wxProcess* aCallback = nullptr, bool aSuiteProgram = true );

/// The executable file that ExecuteFile would start for aProgram; empty when there is none.
wxString FindProgramFile( const wxString& aProgram, bool aSuiteProgram );


/// Handed to ExecuteFile with a started program: deletes itself when the program ends.
class TERMINATE_HANDLER : public wxProcess
{
public:
    TERMINATE_HANDLER();
    ~TERMINATE_HANDLER() override;

    void OnTerminate( int aPid, int aStatus ) override;

    /// Handlers alive now: programs started with one that have not ended yet.
    static int LiveCount();
};

#endif
