#ifndef API_PREAMBLE_H
#define API_PREAMBLE_H

#include <string>

#include <wx/string.h>

class QOWAY;
class HEADLESS_PYTHON_EXECUTOR;

/// Import bootstrap that makes the API package importable; stands first in every API program.
extern const std::string API_IMPORT_BOOTSTRAP;

/// Editor frame type of an app word ("sch", "pcb", "mbs"), -1 for any other word.
int AppNameToFrameType( const std::string& aAppName );

/// The Python preamble of a program run against the API: import bootstrap, connection to the
/// host's API socket (none when aSocketPath is empty) and the block of the app word's editor.
std::string BuildApiPreamble( const wxString& aAppName, const std::string& aSocketPath );

/// Brackets a script run against an editor: edit begin and snapshot, then change detection and
/// commit.
void BeginEditorTransaction( QOWAY& aQoway, int aFrameType );
void EndEditorTransaction( QOWAY& aQoway, int aFrameType );

constexpr long PYTHON_WAIT_LIMIT_MS = 30000;

/// Waits, yielding to the event loop, for the executor's run that was started without callback;
/// its output, "(no output)", or the time-out text after aLimitMs (the run goes on).
std::string WaitForPythonResult( HEADLESS_PYTHON_EXECUTOR& aExecutor, long aLimitMs = PYTHON_WAIT_LIMIT_MS );

#endif
