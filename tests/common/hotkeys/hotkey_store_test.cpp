/*
 * Builds hotkey stores from small action lists and checks their sections, shared rows, conflict
 * search, resets and saving. Init groups actions into sections of rows, each row holding editable
 * keys apart from the keys of its actions. Edits and resets touch only the row; SaveAllHotkeys
 * copies the row's keys to its actions. DescribeSections turns a store into one line of text per
 * section, which most checks compare. The listed-only rows outlast a single store, so the test
 * that saves over them restores them.
 */
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <advanced_config.h>
#include <hotkeys/hotkey_store.h>
#include <tool/tool_event.h>

#include "hotkey_test_actions.h"

namespace
{
/// Turns the extra zone display modes on for the life of the object.
class SCOPED_ZONE_MODES
{
public:
    // m_old is initialised through m_cfg, so m_cfg has to stay declared first.
    SCOPED_ZONE_MODES() :
            m_cfg( ADVANCED_CFG::GetCfg() ),
            m_old( m_cfg.m_ExtraZoneDisplayModes )
    {
        m_cfg.m_ExtraZoneDisplayModes = true;
    }

    ~SCOPED_ZONE_MODES() { m_cfg.m_ExtraZoneDisplayModes = m_old; }

private:
    ADVANCED_CFG& m_cfg;
    bool          m_old;
};

// The text has the form "title: row primary/alternate, ...", so nothing after the slash means that
// the row has no alternate key.
const char* const GESTURES =
        "Gestures: Accept Autocomplete Return/Num Pad Enter, Cancel Autocomplete Esc/, "
        "Toggle Checkbox Space/, Pan Left/Right Ctrl+Wheel/, Pan Up/Down Shift+Wheel/, "
        "Finish Drawing DblClick/, Add to Selection Shift+Click/, Highlight Net Ctrl+Click/, "
        "Remove from Selection Ctrl+Shift+Click/, Ignore Grid Snaps Ctrl+/, Ignore Other Snaps Shift+/";

// Finds a row by the name of its first action and returns a pointer into the store, so writing
// through it edits the store itself. It is null when no row matches, which the callers here do not
// check, as they ask for names they have registered.
HOTKEY_ENTRY* findEntry( HOTKEY_STORE& aStore, const std::string& aName )
{
    for( HOTKEY_SECTION& section : aStore.GetSections() )
    {
        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            if( entry.m_actions.front()->GetName() == aName )
                return &entry;
        }
    }

    return nullptr;
}
} // namespace


TEST( HotkeyStore, SectionsFollowTheActionNames )
{
    TEST_ACTIONS actions( {
            { "common.Interactive.cancel", "Cancel", GLOBAL, WXK_ESCAPE },
            { "brayce.Tool.route", "Route Track", CONTEXT, 'X' },
            { "common.Control.zoomIn", "Zoom In", GLOBAL, WXK_F1, 'Z' },
            { "zzz.Tool.thing", "Thing" },
            { "nodot", "No Dot" },
            { "common.Control.internal", "", GLOBAL, 'I' },
            { "tesmor.Tool.place", "Place", CONTEXT, 'P' },
    } );

    HOTKEY_STORE store;
    EXPECT_TRUE( store.GetSections().empty() );

    // Sections in byte order of their prefixes, rows in byte order of the full names; an unknown
    // prefix or a name without a dot titles its own section, and unnamed actions are left out.
    store.Init( actions.All(), false );
    // The order comes from the prefixes and not from the titles: "brayce" sorts before "common",
    // so "PCB Editor" precedes "Common". Within the common section "common.Control.zoomIn" comes
    // before "common.Interactive.cancel", because 'C' is less than 'I'.
    EXPECT_EQ( DescribeSections( store ), ( std::vector<std::string>{
                                                  "PCB Editor: Route Track X/",
                                                  "Common: Zoom In F1/Z, Cancel Esc/",
                                                  "nodot: No Dot /",
                                                  "Schematic Editor: Place P/",
                                                  "zzz: Thing /",
                                          } ) );

    // The listed-only rows head the common section and close the list. A second Init gives the
    // same sections.
    const std::vector<std::string> withFixedRows = {
        "PCB Editor: Route Track X/",
        "Common: Close Ctrl+W/, Quit Ctrl+Q/, Zoom In F1/Z, Cancel Esc/",
        "nodot: No Dot /",
        "Schematic Editor: Place P/",
        "zzz: Thing /",
        GESTURES,
    };

    store.Init( actions.All(), true );
    EXPECT_EQ( DescribeSections( store ), withFixedRows );
    store.Init( actions.All(), true );
    EXPECT_EQ( DescribeSections( store ), withFixedRows );
}


TEST( HotkeyStore, FixedCommonRowsNeedACommonSection )
{
    TEST_ACTIONS actions( { { "brayce.Tool.route", "Route Track", CONTEXT, 'X' } } );

    HOTKEY_STORE store;
    store.Init( actions.All(), true );
    // Close and Quit are added to an existing common section and never create one, whereas the
    // gestures are listed even when there are no actions at all.
    EXPECT_EQ( DescribeSections( store ),
               ( std::vector<std::string>{ "PCB Editor: Route Track X/", GESTURES } ) );

    store.Init( {}, true );
    EXPECT_EQ( DescribeSections( store ), ( std::vector<std::string>{ GESTURES } ) );
}


TEST( HotkeyStore, ActionsOfOneNameShareARow )
{
    struct KEYS
    {
        int key;
        int keyAlt;
    };

    // Keys of each action bearing the name, in list order, and the keys the row starts with: the
    // first action with a primary key decides; until then each action replaces both keys.
    struct CASE
    {
        std::vector<KEYS> actions;
        KEYS              row;
    };

    // In the first row, {0, 'K'} has no primary key, so {'P', 0} replaces both keys and 'K' is
    // lost. In the third no action has a primary key, so the last pair, {0, 'B'}, stays. In the
    // fourth 'P' settles the row and {'Q', 'B'} is ignored.
    const CASE cases[] = {
        { { { 0, 'K' }, { 'P', 0 } }, { 'P', 0 } },
        { { { 'P', 'A' }, { 'Q', 'B' } }, { 'P', 'A' } },
        { { { 0, 'A' }, { 0, 'B' } }, { 0, 'B' } },
        { { { 0, 0 }, { 'P', 'A' }, { 'Q', 'B' } }, { 'P', 'A' } },
    };

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        SCOPED_TRACE( i );
        const CASE& c = cases[i];

        // The store's rows keep raw pointers to the actions, so this vector owns them and is
        // declared before the store in order to outlive it.
        std::vector<std::unique_ptr<TOOL_ACTION>> owned;
        std::vector<TOOL_ACTION*>                 list;

        for( const KEYS& keys : c.actions )
        {
            owned.push_back( std::make_unique<TOOL_ACTION>(
                    TOOL_ACTION_ARGS().Name( "common.Control.shared" ).FriendlyName( "Shared" ) ) );
            owned.back()->SetHotKey( keys.key, keys.keyAlt );
            list.push_back( owned.back().get() );
        }

        HOTKEY_STORE store;
        store.Init( list, false );

        ASSERT_EQ( store.GetSections().size(), 1u );
        ASSERT_EQ( store.GetSections()[0].m_entries.size(), 1u );

        HOTKEY_ENTRY& entry = store.GetSections()[0].m_entries[0];
        // The row keeps every action in list order, including those whose keys it did not take.
        EXPECT_EQ( entry.m_actions, list );
        EXPECT_EQ( entry.m_editKey, c.row.key );
        EXPECT_EQ( entry.m_editKeyAlt, c.row.keyAlt );

        // Saving gives every action of the row the same keys.
        entry.m_editKey = 'S';
        entry.m_editKeyAlt = 'T';
        store.SaveAllHotkeys();

        for( TOOL_ACTION* action : list )
        {
            EXPECT_EQ( action->GetHotKey(), 'S' );
            EXPECT_EQ( action->GetHotKeyAlt(), 'T' );
        }
    }
}


TEST( HotkeyStore, ZoneDisplayModesNeedTheAdvancedSwitch )
{
    TEST_ACTIONS actions( {
            { "brayce.Control.zoneDisplayFilled", "Filled" },
            { "brayce.Control.zoneDisplayOutlines", "Outlines" },
            { "brayce.Control.zoneDisplayTesselation", "Triangles" },
    } );

    HOTKEY_STORE store;
    store.Init( actions.All(), false );
    EXPECT_EQ( DescribeSections( store ), ( std::vector<std::string>{ "PCB Editor: Filled /" } ) );

    // Stays in force to the end of the test. The store filled earlier shows the extra rows only
    // after another Init, which is where the switch takes effect.
    SCOPED_ZONE_MODES zoneModes;
    store.Init( actions.All(), false );
    EXPECT_EQ( DescribeSections( store ),
               ( std::vector<std::string>{ "PCB Editor: Filled /, Outlines /, Triangles /" } ) );
}


TEST( HotkeyStore, PrefixAndSectionName )
{
    struct CASE
    {
        const char* name;
        const char* prefix;
        const char* title;
    };

    // The prefix is the text before the first dot, or the whole name when there is none. Titles
    // are matched by case, so "COMMON" is not known and serves as its own title.
    const CASE cases[] = {
        { "common.Control.quit", "common", "Common" },
        { "orvil.Control.open", "orvil", "Project Manager" },
        { "tesmor.InteractiveEdit.move", "tesmor", "Schematic Editor" },
        { "brayce.Tool.route", "brayce", "PCB Editor" },
        { "pagrin.Control.edit", "pagrin", "Drawing Sheet Editor" },
        { "3DViewer.Control.rotate", "3DViewer", "3D Viewer" },
        { "glenvo.Control.layer", "glenvo", "Gerber Viewer" },
        { "COMMON.Control.quit", "COMMON", "COMMON" },
        { "other.Tool.x", "other", "other" },
        { "nodot", "nodot", "nodot" },
        { ".leading", "", "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TOOL_ACTION action( TOOL_ACTION_ARGS().Name( c.name ) );

        EXPECT_EQ( HOTKEY_STORE::GetActionPrefix( &action ), c.prefix );
        EXPECT_EQ( HOTKEY_STORE::GetSectionName( &action ), c.title );
    }
}


TEST( HotkeyStore, KeyConflicts )
{
    TEST_ACTIONS actions( {
            { "common.Control.zoomIn", "Zoom In", GLOBAL, WXK_F1, 'Z' },
            { "brayce.Tool.drag", "Drag", CONTEXT, 'D', WXK_F5 },
            { "brayce.Tool.flip", "Flip", CONTEXT, 'F' },
            { "brayce.Other.mirror", "Mirror", CONTEXT, 'M' },
            { "brayce.Control.grid", "Grid", GLOBAL, 'G' },
            { "tesmor.Tool.place", "Place", CONTEXT, 'P' },
    } );

    HOTKEY_STORE store;
    store.Init( actions.All(), true );

    // Action whose key changes, the new key, and the row that already holds it (nullptr: none).
    struct CASE
    {
        const char* action;
        long        key;
        const char* conflict; ///< friendly name
    };

    // Within a section two context actions clash only if they share the tool part of the name:
    // Flip and Drag are both "brayce.Tool", while Mirror is "brayce.Other". A global action on
    // either side clashes across tools. The common section is searched for other sections' actions
    // too, but not the other way round: Zoom In may take 'G' although Grid holds it.
    const CASE cases[] = {
        { "brayce.Tool.flip", 'D', "Drag" },                // context, same tool
        { "brayce.Other.mirror", 'D', nullptr },            // context, other tool
        { "brayce.Control.grid", 'D', "Drag" },             // global against context
        { "brayce.Tool.drag", 'G', "Grid" },                // context against global
        { "brayce.Control.grid", WXK_F5, "Drag" },          // another row's alternate
        { "brayce.Tool.flip", 'Z', "Zoom In" },             // the common section
        { "brayce.Tool.flip", MD_CTRL + 'W', "Close" },     // listed-only row of it
        { "brayce.Tool.flip", 'P', nullptr },               // unrelated section
        { "tesmor.Tool.place", 'D', nullptr },              // unrelated section
        { "common.Control.zoomIn", 'G', nullptr },          // common looks only at itself
        { "brayce.Tool.drag", 'D', nullptr },               // its own key
        { "brayce.Tool.drag", WXK_F5, nullptr },            // its own alternate
        { "brayce.Tool.drag", 'Q' + MD_SHIFT, nullptr },    // free key
        { "brayce.Control.grid", MD_SHIFT + 400, nullptr }, // gestures are no section of it
    };

    // Marks the out pointer: if it still points here after a search without a conflict, the search
    // left it alone.
    HOTKEY_ENTRY untouched;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::string( c.action ) + " " + KeyCodeToText( c.key ).ToStdString() );

        HOTKEY_ENTRY* conflict = &untouched;
        bool          found = store.CheckKeyConflicts( actions.Get( c.action ), c.key, &conflict );

        if( !c.conflict )
        {
            EXPECT_FALSE( found );
            EXPECT_EQ( conflict, &untouched );
        }
        else
        {
            // Has to stop the test on failure: the pointer would still lead to the untouched row,
            // whose action list is empty, and front() on an empty list is undefined.
            ASSERT_TRUE( found );
            EXPECT_EQ( conflict->m_actions.front()->GetFriendlyName(), c.conflict );
        }
    }

    // Only the edited keys count, not the actions' keys.
    findEntry( store, "brayce.Tool.drag" )->m_editKey = 0;
    // Drag's action still has 'D', but its row no longer does, and Grid's row now holds it as
    // alternate. The search must therefore name Grid.
    findEntry( store, "brayce.Control.grid" )->m_editKeyAlt = 'D';
    HOTKEY_ENTRY* conflict = nullptr;
    ASSERT_TRUE( store.CheckKeyConflicts( actions.Get( "brayce.Tool.flip" ), 'D', &conflict ) );
    EXPECT_EQ( conflict->m_actions.front()->GetFriendlyName(), "Grid" );
}


TEST( HotkeyStore, ResetAndSave )
{
    // The last four numbers of a full row are the current key, the current alternate, the default
    // key and the default alternate. Drag starts as D with no alternate, and its defaults are no
    // primary key and E.
    TEST_ACTIONS actions( {
            { "common.Control.zoomIn", "Zoom In", GLOBAL, WXK_F1, 'Z', WXK_F2, 'Y' },
            { "brayce.Tool.drag", "Drag", CONTEXT, 'D', 0, 0, 'E' },
    } );

    HOTKEY_STORE store;
    store.Init( actions.All(), false );

    // Changes a primary key in one row and an alternate in the other, so that the resets have to
    // restore both kinds. The rows are looked up again at each call.
    auto edit = [&]()
    {
        findEntry( store, "common.Control.zoomIn" )->m_editKey = 'A';
        findEntry( store, "brayce.Tool.drag" )->m_editKeyAlt = 'B';
    };

    const std::vector<std::string> original = { "PCB Editor: Drag D/", "Common: Zoom In F1/Z" };
    const std::vector<std::string> edited = { "PCB Editor: Drag D/B", "Common: Zoom In A/Z" };
    const std::vector<std::string> defaults = { "PCB Editor: Drag /E", "Common: Zoom In F2/Y" };

    // Edits stay in the store until saved.
    edit();
    EXPECT_EQ( DescribeSections( store ), edited );
    EXPECT_EQ( actions.Get( "common.Control.zoomIn" )->GetHotKey(), WXK_F1 );

    // Nothing has been saved so far, so the actions still hold the starting keys and the rows can
    // be refilled from them.
    store.ResetAllHotkeysToOriginal();
    EXPECT_EQ( DescribeSections( store ), original );

    store.ResetAllHotkeysToDefault();
    // A missing default clears the key: Drag loses D and shows only E.
    EXPECT_EQ( DescribeSections( store ), defaults );
    EXPECT_EQ( actions.Get( "brayce.Tool.drag" )->GetHotKey(), 'D' );

    store.SaveAllHotkeys();
    // Saving writes the 0 as well, so the action really ends up without a primary key.
    EXPECT_EQ( actions.Get( "brayce.Tool.drag" )->GetHotKey(), 0 );
    EXPECT_EQ( actions.Get( "brayce.Tool.drag" )->GetHotKeyAlt(), 'E' );
    EXPECT_EQ( actions.Get( "common.Control.zoomIn" )->GetHotKey(), WXK_F2 );

    // After a save, "original" means the saved keys.
    edit();
    store.ResetAllHotkeysToOriginal();
    EXPECT_EQ( DescribeSections( store ), defaults );
}


TEST( HotkeyStore, ListedOnlyRowsHaveNoDefaults )
{
    HOTKEY_STORE store;
    store.Init( {}, true );
    const std::vector<std::string> shown = DescribeSections( store );

    // The gesture rows have no default keys, so a reset to defaults and a save leave them empty
    // for the rest of the run; put the keys back afterwards for the other tests.
    std::vector<HOTKEY_ENTRY> saved = store.GetSections().back().m_entries;

    store.ResetAllHotkeysToDefault();
    store.SaveAllHotkeys();

    // A fresh store shows that the cleared keys were kept by the actions and not just by the first
    // store.
    HOTKEY_STORE again;
    again.Init( {}, true );

    for( const HOTKEY_ENTRY& entry : again.GetSections().back().m_entries )
    {
        EXPECT_EQ( entry.m_editKey, 0 );
        EXPECT_EQ( entry.m_editKeyAlt, 0 );
    }

    // The copied rows still point to the same actions, so saving through this second store writes
    // the old keys back to them.
    again.GetSections().back().m_entries = saved;
    again.SaveAllHotkeys();

    // A third store reads the keys anew, which proves that the restore reached the actions and
    // later tests find the gestures unchanged.
    HOTKEY_STORE restored;
    restored.Init( {}, true );
    EXPECT_EQ( DescribeSections( restored ), shown );
}
