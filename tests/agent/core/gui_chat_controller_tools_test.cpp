/*
 * Checks that tool calls started while a modal dialog is open wait until it closes, and that
 * cancelling in the meantime drops them. Each pass starts the main loop, opens a dialog from a
 * queued call and asks the controller to run its pending tool inside the dialog's nested loop. A
 * timer then samples what has happened so far and closes the dialog. Back in the main loop another
 * timer waits for the recorder's lines, and the results are compared after the loop ends.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <core/chat_controller.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "../gui_log.h"
#include "chat_event_recorder.h"

using nlohmann::json;

namespace
{
/// "gui_script" runs in the terminal window, through the controller's request function.
class SCRIPT_TOOL : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "gui_script" }; }
    // True for any name, so a run has to go through m_sendRequest, where the test counts it;
    // Execute() returns a text that is never expected.
    bool        RequiresIPC( const std::string& ) const override { return true; }
    std::string Execute( const std::string&, const json& ) override { return "unused"; }
    std::string GetIPCCommand( const std::string&, const json& ) const override { return "run gui_script"; }
};
} // namespace


TEST( GuiChatControllerTools, ToolsWaitForAModalDialogToClose )
{
    GUI_LOG_CAPTURE log;
    auto            tool = std::make_shared<SCRIPT_TOOL>();
    // The registry is shared by the whole process, so the handler is taken out again at the end of
    // the test.
    TOOL_REGISTRY::Instance().RegisterHandler( tool );

    // The tools run once the dialog has closed; a turn stopped while it was open runs nothing.
    for( bool stopWhileOpen : { false, true } )
    {
        SCOPED_TRACE( stopWhileOpen ? "stopped while open" : "left to run" );
        CHAT_EVENT_RECORDER recorder;
        CHAT_CONTROLLER     controller( &recorder );
        int                 requests = 0;
        controller.m_sendRequest = [&]( int, const std::string& )
        {
            ++requests;
            return std::string( "done" );
        };
        controller.m_hasQueuedMessage = []() { return true; };
        // The controller is put straight into the state that follows a model's tool request, with
        // one call pending, so no stream is needed.
        controller.m_state.SetState( AGENT_STATE::TOOL_USE_DETECTED );
        PendingToolCall call;
        call.id = "s";
        call.name = "gui_script";
        controller.m_state.AddPendingToolCall( call );

        // Starts at -1 so that the check for 0 fails if the closing timer never ran.
        int                      requestsWhileOpen = -1;
        std::vector<std::string> linesWhileOpen;
        wxTimer                  poll;
        wxTimer                  guard;
        // One line for the cancel's state change, or the five lines listed in the last check. The
        // poll timer ends the loop at this count.
        const size_t             expectedLines = stopWhileOpen ? 1 : 5;

        // Everything runs inside the application's main loop, so the dialog's loop is a nested one.
        wxTheApp->CallAfter(
                [&]()
                {
                    wxDialog dialog( nullptr, wxID_ANY, "Busy" );
                    wxTimer  close;
                    close.Bind( wxEVT_TIMER,
                                [&]( wxTimerEvent& )
                                {
                                    // Sampled before Cancel(), which records a state line of its
                                    // own and would spoil the check for an empty list.
                                    requestsWhileOpen = requests;
                                    linesWhileOpen = recorder.m_lines;

                                    if( stopWhileOpen )
                                        controller.Cancel();

                                    dialog.EndModal( wxID_OK );
                                } );
                    // Queued before ShowModal() but run by the dialog's own loop, so
                    // ExecuteAllTools() is called while the dialog is open.
                    dialog.CallAfter(
                            [&]()
                            {
                                controller.ExecuteAllTools();
                                close.StartOnce( 300 ); // the deferred run looks a few times meanwhile
                            } );
                    // Blocks until EndModal(), so polling starts only after the dialog has closed.
                    dialog.ShowModal();

                    poll.Bind( wxEVT_TIMER,
                               [&]( wxTimerEvent& )
                               {
                                   if( recorder.m_lines.size() >= expectedLines )
                                       wxTheApp->ExitMainLoop();
                               } );
                    poll.Start( 20 );
                } );

        // Ends the loop after 20 seconds if the lines never come, so the test fails in the checks
        // below and does not hang.
        guard.Bind( wxEVT_TIMER, [&]( wxTimerEvent& ) { wxTheApp->ExitMainLoop(); } );
        guard.StartOnce( 20000 );
        wxTheApp->MainLoop();
        poll.Stop();
        guard.Stop();

        // Time for a deferred run that should not happen.
        if( stopWhileOpen )
            wxTheApp->ProcessPendingEvents();

        EXPECT_EQ( requestsWhileOpen, 0 );
        EXPECT_TRUE( linesWhileOpen.empty() );

        if( stopWhileOpen )
        {
            EXPECT_EQ( requests, 0 );
            EXPECT_EQ( recorder.m_lines, std::vector<std::string>{ "state TOOL_USE_DETECTED>IDLE" } );
            EXPECT_EQ( controller.GetState(), AGENT_STATE::IDLE );
        }
        else
        {
            EXPECT_EQ( requests, 1 );
            EXPECT_EQ( recorder.m_lines,
                       ( std::vector<std::string>{ "state TOOL_USE_DETECTED>EXECUTING_TOOL", "tool-start gui_script",
                                                   "tool-complete gui_script", "state EXECUTING_TOOL>IDLE",
                                                   "turn-complete 00" } ) );
        }
    }

    // The capture spans both passes, so this asks for at least one deferral overall, not one per
    // pass.
    EXPECT_FALSE( LogLinesStartingWith( log.Log(), "CHAT_CONTROLLER::ExecuteAllTools - deferring" ).empty() );
    TOOL_REGISTRY::Instance().RemoveHandler( tool.get() );
}
