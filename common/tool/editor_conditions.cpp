#include <tool/editor_conditions.h>

#include <eda_base_frame.h>
#include <gal/gal_display_options.h>
#include <gal/painter.h>
#include <tool/view_tools_host.h>
#include <view/view.h>

namespace
{
bool undoAvailable( const SELECTION&, EDA_BASE_FRAME* aFrame )
{
    return aFrame->UndoCommandCount() > 0;
}


bool redoAvailable( const SELECTION&, EDA_BASE_FRAME* aFrame )
{
    return aFrame->RedoCommandCount() > 0;
}


bool contentModified( const SELECTION&, EDA_BASE_FRAME* aFrame )
{
    return aFrame->IsContentModified();
}


bool units( const SELECTION&, EDA_BASE_FRAME* aFrame, EDA_UNITS aUnits )
{
    return aFrame->GetUserUnits() == aUnits;
}


bool currentTool( const SELECTION&, EDA_BASE_FRAME* aFrame, const TOOL_ACTION& aTool )
{
    return aFrame->IsCurrentTool( aTool );
}


bool noActiveTool( const SELECTION&, EDA_BASE_FRAME* aFrame )
{
    return aFrame->ToolStackIsEmpty();
}


bool gridVisible( const SELECTION&, VIEW_TOOLS_HOST* aFrame )
{
    return aFrame->IsGridVisible();
}


bool gridOverrides( const SELECTION&, VIEW_TOOLS_HOST* aFrame )
{
    return aFrame->IsGridOverridden();
}


bool polarCoordinates( const SELECTION&, VIEW_TOOLS_HOST* aFrame )
{
    return aFrame->GetShowPolarCoords();
}


bool cursorMode( const SELECTION&, VIEW_TOOLS_HOST* aFrame, QOGFX::CROSS_HAIR_MODE aMode )
{
    return aFrame->GetGalDisplayOptions().m_crosshairMode == aMode;
}


bool boundingBoxes( const SELECTION&, VIEW_TOOLS_HOST* aFrame )
{
    QOGFX::VIEW* view = aFrame->HasCanvas() ? aFrame->GetCanvasView() : nullptr;

    if( !view || !view->GetPainter() )
        return false;

    QOGFX::RENDER_SETTINGS* settings = view->GetPainter()->GetSettings();
    return settings && settings->GetDrawBoundingBoxes();
}


bool scriptingConsoleVisible( const SELECTION&, VIEW_TOOLS_HOST* aFrame )
{
    return aFrame->IsScriptingConsoleVisible();
}


bool never( const SELECTION& )
{
    return false;
}
} // namespace


SELECTION_CONDITION EDITOR_CONDITIONS::UndoAvailable()
{
    return std::bind( &undoAvailable, std::placeholders::_1, m_frame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::ContentModified()
{
    return std::bind( &contentModified, std::placeholders::_1, m_frame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::RedoAvailable()
{
    return std::bind( &redoAvailable, std::placeholders::_1, m_frame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::Units( EDA_UNITS aUnit )
{
    return std::bind( &units, std::placeholders::_1, m_frame, aUnit );
}


SELECTION_CONDITION EDITOR_CONDITIONS::CurrentTool( const TOOL_ACTION& aTool )
{
    return std::bind( &currentTool, std::placeholders::_1, m_frame, std::cref( aTool ) );
}


SELECTION_CONDITION EDITOR_CONDITIONS::NoActiveTool()
{
    return std::bind( &noActiveTool, std::placeholders::_1, m_frame );
}


// The drawing-frame builders report a frame without a canvas and give a condition that never holds.
#define DRAW_FRAME_OR_NEVER( drwFrame )                                                  \
    VIEW_TOOLS_HOST* drwFrame = dynamic_cast<VIEW_TOOLS_HOST*>( m_frame );              \
    wxASSERT( drwFrame );                                                                \
    if( !drwFrame )                                                                      \
        return &never;


SELECTION_CONDITION EDITOR_CONDITIONS::GridVisible()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &gridVisible, std::placeholders::_1, drwFrame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::GridOverrides()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &gridOverrides, std::placeholders::_1, drwFrame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::PolarCoordinates()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &polarCoordinates, std::placeholders::_1, drwFrame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::CursorSmallCrosshairs()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &cursorMode, std::placeholders::_1, drwFrame, QOGFX::CROSS_HAIR_MODE::SMALL_CROSSHAIR );
}


SELECTION_CONDITION EDITOR_CONDITIONS::CursorFullCrosshairs()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &cursorMode, std::placeholders::_1, drwFrame, QOGFX::CROSS_HAIR_MODE::FULLSCREEN_CROSSHAIR );
}


SELECTION_CONDITION EDITOR_CONDITIONS::Cursor45Crosshairs()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &cursorMode, std::placeholders::_1, drwFrame, QOGFX::CROSS_HAIR_MODE::FULLSCREEN_DIAGONAL );
}


SELECTION_CONDITION EDITOR_CONDITIONS::BoundingBoxes()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &boundingBoxes, std::placeholders::_1, drwFrame );
}


SELECTION_CONDITION EDITOR_CONDITIONS::ScriptingConsoleVisible()
{
    DRAW_FRAME_OR_NEVER( drwFrame )
    return std::bind( &scriptingConsoleVisible, std::placeholders::_1, drwFrame );
}


#undef DRAW_FRAME_OR_NEVER
