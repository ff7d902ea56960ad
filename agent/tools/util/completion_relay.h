#ifndef COMPLETION_RELAY_H
#define COMPLETION_RELAY_H

#include <functional>
#include <string>

struct AsyncToolCompleteData;
class wxEvtHandler;

/// Delivers one asynchronous tool result; callable from any thread.
using COMPLETION_RELAY = std::function<void( const AsyncToolCompleteData& )>;

/**
 * A relay for aSink, made on the GUI thread. The result is handed to the GUI thread and queued
 * to aSink there, unless aSink has been destroyed meanwhile: then it is dropped with a trace line
 * naming aOwner. Copies may travel to worker threads.
 */
COMPLETION_RELAY MakeCompletionRelay( wxEvtHandler* aSink, const char* aOwner );

/// A tool result's success flag: valid JSON that is not an object with "error".
bool ToolResultSucceeded( const std::string& aResult );

#endif
