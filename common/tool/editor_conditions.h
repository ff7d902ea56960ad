#ifndef EDITOR_CONDITIONS_H
#define EDITOR_CONDITIONS_H

#include <eda_units.h>
#include <selection/selection_conditions.h>

class EDA_BASE_FRAME;
class TOOL_ACTION;

/**
 * Conditions on a frame's own state for its menu items and toolbar buttons. Each condition
 * ignores the selection and keeps the frame (not this object), so it stays valid for as long as
 * the frame lives. The drawing-frame conditions need a frame with a canvas (a VIEW_TOOLS_HOST).
 */
class EDITOR_CONDITIONS : public SELECTION_CONDITIONS
{
public:
    explicit EDITOR_CONDITIONS( EDA_BASE_FRAME* aFrame ) :
            m_frame( aFrame )
    {
    }

    /// The frame has commands to undo.
    virtual SELECTION_CONDITION UndoAvailable();

    /// The frame's content is modified.
    SELECTION_CONDITION ContentModified();

    /// The frame has commands to redo.
    SELECTION_CONDITION RedoAvailable();

    /// The frame's user units are aUnit.
    SELECTION_CONDITION Units( EDA_UNITS aUnit );

    /// aTool is the frame's current tool; the action must outlive the condition.
    SELECTION_CONDITION CurrentTool( const TOOL_ACTION& aTool );

    /// No tool is running.
    SELECTION_CONDITION NoActiveTool();

    // ---- Drawing frames ----

    SELECTION_CONDITION GridVisible();
    SELECTION_CONDITION GridOverrides();
    SELECTION_CONDITION PolarCoordinates();
    SELECTION_CONDITION CursorSmallCrosshairs();
    SELECTION_CONDITION CursorFullCrosshairs();
    SELECTION_CONDITION Cursor45Crosshairs();

    /// The canvas's render settings draw item bounding boxes; never without a canvas.
    SELECTION_CONDITION BoundingBoxes();

    SELECTION_CONDITION ScriptingConsoleVisible();

protected:
    EDA_BASE_FRAME* m_frame;
};

#endif
