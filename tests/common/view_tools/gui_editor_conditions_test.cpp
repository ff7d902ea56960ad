// Editor conditions read from a frame's own state, whatever the selection.
#include <memory>

#include <gtest/gtest.h>

#include <tool/actions.h>
#include <tool/editor_conditions.h>
#include <tool/tool_event.h>
#include <undo_redo_container.h>

#include "assert_recorder.h"
#include "view_test_frame.h"

namespace
{
/// A frame without a canvas.
class PLAIN_FRAME : public EDA_BASE_FRAME
{
public:
    // Derives from EDA_BASE_FRAME alone and not from VIEW_TOOLS_HOST, which is what makes it a
    // frame without a canvas to the conditions. Scale() is a static function, so it can be called
    // here before any VIEW_TEST_FRAME exists, and both kinds of frame count in the same internal
    // unit.
    PLAIN_FRAME() :
            EDA_BASE_FRAME( nullptr, FRAME_PROJECT_MANAGER, wxS( "plain" ), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE, wxS( "plainTestFrame" ), nullptr, VIEW_TEST_FRAME::Scale() )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


// Each test gets a new frame whose StartTools() is not called, so the conditions are answered
// without a tool manager set up by the frame. Conditions are built first and called later: each
// call reads the frame's state at that moment, so the frame must still exist when a condition is
// called.
class GuiEditorConditions : public ::testing::Test
{
protected:
    GuiEditorConditions() : m_frame( new VIEW_TEST_FRAME ) {}
    ~GuiEditorConditions() override { delete m_frame; }

    VIEW_TEST_FRAME* m_frame;
    // Stays empty in all tests here. Passing the same selection before and after a change of the
    // frame shows that the answer comes from the frame.
    SELECTION        m_selection;
};
} // namespace


TEST_F( GuiEditorConditions, UndoRedoAndModification )
{
    EDITOR_CONDITIONS   conditions( m_frame );
    SELECTION_CONDITION undo = conditions.UndoAvailable();
    SELECTION_CONDITION redo = conditions.RedoAvailable();
    SELECTION_CONDITION modified = conditions.ContentModified();

    EXPECT_FALSE( undo( m_selection ) );
    EXPECT_FALSE( redo( m_selection ) );

    // Two undo commands turn only the undo condition on. The redo list is a separate one and needs
    // its own command before its condition holds.
    m_frame->AppendUndoCommand( new UNDO_COMMAND );
    m_frame->AppendUndoCommand( new UNDO_COMMAND );
    EXPECT_TRUE( undo( m_selection ) );
    EXPECT_FALSE( redo( m_selection ) );

    m_frame->AppendRedoCommand( new UNDO_COMMAND );
    EXPECT_TRUE( redo( m_selection ) );

    // Still false with commands in both lists: the test frame answers IsContentModified() from
    // m_contentModified alone, so a filled undo list doesn't count as a modification.
    EXPECT_FALSE( modified( m_selection ) );
    m_frame->m_contentModified = true;
    EXPECT_TRUE( modified( m_selection ) );

    // A frame that keeps the base answer is never modified.
    PLAIN_FRAME* plain = new PLAIN_FRAME;
    plain->MarkContentModified();
    EXPECT_FALSE( EDITOR_CONDITIONS( plain ).ContentModified()( m_selection ) );
    delete plain;
}


TEST_F( GuiEditorConditions, UnitsAndTools )
{
    // Declared outside the block so that they can still be called after the EDITOR_CONDITIONS
    // object is gone; only the frame has to live on.
    SELECTION_CONDITION mm;
    SELECTION_CONDITION noTool;
    SELECTION_CONDITION selectionTool;
    SELECTION_CONDITION zoomTool;

    {
        // The conditions outlive the object that built them.
        EDITOR_CONDITIONS conditions( m_frame );
        mm = conditions.Units( EDA_UNITS::MM );
        noTool = conditions.NoActiveTool();
        selectionTool = conditions.CurrentTool( ACTIONS::selectionTool );
        zoomTool = conditions.CurrentTool( ACTIONS::zoomTool );
    }

    // Units() fixes the wanted unit when the condition is built, while the frame's unit is read at
    // each call. The same condition therefore goes from true to false when the frame switches from
    // MM to MILS.
    m_frame->SwitchUserUnits( EDA_UNITS::MM );
    EXPECT_TRUE( mm( m_selection ) );
    m_frame->SwitchUserUnits( EDA_UNITS::MILS );
    EXPECT_FALSE( mm( m_selection ) );

    // With no tool pushed, both "no active tool" and "selection tool is current" hold, since the
    // selection tool counts as the one in use by default. Pushing the zoom tool below reverses all
    // three answers.
    EXPECT_TRUE( noTool( m_selection ) );
    EXPECT_TRUE( selectionTool( m_selection ) );
    EXPECT_FALSE( zoomTool( m_selection ) );

    m_frame->PushTool( ACTIONS::zoomTool.MakeEvent() );
    EXPECT_FALSE( noTool( m_selection ) );
    EXPECT_FALSE( selectionTool( m_selection ) );
    EXPECT_TRUE( zoomTool( m_selection ) );
}


TEST_F( GuiEditorConditions, DrawingFrameState )
{
    EDITOR_CONDITIONS   conditions( m_frame );
    SELECTION_CONDITION grid = conditions.GridVisible();
    SELECTION_CONDITION overrides = conditions.GridOverrides();
    SELECTION_CONDITION polar = conditions.PolarCoordinates();
    SELECTION_CONDITION console = conditions.ScriptingConsoleVisible();

    // The two grid flags are given opposite values and then swapped, so a condition that read the
    // other one's flag would fail in both rounds.
    m_frame->Window().grid.show = false;
    m_frame->Window().grid.overrides_enabled = true;
    EXPECT_FALSE( grid( m_selection ) );
    EXPECT_TRUE( overrides( m_selection ) );

    m_frame->Window().grid.show = true;
    m_frame->Window().grid.overrides_enabled = false;
    EXPECT_TRUE( grid( m_selection ) );
    EXPECT_FALSE( overrides( m_selection ) );

    EXPECT_FALSE( polar( m_selection ) );
    m_frame->m_polar = true;
    EXPECT_TRUE( polar( m_selection ) );

    EXPECT_FALSE( console( m_selection ) );
    m_frame->m_consoleShown = true;
    EXPECT_TRUE( console( m_selection ) );
}


TEST_F( GuiEditorConditions, CursorFormsAreExclusive )
{
    EDITOR_CONDITIONS         conditions( m_frame );
    // The order matters: the position in this array is the numeric crosshair mode for which that
    // condition must hold.
    const SELECTION_CONDITION forms[] = { conditions.CursorSmallCrosshairs(), conditions.CursorFullCrosshairs(),
                                          conditions.Cursor45Crosshairs() };

    // The modes 3 and -1 equal no array index, so all three conditions must be false for them. For
    // mode 1, only forms[1] may be true.
    for( int mode : { 0, 1, 2, 3, -1 } )
    {
        m_frame->m_displayOptions.m_crosshairMode = static_cast<QOGFX::CROSS_HAIR_MODE>( mode );

        for( int i = 0; i < 3; ++i )
            EXPECT_EQ( forms[i]( m_selection ), i == mode ) << "mode " << mode << ", condition " << i;
    }
}


TEST_F( GuiEditorConditions, BoundingBoxesNeedAPanel )
{
    // The EDITOR_CONDITIONS object is a temporary; the condition made from it is used on the lines
    // below.
    SELECTION_CONDITION boxes = EDITOR_CONDITIONS( m_frame ).BoundingBoxes();

    EXPECT_FALSE( boxes( m_selection ) );
    m_frame->m_painter.GetSettings()->SetDrawBoundingBoxes( true );
    EXPECT_TRUE( boxes( m_selection ) );

    // The second argument makes the frame return a null canvas view. The painter's flag is
    // switched on all the same, so only the absent canvas can explain the false answer.
    VIEW_TEST_FRAME* noPanel = new VIEW_TEST_FRAME( FRAME_PCB_EDITOR, false );
    noPanel->m_painter.GetSettings()->SetDrawBoundingBoxes( true );
    EXPECT_FALSE( EDITOR_CONDITIONS( noPanel ).BoundingBoxes()( m_selection ) );
    delete noPanel;
}


TEST_F( GuiEditorConditions, DrawingConditionsOfAFrameWithoutCanvasAreReportedAndNeverHold )
{
    PLAIN_FRAME*      plain = new PLAIN_FRAME;
    EDITOR_CONDITIONS conditions( plain );
    // Must exist before the conditions are called, because it collects the assertions that those
    // calls raise.
    ASSERT_RECORDER   recorder;

    EXPECT_FALSE( conditions.GridVisible()( m_selection ) );
    EXPECT_FALSE( conditions.BoundingBoxes()( m_selection ) );
    // A null frame is handled like one without a canvas: the assertion is reported and the
    // condition is false.
    EXPECT_FALSE( EDITOR_CONDITIONS( nullptr ).Cursor45Crosshairs()( m_selection ) );

    EXPECT_TRUE( recorder.Has( wxS( "GridVisible" ), wxS( "drwFrame" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "BoundingBoxes" ), wxS( "drwFrame" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "Cursor45Crosshairs" ), wxS( "drwFrame" ) ) ) << recorder.Describe();
    delete plain;
}
