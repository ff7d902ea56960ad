#ifndef TOOLBAR_TEST_SUPPORT_H
#define TOOLBAR_TEST_SUPPORT_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <eda_base_frame.h>
#include <origin_transforms.h>
#include <pgm_base.h>
#include <qoway.h>
#include <tool/action_manager.h>
#include <tool/action_toolbar.h>
#include <tool/tool_manager.h>

#include "../frame/state_test_frame.h"
#include "../tool_manager/tool_test_tools.h"

/// Item kinds the toolkit's toolbar uses beyond those of menus.
constexpr int TOOLBAR_CONTROL_KIND = wxITEM_MAX;
constexpr int TOOLBAR_SPACER_KIND = wxITEM_MAX + 2;


/// A toolbar with its inner state and steps open to the tests.
class TESTABLE_TOOLBAR : public ACTION_TOOLBAR
{
public:
    using ACTION_TOOLBAR::ACTION_TOOLBAR;

    using ACTION_TOOLBAR::OnCustomRender;
    using ACTION_TOOLBAR::popupPalette;

    using ACTION_TOOLBAR::m_bottomPadding;
    using ACTION_TOOLBAR::m_controlIDs;
    using ACTION_TOOLBAR::m_leftPadding;
    using ACTION_TOOLBAR::m_paletteTimer;
    using ACTION_TOOLBAR::m_rightPadding;
    using ACTION_TOOLBAR::m_toolCancellable;
    using ACTION_TOOLBAR::m_toolKinds;
    using ACTION_TOOLBAR::m_toolMenus;
    using ACTION_TOOLBAR::m_topPadding;

    /// The toolbar's items in short, in order: "tool <action name>", "group <name>:<shown action>",
    /// "spacer <pixels>", "stretch <proportion>", "control <window id>", "separator".
    std::vector<std::string> Describe() const
    {
        std::vector<std::string> out;

        for( size_t i = 0; i < GetToolCount(); ++i )
        {
            wxAuiToolBarItem* item = const_cast<TESTABLE_TOOLBAR*>( this )->FindToolByIndex( static_cast<int>( i ) );

            switch( item->GetKind() )
            {
            case wxITEM_SEPARATOR: out.push_back( "separator" ); break;
            case TOOLBAR_CONTROL_KIND: out.push_back( "control " + std::to_string( item->GetWindow()->GetId() ) ); break;

            case TOOLBAR_SPACER_KIND:
                if( item->GetProportion() > 0 )
                    out.push_back( "stretch " + std::to_string( item->GetProportion() ) );
                else
                    out.push_back( "spacer " + std::to_string( item->GetSpacerPixels() ) );

                break;

            default:
                if( ACTION_GROUP* group = GetGroup( item->GetId() ) )
                    out.push_back( "group " + group->GetName() + ":" + GetAction( item->GetId() )->GetName() );
                else if( const TOOL_ACTION* action = GetAction( item->GetId() ) )
                    out.push_back( "tool " + action->GetName() );
                else
                    out.push_back( "unknown " + std::to_string( item->GetId() ) );
            }
        }

        return out;
    }
};


/**
 * A frame with a tool manager whose one tool records every command event it gets: the names of
 * the actions run, and "cancel" for a cancel request. The frame answers the update events of UI
 * ids from the conditions registered for them, as frames do, and records which controls it was
 * told to forget.
 */
class TOOLBAR_FRAME : public EDA_BASE_FRAME
{
public:
    explicit TOOLBAR_FRAME( QOWAY* aQoway ) :
            EDA_BASE_FRAME( nullptr, FRAME_PCB_EDITOR, wxS( "toolbars" ), wxPoint( 20, 20 ), wxSize( 700, 500 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "ToolbarFrame" ), aQoway, STATE_TEST_FRAME::Scale() )
    {
        m_auiManager.SetManagedWindow( this );
        Bind( wxEVT_UPDATE_UI, &TOOLBAR_FRAME::onUpdateUI, this );
    }

    ~TOOLBAR_FRAME() override { m_auiManager.UnInit(); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    void SetToolManager( TOOL_MANAGER* aManager ) { m_toolManager = aManager; }

    using TOOLS_HOLDER::RegisterUIUpdateHandler;
    using TOOLS_HOLDER::UnregisterUIUpdateHandler;

    void RegisterUIUpdateHandler( int aID, const ACTION_CONDITIONS& aConditions ) override
    {
        m_conditions[aID] = aConditions;
    }

    void UnregisterUIUpdateHandler( int aID ) override { m_conditions.erase( aID ); }

    void ForgetToolbarControl( int aId ) override { m_forgotten.push_back( aId ); }

    std::map<int, ACTION_CONDITIONS> m_conditions;
    std::vector<int>                 m_forgotten;

private:
    void onUpdateUI( wxUpdateUIEvent& aEvent )
    {
        auto it = m_conditions.find( aEvent.GetId() );

        if( it == m_conditions.end() )
        {
            aEvent.Skip();
            return;
        }

        SELECTION& selection = GetCurrentSelection();
        aEvent.Check( it->second.checkCondition( selection ) );
        aEvent.Enable( it->second.enableCondition( selection ) );
    }

    ORIGIN_TRANSFORMS m_transforms;
};


/// A shown frame with its tool manager and a toolbar on it, torn down in a safe order.
class TOOLBAR_SETUP : protected FRAME_TEST_BASE
{
public:
    explicit TOOLBAR_SETUP( bool aWithToolManager = true, long aStyle = wxAUI_TB_DEFAULT_STYLE )
    {
        COMMON_SETTINGS* common = Pgm().GetCommonSettings();
        m_savedIconSize = common->m_ToolbarIconSize;
        m_savedIconScale = common->m_Appearance.icon_scale;
        common->m_ToolbarIconSize = 24;
        common->m_Appearance.icon_scale = 4;

        frame = new TOOLBAR_FRAME( &qoway );

        if( aWithToolManager )
        {
            manager = std::make_unique<TOOL_MANAGER>();
            frame->SetToolManager( manager.get() );
            manager->SetEnvironment( nullptr, nullptr, nullptr, nullptr, frame );

            SCRIPTED_TOOL* recorder = new SCRIPTED_TOOL( "test.ToolbarRecorder", journal );
            recorder->On( TOOL_EVENT( TC_COMMAND, TA_ANY ),
                          [this]( SCRIPTED_TOOL&, const TOOL_EVENT& aEvent )
                          {
                              if( aEvent.Kind() == TA_CANCEL_TOOL )
                                  ran.push_back( "cancel" );
                              else if( !aEvent.getCommandStr().empty() )
                                  ran.push_back( aEvent.getCommandStr() );

                              return 0;
                          } );

            manager->RegisterTool( recorder );
            manager->InitTools();
        }

        toolbar = new TESTABLE_TOOLBAR( frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, aStyle );
        frame->Show();
        wxYield();
    }

    ~TOOLBAR_SETUP()
    {
        if( manager )
            manager->ShutdownAllTools();

        delete frame;
        wxTheApp->ProcessIdle();
        manager.reset();

        COMMON_SETTINGS* common = Pgm().GetCommonSettings();
        common->m_ToolbarIconSize = m_savedIconSize;
        common->m_Appearance.icon_scale = m_savedIconScale;
    }

    /// Docks the toolbar as a toolbar pane of the frame.
    void Dock( const wxAuiPaneInfo& aPane )
    {
        toolbar->SetAuiManager( &frame->GetAuiManager() );
        frame->GetAuiManager().AddPane( toolbar, aPane );
        frame->GetAuiManager().Update();
        wxYield();
    }

    /// A click on the button aToolId as the toolkit reports it; whether the toolbar let it pass.
    bool Click( int aToolId )
    {
        wxCommandEvent event( wxEVT_MENU, aToolId );
        event.SetEventObject( toolbar );
        toolbar->ProcessWindowEventLocally( event );
        return event.GetSkipped();
    }

    QOWAY                         qoway;
    JOURNAL                       journal;
    TOOLBAR_FRAME*                frame = nullptr;
    std::unique_ptr<TOOL_MANAGER> manager;
    TESTABLE_TOOLBAR*             toolbar = nullptr;
    std::vector<std::string>      ran;

private:
    int m_savedIconSize = 24;
    int m_savedIconScale = 0;
};


/// Yields to the toolkit until aDone holds or aTimeoutMs pass; whether it held.
inline bool WaitFor( const std::function<bool()>& aDone, int aTimeoutMs = 3000 )
{
    wxLongLong end = wxGetLocalTimeMillis() + aTimeoutMs;

    while( !aDone() )
    {
        if( wxGetLocalTimeMillis() > end )
            return false;

        wxYield();
        wxMilliSleep( 5 );
    }

    return true;
}

#endif
