#ifndef MENU_TEST_SUPPORT_H
#define MENU_TEST_SUPPORT_H

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <tool/tool_manager.h>
#include <view/view_controls.h>

#include "../tool_manager/tool_test_tools.h"

/// View controls whose pointer the test places, in world units and in canvas pixels.
class FAKE_VIEW_CONTROLS : public QOGFX::VIEW_CONTROLS
{
public:
    FAKE_VIEW_CONTROLS() : QOGFX::VIEW_CONTROLS( nullptr ) {}

    VECTOR2D GetMousePosition( bool aWorldCoordinates = true ) const override
    {
        return aWorldCoordinates ? m_world : m_screen;
    }

    void Place( const VECTOR2D& aWorld, const VECTOR2D& aScreen )
    {
        m_world = aWorld;
        m_screen = aScreen;
    }

    VECTOR2D m_world;
    VECTOR2D m_screen;
};


/**
 * A frame's tool manager with fake view controls and one tool whose transitions take every event
 * of the given categories and record it. The test's actions must exist before it is made, so that
 * its action manager registers them.
 */
class RECORDING_TOOLS
{
public:
    explicit RECORDING_TOOLS( int aCategories, bool aViewControls = true )
    {
        frame.SetToolManager( &manager );
        manager.SetEnvironment( nullptr, nullptr, aViewControls ? &viewControls : nullptr, nullptr, &frame );

        TOOL_EVENT_LIST patterns;

        for( int category : { TC_MOUSE, TC_KEYBOARD, TC_COMMAND, TC_MESSAGE } )
        {
            if( aCategories & category )
                patterns.Add( TOOL_EVENT( static_cast<TOOL_EVENT_CATEGORY>( category ), TA_ANY ) );
        }

        tool = new SCRIPTED_TOOL( "test.Recorder", journal );
        tool->On( patterns,
                  [this]( SCRIPTED_TOOL&, const TOOL_EVENT& aEvent )
                  {
                      events.push_back( aEvent );
                      return 0;
                  } );

        manager.RegisterTool( tool );
        manager.InitTools();
    }

    /// The recorded events of kind aKind.
    std::vector<TOOL_EVENT> OfKind( int aKind ) const
    {
        std::vector<TOOL_EVENT> found;

        for( const TOOL_EVENT& event : events )
        {
            if( event.Kind() == aKind )
                found.push_back( event );
        }

        return found;
    }

    JOURNAL                 journal;
    TEST_FRAME              frame;
    FAKE_VIEW_CONTROLS      viewControls;
    TOOL_MANAGER            manager;
    SCRIPTED_TOOL*          tool = nullptr;
    std::vector<TOOL_EVENT> events;
};


/// Types keys on the display, one every 150 ms, starting 150 ms after it is made: time enough for
/// a pop-up menu to come up and take the keyboard.
class KEY_TYPIST : public wxTimer
{
public:
    /// Types aKeys into whatever has the focus, one every 150 ms. A pop-up menu still up three
    /// seconds after the last key (the keys went elsewhere, or no grab was had) is taken down, and
    /// the running test fails, instead of waiting for ever.
    explicit KEY_TYPIST( std::vector<int> aKeys ) : m_keys( std::move( aKeys ) ) { Start( 150 ); }

    ~KEY_TYPIST() override
    {
        if( m_timedOut )
            ADD_FAILURE() << "a pop-up menu did not close after the typed keys";
    }

    void Notify() override
    {
        if( m_next < m_keys.size() )
        {
            m_sim.Char( m_keys[m_next++] );
            return;
        }

        if( !CloseShownMenus( ++m_waited >= 20 ) )
            Stop();
        else if( m_waited >= 20 )
            m_timedOut = true;
    }

    bool TimedOut() const { return m_timedOut; }

    /// Whether a pop-up menu is up; with aClose, takes every one down (ending its PopupMenu call).
    static bool CloseShownMenus( bool aClose );

private:
    wxUIActionSimulator m_sim;
    std::vector<int>    m_keys;
    size_t              m_next = 0;
    int                 m_waited = 0;
    bool                m_timedOut = false;
};

#endif
