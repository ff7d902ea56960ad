#ifndef TEST_AGENT_STREAM_FIXTURE_H
#define TEST_AGENT_STREAM_FIXTURE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <agent_frame.h>
#include <bridge/webview_bridge.h>
#include <chat_events.h>
#include <core/chat_controller.h>
#include <qoway.h>
#include <widget_test_utils.h>

#include "free_watch.h"
#include "../streaming_page_model.h"

/// A switchboard without a terminal module: the window's preload finds nothing.
class STREAM_TEST_QOWAY : public QOWAY
{
public:
    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        if( aFrameType == FRAME_TERMINAL )
            return nullptr;

        return QOWAY::Player( aFrameType, aDoCreate, aParent );
    }
};


/// An agent window whose page scripts are recorded; events and timer ticks are delivered by hand.
class AGENT_STREAM_TEST : public ::testing::Test
{
protected:
    AGENT_STREAM_TEST() :
            m_log( { wxS( "Agent" ) } ),
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );
        m_frame->SetPageScriptRunner( []( const wxString& ) {} );
        m_frame->GetBridge()->SetScriptRunner(
                [this]( const wxString& aScript )
                {
                    m_scripts.push_back( aScript );
                    m_allScripts.push_back( aScript );
                } );
        m_frame->GetBridge()->OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        m_scripts.clear();
    }

    ~AGENT_STREAM_TEST() override
    {
        delete m_frame;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// Delivers aType with aRecord (owned by the window from here on) and tells whether the window
    /// freed the record.
    template <typename T>
    bool post( wxEventType aType, T* aRecord )
    {
        FREE_WATCH     watch( aRecord );
        wxThreadEvent event( aType );
        event.SetPayload<T*>( aRecord );
        m_frame->GetEventHandler()->ProcessEvent( event );
        return aRecord == nullptr || watch.Freed();
    }

    /// An event without any payload.
    void postBare( wxEventType aType )
    {
        wxThreadEvent event( aType );
        m_frame->GetEventHandler()->ProcessEvent( event );
    }

    void renderTick()
    {
        wxTimerEvent tick( m_frame->m_renderTimer );
        m_frame->GetEventHandler()->ProcessEvent( tick );
    }

    void animationTick()
    {
        wxTimerEvent tick( m_frame->m_animationTimer );
        m_frame->GetEventHandler()->ProcessEvent( tick );
    }

    void page( const std::string& aMessage ) { m_frame->GetBridge()->OnMessage( wxString::FromUTF8( aMessage ) ); }

    /// The recorded scripts that begin with aPrefix.
    std::vector<wxString> scripts( const wxString& aPrefix ) const
    {
        std::vector<wxString> found;

        for( const wxString& script : m_scripts )
        {
            if( script.StartsWith( aPrefix ) )
                found.push_back( script );
        }

        return found;
    }

    /// The streaming element's content after each push among the recorded scripts (m_scripts is
    /// the end of all scripts the page got; a partial push builds on the ones before).
    std::vector<wxString> pushes() const
    {
        return StreamingContents( m_allScripts, m_allScripts.size() - m_scripts.size() );
    }

    /// What a push of aHtml leaves in the streaming element.
    static wxString pushOf( const wxString& aHtml ) { return aHtml; }

    CHAT_CONTROLLER& controller() { return *m_frame->m_chatController; }

    LOG_RECORDER          m_log;
    STREAM_TEST_QOWAY     m_qoway;
    AGENT_FRAME*          m_frame = nullptr;
    std::vector<wxString> m_scripts;
    std::vector<wxString> m_allScripts;
    bool                  m_exitOnFrameDelete;
};

#endif
