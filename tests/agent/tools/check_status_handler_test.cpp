/*
 * Checks the JSON text that the project status tool builds from the shared tool context, and the
 * request for schematic sheets it sends when the schematic editor is open. Each test fills a
 * scoped context, installs a request function that stands for the editor, runs the tool and
 * compares the whole text and the captured log lines. The last test runs the tool on a worker
 * thread, so the test thread has to keep pumping events until the worker is done.
 */
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/thread.h>

#include <frame_type.h>
#include <tools/handlers/check_status_handler.h>

#include "../agent_log.h"
#include "event_pump.h"
#include "scoped_tool_context.h"

using nlohmann::json;

namespace
{
// One row: the context to set up, the editor's canned reply, and the exact text and log lines that
// must come out.
struct STATUS_CASE
{
    const char*              what;
    std::string              path;
    std::string              name;
    bool                     schematicOpen;
    std::string              container;
    std::string              editors;
    std::vector<std::string> files;
    const char*              reply;    ///< nullptr: no request function
    std::string              expected;
    // The "Got" lines expected in the log; an empty list means that none may appear.
    std::vector<std::string> sheetLog;
};
} // namespace


TEST( CheckStatusHandler, BuildsTheStatusText )
{
    // The path and name are joined as they stand: "/p/" and "amp" give "/p/amp.orvil_pcb", and an
    // empty pair gives no file entries. The container and editor texts are parsed first, so "{" is
    // dropped and the container flag stays false, while the valid container sets the flag and its
    // row has no pcb_file or schematic_file. An empty sheets array is still reported, with a count
    // of 0.
    const std::vector<STATUS_CASE> cases = {
        { "empty", "", "", false, "", "", {}, nullptr,
          "{\n"
          "  \"is_multi_board_container\": false,\n"
          "  \"pcb_editor_open\": false,\n"
          "  \"project_path\": \"\",\n"
          "  \"schematic_editor_open\": false\n"
          "}",
          {} },
        { "glued file names", "/home/u/board", "board", false, "", "", {}, nullptr,
          "{\n"
          "  \"is_multi_board_container\": false,\n"
          "  \"pcb_editor_open\": false,\n"
          "  \"pcb_file\": \"/home/u/boardboard.orvil_pcb\",\n"
          "  \"project_path\": \"/home/u/board\",\n"
          "  \"schematic_editor_open\": false,\n"
          "  \"schematic_file\": \"/home/u/boardboard.orvil_sch\"\n"
          "}",
          {} },
        { "valid container, editors and files", "/p/", "amp", false,
          "{\"sub_projects\":[{\"name\":\"a\"}]}", "[\"sch\"]", { "/p/ä.orvil_sch", "/p/b" }, nullptr,
          "{\n"
          "  \"container\": {\n"
          "    \"sub_projects\": [\n"
          "      {\n"
          "        \"name\": \"a\"\n"
          "      }\n"
          "    ]\n"
          "  },\n"
          "  \"is_multi_board_container\": true,\n"
          "  \"open_editor_files\": [\n"
          "    \"/p/ä.orvil_sch\",\n"
          "    \"/p/b\"\n"
          "  ],\n"
          "  \"open_editors\": [\n"
          "    \"sch\"\n"
          "  ],\n"
          "  \"pcb_editor_open\": false,\n"
          "  \"project_path\": \"/p/\",\n"
          "  \"schematic_editor_open\": false\n"
          "}",
          {} },
        { "invalid container and editors", "/p/", "amp", false, "{", "{", {}, nullptr,
          "{\n"
          "  \"is_multi_board_container\": false,\n"
          "  \"pcb_editor_open\": false,\n"
          "  \"pcb_file\": \"/p/amp.orvil_pcb\",\n"
          "  \"project_path\": \"/p/\",\n"
          "  \"schematic_editor_open\": false,\n"
          "  \"schematic_file\": \"/p/amp.orvil_sch\"\n"
          "}",
          {} },
        { "sheets received", "", "", true, "", "", {}, "{\"sheets\":[{\"name\":\"Root\"},{\"name\":\"Power\"}]}",
          "{\n"
          "  \"is_multi_board_container\": false,\n"
          "  \"pcb_editor_open\": false,\n"
          "  \"project_path\": \"\",\n"
          "  \"schematic_editor_open\": true,\n"
          "  \"schematic_sheets\": [\n"
          "    {\n"
          "      \"name\": \"Root\"\n"
          "    },\n"
          "    {\n"
          "      \"name\": \"Power\"\n"
          "    }\n"
          "  ]\n"
          "}",
          { "CHECK_STATUS_HANDLER: Got 2 sheets from hierarchy" } },
        { "empty sheets", "", "", true, "", "", {}, "{\"sheets\":[]}",
          "{\n"
          "  \"is_multi_board_container\": false,\n"
          "  \"pcb_editor_open\": false,\n"
          "  \"project_path\": \"\",\n"
          "  \"schematic_editor_open\": true,\n"
          "  \"schematic_sheets\": []\n"
          "}",
          { "CHECK_STATUS_HANDLER: Got 0 sheets from hierarchy" } },
    };

    for( const STATUS_CASE& c : cases )
    {
        // A context for each row, so that no path, editor flag or request function carries over
        // from the row before.
        SCOPED_TOOL_CONTEXT context;
        std::vector<std::string> requests;
        context->SetProjectPath( c.path );
        context->SetProjectName( c.name );
        context->SetContainerJson( c.container );
        context->SetOpenEditorsJson( c.editors );
        context->SetOpenEditorFiles( c.files );
        context->m_schematicEditorOpen = c.schematicOpen;

        if( c.reply )
        {
            // The reply is copied into the closure as a string, while the requests are recorded in
            // the list outside it. Frame and payload are joined with a colon so that one
            // comparison checks both.
            context->SetSendRequest(
                    [&, reply = std::string( c.reply )]( int aFrame, const std::string& aPayload )
                    {
                        requests.push_back( std::to_string( aFrame ) + ":" + aPayload );
                        return reply;
                    } );
        }

        // The capture starts after the context is set up and before the handler runs, so the lines
        // compared below come from this row.
        AGENT_LOG_CAPTURE log;
        CHECK_STATUS_HANDLER handler;
        // The input is an empty array, not an object; the tool must give the full status without
        // reading arguments from it.
        EXPECT_EQ( handler.Execute( "check_status", json::array() ), c.expected ) << c.what;
        EXPECT_EQ( LogLinesStartingWith( log, "CHECK_STATUS_HANDLER: Got" ), c.sheetLog ) << c.what;
        // Exactly one request is allowed when the schematic is open. The rows without a reply have
        // it closed, and the status must come back although no request function is set.
        EXPECT_EQ( requests.size(), c.reply ? 1u : 0u ) << c.what;

        if( c.reply )
        {
            EXPECT_EQ( requests[0], "0:get_sch_sheets" );
        }
    }
}


TEST( CheckStatusHandler, RepliesWithoutSheetsAreLeftOut )
{
    // This text has no schematic_sheets key at all, which is how a failed query differs from a
    // schematic that answers with an empty list.
    const std::string expected = "{\n"
                                 "  \"is_multi_board_container\": false,\n"
                                 "  \"pcb_editor_open\": true,\n"
                                 "  \"project_path\": \"\",\n"
                                 "  \"schematic_editor_open\": true\n"
                                 "}";

    // Four ways for a reply to hold no sheets: text that is not JSON, a top-level array even
    // though its element has "sheets", an empty reply, and an object without that key.
    for( const char* reply : { "Error: Target frame is not open.", "[{\"sheets\":[]}]", "", "{\"other\":1}" } )
    {
        SCOPED_TOOL_CONTEXT context;
        context->m_schematicEditorOpen = true;
        context->m_pcbEditorOpen = true;
        context->SetSendRequest( [&]( int, const std::string& ) { return std::string( reply ); } );

        AGENT_LOG_CAPTURE log;
        EXPECT_EQ( CHECK_STATUS_HANDLER::BuildStatusJson(), expected ) << reply;
        EXPECT_TRUE( LogLinesStartingWith( log, "CHECK_STATUS_HANDLER: Got" ).empty() ) << reply;
        // The summary line is written even when the sheets are left out. It shows that both editor
        // flags were read and that no open files were counted.
        EXPECT_EQ( LogLinesStartingWith( log, "CHECK_STATUS_HANDLER: project" ),
                   std::vector<std::string>{ "CHECK_STATUS_HANDLER: project='', sch=open, pcb=open, open_files=0" } );
    }

    // A request that throws is logged; the rest of the status still comes back.
    SCOPED_TOOL_CONTEXT context;
    context->m_schematicEditorOpen = true;
    context->m_pcbEditorOpen = true;
    // The return type must be spelled out: a lambda that only throws would be deduced to return
    // void and would not fit the request function.
    context->SetSendRequest( []( int, const std::string& ) -> std::string { throw std::runtime_error( "gone" ); } );

    AGENT_LOG_CAPTURE log;
    EXPECT_EQ( CHECK_STATUS_HANDLER::BuildStatusJson(), expected );
    EXPECT_EQ( LogLinesStartingWith( log, "CHECK_STATUS_HANDLER: Failed" ),
               std::vector<std::string>{ "CHECK_STATUS_HANDLER: Failed to get sheet hierarchy: gone" } );
    EXPECT_EQ( CHECK_STATUS_HANDLER().GetDescription( "check_status", json() ), "Check Project Status" );
}


TEST( CheckStatusHandler, AWorkerAsksForSheetsOnTheGuiThread )
{
    SCOPED_TOOL_CONTEXT context;
    context->m_schematicEditorOpen = true;
    std::string asker;
    // The function records which thread it runs on. The test thread reads asker only after the
    // join, so the plain string needs no lock.
    context->SetSendRequest(
            [&]( int, const std::string& )
            {
                asker = wxIsMainThread() ? "gui" : "worker";
                return std::string( "{\"sheets\":{\"root\":1}}" );
            } );

    // The flag is atomic because the test thread polls it while the worker runs; status needs no
    // such care, being read after the join.
    std::atomic<bool> done{ false };
    std::string       status;
    std::thread       worker(
            [&]()
            {
                // The call goes through the registry, not through a handler object, so it also
                // needs the tool to be registered under this name.
                status = TOOL_REGISTRY::Instance().ExecuteToolSync( "check_status", json::object() );
                done = true;
            } );

    // Pumping must come before the join. The worker's request is served on this thread, so joining
    // first would leave both threads waiting for each other.
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return done.load(); } ) );
    worker.join();
    EXPECT_EQ( asker, "gui" );
    // The sheets value is an object here, not an array, and it must reach the status unchanged.
    EXPECT_EQ( json::parse( status )["schematic_sheets"], json( { { "root", 1 } } ) );
}
