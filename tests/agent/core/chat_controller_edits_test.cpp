/*
 * Checks how a CHAT_CONTROLLER compares a stored schematic snapshot with a fresh one from its
 * callback and words the differences as text. Snapshots are JSON texts with symbols, labels and a
 * wire count, built by small helpers or written by hand where they must be malformed. The snapshot
 * tests set the callback and the stored text directly on the controller, call
 * GetUserEditsSummary() or TakeSchematicSnapshot(), then look at the result, the stored text and
 * the log. Reported changes become the new baseline, while an empty summary leaves the old one in
 * place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <core/chat_controller.h>

#include "../agent_log.h"

using nlohmann::json;

namespace
{
// The id, such as "u1", is not part of the entry but the key it is stored under. Entries are
// matched by that key, so R1 becoming R5 under one id is a changed reference and not a removal
// plus an addition.
json symbol( const std::string& aRef, double aX, double aY, double aAngle = 0, const std::string& aValue = "10k",
             const std::string& aLib = "Device:R" )
{
    return { { "ref", aRef }, { "val", aValue }, { "lib", aLib }, { "x", aX }, { "y", aY }, { "ang", aAngle } };
}

json label( const std::string& aName, double aX, double aY )
{
    return { { "name", aName }, { "x", aX }, { "y", aY } };
}

// An argument like { { "u1", symbol( ... ) } } becomes a JSON object, because nlohmann::json reads
// a list of pairs that start with a string that way. An empty group has to be passed as
// json::object(), since a plain {} would give null.
std::string snapshot( json aSymbols, json aLabels = json::object(), int aWires = 0 )
{
    return json( { { "symbols", std::move( aSymbols ) }, { "labels", std::move( aLabels ) }, { "wire_count", aWires } } )
            .dump();
}
} // namespace


TEST( ChatControllerEdits, SummaryOfSnapshotPairs )
{
    struct CASE
    {
        // Names the row in failure output through SCOPED_TRACE.
        const char* name;
        std::string before;
        std::string now;
        // The exact text expected, line breaks included. Empty means that nothing is reported and
        // the stored snapshot must stay as it was.
        std::string summary;
    };

    // Shared start for most malformed rows: one symbol, one label and 12 wires. Several of those
    // rows also drop the label, yet expect an empty summary, so one bad entry discards the whole
    // comparison instead of giving a partial list.
    const std::string base = snapshot( { { "u1", symbol( "R1", 10, 20 ) } }, { { "l1", label( "VCC", 5, 5 ) } }, 12 );

    // The rows fix both thresholds and order. A shift from 10 to 10.01 counts as a move, while 90
    // against 90.5 degrees does not count as a rotation. Within a group, added and changed entries
    // come in id order and removed ones follow: a, b, d, then c. Wires are compared by count
    // alone, so 12 against 9 gives "3 wire(s) removed".
    const std::vector<CASE> cases = {
        { "identical", base, base, "" },
        { "reference changed, prefixed with the new one", snapshot( { { "u1", symbol( "R1", 1, 2 ) } } ),
          snapshot( { { "u1", symbol( "R5", 1, 2 ) } } ), "- R5: reference changed from R1 to R5\n" },
        { "moved by 0.01 in x, both coordinates with two decimals", snapshot( { { "u1", symbol( "R1", 10, 20 ) } } ),
          snapshot( { { "u1", symbol( "R1", 10.01, 20 ) } } ), "- R1: moved to (10.01, 20.00)\n" },
        { "moved and rotated on one line", snapshot( { { "u3", symbol( "U3", 1, 2, 0 ) } } ),
          snapshot( { { "u3", symbol( "U3", 12.5, 40, 90 ) } } ),
          "- U3: moved to (12.50, 40.00), rotated to 90\xC2\xB0\n" },
        { "90 and 90.5 are the same angle", snapshot( { { "u1", symbol( "R1", 1, 2, 90 ) } } ),
          snapshot( { { "u1", symbol( "R1", 1, 2, 90.5 ) } } ), "" },
        { "value and reference in their order", snapshot( { { "u1", symbol( "R1", 1, 2, 0, "10k" ) } } ),
          snapshot( { { "u1", symbol( "R2", 1, 2, 0, "4k7" ) } } ),
          "- R2: value changed to \"4k7\", reference changed from R1 to R2\n" },
        { "a reference that went missing prints as ?", snapshot( { { "u1", symbol( "R1", 1, 2 ) } } ),
          snapshot( { { "u1", { { "val", "10k" }, { "lib", "Device:R" }, { "x", 1 }, { "y", 2 }, { "ang", 0 } } } } ),
          "- ?: reference changed from R1 to ?\n" },
        { "added and changed first in id order, then the removed",
          snapshot( { { "b", symbol( "R2", 1, 1 ) }, { "c", symbol( "C3", 0, 0, 0, "1u", "Device:C" ) } } ),
          snapshot( { { "a", symbol( "R1", 1, 2 ) },
                      { "b", symbol( "R2", 3, 1 ) },
                      { "d", { { "lib", "Device:L" }, { "x", 0.5 }, { "y", -1.255 } } } } ),
          "- Added R1 (Device:R) at (1.00, 2.00)\n- R2: moved to (3.00, 1.00)\n- Added ? (Device:L) at (0.50, -1.25)\n"
          "- Removed C3 (Device:C)\n" },
        { "renamed and moved label gives the rename only; a moved one its move",
          snapshot( json::object(), { { "l1", label( "VCC", 5, 5 ) }, { "l2", label( "GND", 1, 1 ) },
                                      { "l3", label( "OLD", 0, 0 ) } } ),
          snapshot( json::object(), { { "l0", label( "SDA", 7, 8 ) }, { "l1", label( "VDD", 6, 5 ) },
                                      { "l2", label( "GND", 1, 1.5 ) } } ),
          "- Added label \"SDA\" at (7.00, 8.00)\n- Label renamed from \"VCC\" to \"VDD\"\n"
          "- Label \"GND\" moved to (1.00, 1.50)\n- Removed label \"OLD\"\n" },
        { "wires removed", snapshot( json::object(), json::object(), 12 ), snapshot( json::object(), json::object(), 9 ),
          "- 3 wire(s) removed\n" },
        { "wires added", snapshot( json::object(), json::object(), 9 ), snapshot( json::object(), json::object(), 12 ),
          "- 3 wire(s) added\n" },
        { "groups in order: symbols, labels, wires", snapshot( { { "u1", symbol( "R1", 1, 1 ) } } ),
          snapshot( json::object(), { { "l", label( "N", 0, 0 ) } }, 1 ),
          "- Removed R1 (Device:R)\n- Added label \"N\" at (0.00, 0.00)\n- 1 wire(s) added\n" },
        { "a symbols value that is no object: every entry counts as added",
          R"({"symbols":[1],"wire_count":1})", snapshot( { { "u1", symbol( "R1", 1, 1 ) } }, json::object(), 1 ),
          "- Added R1 (Device:R) at (1.00, 1.00)\n" },
        { "content guard: empty now after content", base, snapshot( json::object() ), "" },
        { "empty after empty finds nothing", snapshot( json::object() ), "{}", "" },
        { "a current text that is not JSON", base, "Error: editor busy", "" },
        { "a current text that only starts like JSON", base, "{\"symbols\":", "" },
        { "a stored snapshot that is no object", "[1]", base, "" },
        { "an entry that is no object", base, snapshot( { { "u1", "R1" } }, json::object(), 12 ), "" },
        { "a coordinate that is text", base,
          snapshot( { { "u1", { { "ref", "R1" }, { "x", "10" }, { "y", 20 } } } }, json::object(), 12 ), "" },
        { "a reference that is a number", base, snapshot( { { "u1", { { "ref", 5 } } } }, json::object(), 12 ), "" },
        { "a label name that is a number", base,
          snapshot( { { "u1", symbol( "R1", 10, 20 ) } }, { { "l1", { { "name", 1 } } } }, 12 ), "" },
        { "a wire count that is text", base, R"({"symbols":{},"labels":{},"wire_count":"12"})", "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        CHAT_CONTROLLER controller( nullptr );
        std::string     now = c.now;
        // Captures by reference, so the callback hands out whatever the local text holds at the
        // time of the call.
        controller.m_schematicSnapshotCallback = [&]() { return now; };
        controller.m_lastSchematicSnapshot = c.before;

        // Must exist before the first call, as the detection line is counted over both calls
        // below.
        AGENT_LOG_CAPTURE log;
        std::string       summary;
        // Several rows hold broken JSON or values of the wrong type, and the parser's exceptions
        // must not reach the caller.
        EXPECT_NO_THROW( summary = controller.GetUserEditsSummary() );
        EXPECT_EQ( summary, c.summary );

        // Found changes replace the stored snapshot, so asking again finds none.
        EXPECT_EQ( controller.m_lastSchematicSnapshot, c.summary.empty() ? c.before : c.now );
        EXPECT_EQ( controller.GetUserEditsSummary(), "" );

        // One line for a row with changes shows that the first call logged its find and the
        // repeated call did not.
        std::vector<std::string> detected = LogLinesStartingWith( log, "CHAT_CONTROLLER::GetUserEditsSummary - detected" );
        EXPECT_EQ( detected.size(), c.summary.empty() ? 0u : 1u );
    }
}


// An empty schematic after one with content gives no summary and does not become the baseline. If
// it did, the later move would show up as an added R1.
TEST( ChatControllerEdits, GuardKeepsTheOlderSnapshot )
{
    const std::string before = snapshot( { { "u1", symbol( "R1", 1, 1 ) } } );
    const std::string moved = snapshot( { { "u1", symbol( "R1", 2, 1 ) } } );
    std::string       now = snapshot( json::object() );

    CHAT_CONTROLLER controller( nullptr );
    // The reference capture lets the test change the editor's answer by assigning to the local
    // text between two calls.
    controller.m_schematicSnapshotCallback = [&]() { return now; };
    controller.m_lastSchematicSnapshot = before;

    AGENT_LOG_CAPTURE log;
    EXPECT_EQ( controller.GetUserEditsSummary(), "" );
    EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER::GetUserEditsSummary - current snapshot is empty" ).size(),
               1u );

    // The next summary compares against the older snapshot again.
    now = moved;
    // R1 went from x = 1 to x = 2 with y unchanged, measured against the first snapshot and not
    // the empty one in between.
    EXPECT_EQ( controller.GetUserEditsSummary(), "- R1: moved to (2.00, 1.00)\n" );
}


// Goes through three situations on one controller: no callback, a callback with an empty answer,
// and a controller that is being destroyed. The call counter carries over from the second to the
// third.
TEST( ChatControllerEdits, SnapshotTakingAndItsGuards )
{
    CHAT_CONTROLLER controller( nullptr );
    int             calls = 0;

    // Without a provider nothing happens.
    controller.m_lastSchematicSnapshot = "old";
    controller.TakeSchematicSnapshot();
    EXPECT_EQ( controller.GetUserEditsSummary(), "" );
    EXPECT_EQ( controller.m_lastSchematicSnapshot, "old" );

    // An empty answer is stored too, and then nothing is compared.
    controller.m_schematicSnapshotCallback = [&]()
    {
        ++calls;
        return std::string();
    };
    controller.TakeSchematicSnapshot();
    EXPECT_EQ( controller.m_lastSchematicSnapshot, "" );
    EXPECT_EQ( controller.GetUserEditsSummary(), "" );
    // Only TakeSchematicSnapshot() asked the callback. With an empty stored text,
    // GetUserEditsSummary() returns before it requests a current one.
    EXPECT_EQ( calls, 1 );

    // While the window goes, the editor is not asked.
    controller.m_lastSchematicSnapshot = "{}";
    // The stored text is now "{}" and not empty, so the early return for an empty baseline cannot
    // be what keeps the callback from being called.
    controller.m_destroying = true;
    // Starts only here, so the exact list below covers just the two skipped calls.
    AGENT_LOG_CAPTURE log;
    controller.TakeSchematicSnapshot();
    EXPECT_EQ( controller.GetUserEditsSummary(), "" );
    EXPECT_EQ( calls, 1 );
    EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER::" ),
               ( std::vector<std::string>{ "CHAT_CONTROLLER::TakeSchematicSnapshot - skipped (destroying)",
                                           "CHAT_CONTROLLER::GetUserEditsSummary - skipped (destroying)" } ) );
}


// Coordinates in the summary use this format. For 1e300 the full text would be 301 digits plus
// ".00", 304 characters, of which 31 are kept.
TEST( ChatControllerEdits, TwoDecimals )
{
    EXPECT_EQ( CHAT_CONTROLLER::FormatTwoDecimals( 12.5 ), "12.50" );
    // The nearest double to -1.255 lies slightly closer to zero, so rounding gives -1.25 and not
    // -1.26.
    EXPECT_EQ( CHAT_CONTROLLER::FormatTwoDecimals( -1.255 ), "-1.25" );
    EXPECT_EQ( CHAT_CONTROLLER::FormatTwoDecimals( 0 ), "0.00" );
    // A value wider than the buffer is cut, never written past it.
    EXPECT_EQ( CHAT_CONTROLLER::FormatTwoDecimals( 1e300 ).size(), 31u );
}
