/*
 * Gives callers access to the drawing canvas, the screen and the display options without handling
 * m_drawPanel themselves. Canvas getters answer null or a zero size when there is no panel, and
 * the refresh methods then do nothing, so they can be called before the canvas exists.
 */
#include <eda_draw_frame.h>

#include <base_screen.h>
#include <class_draw_panel_gal.h>
#include <view/view.h>

QOGFX::VIEW* EDA_DRAW_FRAME::GetCanvasView() const
{
    return m_drawPanel ? m_drawPanel->GetView() : nullptr;
}


QOGFX::GAL* EDA_DRAW_FRAME::GetCanvasGAL() const
{
    return m_drawPanel ? m_drawPanel->GetGAL() : nullptr;
}


wxSize EDA_DRAW_FRAME::GetCanvasSize() const
{
    return m_drawPanel ? m_drawPanel->GetSize() : wxSize( 0, 0 );
}


wxSize EDA_DRAW_FRAME::GetCanvasClientSize() const
{
    return m_drawPanel ? m_drawPanel->GetClientSize() : wxSize( 0, 0 );
}


BOX2I EDA_DRAW_FRAME::GetCanvasDefaultViewBox() const
{
    return BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 0, 0 ) );
}


void EDA_DRAW_FRAME::RefreshCanvasNow()
{
    if( m_drawPanel )
        m_drawPanel->Refresh();
}


void EDA_DRAW_FRAME::ForceRefreshCanvas()
{
    if( m_drawPanel )
        m_drawPanel->ForceRefresh();
}


// Marks the rendering targets dirty one by one before forcing the repaint; with the order
// reversed, the repaint could reuse the old content of a target.
void EDA_DRAW_FRAME::RedrawScreen()
{
    if( !m_drawPanel )
        return;

    for( int target = 0; target < QOGFX::TARGETS_NUMBER; ++target )
        m_drawPanel->GetView()->MarkTargetDirty( target );

    m_drawPanel->ForceRefresh();
}


// The cast is needed because GetPrimaryAndSecondaryUnits is not const, although its body assigns
// only the two reference arguments.
void EDA_DRAW_FRAME::GetPrimarySecondaryUnits( EDA_UNITS& aPrimary, EDA_UNITS& aSecondary ) const
{
    const_cast<EDA_DRAW_FRAME*>( this )->GetPrimaryAndSecondaryUnits( aPrimary, aSecondary );
}


void EDA_DRAW_FRAME::SetScreenLocalOrigin( const VECTOR2D& aOrigin )
{
    if( m_screen )
        m_screen->SetLocalOrigin( aOrigin );
}


bool EDA_DRAW_FRAME::IsScriptingConsoleVisible() const
{
    return const_cast<EDA_DRAW_FRAME*>( this )->IsScriptingConsoleShown();
}


void EDA_DRAW_FRAME::WriteDisplayOptions( WINDOW_SETTINGS& aSettings )
{
    m_displayOptions.WriteConfig( aSettings );
}
