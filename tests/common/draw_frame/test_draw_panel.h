#ifndef TEST_DRAW_PANEL_H
#define TEST_DRAW_PANEL_H

#include <functional>

#include <class_draw_panel_gal.h>
#include <tool/tool_dispatcher.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/painter.h>
#include <view/view.h>
#include <view/wx_view_controls.h>
#include "../test_painter.h"

/// A drawing panel as an editor makes one: with a view, a painter and view controls.
class TEST_DRAW_PANEL : public EDA_DRAW_PANEL_GAL
{
public:
    TEST_DRAW_PANEL( wxWindow* aParent, const wxSize& aSize, QOGFX::GAL_DISPLAY_OPTIONS& aOptions,
                     GAL_TYPE aType = GAL_TYPE_CAIRO ) :
            EDA_DRAW_PANEL_GAL( aParent, wxID_ANY, wxPoint( 0, 0 ), aSize, aOptions, aType )
    {
        // The order matters: the view needs its painter, the drawing back end made by the base
        // class and a screen size before the controls are attached to it.
        m_view = new QOGFX::VIEW();
        m_painter = new TEST_PAINTER( m_gal );
        m_view->SetPainter( m_painter );
        m_view->SetGAL( m_gal );
        m_view->SetScreenSize( VECTOR2D( m_gal->GetScreenPixelSize().x, m_gal->GetScreenPixelSize().y ) );
        m_viewControls = new QOGFX::WX_VIEW_CONTROLS( m_view, this );
    }

    /// Keyboard focus requests, counted before the real request.
    void SetFocus() override
    {
        ++m_focusRequests;
        EDA_DRAW_PANEL_GAL::SetFocus();
    }

    int m_focusRequests = 0;

    using EDA_DRAW_PANEL_GAL::onLostFocus;
    using EDA_DRAW_PANEL_GAL::onSize;
    using EDA_DRAW_PANEL_GAL::m_drawing;
    using EDA_DRAW_PANEL_GAL::m_lastRepaintEnd;
    using EDA_DRAW_PANEL_GAL::m_backendRecoveryTried;
};


/// A dispatcher that hands each canvas event to a callback and counts state resets.
class DISPATCHER_SPY : public TOOL_DISPATCHER
{
public:
    explicit DISPATCHER_SPY( std::function<void( wxEvent& )> aOnEvent = nullptr ) :
            TOOL_DISPATCHER( nullptr ),
            m_onEvent( std::move( aOnEvent ) )
    {
    }

    void DispatchWxEvent( wxEvent& aEvent ) override
    {
        // The type is stored before the callback runs, so it is kept even if the callback changes
        // or skips the event.
        m_types.push_back( aEvent.GetEventType() );

        if( m_onEvent )
            m_onEvent( aEvent );
    }

    // Replaces the base reset, so a call leaves nothing but a higher count.
    void ResetState() override { ++m_resets; }

    std::vector<wxEventType> m_types;
    int                      m_resets = 0;

private:
    std::function<void( wxEvent& )> m_onEvent;
};

#endif
