#ifndef GUI_THREAD_CALL_H
#define GUI_THREAD_CALL_H

#include <functional>
#include <string>

class wxEvtHandler;

/**
 * Runs aCall on the GUI thread and returns its result. On the GUI thread it runs at once; from a
 * worker it is queued to aTarget (the application object when null) and the worker waits for the
 * result without dispatching any event itself. An exception of aCall reaches the waiting caller.
 * When the queued call is dropped unrun (its target destroyed) the caller gets aDropped. Without
 * an application object the call runs on the caller's thread.
 */
std::string CallOnGuiThread( std::function<std::string()> aCall, const std::string& aDropped,
                             wxEvtHandler* aTarget = nullptr );

/// Runs aCall on the GUI thread: at once there, else queued to the application without waiting.
void PostToGuiThread( std::function<void()> aCall );

#endif
