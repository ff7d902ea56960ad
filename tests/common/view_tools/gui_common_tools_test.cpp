// The common view tool in a frame with a recording view: grids, zoom, cursor keys, panning, units
// and display toggles, run through their actions as a frame's menus and hot keys run them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include <tool/actions.h>
#include <tool/common_tools.h>

#include "assert_recorder.h"
#include "modal_capture.h"
#include "view_test_frame.h"

namespace
{
/// The condition an unconditional failure reports.
const wxString FAILURE = wxS( "\"Assert failure\"" );

// Sizes are text in millimetres, and the test frame's scale makes 1000 internal units of one
// millimetre, so "0.25" becomes 250. The middle grid differs in x and y, which makes a swap of the
// axes visible.
const std::vector<GRID> threeGrids = { { wxEmptyString, wxS( "1" ), wxS( "1" ) },
                                       { wxS( "fine" ), wxS( "0.5" ), wxS( "0.25" ) },
                                       { wxEmptyString, wxS( "2.54" ), wxS( "2.54" ) } };


// Owns the frame of the running test and puts back the two static hooks of COMMON_TOOLS that tests
// replace. The frame dies in the destructor, after the locals of the test body are gone, so a test
// whose frame points at a local must delete the frame or detach the local before it ends.
class GuiCommonTools : public ::testing::Test
{
protected:
    // Runs after the test body. A test that has already deleted its frame must have set m_frame to
    // nullptr, otherwise the frame would be deleted twice; deleting a null pointer does nothing.
    ~GuiCommonTools() override
    {
        // The hooks are static and outlive the test. Lambdas put there capture locals of the test
        // body by reference, so they must be replaced before a later test can call them.
        COMMON_TOOLS::HeldModifiers() = m_savedModifiers;
        COMMON_TOOLS::PointEntry() = m_savedEntry;
        delete m_frame;
    }

    /// A frame of aType whose tools started with aGrids in its settings.
    VIEW_TEST_FRAME& Frame( FRAME_T aType = FRAME_PCB_EDITOR, const std::vector<GRID>& aGrids = threeGrids,
                            bool aWithCanvas = true )
    {
        // The old pointer is overwritten without a delete, so a test that wants several frames has
        // to delete the previous one before it calls this again.
        m_frame = new VIEW_TEST_FRAME( aType, aWithCanvas );
        // The grids must be in the settings before StartTools(), because the tools convert the
        // list when they start.
        m_frame->Window().grid.grids = aGrids;
        // The fast grids are the first and the last entry of threeGrids. Index 1 is then neither
        // of them, which gives the fast cycle a third case to start from.
        m_frame->Window().grid.fast_grid_1 = 0;
        m_frame->Window().grid.fast_grid_2 = 2;
        m_frame->StartTools();
        // Starting the tools may leave entries of its own; with an empty journal a test sees just
        // what its own actions cause.
        m_frame->m_journal.clear();
        return *m_frame;
    }

    // Counts whole entries that equal aEntry, not parts of them. The cast turns the signed
    // difference type of std::count into the int the expectations compare with.
    static int Count( const VIEW_JOURNAL& aJournal, const std::string& aEntry )
    {
        return static_cast<int>( std::count( aJournal.begin(), aJournal.end(), aEntry ) );
    }

    VIEW_TEST_FRAME*            m_frame = nullptr;
    // Default member initialisers run when the fixture is built, before the test body, so this and
    // the next member hold the hooks as they were before the test changed them.
    COMMON_TOOLS::MODIFIER_STATE m_savedModifiers = COMMON_TOOLS::HeldModifiers();
    COMMON_TOOLS::POINT_ENTRY    m_savedEntry = COMMON_TOOLS::PointEntry();
};
} // namespace


// ---- Grids ----

TEST_F( GuiCommonTools, ResetConvertsTheGridListAndAppliesTheCurrentGrid )
{
    VIEW_TEST_FRAME& frame = Frame();

    // 1 mm gives 1000 units, 0.5 x 0.25 mm gives 500 x 250 and 2.54 mm gives 2540. The order of
    // the list is kept, as grid indices refer to it.
    EXPECT_EQ( frame.Tools()->GetGridSizes(),
               ( std::vector<VECTOR2I>{ VECTOR2I( 1000, 1000 ), VECTOR2I( 500, 250 ), VECTOR2I( 2540, 2540 ) } ) );

    frame.Window().grid.last_size_idx = 7; // beyond the list: clamped and written back
    // Hidden in the settings before the reset, so the check of the GAL below shows that the reset
    // hands on visibility as well as size.
    frame.Window().grid.show = false;
    frame.Manager()->ResetTools( TOOL_BASE::REDRAW );

    // With three grids the highest index is 2, so 7 becomes 2 and the grid applied is the 2540
    // one.
    EXPECT_EQ( frame.Window().grid.last_size_idx, 2 );
    EXPECT_EQ( frame.m_gal.GetGridSize(), VECTOR2D( 2540, 2540 ) );
    EXPECT_FALSE( frame.m_gal.GetGridVisibility() );
    EXPECT_TRUE( frame.m_view.IsTargetDirty( QOGFX::TARGET_NONCACHED ) );
    EXPECT_EQ( Count( frame.m_journal, "select grid" ), 1 );
    // A reset selects the grid in the frame but does not announce a change by key; that entry
    // belongs to the hot key actions.
    EXPECT_EQ( Count( frame.m_journal, "grid changed by key" ), 0 );
}


TEST_F( GuiCommonTools, AnEmptyGridListTakesTheDefaultsOnce )
{
    // The frame is given a pointer to these settings, so they have to outlive it. This is why the
    // test deletes the frame itself at its end instead of leaving that to the fixture.
    VIEW_TEST_SETTINGS settings;
    settings.m_defaultGrids = std::vector<GRID>{ { wxEmptyString, wxS( "0.1" ), wxS( "0.2" ) } };

    // Built by hand because Frame() would write a grid list into the settings, and this test needs
    // the list empty when the tools start.
    m_frame = new VIEW_TEST_FRAME( FRAME_PCB_EDITOR, true, &settings );
    m_frame->StartTools();

    // The defaults are copied into the settings themselves, not just used for the conversion: 0.1
    // x 0.2 mm is stored as text and converted to 100 x 200.
    EXPECT_EQ( settings.m_Window.grid.grids, *settings.m_defaultGrids );
    EXPECT_EQ( m_frame->Tools()->GetGridSizes(), std::vector<VECTOR2I>{ VECTOR2I( 100, 200 ) } );

    // The list is in the settings now; other defaults are not consulted again.
    settings.m_defaultGrids = std::vector<GRID>{ { wxEmptyString, wxS( "5" ), wxS( "5" ) } };
    m_frame->Manager()->ResetTools( TOOL_BASE::REDRAW );
    EXPECT_EQ( m_frame->Tools()->GetGridSizes(), std::vector<VECTOR2I>{ VECTOR2I( 100, 200 ) } );

    delete m_frame;
    m_frame = nullptr;
}


TEST_F( GuiCommonTools, ShutdownResetEmptiesTheGridsAndTouchesNothing )
{
    VIEW_TEST_FRAME& frame = Frame();
    // No grid of the list is 7 x 7, so if the shutdown reset applied a grid the size would change.
    frame.m_gal.SetGridSize( VECTOR2D( 7, 7 ) );
    // Taken after the start and compared later, so moves made while the tools were starting do not
    // matter.
    int crosshairMoves = frame.m_controls.GetCrosshairMoves();

    frame.Manager()->ResetTools( TOOL_BASE::SHUTDOWN );

    // The converted sizes are dropped, while the GAL, the crosshair and the frame's grid selection
    // stay as they were.
    EXPECT_TRUE( frame.Tools()->GetGridSizes().empty() );
    EXPECT_EQ( frame.m_gal.GetGridSize(), VECTOR2D( 7, 7 ) );
    EXPECT_EQ( frame.m_controls.GetCrosshairMoves(), crosshairMoves );
    EXPECT_EQ( Count( frame.m_journal, "select grid" ), 0 );
}


TEST_F( GuiCommonTools, AGridBeyondTheIntegerRangeIsClampedAfterAReport )
{
    // Must exist before Frame() is called, because the conversion that reports the overflow runs
    // while the tools start.
    ASSERT_RECORDER recorder;
    VIEW_TEST_FRAME& frame = Frame( FRAME_PCB_EDITOR, { { wxEmptyString, wxS( "3000000" ), wxS( "-3000000" ) } } );

    // 3000000 mm are 3000000000 units, more than the 2147483647 an int can hold, so x ends at the
    // maximum and y at the minimum. The minimum is written as a difference because 2147483648
    // itself is no int literal.
    EXPECT_EQ( frame.Tools()->GetGridSizes(), std::vector<VECTOR2I>{ VECTOR2I( 2147483647, -2147483647 - 1 ) } );
    EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ), wxEmptyString, wxS( "to i." ) ) ) << recorder.Describe();
}


// Runs the grid actions from a given index and checks the resulting index, the size in the GAL and
// the journal. Stepping and fast grids announce a change by key; choosing a preset does not.
TEST_F( GuiCommonTools, GridNavigationOnlyPostsFromHotKeys )
{
    struct CASE
    {
        const char*        name;
        int                start;
        const TOOL_ACTION* action;
        // Empty runs the action with the parameter it was defined with; a value replaces that
        // parameter.
        std::optional<int> param;
        int                expected;
        // Whether the journal must hold one "grid changed by key" entry after the action.
        bool               posted;
    };

    // With indices 0 to 2, stepping wraps at both ends while presets are clamped: -3 gives 0 and 9
    // gives 2. The fast cycle swaps between 0 and 2, and from index 1 it goes to the first fast
    // grid.
    const CASE cases[] = {
        { "next", 0, &ACTIONS::gridNext, {}, 1, true },
        { "next wraps", 2, &ACTIONS::gridNext, {}, 0, true },
        { "previous", 2, &ACTIONS::gridPrev, {}, 1, true },
        { "previous wraps", 0, &ACTIONS::gridPrev, {}, 2, true },
        { "preset", 0, &ACTIONS::gridPreset, 2, 2, false },
        { "preset below", 1, &ACTIONS::gridPreset, -3, 0, false },
        { "preset beyond", 0, &ACTIONS::gridPreset, 9, 2, false },
        { "fast 1", 1, &ACTIONS::gridFast1, {}, 0, true },
        { "fast 2", 1, &ACTIONS::gridFast2, {}, 2, true },
        { "cycle from fast 1", 0, &ACTIONS::gridFastCycle, {}, 2, true },
        { "cycle from fast 2", 2, &ACTIONS::gridFastCycle, {}, 0, true },
        { "cycle from another", 1, &ACTIONS::gridFastCycle, {}, 0, true },
    };

    VIEW_TEST_FRAME& frame = Frame();
    // Read once, since the cases change the current index but not the list; c.expected then picks
    // the size the GAL must have.
    const std::vector<VECTOR2I> sizes = frame.Tools()->GetGridSizes();

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Sets the index in the settings alone. The GAL keeps the grid of the previous case until
        // the action applies a new one.
        frame.Window().grid.last_size_idx = c.start;
        frame.m_journal.clear();

        if( c.param )
            frame.Run( *c.action, *c.param );
        else
            frame.Run( *c.action );

        EXPECT_EQ( frame.Window().grid.last_size_idx, c.expected );
        EXPECT_EQ( frame.m_gal.GetGridSize(), VECTOR2D( sizes[c.expected].x, sizes[c.expected].y ) );
        EXPECT_EQ( Count( frame.m_journal, "grid changed by key" ), c.posted ? 1 : 0 );
        // Whether or not the change is announced as one by key, the frame's grid selection is
        // updated exactly once.
        EXPECT_EQ( Count( frame.m_journal, "select grid" ), 1 );
    }
}


TEST_F( GuiCommonTools, AnEmptyGridListIsNeverReadPastItsEnd )
{
    VIEW_TEST_SETTINGS settings;
    // The optional holds a value, but that value is an empty list, so even after the defaults are
    // taken there is no grid to select.
    settings.m_defaultGrids = std::vector<GRID>();

    m_frame = new VIEW_TEST_FRAME( FRAME_PCB_EDITOR, true, &settings );
    // Set before the tools start and checked at the end, so it shows that neither the start nor an
    // action applied a grid that does not exist.
    m_frame->m_gal.SetGridSize( VECTOR2D( 3, 3 ) );
    m_frame->StartTools();

    // These actions work out an index from the current one or from the fast grid settings. With no
    // entries none of the results would be valid, so the index has to stay 0.
    for( const TOOL_ACTION* action : { &ACTIONS::gridNext, &ACTIONS::gridPrev, &ACTIONS::gridFast1, &ACTIONS::gridFastCycle } )
    {
        m_frame->Run( *action );
        EXPECT_EQ( settings.m_Window.grid.last_size_idx, 0 ) << action->GetName();
    }

    // Clamping 4 to the last entry of an empty list would give 0 - 1 = -1; the index must be 0
    // instead.
    m_frame->Run( ACTIONS::gridPreset, 4 );
    EXPECT_EQ( settings.m_Window.grid.last_size_idx, 0 );
    EXPECT_EQ( m_frame->m_gal.GetGridSize(), VECTOR2D( 3, 3 ) );

    // The settings are a local of this test, so the frame that points at them has to go first.
    delete m_frame;
    m_frame = nullptr;
}


TEST_F( GuiCommonTools, GridTogglesFlipTheFrameFlags )
{
    VIEW_TEST_FRAME& frame = Frame();
    // The two flags start with opposite values, so one toggle is seen switching off and the other
    // switching on.
    frame.Window().grid.show = true;
    frame.Window().grid.overrides_enabled = false;

    frame.Run( ACTIONS::toggleGrid );
    frame.Run( ACTIONS::toggleGridOverrides );

    EXPECT_FALSE( frame.Window().grid.show );
    EXPECT_TRUE( frame.Window().grid.overrides_enabled );
}


TEST_F( GuiCommonTools, GridPropertiesOfAnUnknownFrameOpenNothing )
{
    // The symbol browser is a frame type the handler does not know. It reports a failure and
    // returns before it queues a dialog, which is why the queue is checked as well.
    ASSERT_RECORDER  recorder;
    VIEW_TEST_FRAME& frame = Frame( FRAME_SYMBOL_BROWSER );

    frame.Run( ACTIONS::editGrids );

    EXPECT_TRUE( recorder.Has( wxS( "GridProperties" ), FAILURE, wxS( "Unknown frame: common.Control" ) ) )
            << recorder.Describe();
    EXPECT_FALSE( frame.HasQueuedCalls() );
}


TEST_F( GuiCommonTools, GridPropertiesOfAKnownFrameWaitForTheEventLoop )
{
    VIEW_TEST_FRAME& frame = Frame( FRAME_GERBER_VIEWER );

    frame.Run( ACTIONS::editGrids );

    // Queued on the frame, not shown inside the handler; deleting the frame drops the call.
    EXPECT_TRUE( frame.HasQueuedCalls() );
}


TEST_F( GuiCommonTools, EditingTheGridOriginHandsTheOriginOnByValue )
{
    VIEW_TEST_FRAME& frame = Frame();
    frame.m_gridOrigin = VECTOR2I( 10, 20 );

    // Keeps a copy of the origin handed over at each call, so both runs can be compared
    // afterwards.
    std::vector<VECTOR2I> offered;
    // The reply of the replaced dialog. Empty means cancelled; the lambda captures it by
    // reference, so assigning it later changes what the next run gets.
    std::optional<VECTOR2I> answer;

    // Stands in for the modal dialog, which would wait for a user. The fixture puts the former
    // hook back.
    COMMON_TOOLS::PointEntry() = [&]( wxWindow* aParent, const wxString& aTitle, const wxString& aX, const wxString& aY,
                                      const VECTOR2I& aValue, bool aReset ) -> std::optional<VECTOR2I>
    {
        EXPECT_EQ( aParent, &frame );
        EXPECT_EQ( aTitle, wxS( "Grid Origin" ) );
        EXPECT_EQ( aX, wxS( "X:" ) );
        EXPECT_EQ( aY, wxS( "Y:" ) );
        EXPECT_TRUE( aReset );
        offered.push_back( aValue );
        return answer;
    };

    // Cancelled: nothing changes and no tool is reset.
    frame.Run( ACTIONS::editGridOrigin );
    EXPECT_EQ( frame.m_gridOrigin, VECTOR2I( 10, 20 ) );
    EXPECT_TRUE( frame.Listener()->m_gridOrigins.empty() );
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty journal.
    EXPECT_TRUE( frame.m_journal.empty() ) << frame.m_journal.front();

    answer = VECTOR2I( -5, 7000 );
    frame.Run( ACTIONS::editGridOrigin );

    // The second run is offered (10, 20) again, which confirms that the cancelled run left the
    // origin untouched.
    EXPECT_EQ( offered, ( std::vector<VECTOR2I>{ VECTOR2I( 10, 20 ), VECTOR2I( 10, 20 ) } ) );
    EXPECT_EQ( frame.m_gridOrigin, VECTOR2I( -5, 7000 ) );
    // One entry, although the action ran twice: the cancelled run sent no event to the listener.
    EXPECT_EQ( frame.Listener()->m_gridOrigins, std::vector<VECTOR2D>{ VECTOR2D( -5, 7000 ) } );
    EXPECT_EQ( Count( frame.m_journal, "select grid" ), 1 ); // the tools were reset
    // The refresh has to come after the tool reset, so that what is drawn already uses the new
    // origin.
    EXPECT_EQ( frame.m_journal.back(), "force refresh" );
}


// ---- Zoom ----

TEST_F( GuiCommonTools, ZoomStepsAndPresets )
{
    // The middle of a 1000 x 500 box that starts at the origin.
    const VECTOR2D fitCenter( 500, 250 );
    // The width allows 800 / 1000 = 0.8 and the height 600 / 500 = 1.2. The smaller one counts,
    // and dividing it by the margin of 1.1 gives about 0.727.
    const double   fitScale = 0.8 / 1.1; // 1000 x 500 in 800 x 600 pixels, ordinary margin
    // Neither a preset nor the fit gives this scale, so it survives only if the action leaves the
    // zoom alone.
    const double   unchanged = 0.123;

    struct CASE
    {
        const char*         name;
        std::vector<double> factors;
        double              zoom;
        const TOOL_ACTION*  action;
        std::optional<int>  param;
        double              expected; ///< the scale, fitScale for a fit
    };

    const std::vector<double> three = { 0.5, 1.0, 2.0 };

    // Presets count from 1, so 1 is the factor 0.5 and 3 is 2.0, while 0 asks for a fit and 4 is
    // past the list and does nothing. Steps stop at the ends of the list, and with an empty list a
    // step becomes a fit.
    const CASE cases[] = {
        { "in", three, 1.0, &ACTIONS::zoomIn, {}, 2.0 },
        { "out", three, 1.0, &ACTIONS::zoomOut, {}, 0.5 },
        { "in past the last", three, 2.0, &ACTIONS::zoomIn, {}, 2.0 },
        { "out past the first", three, 0.5, &ACTIONS::zoomOut, {}, 0.5 },
        { "in at centre", three, 0.5, &ACTIONS::zoomInCenter, {}, 1.0 },
        { "out at centre", three, 2.0, &ACTIONS::zoomOutCenter, {}, 1.0 },
        { "preset 1", three, 1.0, &ACTIONS::zoomPreset, 1, 0.5 },
        { "preset 3", three, 1.0, &ACTIONS::zoomPreset, 3, 2.0 },
        { "preset 0 fits", three, 1.0, &ACTIONS::zoomPreset, 0, fitScale },
        { "preset beyond the list", three, unchanged, &ACTIONS::zoomPreset, 4, unchanged },
        { "in without presets fits", {}, 1.0, &ACTIONS::zoomIn, {}, fitScale },
        { "out without presets fits", {}, 1.0, &ACTIONS::zoomOut, {}, fitScale },
    };

    VIEW_TEST_FRAME& frame = Frame();
    frame.m_documentBox = BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 1000, 500 ) );
    // A screen fit uses the document or the objects depending on the frame type. With equal boxes
    // that choice has no effect on these cases.
    frame.m_objectsBox = frame.m_documentBox;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        frame.Window().zoom_factors = c.factors;
        // The cases share one frame, so scale and centre are set anew; otherwise the result of one
        // case would be the start of the next.
        frame.m_view.SetScale( c.zoom );
        frame.m_view.SetCenter( VECTOR2D( 0, 0 ) );

        if( c.param )
            frame.Run( *c.action, *c.param );
        else
            frame.Run( *c.action );

        EXPECT_NEAR( frame.m_view.GetScale(), c.expected, 1e-9 );
        // The GAL keeps a zoom factor of its own, which must follow the scale of the view.
        EXPECT_NEAR( frame.m_gal.GetZoomFactor(), c.expected, 1e-9 );

        // An exact comparison of doubles works here because the table copies this very constant.
        // The centre is checked for fits alone, since a step may move it to the cursor.
        if( c.expected == fitScale )
        {
            EXPECT_EQ( frame.m_view.GetCenter(), fitCenter );
        }
    }
}


TEST_F( GuiCommonTools, ZoomAtTheCursorCentresOnTheCursor )
{
    // A grid of one internal unit: the snapped cursor is the pointer.
    VIEW_TEST_FRAME& frame = Frame( FRAME_PCB_EDITOR, { { wxEmptyString, wxS( "0.001" ), wxS( "0.001" ) } } );
    // Two factors make one step in go straight from 1.0 to 4.0 and one step out come back.
    frame.Window().zoom_factors = { 1.0, 4.0 };
    frame.m_view.SetScale( 1.0 );
    frame.m_view.SetCenter( VECTOR2D( 0, 0 ) );
    frame.PointAt( VECTOR2D( 100, 40 ) );

    frame.Run( ACTIONS::zoomIn );

    EXPECT_DOUBLE_EQ( frame.m_view.GetScale(), 4.0 );
    // The count shows that the centring went through the view controls, rather than the view's
    // centre being set directly.
    EXPECT_EQ( frame.m_controls.GetCenterOnCursorCount(), 1 );
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 100, 40 ) );
    EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "refresh" } );

    // About the centre: the centre stays and the cursor is left alone.
    frame.Run( ACTIONS::zoomOutCenter );

    EXPECT_DOUBLE_EQ( frame.m_view.GetScale(), 1.0 );
    // Still 1 from the zoom before, so the zoom about the centre did not centre on the cursor.
    EXPECT_EQ( frame.m_controls.GetCenterOnCursorCount(), 1 );
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 100, 40 ) );
}


// Checks the space left around a fitted box. Editors and browsers have fixed margins for a screen
// fit; otherwise the window height decides, with 768 pixels as the first height that gets the
// narrow margin of 1.04 instead of 1.1.
TEST_F( GuiCommonTools, FitMarginsByFrameTypeAndWindowHeight )
{
    struct CASE
    {
        FRAME_T            type;
        int                height;
        const TOOL_ACTION* action;
        double             margin;
    };

    // The last two rows show that a selection fit ignores the frame type: the symbol editor gets
    // 1.04 at height 900 and the footprint browser 1.1 at height 600, where a screen fit would use
    // 1.48 and 1.3.
    const CASE cases[] = {
        { FRAME_SCH, 768, &ACTIONS::zoomFitScreen, 1.04 },
        { FRAME_SCH, 767, &ACTIONS::zoomFitScreen, 1.1 },
        { FRAME_SYMBOL_EDITOR, 900, &ACTIONS::zoomFitScreen, 1.48 },
        { FRAME_FOOTPRINT_EDITOR, 600, &ACTIONS::zoomFitScreen, 1.48 },
        { FRAME_SYMBOL_BROWSER, 900, &ACTIONS::zoomFitScreen, 1.3 },
        { FRAME_FOOTPRINT_BROWSER, 600, &ACTIONS::zoomFitScreen, 1.3 },
        { FRAME_SYMBOL_EDITOR, 900, &ACTIONS::zoomFitObjects, 1.48 }, // becomes a screen fit
        { FRAME_SCH, 900, &ACTIONS::zoomFitObjects, 1.04 },
        { FRAME_SYMBOL_EDITOR, 900, &ACTIONS::zoomFitSelection, 1.04 },
        { FRAME_FOOTPRINT_BROWSER, 600, &ACTIONS::zoomFitSelection, 1.1 },
    };

    // Document, objects and selection share one box, so only the margin differs.
    const BOX2I box( VECTOR2I( -100, -100 ), VECTOR2L( 2000, 200 ) );
    // Declared outside the loop because each frame's selection refers to it by pointer.
    BOX_ITEM    item( box );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.type ) + " " + std::to_string( c.height ) + " " + c.action->GetName() );
        VIEW_TEST_FRAME& frame = Frame( c.type );
        frame.m_clientSize = wxSize( 1000, c.height );
        frame.m_documentBox = box;
        frame.m_objectsBox = box;
        frame.m_selection.Add( &item );

        frame.Run( *c.action );

        // The box is so wide that 2000 / 1000 = 2 exceeds 200 / height for the heights used, so
        // the fit is 0.5 throughout. The height can therefore change the result only through the
        // margin, for example 0.5 / 1.04 at 900 pixels.
        double fit = 1.0 / std::max( 2000.0 / 1000.0, 200.0 / c.height );
        EXPECT_NEAR( frame.m_view.GetScale(), fit / c.margin, 1e-12 );
        EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 900, 0 ) );
        EXPECT_EQ( Count( frame.m_journal, "refresh" ), 1 );

        frame.m_selection.Clear();
        // The frame type is fixed when a frame is built, so the next case needs a new one.
        // Clearing the pointer keeps the fixture from deleting this frame again.
        delete m_frame;
        m_frame = nullptr;
    }
}


// The board editor swaps the two fits: its screen fit takes the objects and its objects fit takes
// the whole document. The schematic frame uses them the other way round.
TEST_F( GuiCommonTools, FitsPickTheirBoxByFrameType )
{
    struct CASE
    {
        FRAME_T            type;
        const TOOL_ACTION* action;
        VECTOR2D           center;
    };

    // All visible: centre (500, 500); objects only: centre (-50, -50).
    const CASE cases[] = {
        { FRAME_PCB_EDITOR, &ACTIONS::zoomFitScreen, VECTOR2D( -50, -50 ) },
        { FRAME_PCB_EDITOR, &ACTIONS::zoomFitObjects, VECTOR2D( 500, 500 ) },
        { FRAME_SCH, &ACTIONS::zoomFitScreen, VECTOR2D( 500, 500 ) },
        { FRAME_SCH, &ACTIONS::zoomFitObjects, VECTOR2D( -50, -50 ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.type ) + " " + c.action->GetName() );
        VIEW_TEST_FRAME& frame = Frame( c.type );
        frame.m_documentBox = BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 1000, 1000 ) );
        // Half of 101 is 50 in integers, so x is -100 + 50 = -50, the same as y with half of 100.
        // A centre worked out in floating point would be -49.5.
        frame.m_objectsBox = BOX2I( VECTOR2I( -100, -100 ), VECTOR2L( 101, 100 ) ); // halves truncate

        frame.Run( *c.action );
        EXPECT_EQ( frame.m_view.GetCenter(), c.center );

        delete m_frame;
        m_frame = nullptr;
    }
}


TEST_F( GuiCommonTools, FitsWithoutAnythingToFit )
{
    VIEW_TEST_FRAME& frame = Frame();
    // Scale and centre start away from the expected 1.0 and (0, 0), so the fit has to set both.
    frame.m_view.SetScale( 3.0 );
    frame.m_view.SetCenter( VECTOR2D( 40, 40 ) );

    // Empty document and default box: centred on the origin at scale 1.
    frame.Run( ACTIONS::zoomFitScreen );
    EXPECT_DOUBLE_EQ( frame.m_view.GetScale(), 1.0 );
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 0, 0 ) );
    EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "refresh" } );

    // An empty selection stops after the scale went to 1: centre kept, no refresh.
    frame.m_view.SetScale( 3.0 );
    frame.m_view.SetCenter( VECTOR2D( 40, 40 ) );
    // Removes the refresh of the first fit, so an empty journal proves that the second one asked
    // for none.
    frame.m_journal.clear();

    frame.Run( ACTIONS::zoomFitSelection );
    EXPECT_DOUBLE_EQ( frame.m_view.GetScale(), 1.0 );
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 40, 40 ) );
    EXPECT_TRUE( frame.m_journal.empty() );

    // A panel's own default box stands in for an empty document.
    frame.m_defaultBox = BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 400, 300 ) );
    frame.Run( ACTIONS::zoomFitScreen );
    // 800 / 400 and 600 / 300 both give 2, which the margin of 1.1 reduces to about 1.818.
    EXPECT_NEAR( frame.m_view.GetScale(), 2.0 / 1.1, 1e-12 );
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 200, 150 ) );
}


TEST_F( GuiCommonTools, CentringOnTheSelectionAndTheContents )
{
    VIEW_TEST_FRAME& frame = Frame();
    // The box runs from (100, 200) to (150, 250), so its centre is (125, 225).
    BOX_ITEM         item( BOX2I( VECTOR2I( 100, 200 ), VECTOR2L( 50, 50 ) ) );
    frame.m_view.SetScale( 2.0 );
    frame.m_view.SetCenter( VECTOR2D( 7, 7 ) );

    // Nothing selected: nothing moves.
    frame.Run( ACTIONS::centerSelection );
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 7, 7 ) );
    EXPECT_TRUE( frame.m_journal.empty() );

    // The centre moves half the panel's border (20 x 20 pixels at scale 2).
    frame.m_selection.Add( &item );
    frame.Run( ACTIONS::centerSelection );
    // Half of the 20 pixel border is 10 pixels, and at scale 2 these are 10 / 2 = 5 units on both
    // axes.
    EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 125 + 5, 225 + 5 ) );
    EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "refresh" } );
    // The item is destroyed at the end of the test body, but the frame lives until the fixture's
    // destructor. Clearing the selection keeps the frame from holding a pointer to a dead item.
    frame.m_selection.Clear();

    // Without a model the contents are the panel's default box.
    {
        ASSERT_RECORDER recorder;
        frame.m_defaultBox = BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 40, 60 ) );
        frame.Run( ACTIONS::centerContents );
        // Looking for the model fails its cast and is reported, yet the action goes on with the
        // default box: its centre (20, 30) plus the border offset of 5.
        EXPECT_TRUE( recorder.Has( wxS( "getModel" ), wxS( "dynamic_cast<T*>( m )" ) ) ) << recorder.Describe();
        EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 20 + 5, 30 + 5 ) );
    }
}


// ---- Cursor and panning ----

TEST_F( GuiCommonTools, CursorKeysMoveByGridSteps )
{
    struct CASE
    {
        const TOOL_ACTION* action;
        // Mirroring x reverses left and right, so that the cursor still goes the way the key says
        // on the screen. Up and down keep their sign.
        bool               mirrored;
        // The expected shift from the start position. Normal keys go one grid step and fast keys
        // ten, so a fast move is 100 in x and 200 in y.
        VECTOR2D           move;
    };

    // Grid 10 x 20.
    const CASE cases[] = {
        { &ACTIONS::cursorUp, false, VECTOR2D( 0, -20 ) },
        { &ACTIONS::cursorDown, false, VECTOR2D( 0, 20 ) },
        { &ACTIONS::cursorLeft, false, VECTOR2D( -10, 0 ) },
        { &ACTIONS::cursorRight, false, VECTOR2D( 10, 0 ) },
        { &ACTIONS::cursorUpFast, false, VECTOR2D( 0, -200 ) },
        { &ACTIONS::cursorDownFast, false, VECTOR2D( 0, 200 ) },
        { &ACTIONS::cursorLeftFast, false, VECTOR2D( -100, 0 ) },
        { &ACTIONS::cursorRightFast, false, VECTOR2D( 100, 0 ) },
        { &ACTIONS::cursorUp, true, VECTOR2D( 0, -20 ) },
        { &ACTIONS::cursorLeft, true, VECTOR2D( 10, 0 ) },
        { &ACTIONS::cursorRight, true, VECTOR2D( -10, 0 ) },
        { &ACTIONS::cursorLeftFast, true, VECTOR2D( 100, 0 ) },
        { &ACTIONS::cursorRightFast, true, VECTOR2D( -100, 0 ) },
    };

    // 0.01 x 0.02 mm give 10 x 20 units. The unequal steps tell a horizontal move from a vertical
    // one by its length.
    VIEW_TEST_FRAME& frame = Frame( FRAME_PCB_EDITOR, { { wxEmptyString, wxS( "0.01" ), wxS( "0.02" ) } } );
    // Stops the test if the grid is different, since the numbers in the table all rest on it.
    ASSERT_EQ( frame.m_gal.GetGridSize(), VECTOR2D( 10, 20 ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action->GetName() + ( c.mirrored ? " mirrored" : "" ) );
        frame.m_view.SetMirror( c.mirrored, false );
        frame.m_view.SetCenter( VECTOR2D( 0, 0 ) );
        frame.PointAt( VECTOR2D( 3, 4 ) ); // off the grid: the raw position moves
        frame.m_journal.clear();

        frame.Run( *c.action );

        // Passing false asks for the position without snapping. Starting at (3, 4), one step right
        // must give (13, 4), not a point of the grid.
        VECTOR2D cursor = frame.m_controls.GetRawCursorPosition( false );
        EXPECT_NEAR( cursor.x, 3 + c.move.x, 1e-9 );
        EXPECT_NEAR( cursor.y, 4 + c.move.y, 1e-9 );
        EXPECT_TRUE( frame.m_controls.WasMovedByArrows() );
        // The action carries its cursor command as its parameter, and the controls must remember
        // the same command.
        EXPECT_EQ( frame.m_controls.GetLastArrowCommand(), qo::any_cast<ACTIONS::CURSOR_EVENT_TYPE>( c.action->GetParam() ) );
        EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "refresh preview" } );
    }
}


TEST_F( GuiCommonTools, CursorStepsComeFromTheGridProviderWhenThereIsOne )
{
    // Derives both answers from the input so the path can be read off the result: n selected items
    // choose grid n + 1, and grid g measures 7 * g.
    class PROVIDER : public GRID_PROVIDER
    {
    public:
        int      GetSelectionGrid( const SELECTION& aSelection ) const override { return aSelection.GetSize() + 1; }
        VECTOR2D GetGridSize( int aGrid ) const override { return VECTOR2D( 7 * aGrid, 7 * aGrid ); }
    };

    class PROVIDER_FRAME : public VIEW_TEST_FRAME
    {
    public:
        std::unique_ptr<GRID_PROVIDER> CreateGridProvider() override { return std::make_unique<PROVIDER>(); }
    };

    // Frame() builds a plain VIEW_TEST_FRAME, so the derived frame is made here. The tools are
    // started after construction, when the overridden CreateGridProvider() is the one a virtual
    // call reaches.
    m_frame = new PROVIDER_FRAME;
    m_frame->StartTools();
    BOX_ITEM item{ BOX2I() };
    m_frame->m_selection.Add( &item );
    m_frame->PointAt( VECTOR2D( 0, 0 ) );

    m_frame->Run( ACTIONS::cursorRight );

    // One selected item chooses grid 2, which is 14 wide. A step of 7 would mean that the
    // selection was not passed on, and another value that the frame's own grid was used.
    EXPECT_EQ( m_frame->m_controls.GetRawCursorPosition( false ), VECTOR2D( 14, 0 ) );
    // The item dies before the frame does, so the selection has to let go of it here.
    m_frame->m_selection.Clear();
}


TEST_F( GuiCommonTools, ClicksFromTheKeyboardCarryTheHeldModifiers )
{
    struct CASE
    {
        const TOOL_ACTION* action;
        // The modifiers reported as held, which the click must carry unchanged.
        int                held;
        TOOL_EVENT_KIND    kind;
        int                button;
    };

    // The context menu key becomes a right click, while the two cursor actions become a left click
    // and a left double click.
    const CASE cases[] = {
        { &ACTIONS::cursorClick, 0, TA_MOUSE_CLICK, BUT_LEFT },
        { &ACTIONS::cursorClick, MD_SHIFT | MD_ALT, TA_MOUSE_CLICK, BUT_LEFT },
        { &ACTIONS::cursorDblClick, MD_CTRL, TA_MOUSE_DBLCLICK, BUT_LEFT },
        { &ACTIONS::showContextMenu, MD_SHIFT | MD_CTRL | MD_ALT, TA_MOUSE_CLICK, BUT_RIGHT },
    };

    VIEW_TEST_FRAME& frame = Frame();
    frame.m_view.SetCenter( VECTOR2D( 0, 0 ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action->GetName() + " " + std::to_string( c.held ) );
        // The super key is added to what is held but not expected in the event, so the tool has to
        // mask it out. The captured case lives as long as the loop uses it, and the fixture
        // replaces the hook afterwards.
        COMMON_TOOLS::HeldModifiers() = [&c]() { return c.held | MD_SUPER; }; // only the three count
        // This point lies on none of the three grids, so finding it in the event shows that the
        // click takes the position without snapping.
        frame.PointAt( VECTOR2D( 1234, -567 ) );
        frame.Listener()->m_clicks.clear();
        frame.m_journal.clear();
        // Read after PointAt(), so the comparison below covers just the action.
        int cursorMoves = frame.m_controls.GetCursorMoves();

        frame.Run( *c.action );

        // Must stop the test when there is no click, because front() on an empty vector is
        // undefined.
        ASSERT_EQ( frame.Listener()->m_clicks.size(), 1u );
        const TOOL_EVENT& click = frame.Listener()->m_clicks.front();
        EXPECT_EQ( click.Category(), TC_MOUSE );
        EXPECT_EQ( click.Kind(), c.kind );
        EXPECT_EQ( click.Buttons(), c.button );
        EXPECT_EQ( click.Modifiers(), c.held );
        EXPECT_EQ( click.Position(), VECTOR2D( 1234, -567 ) );
        // The click still carries the cursor command it came from, so a receiver can tell it from
        // a click of the mouse.
        EXPECT_EQ( click.Parameter<ACTIONS::CURSOR_EVENT_TYPE>(), qo::any_cast<ACTIONS::CURSOR_EVENT_TYPE>( c.action->GetParam() ) );

        EXPECT_EQ( frame.m_controls.GetCursorMoves(), cursorMoves );
        EXPECT_TRUE( frame.m_journal.empty() );
    }
}


// Panning shares the directions of the cursor keys but moves the centre of the view: ten steps of
// 10 in x and of 20 in y, with left and right reversed when x is mirrored.
TEST_F( GuiCommonTools, PanningMovesTheCentreByTenGridSteps )
{
    struct CASE
    {
        const TOOL_ACTION* action;
        bool               mirrored;
        VECTOR2D           center;
    };

    // Grid 10 x 20, from centre (0, 0).
    const CASE cases[] = {
        { &ACTIONS::panUp, false, VECTOR2D( 0, -200 ) },
        { &ACTIONS::panDown, false, VECTOR2D( 0, 200 ) },
        { &ACTIONS::panLeft, false, VECTOR2D( -100, 0 ) },
        { &ACTIONS::panRight, false, VECTOR2D( 100, 0 ) },
        { &ACTIONS::panLeft, true, VECTOR2D( 100, 0 ) },
        { &ACTIONS::panRight, true, VECTOR2D( -100, 0 ) },
        { &ACTIONS::panDown, true, VECTOR2D( 0, 200 ) },
    };

    VIEW_TEST_FRAME& frame = Frame( FRAME_PCB_EDITOR, { { wxEmptyString, wxS( "0.01" ), wxS( "0.02" ) } } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action->GetName() + ( c.mirrored ? " mirrored" : "" ) );
        frame.m_view.SetMirror( c.mirrored, false );
        // The table holds absolute centres, so each case has to start at the origin again.
        frame.m_view.SetCenter( VECTOR2D( 0, 0 ) );
        frame.m_journal.clear();

        frame.Run( *c.action );

        EXPECT_EQ( frame.m_view.GetCenter(), c.center );
        EXPECT_TRUE( frame.m_journal.empty() ); // no repaint asked
    }
}


TEST_F( GuiCommonTools, PanningAndCursorRefuseOtherRequests )
{
    VIEW_TEST_FRAME& frame = Frame();
    frame.m_view.SetCenter( VECTOR2D( 5, 5 ) );
    frame.PointAt( VECTOR2D( 8, 9 ) );

    {
        // Each block has a recorder of its own, so a report from an earlier block cannot satisfy a
        // later check.
        ASSERT_RECORDER recorder;
        // The extra argument replaces the parameter of panUp. A fast cursor command is no pan
        // request, so it is reported and the centre stays.
        frame.Run( ACTIONS::panUp, ACTIONS::CURSOR_UP_FAST );
        EXPECT_TRUE( recorder.Has( wxS( "PanControl" ), FAILURE ) ) << recorder.Describe();
        EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 5, 5 ) );
    }

    {
        ASSERT_RECORDER recorder;
        frame.Run( ACTIONS::panLeft, ACTIONS::CURSOR_CLICK );
        EXPECT_TRUE( recorder.Has( wxS( "PanControl" ), FAILURE ) ) << recorder.Describe();
        EXPECT_EQ( frame.m_view.GetCenter(), VECTOR2D( 5, 5 ) );
    }

    {
        ASSERT_RECORDER recorder;
        frame.m_journal.clear();
        // No request of the list, but a value the type can hold (beyond that UBSan objects).
        frame.Run( ACTIONS::cursorUp, static_cast<ACTIONS::CURSOR_EVENT_TYPE>( 15 ) );
        EXPECT_TRUE( recorder.Has( wxS( "CursorControl" ), FAILURE, wxS( "CursorControl(): unexpected request" ) ) )
                << recorder.Describe();
        EXPECT_EQ( frame.m_controls.GetRawCursorPosition( false ), VECTOR2D( 8, 9 ) );
        // Unlike a refused pan, a refused cursor request still asks for the preview refresh,
        // though the cursor has not moved.
        EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "refresh preview" } );
    }
}


TEST_F( GuiCommonTools, ViewCommandsReachTheFrameAndTheControls )
{
    VIEW_TEST_FRAME& frame = Frame();
    frame.PointAt( VECTOR2D( 300, 300 ) );

    frame.Run( ACTIONS::zoomRedraw );
    frame.Run( ACTIONS::zoomCenter );

    // The redraw alone is journaled. Centring on the cursor goes to the view controls and shows up
    // in their count instead.
    EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "redraw" } );
    EXPECT_EQ( frame.m_controls.GetCenterOnCursorCount(), 1 );
}


// ---- Units ----

TEST_F( GuiCommonTools, UnitsRememberTheirMetricAndImperialSides )
{
    struct STEP
    {
        const TOOL_ACTION* action;
        std::optional<EDA_UNITS> param;
        EDA_UNITS          expected;
    };

    // A start unit and the steps taken from there. The steps of one case share a frame, because
    // the later ones depend on what the earlier ones made the tool remember.
    struct CASE
    {
        const char*       name;
        EDA_UNITS         start;
        std::vector<STEP> steps;
    };

    // The toggle goes to the unit last used on the other side. After mils and then millimetres it
    // returns to mils, not inches; choosing inches in between replaces the remembered mils.
    const CASE cases[] = {
        { "toggle from inches", EDA_UNITS::INCH, { { &ACTIONS::toggleUnits, {}, EDA_UNITS::MM } } },
        { "toggle from millimetres", EDA_UNITS::MM, { { &ACTIONS::toggleUnits, {}, EDA_UNITS::INCH } } },
        { "mils are remembered",
          EDA_UNITS::MM,
          { { &ACTIONS::mils, {}, EDA_UNITS::MILS },
            { &ACTIONS::metricUnits, {}, EDA_UNITS::MM },
            { &ACTIONS::toggleUnits, {}, EDA_UNITS::MILS },
            { &ACTIONS::toggleUnits, {}, EDA_UNITS::MM } } },
        { "inches replace mils",
          EDA_UNITS::MM,
          { { &ACTIONS::mils, {}, EDA_UNITS::MILS },
            { &ACTIONS::imperialUnits, {}, EDA_UNITS::INCH },
            { &ACTIONS::toggleUnits, {}, EDA_UNITS::MM },
            { &ACTIONS::toggleUnits, {}, EDA_UNITS::INCH } } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The remembered units live in the tool, so every case gets a new frame and with it a tool
        // without memories.
        VIEW_TEST_FRAME& frame = Frame();
        frame.SetUserUnits( c.start );

        for( const STEP& step : c.steps )
        {
            frame.Run( *step.action );
            EXPECT_EQ( frame.GetUserUnits(), step.expected ) << step.action->GetName();
        }

        delete m_frame;
        m_frame = nullptr;
    }
}


TEST_F( GuiCommonTools, UnitsThatAreNeitherMetricNorImperial )
{
    VIEW_TEST_FRAME& frame = Frame();
    ASSERT_RECORDER  recorder;

    // Moves the imperial side away from inches first, so a wrong reaction to the next call would
    // show in either remembered unit.
    frame.Tools()->SetLastUnits( EDA_UNITS::MILS );
    frame.Tools()->SetLastUnits( EDA_UNITS::DEGREES );
    EXPECT_TRUE( recorder.Has( wxS( "SetLastUnits" ), wxS( "false" ), wxS( "Invalid unit" ) ) ) << recorder.Describe();
    EXPECT_EQ( frame.Tools()->GetLastImperialUnits(), EDA_UNITS::MILS );
    EXPECT_EQ( frame.Tools()->GetLastMetricUnits(), EDA_UNITS::MM );

    // The frame still switches; nothing is remembered.
    frame.Run( ACTIONS::metricUnits, EDA_UNITS::PERCENT );
    // Here the report comes from the switch itself, while the one above came from remembering a
    // unit. The frame takes over the percent unit in spite of it.
    EXPECT_TRUE( recorder.Has( wxS( "SwitchUnits" ), wxS( "false" ), wxS( "Invalid unit for the frame" ) ) )
            << recorder.Describe();
    EXPECT_EQ( frame.GetUserUnits(), EDA_UNITS::PERCENT );
    EXPECT_EQ( frame.Tools()->GetLastImperialUnits(), EDA_UNITS::MILS );
    EXPECT_EQ( frame.Tools()->GetLastMetricUnits(), EDA_UNITS::MM );
}


// ---- Display ----

TEST_F( GuiCommonTools, CursorDisplayIsStoredAndWrittenEveryTime )
{
    // Counts the notifications, so a change of the options that skips the observers is noticed.
    class OBSERVER : public QOGFX::GAL_DISPLAY_OPTIONS_OBSERVER
    {
    public:
        void OnGalDisplayOptionsChanged( const QOGFX::GAL_DISPLAY_OPTIONS& aOptions ) override { m_seen++; }
        int  m_seen = 0;
    } observer;

    struct CASE
    {
        const TOOL_ACTION* action;
        // The same number is expected in the display options and in the saved window settings,
        // which must stay in step.
        int                mode;
        bool               always;
    };

    // The two properties are independent: choosing a crosshair keeps whether the cursor is shown
    // at all times, and toggling that keeps the crosshair.
    const CASE cases[] = {
        { &ACTIONS::cursorFullCrosshairs, 1, false },
        { &ACTIONS::cursorFullCrosshairs, 1, false }, // unchanged, written again
        { &ACTIONS::cursor45Crosshairs, 2, false },
        { &ACTIONS::toggleCursor, 2, true },
        { &ACTIONS::cursorSmallCrosshairs, 0, true },
        { &ACTIONS::toggleCursor, 0, false },
    };

    VIEW_TEST_FRAME& frame = Frame();
    frame.m_displayOptions.AddObserver( &observer );
    // Neither the journal nor the observer is reset between the cases, so both counts are compared
    // with a running total.
    int written = 0;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action->GetName() );
        frame.Run( *c.action );
        written++;

        EXPECT_EQ( static_cast<int>( frame.m_displayOptions.m_crosshairMode ), c.mode );
        EXPECT_EQ( frame.Window().cursor.cross_hair_mode, c.mode );
        EXPECT_EQ( frame.Window().cursor.always_show_cursor, c.always );
        EXPECT_EQ( Count( frame.m_journal, "write display options" ), written );
        EXPECT_EQ( observer.m_seen, written );
    }

    // The observer is a local and goes before the frame, so it must be taken off the list while it
    // still exists.
    frame.m_displayOptions.RemoveObserver( &observer );
}


TEST_F( GuiCommonTools, BoundingBoxesPolarCoordinatesAndLocalOrigin )
{
    VIEW_TEST_FRAME& frame = Frame();

    frame.Run( ACTIONS::toggleBoundingBoxes );
    EXPECT_TRUE( frame.m_painter.GetSettings()->GetDrawBoundingBoxes() );
    // Switching the boxes updates the items of the view once and ends with one forced refresh of
    // the panel.
    EXPECT_EQ( frame.m_view.GetUpdateAllItemsCount(), 1 );
    EXPECT_EQ( frame.m_view.GetLastUpdateAllFlags(), 0xef );
    EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "force refresh" } );

    // The handlers refresh the status fields once more than the tool manager does.
    int refreshes = frame.m_statusRefreshes;
    frame.Run( ACTIONS::togglePolarCoords );
    EXPECT_TRUE( frame.m_polar );
    EXPECT_EQ( frame.m_statusRefreshes, refreshes + 2 );

    // The local origin goes to the snapped cursor.
    refreshes = frame.m_statusRefreshes;
    // On the grid of 1000 units, 1004 rounds down to 1000 and 2996 up to 3000.
    frame.PointAt( VECTOR2D( 1004, 2996 ) );
    frame.Run( ACTIONS::resetLocalCoords );
    EXPECT_EQ( frame.m_localOrigin, VECTOR2D( 1000, 3000 ) );
    EXPECT_EQ( frame.m_statusRefreshes, refreshes + 2 );

    // Without a screen only the tool manager refreshes them.
    refreshes = frame.m_statusRefreshes;
    frame.m_hasScreen = false;
    frame.Run( ACTIONS::resetLocalCoords );
    // One refresh instead of two: the handler returns before its own, and the one of the tool
    // manager remains.
    EXPECT_EQ( frame.m_statusRefreshes, refreshes + 1 );
    EXPECT_EQ( frame.m_localOrigin, VECTOR2D( 1000, 3000 ) );
}


TEST_F( GuiCommonTools, BoundingBoxesWithoutAPanelDoNothing )
{
    // The last argument builds the frame without a canvas. The handler then has to stop before it
    // touches the painter's settings or updates the items.
    VIEW_TEST_FRAME& frame = Frame( FRAME_PCB_EDITOR, threeGrids, false );

    frame.Run( ACTIONS::toggleBoundingBoxes );

    EXPECT_FALSE( frame.m_painter.GetSettings()->GetDrawBoundingBoxes() );
    EXPECT_EQ( frame.m_view.GetUpdateAllItemsCount(), 0 );
    EXPECT_TRUE( frame.m_journal.empty() );
}


TEST_F( GuiCommonTools, TheSelectionToolActionCancelsTheRunningTools )
{
    VIEW_TEST_FRAME& frame = Frame();

    frame.Run( ACTIONS::selectionTool );

    EXPECT_EQ( frame.m_journal, VIEW_JOURNAL{ "cancel" } );
}


TEST_F( GuiCommonTools, AHolderWithoutCanvasIsReportedAndLeftAlone )
{
    // A frame with a tool manager that is not the frame class the common tools work on, so their
    // cast of the holder fails. It has a view and controls of its own to show whether an action
    // reached them.
    class PLAIN_FRAME : public EDA_BASE_FRAME
    {
    public:
        PLAIN_FRAME() :
                EDA_BASE_FRAME( nullptr, FRAME_PCB_EDITOR, wxS( "plain" ), wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_FRAME_STYLE, wxS( "plainTestFrame" ), nullptr, VIEW_TEST_FRAME::Scale() )
        {
            m_toolManager = new TOOL_MANAGER;
            // The environment has to be set before the tools are registered and started, since
            // they get their view, controls, settings and holder from it.
            m_toolManager->SetEnvironment( nullptr, &m_view, &m_controls, &m_settings, this );
            m_toolManager->RegisterTool( new COMMON_TOOLS );
            m_toolManager->InitTools();
        }

        ~PLAIN_FRAME() override
        {
            // The tools are shut down first, while the view and the controls still exist; members
            // are destroyed after this body. The pointer is then cleared so that the base class
            // destructor, which runs last, finds no deleted manager.
            m_toolManager->ShutdownAllTools();
            delete m_toolManager;
            m_toolManager = nullptr;
        }

        ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

        VIEW_TEST_SETTINGS   m_settings;
        QOGFX::VIEW          m_view;
        // Must stay below m_view, because members are built in the order of their declaration and
        // the controls are given the view's address.
        QOGFX::VIEW_CONTROLS m_controls{ &m_view };
        ORIGIN_TRANSFORMS    m_transforms;
    };

    ASSERT_RECORDER recorder;
    // Built after the recorder, because the failed cast is already reported while the constructor
    // starts the tools.
    PLAIN_FRAME*    frame = new PLAIN_FRAME;

    EXPECT_TRUE( recorder.Has( wxS( "getEditFrame" ), wxS( "dynamic_cast<T*>( getToolHolderInternal() )" ) ) )
            << recorder.Describe();

    // One action from each group of the tool: grids, zoom, cursor, units and display. With no
    // usable frame their handlers have to return early.
    for( const TOOL_ACTION* action : { &ACTIONS::gridNext, &ACTIONS::zoomFitScreen, &ACTIONS::cursorUp,
                                       &ACTIONS::toggleUnits, &ACTIONS::toggleBoundingBoxes } )
    {
        frame->GetToolManager()->RunAction( *action );
    }

    // Counts of changes are compared, not values, so a change to the same centre or scale would be
    // noticed too.
    EXPECT_EQ( frame->m_view.GetCenterChanges(), 0 );
    EXPECT_EQ( frame->m_view.GetScaleChanges(), 0 );
    EXPECT_EQ( frame->GetUserUnits(), EDA_UNITS::MM );
    delete frame;
}


TEST_F( GuiCommonTools, TheGridOriginDialogReadsUserUnits )
{
    /// Answers the point dialog: records its fields, types new ones and presses the answer.
    class POINT_DIALOG_ANSWER : public MODAL_CAPTURE
    {
    public:
        std::vector<wxString> m_titles;
        std::vector<wxString> m_shown;
        // Texts for the fields in the order of the dialog's children. Fields without an entry here
        // keep what they show.
        std::vector<wxString> m_typed;
        int                   m_answer = wxID_OK;

    protected:
        // Handles the dialog in place of a user. It looks at the direct children alone, records a
        // field before overwriting it, and returns the code the dialog is to end with.
        int Enter( wxDialog* aDialog ) override
        {
            m_titles.push_back( aDialog->GetTitle() );
            size_t field = 0;

            for( wxWindow* child : aDialog->GetChildren() )
            {
                // Labels and buttons are children as well; the cast yields null for them, so they
                // are passed over and field counts just the text fields.
                if( wxTextCtrl* text = dynamic_cast<wxTextCtrl*>( child ) )
                {
                    m_shown.push_back( text->GetValue() );

                    if( field < m_typed.size() )
                        text->SetValue( m_typed[field] );

                    field++;
                }
            }

            return m_answer;
        }
    };

    // PointEntry() is not replaced in this test, so the action opens the real dialog, and the
    // capture object answers it.
    VIEW_TEST_FRAME& frame = Frame();
    frame.SetUserUnits( EDA_UNITS::MM );
    // In millimetres these are 1.5 and -2, which is what the fields must show.
    frame.m_gridOrigin = VECTOR2I( 1500, -2000 );

    {
        POINT_DIALOG_ANSWER answer;
        // The fields are filled but the dialog is cancelled, so the origin has to stay as it is.
        answer.m_answer = wxID_CANCEL;
        frame.Run( ACTIONS::editGridOrigin );

        EXPECT_EQ( answer.m_titles, std::vector<wxString>{ wxS( "Grid Origin" ) } );
        // The unit stands in its own label beside each field.
        EXPECT_EQ( answer.m_shown, ( std::vector<wxString>{ wxS( "1.5" ), wxS( "-2" ) } ) );
        EXPECT_EQ( frame.m_gridOrigin, VECTOR2I( 1500, -2000 ) );
    }

    {
        // A unit typed after the number wins; values beyond the coordinate range are held at its ends.
        POINT_DIALOG_ANSWER answer;
        answer.m_typed = { wxS( "100 mils" ), wxS( "-99999999" ) };
        frame.Run( ACTIONS::editGridOrigin );

        // 100 mils are 2.54 mm and so 2540 units, although the frame uses millimetres. -99999999
        // has no unit and is read as millimetres; times 1000 it is far below the int range and
        // ends at the minimum.
        EXPECT_EQ( frame.m_gridOrigin, VECTOR2I( 2540, -2147483647 - 1 ) );
        // The event carries doubles, which hold the int minimum exactly. There is one entry
        // because the cancelled dialog sent nothing.
        EXPECT_EQ( frame.Listener()->m_gridOrigins, std::vector<VECTOR2D>{ VECTOR2D( 2540, -2147483648.0 ) } );
    }
}

