/*
 * Checks the planning functions behind a project manager's control interface, which take plain
 * values and return a layout, a list of choices or a path. Most tests run a table of inputs
 * through one function and compare the whole result. The path tests work in a temporary folder,
 * since existing files and the working folder affect some answers. The working folder belongs to
 * the whole process, so a test that changes it puts it back before checking its result.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <project_file.h>
#include <qoid.h>

#include <tools/manager_control_plans.h>

#include "test_env.h"


TEST( AgentLayout, GivesTheAgent500PixelsOrAThirdOfANarrowDisplay )
{
    struct CASE
    {
        wxRect usable;
        wxRect editor;
        wxRect agent;
    };

    // The agent takes the smaller of 500 and a third of the width, rounded down, and the editor
    // takes the rest. At 1500 both rules give 500; at 1499 the third is 499, leaving 1000. With
    // width 1280 the agent gets 426 and the editor 854, so the agent starts at 1920 + 854 = 2774:
    // the display's own origin has to be carried into both rectangles.
    const CASE cases[] = {
        { wxRect( 0, 0, 1920, 1050 ), wxRect( 0, 0, 1420, 1050 ), wxRect( 1420, 0, 500, 1050 ) },
        { wxRect( 0, 0, 1440, 870 ), wxRect( 0, 0, 960, 870 ), wxRect( 960, 0, 480, 870 ) },
        { wxRect( 0, 0, 1500, 900 ), wxRect( 0, 0, 1000, 900 ), wxRect( 1000, 0, 500, 900 ) },
        { wxRect( 0, 0, 1499, 900 ), wxRect( 0, 0, 1000, 900 ), wxRect( 1000, 0, 499, 900 ) },
        // A second display right of the first, with a panel at its top.
        { wxRect( 1920, 32, 1280, 992 ), wxRect( 1920, 32, 854, 992 ), wxRect( 2774, 32, 426, 992 ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.usable.width );
        AGENT_LAYOUT layout = PlanAgentLayout( c.usable );
        EXPECT_EQ( layout.editor, c.editor );
        EXPECT_EQ( layout.agent, c.agent );
    }
}


namespace
{
// Leaves the uuid as SUB_PROJECT_INFO's constructor sets it, so tests compare ids with the
// container's records and not with literals.
SUB_PROJECT_INFO subBoard( const wxString& aName, const wxString& aLabel, const wxString& aPath )
{
    SUB_PROJECT_INFO sub;
    sub.name = aName;
    sub.label = aLabel;
    sub.relative_path = aPath;
    return sub;
}
} // namespace


TEST( SubBoardChoices, LabelOrNameThenPathAndTheActiveBoardMarked )
{
    PROJECT_FILE container( wxS( "/work/mb/main.orvil_pro" ) );
    container.SubProjects() = { subBoard( wxS( "power" ), wxEmptyString, wxS( "boards/power/power.orvil_pro" ) ),
                                subBoard( wxS( "io" ), wxS( "I/O board" ), wxS( "boards/io/io.orvil_pro" ) ),
                                subBoard( wxS( "cpu" ), wxEmptyString, wxS( "/elsewhere/cpu.orvil_pro" ) ) };

    // The path matches the cpu record, but the last argument is false, so no label is marked and
    // active stays 0. An empty label falls back to the name, as for "power".
    SUB_BOARD_CHOICES plain = PlanSubBoardChoices( container, wxS( "/elsewhere/cpu.orvil_pro" ), false );
    EXPECT_EQ( plain.labels, ( std::vector<wxString>{ wxS( "power   boards/power/power.orvil_pro" ),
                                                      wxS( "I/O board   boards/io/io.orvil_pro" ),
                                                      wxS( "cpu   /elsewhere/cpu.orvil_pro" ) } ) );
    EXPECT_EQ( plain.active, 0 );
    ASSERT_EQ( plain.ids.size(), 3u );
    EXPECT_EQ( plain.ids[1], container.SubProjects()[1].uuid );

    SUB_BOARD_CHOICES marked = PlanSubBoardChoices( container, wxS( "/elsewhere/cpu.orvil_pro" ), true );
    // The marker is written as UTF-8 bytes, so the expected text does not depend on the encoding
    // the compiler assumes for this source.
    EXPECT_EQ( marked.labels[2], wxString::FromUTF8( "\xE2\x80\xA2  cpu   /elsewhere/cpu.orvil_pro" ) );
    EXPECT_EQ( marked.labels[0], plain.labels[0] );
    EXPECT_EQ( marked.active, 2 );

    // Only an exact match marks: another letter case is another file.
    SUB_BOARD_CHOICES none = PlanSubBoardChoices( container, wxS( "/elsewhere/CPU.orvil_pro" ), true );
    EXPECT_EQ( none.labels, plain.labels );
    // Index 0 also stands for "no match", so active alone cannot tell that from a match on the
    // first board.
    EXPECT_EQ( none.active, 0 );
}


TEST( ChosenProject, OnlyExistingFilesWithAProjectExtensionAsWritten )
{
    TEMP_DIR dir;

    // The names to be refused exist on disk too, so their extension, and not a missing file, must
    // account for the empty result.
    for( const char* name : { "board.pro", "board.orvil_pro", "board.PRO", "board.Orvil_Pro", "board.txt" } )
        ASSERT_TRUE( WriteTextFile( dir.File( wxString::FromUTF8( name ) ), "{}\n" ) );

    // Gives "sub/.." a real folder to pass through, and later serves as the working folder.
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "sub" ) ) ) );

    struct CASE
    {
        wxString chosen;
        wxString expected; ///< empty: nothing to open
    };

    const CASE cases[] = {
        { dir.File( wxS( "board.pro" ) ), dir.File( wxS( "board.pro" ) ) },
        { dir.File( wxS( "board.orvil_pro" ) ), dir.File( wxS( "board.orvil_pro" ) ) },
        { dir.File( wxS( "sub/../board.pro" ) ), dir.File( wxS( "board.pro" ) ) },
        { dir.File( wxS( "board.PRO" ) ), wxEmptyString },
        { dir.File( wxS( "board.Orvil_Pro" ) ), wxEmptyString },
        { dir.File( wxS( "board.txt" ) ), wxEmptyString },
        { dir.File( wxS( "gone.orvil_pro" ) ), wxEmptyString },
        { wxEmptyString, wxEmptyString },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.chosen );
        std::optional<wxString> plan = PlanChosenProject( c.chosen );
        // An absent plan and a plan holding an empty string compare alike here; both count as
        // nothing to open.
        EXPECT_EQ( plan.value_or( wxString() ), c.expected );
    }

    // A relative name is taken from the working folder.
    wxString before = wxGetCwd();
    ASSERT_TRUE( wxSetWorkingDirectory( dir.File( wxS( "sub" ) ) ) );
    std::optional<wxString> relative = PlanChosenProject( wxS( "../board.orvil_pro" ) );
    // Restored before the check, so neither its outcome nor later tests run in a folder that
    // TEMP_DIR owns.
    wxSetWorkingDirectory( before );
    EXPECT_EQ( relative.value_or( wxString() ), dir.File( wxS( "board.orvil_pro" ) ) );
}


TEST( ManagerControlPlans, NewProjectFileFromTheChosenName )
{
    TEMP_DIR dir;

    struct CASE
    {
        wxString chosen;
        bool     newFolder;
        wxString expected;
    };

    // ".rev2" is part of the name, so the project extension is appended and does not replace it,
    // while a name already ending in ".orvil_pro" does not get a second one. A new folder takes
    // the name without that extension: "amp.orvil_pro" becomes "amp/amp.orvil_pro".
    const CASE cases[] = {
        { dir.File( wxS( "motor.rev2" ) ), false, dir.File( wxS( "motor.rev2.orvil_pro" ) ) },
        { dir.File( wxS( "motor.rev2" ) ), true, dir.File( wxS( "motor.rev2/motor.rev2.orvil_pro" ) ) },
        { dir.File( wxS( "motor" ) ), true, dir.File( wxS( "motor/motor.orvil_pro" ) ) },
        { dir.File( wxS( "motor.orvil_pro" ) ), false, dir.File( wxS( "motor.orvil_pro" ) ) },
        { dir.File( wxS( "sub/../amp.orvil_pro" ) ), true, dir.File( wxS( "amp/amp.orvil_pro" ) ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.chosen );
        EXPECT_EQ( PlanNewProjectFile( c.chosen, c.newFolder ).GetFullPath(), c.expected );
    }

    wxString before = wxGetCwd();
    ASSERT_TRUE( wxSetWorkingDirectory( dir.Path() ) );
    wxFileName relative = PlanNewProjectFile( wxS( "rel" ), false );
    wxSetWorkingDirectory( before );
    // GetFullPath does not add the working folder, so the plan must have been made absolute while
    // that folder was still set.
    EXPECT_EQ( relative.GetFullPath(), dir.File( wxS( "rel.orvil_pro" ) ) );
}


TEST( ManagerControlPlans, RecentTemplatesKeepFiveWithoutDuplicates )
{
    std::vector<wxString> recent = { wxS( "/t/a" ), wxS( "/t/b" ), wxS( "/t/c" ), wxS( "/t/d" ), wxS( "/t/e" ) };

    // A template already in the list moves to the front; the other four keep their order and the
    // length stays five.
    RememberRecentTemplate( recent, wxS( "/t/c" ) );
    EXPECT_EQ( recent, ( std::vector<wxString>{ wxS( "/t/c" ), wxS( "/t/a" ), wxS( "/t/b" ), wxS( "/t/d" ),
                                                wxS( "/t/e" ) } ) );

    // A sixth template goes to the front and pushes out the last one, "/t/e".
    RememberRecentTemplate( recent, wxS( "/t/new" ) );
    EXPECT_EQ( recent, ( std::vector<wxString>{ wxS( "/t/new" ), wxS( "/t/c" ), wxS( "/t/a" ), wxS( "/t/b" ),
                                                wxS( "/t/d" ) } ) );

    // Folders differing only in case are different templates.
    RememberRecentTemplate( recent, wxS( "/t/A" ) );
    EXPECT_EQ( recent.front(), wxS( "/t/A" ) );
    // With the limit of five, "/t/d" is the one that falls off, so "/t/a" must still be there once
    // beside "/t/A".
    EXPECT_EQ( std::count( recent.begin(), recent.end(), wxS( "/t/a" ) ), 1 );
}
