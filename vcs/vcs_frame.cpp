#include <vcs_frame.h>

#include <nlohmann/json.hpp>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <bitmaps.h>
#include <eda_units.h>
#include <nuv/auth_callback_server.h>
#include <project.h>
#include <qo_bitmap.h>
#include <qoplatform/ui.h>
#include <vcs_ipc_handler.h>
#include <widgets/webview_panel.h>

namespace
{
const EDA_IU_SCALE& vcsScale()
{
    static const EDA_IU_SCALE scale( 25400.0 );
    return scale;
}
} // namespace


wxBEGIN_EVENT_TABLE( VCS_FRAME, QOWAY_PLAYER )
    EVT_MENU( wxID_EXIT, VCS_FRAME::OnExit )
    EVT_CLOSE( VCS_FRAME::OnClose )
wxEND_EVENT_TABLE()


VCS_FRAME::VCS_FRAME( QOWAY* aQoway, wxWindow* aParent ) :
        QOWAY_PLAYER( aQoway, aParent, FRAME_VCS, wxS( "Version Control" ), wxDefaultPosition, wxSize( 1200, 800 ),
                      wxDEFAULT_FRAME_STYLE, wxS( "vcs_frame_name" ), vcsScale() ),
        m_webPanel( nullptr )
{
    SetTitle( _( "Version Control" ) );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );

    m_webPanel = new WEBVIEW_PANEL( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, nullptr );
    m_webPanel->BindLoadedHandler();

    m_ipcHandler = std::make_unique<VCS_IPC_HANDLER>( this );

    m_webPanel->AddMessageHandler( wxS( "vcs" ),
                                   [this]( const wxString& aMessage )
                                   {
                                       if( m_ipcHandler )
                                           m_ipcHandler->OnMessage( aMessage );
                                   } );

    m_pageText = VcsThemedPage( VcsConfiguredPage( GetVcsHtmlTemplate(), VcsPageSettingsFromConfig() ),
                                QOPLATFORM::UI::UsesDarkTheme() );
    m_webPanel->SetPage( m_pageText );

    sizer->Add( m_webPanel, 1, wxEXPAND, 0 );
    SetSizer( sizer );
    Layout();

    Bind( EVT_AUTH_CALLBACK, &VCS_FRAME::OnVcsAuthCallback, this );
    m_watchTimer.SetOwner( this );
    Bind( wxEVT_TIMER, [this]( wxTimerEvent& ) { NotifyProjectChanged(); }, m_watchTimer.GetId() );
    Bind( wxEVT_FSWATCHER, &VCS_FRAME::OnFileSystemEvent, this );
    Bind( wxEVT_ACTIVATE,
          [this]( wxActivateEvent& aEvent )
          {
              WindowActivated( aEvent.GetActive() );
              aEvent.Skip();
          } );

    wxIconBundle icons;

    for( int size : { 48, 64, 128, 256 } )
    {
        wxBitmap bitmap = QoBitmap( BITMAPS::show_version_control, size );

        if( bitmap.IsOk() )
        {
            wxIcon icon;
            icon.CopyFromBitmap( bitmap );
            icons.AddIcon( icon );
        }
    }

    SetIcons( icons );

    wxLogDebug( wxS( "VCS_FRAME: Created" ) );
}


VCS_FRAME::~VCS_FRAME()
{
    StopWatching();
    wxLogDebug( wxS( "VCS_FRAME: Destroyed" ) );

    // Workers keep their own reference to the bridge; their late replies are dropped.
    m_ipcHandler.reset();
}


wxString VCS_FRAME::CurrentProjectPath() const
{
    return Qoway().Prj().GetProjectPath();
}


void VCS_FRAME::StartWatching( const wxString& aPath )
{
    if( m_watcher && aPath == m_watchedPath )
        return;

    // The watcher works through the event loop: without one running yet, it starts with it.
    if( !wxEventLoopBase::GetActive() )
    {
        CallAfter( [this, aPath]() { StartWatching( aPath ); } );
        return;
    }

    StopWatching();

    wxLogNull quiet; // a folder that cannot be watched only loses the early refresh
    m_watcher = std::make_unique<wxFileSystemWatcher>();
    m_watcher->SetOwner( this );
    m_watchedPath = aPath;
    m_watcher->Add( wxFileName::DirName( aPath ), wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME
                                                        | wxFSW_EVENT_MODIFY );

    wxFileName gitDir = wxFileName::DirName( aPath );
    gitDir.AppendDir( wxS( ".git" ) );

    if( gitDir.DirExists() )
        m_watcher->Add( gitDir, wxFSW_EVENT_CREATE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY );
}


void VCS_FRAME::StopWatching()
{
    m_watchTimer.Stop();

    if( !m_watcher )
        return;

    wxLogNull quiet;
    m_watcher->RemoveAll();
    m_watcher.reset();
    m_watchedPath.clear();
}


void VCS_FRAME::OnFileSystemEvent( wxFileSystemWatcherEvent& aEvent )
{
    if( aEvent.GetChangeType() & ( wxFSW_EVENT_WARNING | wxFSW_EVENT_ERROR ) )
        return;

    if( VcsChangeNeedsRefresh( m_watchedPath, aEvent.GetPath().GetFullPath() )
        || VcsChangeNeedsRefresh( m_watchedPath, aEvent.GetNewPath().GetFullPath() ) )
    {
        // A burst of changes (an editor's save, a checkout) refreshes once.
        m_watchTimer.StartOnce( 300 );
    }
}


void VCS_FRAME::RunPageScript( const wxString& aScript )
{
    if( m_webPanel )
        m_webPanel->RunScript( aScript );
}


int VCS_FRAME::PopupMenuAtPointer( const std::vector<MENU_ITEM>& aItems )
{
    wxMenu menu;
    int    chosen = -1;

    for( const MENU_ITEM& item : aItems )
    {
        if( item.id == 0 )
            menu.AppendSeparator();
        else
            menu.Append( item.id, item.label );
    }

    menu.Bind( wxEVT_MENU, [&chosen]( wxCommandEvent& aEvent ) { chosen = aEvent.GetId(); } );
    PopupMenu( &menu );
    return chosen;
}


void VCS_FRAME::QowayMailIn( QOWAY_MAIL_EVENT& aEvent )
{
    DeliverMail( aEvent.Command(), aEvent.GetPayload(), m_ipcHandler.get() );
}


void VCS_FRAME::OnClose( wxCloseEvent& aEvent )
{
    aEvent.Skip();
}


void VCS_FRAME::OnExit( wxCommandEvent& aEvent )
{
    Close( true );
}


void VCS_FRAME::OnVcsAuthCallback( wxCommandEvent& aEvent )
{
    CompleteVcsSignIn( aEvent.GetString() );
}


void VCS_FRAME::BringToFront()
{
    if( IsIconized() )
        Iconize( false );

    Show( true );
    Raise();
}
