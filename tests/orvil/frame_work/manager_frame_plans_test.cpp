/*
 * Checks the planning functions behind the manager frame with tables of plain values, so no window
 * is needed and the paths need not exist. Remembered file states go in and an ordered list of
 * editors to reopen comes out; dropped files are sorted into a project, viewer files and others.
 * The badge text is checked directly from its count.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <frame/manager_frame_plans.h>

namespace
{
using EDITOR = SESSION_RESTORE_PLAN::EDITOR;
using STATE = PROJECT_LOCAL_SETTINGS::FILE_STATE;

// Flattens the plan into pairs, which compare with == as a whole vector, so order and length are
// checked along with the contents.
std::vector<std::pair<wxString, EDITOR>> steps( const SESSION_RESTORE_PLAN& aPlan )
{
    std::vector<std::pair<wxString, EDITOR>> out;

    for( const SESSION_RESTORE_PLAN::STEP& step : aPlan.steps )
        out.emplace_back( step.fileName, step.editor );

    return out;
}
} // namespace


TEST( SessionRestorePlan, EachOpenEditorOnceAndTheCountOfNonProjectEntries )
{
    struct CASE
    {
        const char*                              name;
        std::vector<STATE>                       states;
        int                                      count;
        std::vector<std::pair<wxString, EDITOR>> steps;
    };

    // The count and the steps follow different rules. In the mixed case the open entries other
    // than the project file are a.orvil_sch twice, sub/b.orvil_pcb and notes.txt, so the count is
    // 4. The steps drop the repeated schematic but keep the project file with EDITOR::NONE, which
    // also makes four. With the project file alone the count is 0 and there are no steps.
    const CASE cases[] = {
        { "nothing remembered", {}, 0, {} },
        { "nothing open", { { wxS( "a.orvil_sch" ), false }, { wxS( "a.orvil_pcb" ), false } }, 0, {} },
        { "only the project file open", { { wxS( "a.orvil_pro" ), true } }, 0, {} },
        { "schematic twice, board, closed and other entries",
          { { wxS( "a.orvil_sch" ), true },
            { wxS( "a.orvil_pcb" ), false },
            { wxS( "a.orvil_sch" ), true },
            { wxS( "sub/b.orvil_pcb" ), true },
            { wxS( "a.orvil_pro" ), true },
            { wxS( "notes.txt" ), true } },
          4,
          { { wxS( "a.orvil_sch" ), EDITOR::SCHEMATIC },
            { wxS( "sub/b.orvil_pcb" ), EDITOR::BOARD },
            { wxS( "a.orvil_pro" ), EDITOR::NONE },
            { wxS( "notes.txt" ), EDITOR::NONE } } },
        { "legacy kinds",
          { { wxS( "old.sch" ), true }, { wxS( "old.brd" ), true } },
          2,
          { { wxS( "old.sch" ), EDITOR::SCHEMATIC }, { wxS( "old.brd" ), EDITOR::BOARD } } },
        { "a closed entry does not hide a later open one of the same name",
          { { wxS( "a.orvil_sch" ), false }, { wxS( "a.orvil_sch" ), true } },
          1,
          { { wxS( "a.orvil_sch" ), EDITOR::SCHEMATIC } } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        SESSION_RESTORE_PLAN plan = PlanSessionRestore( c.states );
        EXPECT_EQ( plan.count, c.count );
        EXPECT_EQ( steps( plan ), c.steps );
    }
}


TEST( DroppedFilesPlan, AProjectFileWinsAndViewerFilesStayWholePaths )
{
    // Names that a command line would split, unquote or end early.
    const wxString awkward[] = { wxS( "/d/top copper.gbr" ), wxS( "/d/say \"hi\".gbrjob" ),
                                 wxS( "/d/back\\slash 'q'.drl" ), wxS( "/d/two\nlines.GTL" ) };

    struct CASE
    {
        const char*             name;
        std::vector<wxFileName> files;
        wxString                project;
        std::vector<wxString>   viewer;
        std::vector<wxString>   others;
    };

    // A project file anywhere in the drop leaves both other lists empty, and of two projects the
    // first one dropped wins, even with the older .pro extension. The viewer names must come out
    // unchanged, including quotes, a backslash, a newline and an upper-case extension.
    const CASE cases[] = {
        { "nothing", {}, wxEmptyString, {}, {} },
        { "project among Gerbers",
          { wxFileName( awkward[0] ), wxFileName( wxS( "/p/amp.orvil_pro" ) ), wxFileName( awkward[2] ) },
          wxS( "/p/amp.orvil_pro" ), {}, {} },
        { "two projects: the first in drop order",
          { wxFileName( wxS( "/p/old.pro" ) ), wxFileName( wxS( "/p/new.orvil_pro" ) ) },
          wxS( "/p/old.pro" ), {}, {} },
        { "viewer files keep their order and their exact names",
          { wxFileName( awkward[0] ), wxFileName( awkward[1] ), wxFileName( awkward[2] ), wxFileName( awkward[3] ) },
          wxEmptyString, { awkward[0], awkward[1], awkward[2], awkward[3] }, {} },
        { "other files go to their own action",
          { wxFileName( wxS( "/x/readme.txt" ) ), wxFileName( awkward[0] ) },
          wxEmptyString, { awkward[0] }, { wxS( "/x/readme.txt" ) } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        DROPPED_FILES_PLAN plan = PlanDroppedFiles( c.files );
        EXPECT_EQ( plan.projectFile, c.project );
        EXPECT_EQ( plan.viewerFiles, c.viewer );

        // otherFiles holds wxFileName objects, unlike the viewer list, so they are turned into
        // full paths before comparing.
        std::vector<wxString> others;

        for( const wxFileName& file : plan.otherFiles )
            others.push_back( file.GetFullPath() );

        EXPECT_EQ( others, c.others );
    }
}


TEST( PcmBadge, CountAboveZeroOnly )
{
    // Zero and negative counts both give an empty text, so there is nothing to show on the badge;
    // from 1 upwards it is the plain decimal number.
    EXPECT_EQ( PcmBadgeText( 0 ), wxEmptyString );
    EXPECT_EQ( PcmBadgeText( -2 ), wxEmptyString );
    EXPECT_EQ( PcmBadgeText( 1 ), wxS( "1" ) );
    EXPECT_EQ( PcmBadgeText( 12 ), wxS( "12" ) );
}
