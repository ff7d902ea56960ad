// The terminal module loaded by a real switchboard, and its window's tabs.
#include <dlfcn.h>

#include <functional>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <eda_base_frame.h>
#include <headless_python_executor.h>
#include <origin_transforms.h>
#include <pgm_base.h>
#include <project.h>
#include <pty_webview_panel.h>
#include <qoface.h>
#include <qoplatform/environment.h>
#include <qoway.h>
#include <terminal.h>
#include <terminal_frame.h>
#include <terminal_panel.h>

#include "test_env.h"
#include "widget_test_utils.h"

namespace
{
const int WAIT_MS = 15000;

class GUI_TERMINAL_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for( const char* name : { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "NO_AT_BRIDGE" } )
        {
            if( !wxGetEnv( name, nullptr ) )
                wxSetEnv( name, "1" );
        }

        COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
        ASSERT_NE( settings, nullptr );
        settings->m_WebPages.terminal_font.clear();

        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<LOG_RECORDER>();
    }

    void TearDown() override
    {
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    std::unique_ptr<LOG_RECORDER> m_log;
    bool                          m_exitOnFrameDelete = true;
};

using GuiTerminalModule = GUI_TERMINAL_FIXTURE;
using GuiTerminalWindow = GUI_TERMINAL_FIXTURE;


/// A frame of an editor showing a document.
class DOCUMENT_FRAME : public EDA_BASE_FRAME
{
public:
    DOCUMENT_FRAME( QOWAY* aQoway, FRAME_T aType, const wxString& aDocument ) :
            EDA_BASE_FRAME( nullptr, aType, wxS( "editor" ), wxDefaultPosition, wxSize( 200, 100 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "DocumentFrame" ), aQoway, scale() ),
            m_document( aDocument )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }
    wxString           CurrentDocumentPath() const override { return m_document; }

private:
    static const EDA_IU_SCALE& scale()
    {
        static const EDA_IU_SCALE s( 10000.0 );
        return s;
    }

    ORIGIN_TRANSFORMS m_transforms;
    wxString          m_document;
};


/// A switchboard with the test's project and editor frames.
class TEST_QOWAY : public QOWAY
{
public:
    PROJECT& Prj() const override { return m_project; }

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate = true, wxTopLevelWindow* aParent = nullptr ) override
    {
        auto it = m_frames.find( aFrameType );

        if( it != m_frames.end() )
            return it->second;

        return QOWAY::Player( aFrameType, aDoCreate, aParent );
    }

    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad = true ) override
    {
        return m_face && aFace == FACE_TERMINAL ? m_face : QOWAY::QoFACE( aFace, aDoLoad );
    }

    mutable PROJECT              m_project;
    std::map<FRAME_T, wxWindow*> m_frames;
    QOFACE*                      m_face = nullptr;
};


/// The module object with a window construction that throws.
class THROWING_TERMINAL : public QOFACE_TERMINAL
{
public:
    std::function<void()> m_throw;

protected:
    wxWindow* buildFrame( wxWindow*, QOWAY* ) override
    {
        m_throw();
        return nullptr;
    }
};


TERMINAL_FRAME* asTerminal( wxWindow* aWindow )
{
    return static_cast<TERMINAL_FRAME*>( aWindow );
}


void sendMenu( TERMINAL_FRAME* aFrame, int aId )
{
    wxCommandEvent event( wxEVT_MENU, aId );
    event.SetEventObject( aFrame );
    aFrame->ProcessWindowEvent( event );
}


/// What the notebook does for its close button and middle click: ask, then close.
bool closeByGesture( wxAuiNotebook* aNotebook, int aIndex )
{
    wxAuiNotebookEvent ask( wxEVT_AUINOTEBOOK_PAGE_CLOSE, aNotebook->GetId() );
    ask.SetSelection( aIndex );
    ask.SetEventObject( aNotebook );
    aNotebook->GetEventHandler()->ProcessEvent( ask );

    if( !ask.IsAllowed() )
        return false;

    aNotebook->DeletePage( aIndex );

    wxAuiNotebookEvent done( wxEVT_AUINOTEBOOK_PAGE_CLOSED, aNotebook->GetId() );
    done.SetSelection( aIndex );
    done.SetEventObject( aNotebook );
    aNotebook->GetEventHandler()->ProcessEvent( done );
    return true;
}


void sendTitle( wxAuiNotebook* aNotebook, wxObject* aSource, const wxString& aTitle )
{
    wxCommandEvent event( wxEVT_TERMINAL_TITLE_CHANGED, 0 );
    event.SetString( aTitle );
    event.SetEventObject( aSource );
    aNotebook->GetEventHandler()->ProcessEvent( event );
}


bool hasCloseButton( wxAuiNotebook* aNotebook )
{
    return ( aNotebook->GetWindowStyleFlag() & ( 0x400 | 0x800 ) ) != 0;
}
} // namespace


TEST_F( GuiTerminalModule, LoadsThroughTheSwitchboardAndBuildsIndependentWindows )
{
    QOWAY qoway;
    qoway.SetModuleFile( FACE_TERMINAL, wxS( TERMINAL_MODULE_FILE ) );

    wxWindow* first = qoway.Player( FRAME_TERMINAL, true );
    ASSERT_NE( first, nullptr ) << qoway.LastLoadError();
    EXPECT_EQ( static_cast<wxFrame*>( first )->GetTitle(), wxS( "Terminal" ) );

    QOFACE* face = qoway.QoFACE( FACE_TERMINAL, false );
    ASSERT_NE( face, nullptr );
    EXPECT_EQ( static_cast<QOFACE_BASE*>( face )->Id(), FACE_TERMINAL );
    EXPECT_STREQ( static_cast<QOFACE_BASE*>( face )->ModuleInfo().GetName(), "terminal" );

    void* handle = dlopen( TERMINAL_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD );
    ASSERT_NE( handle, nullptr );
    auto getter = reinterpret_cast<QOFACE_GETTER_FUNC*>( dlsym( handle, QOFACE_GETTER_NAME ) );
    ASSERT_NE( getter, nullptr );
    int version = 0;
    EXPECT_EQ( getter( &version ), face );
    EXPECT_EQ( version, 1 );
    EXPECT_EQ( dlsym( handle, "_Z6Qofacev" ), nullptr );   // the only entry is QOFACE_1
    dlclose( handle );

    for( int type : { 24, 0, 26, -1 } )
        EXPECT_EQ( face->CreateQoWindow( nullptr, type, &qoway, 0 ), nullptr ) << type;

    TERMINAL_FRAME* a = asTerminal( face->CreateQoWindow( nullptr, FRAME_TERMINAL, &qoway, 0 ) );
    TERMINAL_FRAME* b = asTerminal( face->CreateQoWindow( nullptr, FRAME_TERMINAL, &qoway, 0 ) );
    ASSERT_NE( a, nullptr );
    ASSERT_NE( b, nullptr );
    EXPECT_NE( a, b );
    EXPECT_NE( a, first );

    // Never shown: no tab and no shell tab, yet each runs work on its own executor.
    EXPECT_EQ( a->GetNotebook()->GetPageCount(), 0u );
    EXPECT_EQ( b->GetNotebook()->GetPageCount(), 0u );
    EXPECT_NE( &a->GetHeadlessExecutor(), &b->GetHeadlessExecutor() );
    EXPECT_EQ( a->GetHeadlessExecutor().RunSystemCommand( wxS( "export MARK=a; echo $MARK" ) ), "a" );
    EXPECT_EQ( b->GetHeadlessExecutor().RunSystemCommand( wxS( "echo \"[$MARK]\"" ) ), "[]" );
    EXPECT_NE( a->GetHeadlessExecutor().ShellPid(), b->GetHeadlessExecutor().ShellPid() );

    delete a;
    delete b;
    delete first;
    qoway.OnQowayEnd();
}


TEST_F( GuiTerminalModule, ConstructionExceptionsAreLoggedByKindAndPassedOn )
{
    struct CASE
    {
        std::function<void()> thrower;
        wxString              logLine;
    };

    const CASE cases[] = {
        { []() { throw std::runtime_error( "no display" ); },
          wxS( "QOFACE_TERMINAL::CreateQoWindow std::exception type=St13runtime_error what=no display" ) },
        { []() { throw wxString( wxS( "wide" ) ); }, wxS( "QOFACE_TERMINAL::CreateQoWindow wxString thrown: wide" ) },
        { []() { throw "narrow"; }, wxS( "QOFACE_TERMINAL::CreateQoWindow c-string thrown: narrow" ) },
        { []() { throw 42; }, wxS( "QOFACE_TERMINAL::CreateQoWindow caught unknown non-std exception" ) },
    };

    for( const CASE& c : cases )
    {
        THROWING_TERMINAL module;
        module.m_throw = c.thrower;

        TEST_QOWAY qoway;
        qoway.m_face = &module;
        m_log->Clear();

        bool passedOn = false;

        try
        {
            qoway.Player( FRAME_TERMINAL, true );
        }
        catch( ... )
        {
            passedOn = true;
        }

        EXPECT_TRUE( passedOn ) << c.logLine;
        EXPECT_EQ( m_log->Count( wxLOG_Error, c.logLine ), 1 ) << m_log->Describe();
        EXPECT_EQ( qoway.Player( FRAME_TERMINAL, false ), nullptr );
    }

    // The kind survives the trip.
    THROWING_TERMINAL module;
    module.m_throw = []() { throw std::invalid_argument( "x" ); };
    EXPECT_THROW( module.CreateQoWindow( nullptr, FRAME_TERMINAL, nullptr, 0 ), std::invalid_argument );
}


TEST_F( GuiTerminalWindow, TabsOpenCloseSwitchAndTakeTitles )
{
    TEST_QOWAY      qoway;
    TERMINAL_FRAME* frame = new TERMINAL_FRAME( &qoway, nullptr );
    wxAuiNotebook*  notebook = frame->GetNotebook();
    int             frameId = frame->GetId();

    // The first show opens one shell tab; hiding and showing again adds none.
    EXPECT_EQ( notebook->GetPageCount(), 0u );
    frame->Show();
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return notebook->GetPageCount() > 0; }, WAIT_MS ) );
    frame->Hide();
    frame->Show();
    RunMainLoopFor( 50 );
    ASSERT_EQ( notebook->GetPageCount(), 1u );
    EXPECT_NE( dynamic_cast<PTY_WEBVIEW_PANEL*>( notebook->GetPage( 0 ) ), nullptr );
    EXPECT_EQ( frame->GetActivePanel(), notebook->GetPage( 0 ) );

    // One tab: no close button, and neither Ctrl+W nor a middle click closes it.
    EXPECT_FALSE( hasCloseButton( notebook ) );
    sendMenu( frame, ID_TERMINAL_CLOSE_TAB );
    EXPECT_FALSE( closeByGesture( notebook, 0 ) );
    EXPECT_EQ( notebook->GetPageCount(), 1u );

    // Ctrl+T: a second tab, selected, with a close button on the active tab.
    sendMenu( frame, ID_TERMINAL_NEW_TAB );
    ASSERT_EQ( notebook->GetPageCount(), 2u );
    EXPECT_EQ( notebook->GetSelection(), 1 );
    EXPECT_EQ( notebook->GetWindowStyleFlag() & 0x800, 0x800 );

    // A middle click now closes it; one tab left, no close button.
    EXPECT_TRUE( closeByGesture( notebook, 1 ) );
    EXPECT_EQ( notebook->GetPageCount(), 1u );
    EXPECT_FALSE( hasCloseButton( notebook ) );

    // Three tabs: Ctrl+5 does nothing, Ctrl+3 selects the third.
    frame->AddTerminal( TERMINAL_PANEL::MODE_PYTHON );
    frame->AddTerminal( TERMINAL_PANEL::MODE_SYSTEM );
    ASSERT_EQ( notebook->GetPageCount(), 3u );
    EXPECT_EQ( notebook->GetPageText( 1 ), wxS( "Python" ) );
    notebook->SetSelection( 0 );
    sendMenu( frame, ID_TERMINAL_SWITCH_FIRST + 4 );
    EXPECT_EQ( notebook->GetSelection(), 0 );
    sendMenu( frame, ID_TERMINAL_SWITCH_FIRST + 2 );
    EXPECT_EQ( notebook->GetSelection(), 2 );
    EXPECT_EQ( frame->GetPanel( 2 ), notebook->GetPage( 2 ) );
    EXPECT_EQ( frame->GetPanel( 3 ), nullptr );
    EXPECT_EQ( frame->GetPanel( -1 ), nullptr );

    // Ctrl+W closes the selected tab while two or more are open.
    sendMenu( frame, ID_TERMINAL_CLOSE_TAB );
    EXPECT_EQ( notebook->GetPageCount(), 2u );

    // Titles.
    struct TITLE
    {
        wxString sent;
        wxString shown;
    };

    const TITLE titles[] = {
        { wxString( 24, 'a' ), wxString( 24, 'a' ) },
        { wxString( 25, 'b' ), wxString( 22, 'b' ) + wxS( "..." ) },
        { wxString(), wxS( "Shell" ) },
        { wxS( "vim ~/proj" ), wxS( "vim ~/proj" ) },
    };

    for( const TITLE& t : titles )
    {
        sendTitle( notebook, notebook->GetPage( 1 ), t.sent );
        EXPECT_EQ( notebook->GetPageText( 1 ), t.shown ) << t.sent;
    }

    // A title from a window that is no tab changes nothing.
    wxWindow* stranger = new wxWindow( frame, wxID_ANY );
    sendTitle( notebook, stranger, wxS( "intruder" ) );
    sendTitle( notebook, nullptr, wxS( "intruder" ) );

    for( size_t i = 0; i < notebook->GetPageCount(); ++i )
        EXPECT_NE( notebook->GetPageText( i ), wxS( "intruder" ) );

    // The focus goes to the new tab once its deferred call has run.
    frame->Raise();
    frame->AddTerminal( TERMINAL_PANEL::MODE_PYTHON );
    TERMINAL_PANEL* text = dynamic_cast<TERMINAL_PANEL*>( frame->GetActivePanel() );
    ASSERT_NE( text, nullptr );
    EXPECT_EQ( frame->GetActivePanel(), notebook->GetPage( notebook->GetPageCount() - 1 ) );
    EXPECT_TRUE( RunMainLoopUntil(
            [&]()
            {
                wxWindow* focus = wxWindow::FindFocus();
                return focus == text || ( focus && focus->GetParent() == text );
            },
            WAIT_MS ) );

    // "Exit" closes and destroys the window.
    sendMenu( frame, wxID_EXIT );
    EXPECT_TRUE( RunMainLoopUntil( [&]() { return wxWindow::FindWindowById( frameId ) == nullptr; }, WAIT_MS ) );
}


TEST_F( GuiTerminalWindow, AllowedPathsComeFromTheEnvironmentTheProjectAndShownEditors )
{
    TEMP_DIR   dir;
    TEST_QOWAY qoway;
    TERMINAL_FRAME* frame = new TERMINAL_FRAME( &qoway, nullptr );

    const std::string defaultDocs = ( QOPLATFORM::ENV::UserLocalDataDir() + wxS( "/orvil" ) ).utf8_string();

    using LIST = std::vector<std::string>;

    {
        SCOPED_ENV unset( wxS( "ORVIL_DOCUMENTS_HOME" ) );
        EXPECT_EQ( frame->GetAllowedPaths(), LIST{ defaultDocs } );
    }

    {
        SCOPED_ENV empty( wxS( "ORVIL_DOCUMENTS_HOME" ), wxString() );
        EXPECT_EQ( frame->GetAllowedPaths(), LIST{ defaultDocs } );
    }

    SCOPED_ENV docs( wxS( "ORVIL_DOCUMENTS_HOME" ), dir.File( wxS( "docs" ) ) );
    EXPECT_EQ( frame->GetAllowedPaths(), LIST{ dir.File( wxS( "docs" ) ).utf8_string() } );

    // A project, a shown schematic editor, a hidden board editor and a shown one without document.
    qoway.m_project.SetProjectFullName( dir.File( wxS( "proj/board.orvil_pro" ) ) );
    DOCUMENT_FRAME* sch = new DOCUMENT_FRAME( &qoway, FRAME_SCH, dir.File( wxS( "sheets/top.orvil_sch" ) ) );
    DOCUMENT_FRAME* pcb = new DOCUMENT_FRAME( &qoway, FRAME_PCB_EDITOR, dir.File( wxS( "boards/b.orvil_pcb" ) ) );
    qoway.m_frames[FRAME_SCH] = sch;
    qoway.m_frames[FRAME_PCB_EDITOR] = pcb;
    sch->Show();

    LIST expected = { dir.File( wxS( "docs" ) ).utf8_string(), dir.File( wxS( "proj/" ) ).utf8_string(),
                      dir.File( wxS( "sheets" ) ).utf8_string() };
    EXPECT_EQ( frame->GetAllowedPaths(), expected );

    pcb->Show();
    expected.push_back( dir.File( wxS( "boards" ) ).utf8_string() );
    EXPECT_EQ( frame->GetAllowedPaths(), expected );

    DOCUMENT_FRAME* empty = new DOCUMENT_FRAME( &qoway, FRAME_PCB_EDITOR, wxString() );
    empty->Show();
    qoway.m_frames[FRAME_PCB_EDITOR] = empty;
    expected.pop_back();
    EXPECT_EQ( frame->GetAllowedPaths(), expected );

    for( const std::string& entry : frame->GetAllowedPaths() )
        EXPECT_FALSE( entry.empty() );

    EXPECT_GE( m_log->Count( wxLOG_Info, wxS( "TERMINAL: GetAllowedPaths: [" ) + dir.File( wxS( "docs" ) ) + wxS( ", " )
                                                 + dir.File( wxS( "proj/" ) ) + wxS( ", " )
                                                 + dir.File( wxS( "sheets" ) ) + wxS( "]" ) ),
               1 )
            << m_log->Describe();

    // The window's own check runs the hidden shell in the project folder.
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "proj" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    EXPECT_TRUE( frame->ValidateAgentCommand( wxS( "touch made" ) ).allowed );
    EXPECT_EQ( frame->GetHeadlessExecutor().RunSystemCommand( wxS( "touch made" ) ), "" );
    EXPECT_TRUE( wxFileExists( dir.File( wxS( "proj/made" ) ) ) );
    EXPECT_FALSE( frame->ValidateAgentCommand( wxS( "rm -rf ../../x" ) ).allowed );

    qoway.m_frames.clear();
    delete sch;
    delete pcb;
    delete empty;
    delete frame;
}
