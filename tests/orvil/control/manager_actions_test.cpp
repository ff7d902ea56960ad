/*
 * Pins down the table of manager actions: their names and order, their default hot keys and the
 * parameters their events carry. No action is run; the tests read the action objects and the
 * events made from them. A helper picks the manager's actions from the module-wide list by their
 * name prefix, and the name and hot key tests both build on it. The last test records assertions
 * to show that a bad parameter read is reported and still gives an empty value.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <frame_type.h>
#include <qoid.h>
#include <tool/action_manager.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

#include <tools/orvil_manager_actions.h>

#include "assert_recorder.h"

namespace
{
/// The manager's actions in the order they joined the module-wide list.
std::vector<TOOL_ACTION*> managerActions()
{
    std::vector<TOOL_ACTION*> actions;

    for( TOOL_ACTION* action : ACTION_MANAGER::GetActionList() )
    {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "orvil.Control.newProject" passes, while a name holding the prefix further
        // along does not.
        if( action->GetName().rfind( "orvil.Control.", 0 ) == 0 )
            actions.push_back( action );
    }

    return actions;
}
} // namespace


TEST( ManagerActions, EachNameResolvesToItsOneAction )
{
    // The list must follow the order in which the actions are declared, so a new action has to be
    // entered here at its matching place.
    const std::vector<std::string> names = {
        "newProject", "newFromRepository", "newJobs", "viewJobsets", "openDemoProject", "manageSubBoards",
        "syncCrossBoardNets", "switchSubBoard", "spawnPeerSchematic", "editMultiBoardSchematic",
        "openSubProjectSchematicById", "openSubProjectPcbById", "openAssemblyViewer", "openProject", "openJobset",
        "closeProject", "loadProject", "viewDroppedGerbers", "editSchematic", "editSymbols", "editPCB",
        "editFootprints", "viewGerbers", "convertImage", "showCalculator", "editDrawingSheet",
        "pluginContentManager", "openTextEditor", "editOtherSch", "editOtherPCB", "archiveProject",
        "unarchiveProject", "OpenProjectDirectory", "restoreLocalHistory", "showLocalHistory", "showAiAssistant",
        "showVersionControl", "showTerminal", "checkForUpdate"
    };

    std::vector<TOOL_ACTION*> actions = managerActions();
    // The test has to stop on a mismatch, because the loop uses one index for both lists and could
    // read past the end of the shorter one.
    ASSERT_EQ( actions.size(), names.size() );

    TOOL_MANAGER manager;

    for( size_t i = 0; i < names.size(); ++i )
    {
        std::string name = "orvil.Control." + names[i];
        SCOPED_TRACE( name );

        EXPECT_EQ( actions[i]->GetName(), name ) << "declared in table order";
        // Pointers are compared, so the lookup must return this very object and not another action
        // with an equal name.
        EXPECT_EQ( manager.GetActionManager()->FindAction( name ), actions[i] );
        EXPECT_EQ( actions[i]->GetScope(), TOOL_ACTION_SCOPE::GLOBAL );
    }

    // The actions run only by code show nothing.
    for( const TOOL_ACTION* hidden : { &ORVIL_MANAGER_ACTIONS::loadProject, &ORVIL_MANAGER_ACTIONS::viewDroppedGerbers,
                                       &ORVIL_MANAGER_ACTIONS::editOtherSch, &ORVIL_MANAGER_ACTIONS::editOtherPCB } )
    {
        EXPECT_TRUE( hidden->GetFriendlyName().IsEmpty() ) << hidden->GetName();
        EXPECT_EQ( hidden->GetHotKey(), 0 ) << hidden->GetName();
        EXPECT_FALSE( hidden->GetIcon().has_value() ) << hidden->GetName();
    }

    EXPECT_EQ( ORVIL_MANAGER_ACTIONS::newFromRepository.GetLegacyName(), "Clone Project From Repository" );
    EXPECT_EQ( ORVIL_MANAGER_ACTIONS::editSchematic.GetLegacyName(), "Run Tesmor" );
}


TEST( ManagerActions, ElevenDistinctDefaultHotKeys )
{
    // The sets are compared as a whole, so a missing, added or changed key fails the test. An
    // action that gains a default key must be added here.
    const std::set<std::pair<std::string, int>> expected = {
        { "orvil.Control.newProject", 0x204E },     { "orvil.Control.openProject", 0x204F },
        { "orvil.Control.editSchematic", 0x2045 },  { "orvil.Control.editSymbols", 0x204C },
        { "orvil.Control.editPCB", 0x2050 },        { "orvil.Control.editFootprints", 0x2046 },
        { "orvil.Control.viewGerbers", 0x2047 },    { "orvil.Control.convertImage", 0x2042 },
        { "orvil.Control.editDrawingSheet", 0x2059 }, { "orvil.Control.pluginContentManager", 0x204D },
        { "orvil.Control.showAiAssistant", 0x204B },
    };

    std::set<std::pair<std::string, int>> found;

    for( const TOOL_ACTION* action : managerActions() )
    {
        // A default of 0 means that the action has no key, and such actions are left out of the
        // comparison.
        if( action->GetDefaultHotKey() )
        {
            found.insert( { action->GetName(), action->GetDefaultHotKey() } );
            // Nothing in this test assigns other keys, so the current key must still be the
            // default one.
            EXPECT_EQ( action->GetHotKey(), action->GetDefaultHotKey() ) << action->GetName();
        }
    }

    EXPECT_EQ( found, expected );
}


TEST( ManagerActions, DefaultParametersReachTheHandler )
{
    // The type asked for must be the one the action stores; the last test shows what a different
    // type gives.
    EXPECT_EQ( ORVIL_MANAGER_ACTIONS::editPCB.MakeEvent().Parameter<FRAME_T>(), FRAME_PCB_EDITOR );

    struct FRAME_CASE
    {
        const TOOL_ACTION* action;
        FRAME_T            frame;
    };

    // Each element names its type because a range-based for cannot deduce one from bare braces.
    for( const FRAME_CASE& c : { FRAME_CASE{ &ORVIL_MANAGER_ACTIONS::editSchematic, FRAME_SCH },
                                 FRAME_CASE{ &ORVIL_MANAGER_ACTIONS::editSymbols, FRAME_SYMBOL_EDITOR },
                                 FRAME_CASE{ &ORVIL_MANAGER_ACTIONS::editFootprints, FRAME_FOOTPRINT_EDITOR },
                                 FRAME_CASE{ &ORVIL_MANAGER_ACTIONS::showAiAssistant, FRAME_AGENT },
                                 FRAME_CASE{ &ORVIL_MANAGER_ACTIONS::showVersionControl, FRAME_VCS },
                                 FRAME_CASE{ &ORVIL_MANAGER_ACTIONS::showTerminal, FRAME_TERMINAL } } )
    {
        EXPECT_EQ( c.action->MakeEvent().Parameter<FRAME_T>(), c.frame ) << c.action->GetName();
    }

    for( const TOOL_ACTION* program : { &ORVIL_MANAGER_ACTIONS::loadProject, &ORVIL_MANAGER_ACTIONS::viewGerbers,
                                        &ORVIL_MANAGER_ACTIONS::convertImage, &ORVIL_MANAGER_ACTIONS::showCalculator,
                                        &ORVIL_MANAGER_ACTIONS::editDrawingSheet, &ORVIL_MANAGER_ACTIONS::openTextEditor,
                                        &ORVIL_MANAGER_ACTIONS::editOtherSch, &ORVIL_MANAGER_ACTIONS::editOtherPCB } )
    {
        // A null file pointer means that there is nothing to pass. A caller with a file sets its
        // own pointer on the event before handing it over.
        EXPECT_EQ( program->MakeEvent().Parameter<wxString*>(), nullptr ) << program->GetName();
    }

    EXPECT_EQ( ORVIL_MANAGER_ACTIONS::viewDroppedGerbers.MakeEvent().Parameter<std::vector<wxString>*>(), nullptr );
}


TEST( ManagerActions, AWrongOrMissingParameterIsReportedAndReadsEmpty )
{
    {
        // The event holds a FRAME_T but is asked for a wxString pointer. Each block has its own
        // recorder, so a message can only come from the read beside it.
        ASSERT_RECORDER recorder;
        EXPECT_EQ( ORVIL_MANAGER_ACTIONS::editPCB.MakeEvent().Parameter<wxString*>(), nullptr );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Requested parameter type" ) ) )
                << recorder.Describe();
    }

    {
        ASSERT_RECORDER recorder;
        // This action has no default parameter at all, which is reported with a different message
        // than a wrong type. The read still returns a usable value, the nil identifier.
        EXPECT_TRUE( ORVIL_MANAGER_ACTIONS::openSubProjectPcbById.MakeEvent().Parameter<QOID>().IsNil() );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString,
                                   wxS( "Attempted to get a parameter from an event with no parameter." ) ) )
                << recorder.Describe();
    }
}
