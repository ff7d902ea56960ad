/*
 * Runs a window of terminal tabs and, behind them, a hidden Python executor that serves an agent
 * without needing a tab. Menu items and keys reported by a terminal page end in the same menu
 * handlers, which change the notebook. After a change in the number of pages, the close buttons
 * and the Window menu must be brought in line, since both are derived from the notebook's pages.
 * Agent commands are checked against a list of folders gathered afresh from the environment, the
 * project and the open editors. On destruction, a request still in progress is answered with an
 * error.
 */
#include "terminal_frame.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <bitmaps.h>
#include <eda_units.h>
#include <project.h>
#include <qo_bitmap.h>
#include <qoplatform/environment.h>

#include "api_preamble.h"
#include "headless_python_executor.h"
#include "hidden_shell_check.h"
#include "pty_webview_panel.h"
#include "tool_script_loader.h"

namespace
{
// A function-local static is built on first use, so the scale is ready when the base class
// constructor receives it and outlives the frame.
const EDA_IU_SCALE& terminalScale()
{
    static const EDA_IU_SCALE scale( 10000.0 );
    return scale;
}

// Tabs on top, split, move, scroll buttons and middle-click close; no close button yet.
constexpr long NOTEBOOK_STYLE = 0x2131;
constexpr long CLOSE_ON_ACTIVE_TAB = 0x800;
constexpr long CLOSE_ON_ALL_TABS = 0x400;

constexpr size_t TITLE_LIMIT = 24;

// The validator works on UTF-8, so paths and commands pass through here instead of a conversion
// that depends on the locale.
std::string narrow( const wxString& aText )
{
    return std::string( aText.utf8_string() );
}
} // namespace


// These entries cover menu commands only; notebook and terminal events are bound in the
// constructor, once the notebook exists. The range entry sends all tab-switching ids to one
// handler, which works out the tab from the id.
wxBEGIN_EVENT_TABLE( TERMINAL_FRAME, QOWAY_PLAYER )
    EVT_MENU( ID_TERMINAL_NEW_TAB, TERMINAL_FRAME::OnNewTab )
    EVT_MENU( ID_TERMINAL_CLOSE_TAB, TERMINAL_FRAME::OnCloseTab )
    EVT_MENU( wxID_EXIT, TERMINAL_FRAME::OnExit )
    EVT_MENU_RANGE( ID_TERMINAL_SWITCH_FIRST, ID_TERMINAL_SWITCH_LAST, TERMINAL_FRAME::OnSwitchTab )
wxEND_EVENT_TABLE()


std::vector<std::string> GetAllowedPaths( QOWAY& aQoway )
{
    // Order of the result: documents folder, then project folder, then the folders of documents
    // open in visible editors. The same folder can appear more than once, for example when the
    // schematic lies in the project folder.
    std::vector<std::string> paths;
    wxString                 documents;

    // A variable that is set but empty counts as unset, so an empty path is not added from it.
    if( !wxGetEnv( wxS( "ORVIL_DOCUMENTS_HOME" ), &documents ) || documents.IsEmpty() )
    {
        // DirName reads the whole text as a folder; otherwise its last part would be taken for a
        // file name and lost from the result.
        wxFileName folder = wxFileName::DirName( QOPLATFORM::ENV::UserLocalDataDir() );
        folder.AppendDir( wxS( "orvil" ) );
        documents = folder.GetPath( wxPATH_GET_VOLUME );
    }

    paths.push_back( narrow( documents ) );

    wxString project = aQoway.Prj().GetProjectPath();

    if( !project.IsEmpty() )
        paths.push_back( narrow( project ) );

    for( FRAME_T type : { FRAME_SCH, FRAME_PCB_EDITOR } )
    {
        // The cast also yields null for a null player, so the one test below covers both a missing
        // editor and an unexpected type.
        EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( aQoway.Player( type, false, nullptr ) );

        if( !frame || !frame->IsShown() )
            continue;

        wxString document = frame->CurrentDocumentPath();

        if( document.IsEmpty() )
            continue;

        // Only the folder is allowed, not just the file: /work/a/b.sch gives /work/a. A document
        // path without a folder part gives an empty text, which is skipped.
        wxString folder = wxFileName( document ).GetPath( wxPATH_GET_VOLUME );

        if( !folder.IsEmpty() )
            paths.push_back( narrow( folder ) );
    }

    wxString joined;

    for( const std::string& path : paths )
        joined += ( joined.IsEmpty() ? wxString() : wxString( wxS( ", " ) ) ) + wxString::FromUTF8( path );

    wxLogInfo( wxS( "TERMINAL: GetAllowedPaths: [%s]" ), joined );
    return paths;
}


TERMINAL_FRAME::TERMINAL_FRAME( QOWAY* aQoway, wxWindow* aParent ) :
        QOWAY_PLAYER( aQoway, aParent, FRAME_TERMINAL, wxS( "Terminal" ), wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_FRAME_STYLE, wxS( "terminal_frame_name" ), terminalScale() ),
        m_notebook( nullptr ),
        m_headlessExecutor( nullptr ),
        m_agentRequestActive( false ),
        m_toolWaitLimitMs( PYTHON_WAIT_LIMIT_MS )
{
    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    m_notebook = new wxAuiNotebook( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, NOTEBOOK_STYLE );

    // The two close events bracket a removal: the first comes while the page still counts and can
    // be vetoed, the second once it is gone. The terminal events rise from the pages to their
    // parent notebook, so one binding serves every tab, and handlers find the tab through the
    // event object.
    m_notebook->Bind( wxEVT_AUINOTEBOOK_PAGE_CLOSE, &TERMINAL_FRAME::OnTabClosed, this );
    m_notebook->Bind( wxEVT_AUINOTEBOOK_PAGE_CLOSED, &TERMINAL_FRAME::OnTabClosedDone, this );
    m_notebook->Bind( wxEVT_TERMINAL_TITLE_CHANGED, &TERMINAL_FRAME::OnTerminalTitleChanged, this );
    m_notebook->Bind( wxEVT_TERMINAL_SHORTCUT, &TERMINAL_FRAME::OnTerminalShortcut, this );
    m_notebook->Bind( wxEVT_TERMINAL_SHELL_ENDED, &TERMINAL_FRAME::OnTerminalShellEnded, this );

    sizer->Add( m_notebook, 1, wxEXPAND | wxALL, 0 );
    SetSizer( sizer );
    SetSize( 800, 600 );

    wxIconBundle icons;

    for( int size : { 16, 32, 48, 128, 256 } )
    {
        wxBitmap bitmap = QoBitmap( BITMAPS::show_terminal, size );

        if( bitmap.IsOk() )
        {
            wxIcon icon;
            icon.CopyFromBitmap( bitmap );
            icons.AddIcon( icon );
        }
    }

    SetIcons( icons );
    Layout();

    Bind( wxEVT_SIZE, &TERMINAL_FRAME::OnSize, this );
    Bind( wxEVT_SHOW, &TERMINAL_FRAME::OnShowWindow, this );

    // Created with the frame and not with a tab, so it exists even before the window is first
    // shown.
    m_headlessExecutor = new HEADLESS_PYTHON_EXECUTOR();

    wxMenuBar* menuBar = new wxMenuBar();
    wxMenu*    fileMenu = new wxMenu();
    fileMenu->Append( ID_TERMINAL_NEW_TAB, wxS( "New Terminal\tCtrl+T" ) );
    fileMenu->Append( ID_TERMINAL_CLOSE_TAB, wxS( "Close Terminal\tCtrl+W" ) );
    fileMenu->AppendSeparator();
    fileMenu->Append( wxID_EXIT, wxS( "Exit" ) );
    menuBar->Append( fileMenu, wxS( "File" ) );

    // The menu bar owns this menu; the pointer is kept so that its items can be replaced as tabs
    // change.
    m_windowMenu = new wxMenu();
    menuBar->Append( m_windowMenu, wxS( "Window" ) );
    SetMenuBar( menuBar );
    rebuildWindowMenu();
}


void TERMINAL_FRAME::rebuildWindowMenu()
{
    if( !m_windowMenu )
        return;

    // Destroying the first item moves the others up, so position 0 is valid until the menu is
    // empty.
    while( m_windowMenu->GetMenuItemCount() > 0 )
        m_windowMenu->Destroy( m_windowMenu->FindItemByPosition( 0 ) );

    // The shortcuts are Ctrl+1 to Ctrl+9, so a tenth tab gets no menu item.
    size_t count = std::min<size_t>( m_notebook->GetPageCount(), 9 );

    for( size_t i = 0; i < count; ++i )
    {
        // Labels count from 1 and ids from 0: the third tab has i = 2, shows as "Terminal 3" and
        // gets ID_TERMINAL_SWITCH_FIRST + 2.
        int n = static_cast<int>( i ) + 1;
        m_windowMenu->Append( ID_TERMINAL_SWITCH_FIRST + n - 1,
                              wxString::Format( wxS( "Terminal %d: %s\tCtrl+%d" ), n, m_notebook->GetPageText( i ), n ) );
    }
}


TERMINAL_FRAME::~TERMINAL_FRAME()
{
    wxLogInfo( wxS( "TERMINAL_FRAME destructor called" ) );

    // The request's state is copied before the executor is torn down, so the answer below rests on
    // what was true when destruction began.
    bool        unanswered = m_agentRequestActive;
    std::string requestId = m_activeRequestId;
    int         frameType = m_activeFrameType;

    // Stops its timer, gives a running script up without waiting, ends the hidden shell and drops
    // a pending completion without calling it.
    delete m_headlessExecutor;
    m_headlessExecutor = nullptr;

    // The accepted request would get no answer now: the agent hears of it at once instead of
    // waiting for its time limit, and the editor's transaction is closed.
    if( unanswered )
    {
        // A frame type of -1 means that there is no editor transaction to end. Otherwise it is
        // ended before the agent gets its answer.
        if( frameType != -1 )
            EndEditorTransaction( Qoway(), frameType );

        SendAgentResponse( "Error: Terminal window closed before the command finished", requestId );
    }

    wxLogInfo( wxS( "TERMINAL_FRAME destructor complete" ) );
    m_toolLoader.reset();
}


void TERMINAL_FRAME::OnSize( wxSizeEvent& aEvent )
{
    Layout();
    aEvent.Skip();
}


void TERMINAL_FRAME::AddTerminal( TERMINAL_PANEL::TERMINAL_MODE aMode )
{
    wxPanel* panel = nullptr;
    wxString title;

    if( aMode == TERMINAL_PANEL::MODE_SYSTEM )
    {
        PTY_WEBVIEW_PANEL* shell = new PTY_WEBVIEW_PANEL( m_notebook );
        // The shell is started before its title is read for the new tab.
        shell->StartShell();
        title = shell->GetTitle();
        panel = shell;
    }
    else
    {
        TERMINAL_PANEL* text = new TERMINAL_PANEL( m_notebook, aMode );
        title = text->GetTitle();
        panel = text;
    }

    m_notebook->AddPage( panel, title, true );
    UpdateTabClosing();
    rebuildWindowMenu();
    // Focus is set once the current event has been handled. FocusActiveTerminal reads the
    // selection again then, so it copes with a tab that was switched or closed in between.
    CallAfter( &TERMINAL_FRAME::FocusActiveTerminal );
}


wxPanel* TERMINAL_FRAME::GetActivePanel() const
{
    int selection = m_notebook->GetSelection();
    return selection < 0 ? nullptr : GetPanel( selection );
}


wxPanel* TERMINAL_FRAME::GetPanel( int aIndex ) const
{
    if( aIndex < 0 || aIndex >= static_cast<int>( m_notebook->GetPageCount() ) )
        return nullptr;

    // Gives null if the page is not a wxPanel, so callers must expect null even for a valid index.
    return wxDynamicCast( m_notebook->GetPage( aIndex ), wxPanel );
}


void TERMINAL_FRAME::FocusActiveTerminal()
{
    int selection = m_notebook->GetSelection();

    if( selection < 0 )
        return;

    wxWindow* page = m_notebook->GetPage( selection );

    // A shell page has its own way to take the keyboard focus; other pages use the ordinary window
    // focus.
    if( PTY_WEBVIEW_PANEL* shell = dynamic_cast<PTY_WEBVIEW_PANEL*>( page ) )
        shell->FocusTerminal();
    else if( page )
        page->SetFocus();
}


void TERMINAL_FRAME::UpdateTabClosing()
{
    long style = m_notebook->GetWindowStyleFlag();

    // The last tab must stay, so it shows no close button. With two pages the style goes from
    // 0x2131 to 0x2931, and back when one is left.
    if( m_notebook->GetPageCount() >= 2 )
        style |= CLOSE_ON_ACTIVE_TAB;
    else
        style &= ~( CLOSE_ON_ACTIVE_TAB | CLOSE_ON_ALL_TABS );

    m_notebook->SetWindowStyleFlag( style );
    m_notebook->Refresh();
}


void TERMINAL_FRAME::OnTabClosed( wxAuiNotebookEvent& aEvent )
{
    // Middle-click can ask for a close even where no button is shown, so the last tab is guarded
    // here as well.
    if( m_notebook->GetPageCount() <= 1 )
    {
        aEvent.Veto();
        return;
    }

    aEvent.Skip();
}


void TERMINAL_FRAME::OnTabClosedDone( wxAuiNotebookEvent& aEvent )
{
    UpdateTabClosing();
    rebuildWindowMenu();
    aEvent.Skip();
}


void TERMINAL_FRAME::OnTerminalTitleChanged( wxCommandEvent& aEvent )
{
    wxWindow* source = dynamic_cast<wxWindow*>( aEvent.GetEventObject() );
    int       index = wxNOT_FOUND;

    for( size_t i = 0; source && i < m_notebook->GetPageCount(); ++i )
    {
        if( m_notebook->GetPage( i ) == source )
        {
            index = static_cast<int>( i );
            break;
        }
    }

    // The sender may no longer be a page of the notebook; its title is then dropped.
    if( index == wxNOT_FOUND )
        return;

    wxString title = aEvent.GetString();

    if( title.length() > TITLE_LIMIT )
        title = title.Left( TITLE_LIMIT - 2 ) + wxS( "..." );
    else if( title.IsEmpty() )
        title = wxS( "Shell" );

    m_notebook->SetPageText( index, title );
    rebuildWindowMenu();
}


void TERMINAL_FRAME::OnTerminalShortcut( wxCommandEvent& aEvent )
{
    const wxString key = aEvent.GetString();
    int            id = wxID_NONE;
    long           n = 0;

    // The key text becomes a menu id: "3" gives ID_TERMINAL_SWITCH_FIRST + 2, which OnSwitchTab
    // turns into index 2, the third tab. Texts such as "0" or "12" match nothing and are ignored.
    if( key == wxS( "t" ) )
        id = ID_TERMINAL_NEW_TAB;
    else if( key == wxS( "w" ) )
        id = ID_TERMINAL_CLOSE_TAB;
    else if( key.ToLong( &n ) && n >= 1 && n <= 9 )
        id = ID_TERMINAL_SWITCH_FIRST + static_cast<int>( n ) - 1;

    if( id == wxID_NONE )
        return;

    // Sending a menu event keeps one path for both sources, so a key pressed inside a terminal
    // page obeys the same limits as the menu item.
    wxCommandEvent command( wxEVT_MENU, id );
    command.SetEventObject( this );
    GetEventHandler()->ProcessEvent( command );
}


void TERMINAL_FRAME::OnTerminalShellEnded( wxCommandEvent& aEvent )
{
    wxWindow* source = dynamic_cast<wxWindow*>( aEvent.GetEventObject() );
    int       index = source ? m_notebook->GetPageIndex( source ) : wxNOT_FOUND;

    if( index == wxNOT_FOUND )
        return;

    // The last tab's shell ended: the window goes with it, as in a terminal of its own.
    if( m_notebook->GetPageCount() < 2 )
    {
        Close();
        return;
    }

    // Deleting a page from code does not raise the notebook's close events, so OnTabClosedDone
    // does not run and its updates are repeated here.
    m_notebook->DeletePage( index );
    UpdateTabClosing();
    rebuildWindowMenu();
    FocusActiveTerminal();
}


void TERMINAL_FRAME::OnShowWindow( wxShowEvent& aEvent )
{
    // The first shell starts when the window is first shown, not when it is built. Hiding and
    // showing it again keeps the existing tabs.
    if( aEvent.IsShown() && m_notebook->GetPageCount() == 0 )
        AddTerminal( TERMINAL_PANEL::MODE_SYSTEM );

    aEvent.Skip();
}


void TERMINAL_FRAME::OnNewTab( wxCommandEvent& aEvent )
{
    AddTerminal( TERMINAL_PANEL::MODE_SYSTEM );
}


void TERMINAL_FRAME::OnCloseTab( wxCommandEvent& aEvent )
{
    int selection = m_notebook->GetSelection();

    // Unlike a shell that ends by itself, this command never closes the window: with a single tab
    // it does nothing.
    if( selection < 0 || m_notebook->GetPageCount() < 2 )
        return;

    m_notebook->DeletePage( selection );
    UpdateTabClosing();
    rebuildWindowMenu();
}


void TERMINAL_FRAME::OnSwitchTab( wxCommandEvent& aEvent )
{
    int index = aEvent.GetId() - ID_TERMINAL_SWITCH_FIRST;

    // The menu ids exist whatever the number of tabs, so Ctrl+5 with three tabs open arrives here
    // as index 4 and is ignored.
    if( index < 0 || index >= static_cast<int>( m_notebook->GetPageCount() ) )
        return;

    m_notebook->SetSelection( index );
    FocusActiveTerminal();
}


void TERMINAL_FRAME::OnExit( wxCommandEvent& aEvent )
{
    // A forced close cannot be vetoed, unlike the plain Close() used when the last shell ends.
    Close( true );
}


ValidationResult TERMINAL_FRAME::ValidateAgentCommand( const wxString& aCommand )
{
    // The folders are collected on every call, so a project or document opened since the last
    // command counts at once. The executor must exist here, as it is dereferenced below.
    std::vector<std::string> allowed = GetAllowedPaths();
    wxString                 project = Qoway().Prj().GetProjectPath();

    return CheckHiddenShellCommand( *m_headlessExecutor, narrow( aCommand ), allowed, narrow( project ) );
}


TOOL_SCRIPT_LOADER& TERMINAL_FRAME::GetToolLoader()
{
    // Built on first request and then kept, so the returned reference stays valid until the frame
    // is destroyed.
    if( !m_toolLoader )
    {
        wxLogDebug( wxS( "TERMINAL: Lazy-initializing TOOL_SCRIPT_LOADER" ) );
        m_toolLoader = std::make_unique<TOOL_SCRIPT_LOADER>();
        wxLogDebug( wxS( "TERMINAL: TOOL_SCRIPT_LOADER initialized" ) );
    }

    return *m_toolLoader;
}
