#ifndef TEST_DRAW_FRAME_H
#define TEST_DRAW_FRAME_H

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>

#include <app_settings.h>
#include <base_screen.h>
#include <class_draw_panel_gal.h>
#include "test_draw_panel.h"
#include <eda_draw_frame.h>
#include <origin_transforms.h>
#include <page_info.h>
#include <qoway.h>
#include <title_block.h>
#include <tool/tool_manager.h>
#include <view/view.h>
#include <view/wx_view_controls.h>
#include <widgets/msgpanel.h>

/// A drawing frame with its own settings, and on request a canvas, a screen and a tool manager.
class TEST_DRAW_FRAME : public EDA_DRAW_FRAME
{
public:
    explicit TEST_DRAW_FRAME( QOWAY* aQoway, FRAME_T aType = FRAME_PCB_EDITOR, long aStyle = wxDEFAULT_FRAME_STYLE ) :
            EDA_DRAW_FRAME( aQoway, nullptr, aType, wxS( "drawing" ), wxDefaultPosition, wxSize( 900, 600 ),
                            aStyle, wxS( "DrawFrame" ), Scale() ),
            m_settings( wxS( "test_draw_frame" ), 1 )
    {
    }

    static const EDA_IU_SCALE& Scale()
    {
        static const EDA_IU_SCALE scale( 1000000.0 );
        return scale;
    }

    const PAGE_INFO&   GetPageInfo() const override { return m_page; }
    const VECTOR2I&    GetGridOriginPoint() const override { return m_gridOrigin; }
    const TITLE_BLOCK& GetTitleBlockData() const override { return m_titleBlock; }
    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    APP_SETTINGS_BASE* config() const override { return m_hasSettings ? &m_settings : nullptr; }

    /// A 600 x 400 canvas on the software back end.
    EDA_DRAW_PANEL_GAL* MakeCanvas()
    {
        m_drawPanel = new TEST_DRAW_PANEL( this, wxSize( 600, 400 ), m_displayOptions,
                                           EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO );
        m_screen = new BASE_SCREEN();
        return m_drawPanel;
    }

    /// A tool manager owned by the frame, working on the canvas (when there is one) and the
    /// frame's settings.
    TOOL_MANAGER* MakeToolManager()
    {
        m_toolManager = new TOOL_MANAGER();
        m_toolManager->SetEnvironment( nullptr, m_drawPanel ? m_drawPanel->GetView() : nullptr,
                                       m_drawPanel ? m_drawPanel->GetViewControls() : nullptr, &m_settings, this );
        return m_toolManager;
    }

    /// Replaces the message panel by aPanel, placed as the frame places its own.
    void UseMessagePanel( EDA_MSG_PANEL* aPanel )
    {
        m_windowSize.y += m_msgPanelHeight;
        m_msgPanel->Destroy();
        m_msgPanel = aPanel;
        m_msgPanelHeight = aPanel->GetBestSize().y;
        m_windowSize.y -= m_msgPanelHeight;
        aPanel->SetSize( 0, m_windowSize.y, m_windowSize.x, m_msgPanelHeight );
    }

    void SetClosing( bool aClosing ) { m_closing = aClosing; }

    void            SetLastFolder( const wxString& aFolder ) { m_lastFolder = aFolder; }
    const wxString& GetLastFolder() const { return m_lastFolder; }

    void SetAutoSaveSupported( bool aSupported ) { m_autoSaveSupported = aSupported; }

    void StartAutoSaveTimer( int aMilliseconds )
    {
        m_autoSaveTimer->Start( aMilliseconds, wxTIMER_ONE_SHOT );
        m_autoSaveArmed = true;
    }

    bool AutoSaveTimerRunning() const { return m_autoSaveTimer->IsRunning(); }
    bool AutoSaveArmed() const { return m_autoSaveArmed; }
    int  AutoSaveInterval() const { return m_autoSaveTimer->GetInterval(); }

    /// Deletes the canvas, as a derived frame may do while the frame lives on.
    void DropCanvas()
    {
        delete m_drawPanel;
        m_drawPanel = nullptr;
    }

    using EDA_DRAW_FRAME::configureToolbars;
    using EDA_DRAW_FRAME::m_backendType;
    using EDA_DRAW_FRAME::m_findHistory;
    using EDA_DRAW_FRAME::m_findPane;
    using EDA_DRAW_FRAME::m_hotkeyCyclePopup;
    using EDA_DRAW_FRAME::m_msgPanelHeight;
    using EDA_DRAW_FRAME::m_netInspectorPane;
    using EDA_DRAW_FRAME::m_propertiesPane;
    using EDA_DRAW_FRAME::m_replaceHistory;
    using EDA_DRAW_FRAME::m_windowSize;
    using EDA_DRAW_FRAME::pickCanvasType;
    using EDA_DRAW_FRAME::s_acceleratedFailed;

    mutable APP_SETTINGS_BASE m_settings;
    bool                      m_hasSettings = true;
    PAGE_INFO                 m_page;
    TITLE_BLOCK               m_titleBlock;
    VECTOR2I                  m_gridOrigin{ 0, 0 };
    ORIGIN_TRANSFORMS         m_transforms;
};


/// A message panel whose best height the test sets.
class SIZED_MSG_PANEL : public EDA_MSG_PANEL
{
public:
    SIZED_MSG_PANEL( wxWindow* aParent, int aHeight ) :
            EDA_MSG_PANEL( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize ),
            m_height( aHeight )
    {
    }

    void SetBestHeight( int aHeight )
    {
        m_height = aHeight;
        InvalidateBestSize();
    }

protected:
    wxSize DoGetBestSize() const override { return wxSize( -1, m_height ); }

private:
    int m_height;
};


/// Keeps frames alive only for the test: the application goes on when they are deleted.
class DRAW_FRAME_TEST_BASE
{
protected:
    DRAW_FRAME_TEST_BASE() : m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        wxTheApp->SetExitOnFrameDelete( false );
    }

    ~DRAW_FRAME_TEST_BASE() { wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete ); }

    QOWAY m_qoway;

private:
    bool m_exitOnFrameDelete;
};

#endif
