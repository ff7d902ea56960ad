#ifndef UI_TEST_FRAME_H
#define UI_TEST_FRAME_H

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <eda_base_frame.h>
#include <origin_transforms.h>
#include <pgm_base.h>
#include <qoway.h>
#include <tool/tool_manager.h>
#include <undo_redo_container.h>

#include "../frame/state_test_frame.h"
#include "../tool_manager/tool_test_tools.h"

/// A frame base as editors use it, its protected parts open to the
/// tests, and the raise and open steps of a drop recorded.
class UI_TEST_FRAME : public EDA_BASE_FRAME
{
public:
    explicit UI_TEST_FRAME( QOWAY* aQoway ) :
            EDA_BASE_FRAME( nullptr, FRAME_PCB_EDITOR, wxS( "ui" ), wxPoint( 20, 20 ), wxSize( 700, 500 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "UiFrame" ), aQoway, STATE_TEST_FRAME::Scale() )
    {
        m_auiManager.SetManagedWindow( this );
    }

    ~UI_TEST_FRAME() override { m_auiManager.UnInit(); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    void SetToolManager( TOOL_MANAGER* aManager ) { m_toolManager = aManager; }

    void Raise() override
    {
        m_log.push_back( "raise" );
        EDA_BASE_FRAME::Raise();
    }

    /// A modal frame survives its close, so the test can look at it afterwards.
    bool IsModal() const override { return m_modal; }

    using EDA_BASE_FRAME::OpenAcceptedFiles;
    using EDA_BASE_FRAME::setupUIConditions;

    using EDA_BASE_FRAME::m_acceptedExtensions;
    using EDA_BASE_FRAME::m_closing;
    using EDA_BASE_FRAME::m_droppedFiles;
    using EDA_BASE_FRAME::m_toolbarSettings;

    /// "raise", "open <names of the files to open>", "rebuild menus", in order.
    std::vector<std::string> m_log;

    bool m_modal = false;

    /// When set, the base's open step runs after the frame's own record.
    bool m_openThroughBase = true;

protected:
    void OpenAcceptedFiles() override
    {
        std::string names;

        for( const wxFileName& file : m_droppedFiles )
            names += ( names.empty() ? "" : " " ) + file.GetFullName().ToStdString();

        m_log.push_back( "open " + names );

        if( m_openThroughBase )
            EDA_BASE_FRAME::OpenAcceptedFiles();
    }

    void doReCreateMenuBar() override { m_log.push_back( "rebuild menus" ); }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// A shown frame with a tool manager whose one tool records the commands it gets (the action's
/// name and, when it carries a text pointer, that text), torn down in a safe order.
class UI_FRAME_SETUP : protected FRAME_TEST_BASE
{
public:
    UI_FRAME_SETUP()
    {
        COMMON_SETTINGS* common = Pgm().GetCommonSettings();
        m_savedIconSize = common->m_ToolbarIconSize;
        common->m_ToolbarIconSize = 24;

        frame = new UI_TEST_FRAME( &qoway );
        manager = std::make_unique<TOOL_MANAGER>();
        frame->SetToolManager( manager.get() );
        manager->SetEnvironment( nullptr, nullptr, nullptr, nullptr, frame );

        SCRIPTED_TOOL* recorder = new SCRIPTED_TOOL( "test.UiRecorder", journal );
        recorder->On( TOOL_EVENT( TC_COMMAND, TA_ANY ),
                      [this]( SCRIPTED_TOOL&, const TOOL_EVENT& aEvent )
                      {
                          if( aEvent.getCommandStr().empty() )
                              return 0;

                          std::string entry = aEvent.getCommandStr();

                          if( aEvent.Param().has_value() )
                              entry += " " + aEvent.Parameter<wxString*>()->ToStdString();

                          ran.push_back( entry );
                          return 0;
                      } );

        manager->RegisterTool( recorder );
        manager->InitTools();

        frame->Show();
        wxYield();
    }

    ~UI_FRAME_SETUP()
    {
        manager->ShutdownAllTools();
        delete frame;
        wxTheApp->ProcessIdle();
        manager.reset();

        Pgm().GetCommonSettings()->m_ToolbarIconSize = m_savedIconSize;
    }

    QOWAY                         qoway;
    JOURNAL                       journal;
    UI_TEST_FRAME*                frame = nullptr;
    std::unique_ptr<TOOL_MANAGER> manager;
    std::vector<std::string>      ran;

private:
    int m_savedIconSize = 24;
};


/// Yields to the toolkit until aWindow (or a window inside it) has the focus; whether it came.
inline bool FocusInside( wxWindow* aWindow, int aTimeoutMs = 3000 )
{
    aWindow->SetFocus();
    wxLongLong end = wxGetLocalTimeMillis() + aTimeoutMs;

    for( ;; )
    {
        for( wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent() )
        {
            if( w == aWindow )
                return true;
        }

        if( wxGetLocalTimeMillis() > end )
            return false;

        wxYield();
        wxMilliSleep( 5 );
    }
}

#endif
