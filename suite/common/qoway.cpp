/*
 * Connects frames to the modules that build them: a frame type is mapped to a module, the module
 * is loaded with dlopen on first use, and the window it creates is remembered by id. Later
 * requests return the live window, and mail and change notices find frames through the same ids.
 * Ids are resolved again when needed, so a destroyed window comes back as null and not as a
 * dangling pointer. The top frame is held apart and decides whether new frames may still be made.
 * OnQowayEnd stops the modules.
 */
#include <qoway.h>

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <io_error.h>
#include <languages_list.h>
#include <local_history.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <qoface.h>
#include <qoway_holder.h>
#include <reporter.h>
#include <settings_manager.h>
#include <trace_helpers.h>

wxDEFINE_EVENT( EDA_QOWAY_MAIL_RECEIVED, QOWAY_MAIL_EVENT );


QOWAY_MAIL_EVENT::QOWAY_MAIL_EVENT( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload,
                                    wxWindow* aSource ) :
        wxEvent( 0, EDA_QOWAY_MAIL_RECEIVED ),
        m_destination( aDestination ),
        m_command( aCommand ),
        m_payload( aPayload ),
        m_source( aSource )
{
}


// Shared ownership keeps the text alive until the queued event is handled. m_ownedPayload must be
// declared ahead of m_payload: members initialise in declaration order, and m_payload is set by
// dereferencing the pointer moved in before it.
QOWAY_MAIL_EVENT::QOWAY_MAIL_EVENT( FRAME_T aDestination, MAIL_T aCommand,
                                    std::shared_ptr<std::string> aOwnedPayload, wxWindow* aSource ) :
        wxEvent( 0, EDA_QOWAY_MAIL_RECEIVED ),
        m_destination( aDestination ),
        m_command( aCommand ),
        m_ownedPayload( std::move( aOwnedPayload ) ),
        m_payload( *m_ownedPayload ),
        m_source( aSource )
{
}


wxEvent* QOWAY_MAIL_EVENT::Clone() const
{
    return new QOWAY_MAIL_EVENT( *this );
}


QOWAY_LINKED_FRAME::~QOWAY_LINKED_FRAME() = default;


QOWAY::QOWAY( int aCtlBits, wxFrame* aTop ) :
        m_ctlBits( aCtlBits ),
        m_top( nullptr ),
        m_hadTop( false ),
        m_localHistory( std::make_unique<LOCAL_HISTORY>() ),
        m_blockingDialogId( wxID_NONE )
{
    SetTop( aTop );
}


QOWAY::~QOWAY()
{
    OnQowayEnd();
}


bool QOWAY::IsShuttingDown() const
{
    // A frame made once the top frame is on its way out would outlive every closed frame and keep
    // the program running unseen.
    if( !m_hadTop || !m_top )
        return m_hadTop;

    // A top-level window's Destroy only schedules the deletion.
    return m_top->IsBeingDeleted() || ( wxTheApp && wxTheApp->IsScheduledForDestruction( m_top.get() ) );
}


void QOWAY::SetTop( wxFrame* aTop )
{
    m_top = aTop;
    // Tells a program that never had a top frame from one whose top frame has gone, which a null
    // m_top alone cannot show.
    m_hadTop = aTop != nullptr;
}


// Several types share one module: FRAME_SYMBOL_EDITOR and FRAME_SIMULATOR both give FACE_SCH, so
// the second reuses what the first loaded. A type without a case here cannot be created by Player.
FACE_T QOWAY::FaceForFrameType( FRAME_T aFrameType )
{
    switch( aFrameType )
    {
    case FRAME_SCH:
    case FRAME_SYMBOL_EDITOR:
    case FRAME_SIMULATOR:
    case FRAME_SCH_DIFF_VIEWER:
    case FRAME_MBSCH:
        return FACE_SCH;

    case FRAME_PCB_EDITOR:
    case FRAME_FOOTPRINT_EDITOR:
        return FACE_PCB;

    case FRAME_AGENT:
        return FACE_AGENT;

    case FRAME_TERMINAL:
        return FACE_TERMINAL;

    case FRAME_VCS:
        return FACE_VCS;

    default:
        return FACE_UNKNOWN;
    }
}


wxString QOWAY::ModuleFileName( FACE_T aFace )
{
    switch( aFace )
    {
    case FACE_SCH:      return wxS( "_sch.qoface" );
    case FACE_PCB:      return wxS( "_pcb.qoface" );
    case FACE_AGENT:    return wxS( "_agent.qoface" );
    case FACE_TERMINAL: return wxS( "_terminal.qoface" );
    case FACE_VCS:      return wxS( "_vcs.qoface" );
    default:            return wxEmptyString;
    }
}


wxString QOWAY::NotInstalledMessage( FACE_T aFace )
{
    return wxString::Format( _( "The %s is not installed." ), ModuleDescription( aFace ) );
}


wxString QOWAY::ModuleDescription( FACE_T aFace )
{
    switch( aFace )
    {
    case FACE_SCH:      return _( "schematic editor" );
    case FACE_PCB:      return _( "board editor" );
    case FACE_AGENT:    return _( "agent" );
    case FACE_TERMINAL: return _( "terminal" );
    case FACE_VCS:      return _( "version control window" );
    default:            return wxString::Format( _( "module %d" ), (int) aFace );
    }
}


// Replaces the folder search for this face. A module already loaded is not affected, since QoFACE
// returns that one first.
void QOWAY::SetModuleFile( FACE_T aFace, const wxString& aPath )
{
    m_moduleFiles[aFace] = aPath;
}


// Order is priority: QoFACE takes the first folder holding the file, so a module beside the
// executable wins.
std::vector<wxString> QOWAY::ModuleSearchPaths()
{
    std::vector<wxString> paths;
    wxString              exeDir = PATHS::GetExecutablePath();

    paths.push_back( exeDir );

    // The installed library folder, relative to the installed programs' folder.
    wxFileName installed = wxFileName::DirName( exeDir + wxS( "/" ) + wxS( ORVIL_MODULE_DIR_FROM_PROGRAM ) );
    installed.Normalize( wxPATH_NORM_DOTS );
    paths.push_back( installed.GetPath() );

    return paths;
}


// Returns the loaded module, or loads it if aDoLoad is set. A failed load records its reason in
// m_lastLoadError and stores nothing in m_modules, so the next call tries again. Only a module
// that started successfully is stored.
QOFACE* QOWAY::QoFACE( FACE_T aFace, bool aDoLoad )
{
    auto it = m_modules.find( aFace );

    if( it != m_modules.end() && it->second.qoface )
        return it->second.qoface;

    if( !aDoLoad )
        return nullptr;

    // Player reads this flag to choose between "not installed" and "could not be loaded". Only a
    // fruitless folder search sets it; a path from SetModuleFile that does not exist fails in
    // dlopen and counts as a load error.
    m_lastLoadNotFound = false;
    wxString file;

    if( auto over = m_moduleFiles.find( aFace ); over != m_moduleFiles.end() )
    {
        file = over->second;
    }
    else
    {
        wxString name = ModuleFileName( aFace );

        if( name.IsEmpty() )
        {
            m_lastLoadError = wxString::Format( wxS( "No module serves id %d" ), (int) aFace );
            return nullptr;
        }

        for( const wxString& folder : ModuleSearchPaths() )
        {
            wxFileName candidate( folder, name );

            if( candidate.FileExists() )
            {
                file = candidate.GetFullPath();
                break;
            }
        }

        if( file.IsEmpty() )
        {
            m_lastLoadNotFound = true;
            m_lastLoadError = wxString::Format( wxS( "Module file %s not found" ), name );
            wxLogTrace( traceQoway, wxS( "QOWAY: %s" ), m_lastLoadError );
            return nullptr;
        }
    }

    // Local binding keeps each module's own copy of the common code to itself.
    void* handle = dlopen( file.fn_str(), RTLD_NOW | RTLD_LOCAL );

    if( !handle )
    {
        const char* err = dlerror();
        m_lastLoadError = wxString::Format( wxS( "Cannot load %s: %s" ), file,
                                            err ? wxString::FromUTF8( err ) : wxString() );
        wxLogTrace( traceQoway, wxS( "QOWAY: %s" ), m_lastLoadError );
        return nullptr;
    }

    auto getter = reinterpret_cast<QOFACE_GETTER_FUNC*>( dlsym( handle, QOFACE_GETTER_NAME ) );

    if( !getter )
    {
        m_lastLoadError = wxString::Format( wxS( "%s has no %s" ), file, QOFACE_GETTER_NAME );
        dlclose( handle );
        return nullptr;
    }

    int     version = 0;
    QOFACE* qoface = getter( &version );

    if( !qoface )
    {
        m_lastLoadError = wxString::Format( wxS( "%s returned no module object" ), file );
        dlclose( handle );
        return nullptr;
    }

    PGM_BASE* pgm = PgmOrNull();

    if( !qoface->OnQofaceStart( pgm, m_ctlBits, this ) )
    {
        m_lastLoadError = wxString::Format( wxS( "%s failed to start" ), file );
        // After this, qoface may point into unmapped memory, so it must not be used.
        dlclose( handle );
        return nullptr;
    }

    m_modules[aFace] = MODULE{ handle, qoface };
    wxLogTrace( traceQoway, wxS( "QOWAY: loaded %s" ), file );
    return qoface;
}


// Live means that the id still resolves and deletion has not begun. A stale id is left in place;
// the next RegisterPlayer for the type overwrites it.
wxWindow* QOWAY::findLivePlayer( FRAME_T aFrameType ) const
{
    auto it = m_playerIds.find( aFrameType );

    if( it == m_playerIds.end() )
        return nullptr;

    wxWindow* window = wxWindow::FindWindowById( it->second );

    if( window && window->IsBeingDeleted() )
        return nullptr;

    return window;
}


// Returns the live frame, or creates and registers one. Null means that creation was not asked
// for, shutdown is under way, the type has no module, or the module built no window. A module that
// cannot be loaded throws IO_ERROR instead, so callers must handle both outcomes.
wxWindow* QOWAY::Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent )
{
    if( wxWindow* live = findLivePlayer( aFrameType ) )
        return live;

    if( !aDoCreate || IsShuttingDown() )
        return nullptr;

    FACE_T face = FaceForFrameType( aFrameType );

    if( face == FACE_UNKNOWN )
        return nullptr;

    QOFACE* qoface = QoFACE( face, true );

    if( !qoface )
    {
        if( m_lastLoadNotFound )
            throw IO_ERROR( NotInstalledMessage( face ) );

        throw IO_ERROR( wxString::Format( _( "The %s could not be loaded: %s" ), ModuleDescription( face ),
                                          m_lastLoadError ) );
    }

    wxWindow* frame = qoface->CreateQoWindow( aParent, aFrameType, this, m_ctlBits );

    if( frame )
        RegisterPlayer( aFrameType, frame );

    return frame;
}


void QOWAY::RegisterPlayer( FRAME_T aFrameType, wxWindow* aFrame )
{
    if( aFrame )
        m_playerIds[aFrameType] = aFrame->GetId();
    else
        m_playerIds.erase( aFrameType );
}


void QOWAY::PlayerDidClose( FRAME_T aFrameType )
{
    m_playerIds.erase( aFrameType );
}


// Mail to a frame that is not open is dropped without notice, and the sender gets no result.
void QOWAY::SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                      bool aFromOtherThread )
{
    wxWindow* frame = findLivePlayer( aDestination );

    // The top frame need not be in m_playerIds, so mail for the project manager falls back to
    // m_top.
    if( !frame && m_top && FRAME_PROJECT_MANAGER == aDestination )
        frame = m_top.get();

    if( !frame )
        return;

    if( aFromOtherThread )
    {
        // The sender does not wait: the queued mail carries its own copy of the payload.
        frame->GetEventHandler()->QueueEvent( new QOWAY_MAIL_EVENT(
                aDestination, aCommand, std::make_shared<std::string>( aPayload ), aSource ) );
        return;
    }

    // A stack event is enough here, because ProcessEvent returns only after the handlers have run.
    QOWAY_MAIL_EVENT mail( aDestination, aCommand, aPayload, aSource );
    frame->GetEventHandler()->ProcessEvent( mail );
}


std::vector<wxWindow*> QOWAY::GetAllPlayerFrames( FRAME_T aFrameType ) const
{
    std::vector<wxWindow*> frames;

    if( wxWindow* main = findLivePlayer( aFrameType ) )
        frames.push_back( main );

    if( auto it = m_peerIds.find( aFrameType ); it != m_peerIds.end() )
    {
        for( int id : it->second )
            frames.push_back( wxWindow::FindWindowById( id ) );
    }

    return frames;
}


void QOWAY::RegisterPeerPlayer( FRAME_T aFrameType, int aWindowId )
{
    std::vector<int>& ids = m_peerIds[aFrameType];

    if( std::find( ids.begin(), ids.end(), aWindowId ) == ids.end() )
        ids.push_back( aWindowId );
}


// An emptied list stays in the map, so CloseAllPlayers can walk m_peerIds while closing peers
// unregister.
void QOWAY::UnregisterPeerPlayer( FRAME_T aFrameType, int aWindowId )
{
    auto it = m_peerIds.find( aFrameType );

    if( it == m_peerIds.end() )
        return;

    std::vector<int>& ids = it->second;
    ids.erase( std::remove( ids.begin(), ids.end(), aWindowId ), ids.end() );
}


// Close() gives false both for a window that hid itself and for one that refused, and IsShown()
// separates them. A refusing window's label, or else its name, is kept in m_lastCloseRefusal.
QOWAY::CLOSE_RESULT QOWAY::closePlayer( wxWindow* aWindow, bool aForce )
{
    if( aWindow->Close( aForce ) )
        return CLOSE_RESULT::CLOSED;

    // A window that keeps itself alive hidden (the agent window keeps its session) is out of
    // the way: that counts as agreed. One still on screen refused, e.g. over unsaved changes.
    if( !aWindow->IsShown() )
        return CLOSE_RESULT::HIDDEN;

    m_lastCloseRefusal = aWindow->GetLabel();

    if( m_lastCloseRefusal.IsEmpty() )
        m_lastCloseRefusal = aWindow->GetName();

    return CLOSE_RESULT::REFUSED;
}


// Closes the registered frames, then the peers, and stops at the first refusal: windows closed by
// then stay closed and the rest are not asked. The top frame is skipped among the registered ones.
bool QOWAY::CloseAllPlayers( bool aForce )
{
    m_lastCloseRefusal.clear();

    // Copy first: closing a frame can unregister it.
    std::map<FRAME_T, int> players = m_playerIds;

    for( const auto& [type, id] : players )
    {
        wxWindow* window = wxWindow::FindWindowById( id );

        if( !window || window == m_top.get() )
            continue;

        CLOSE_RESULT result = closePlayer( window, aForce );

        if( result == CLOSE_RESULT::REFUSED )
            return false;

        // A frame that hid itself stays registered: it is still there to be shown again.
        if( result == CLOSE_RESULT::CLOSED )
            PlayerDidClose( type );
    }

    for( auto& [type, ids] : m_peerIds )
    {
        std::vector<int> copy = ids;

        for( int id : copy )
        {
            wxWindow* window = wxWindow::FindWindowById( id );

            if( window && closePlayer( window, aForce ) == CLOSE_RESULT::REFUSED )
                return false;
        }
    }

    return true;
}


// Also runs from the destructor; a second call finds m_modules empty and does nothing.
void QOWAY::OnQowayEnd()
{
    for( auto& [face, module] : m_modules )
    {
        if( module.qoface )
            module.qoface->OnQofaceEnd();

        // The module's code stays mapped: frames and events it made may outlive this call.
        module.qoface = nullptr;
    }

    m_modules.clear();
}


// With a top frame, exit is left to that frame's own close handling, which may veto it. Without
// one, the main loop ends only if no window refused to close.
void QOWAY::OnOrvilExit()
{
    if( m_top )
    {
        m_top->Close( false );
        return;
    }

    if( CloseAllPlayers( false ) && wxAppConsole::GetInstance() )
        wxAppConsole::GetInstance()->ExitMainLoop();
}


// LanguagesList ends at a zero identifier. The language is switched before the frames are told, so
// that they read their texts in the new one. An unknown id switches nothing, yet the frames are
// still notified.
void QOWAY::SetLanguage( int aMenuId )
{
    for( const LANGUAGE_DESCR* entry = LanguagesList; entry->m_QoLang_identifier != 0; ++entry )
    {
        if( entry->m_QoLang_identifier != aMenuId )
            continue;

        if( PGM_BASE* pgm = PgmOrNull() )
            pgm->SetLanguageIdentifier( entry->m_WX_Lang_Identifier );

        break;
    }

    // The top frame shows the language too.
    if( auto* top = dynamic_cast<QOWAY_LINKED_FRAME*>( m_top.get() ) )
        top->ShowChangedLanguage();

    for( const auto& [type, id] : m_playerIds )
    {
        if( auto* linked = dynamic_cast<QOWAY_LINKED_FRAME*>( wxWindow::FindWindowById( id ) ) )
            linked->ShowChangedLanguage();
    }
}


void QOWAY::CommonSettingsChanged( int aFlags )
{
    for( const auto& [type, id] : m_playerIds )
    {
        if( auto* linked = dynamic_cast<QOWAY_LINKED_FRAME*>( wxWindow::FindWindowById( id ) ) )
            linked->CommonSettingsChanged( aFlags );
    }
}


void QOWAY::ProjectChanged()
{
    for( auto& [face, module] : m_modules )
    {
        if( module.qoface )
            module.qoface->ProjectChanged();
    }

    for( const auto& [type, id] : m_playerIds )
    {
        if( auto* linked = dynamic_cast<QOWAY_LINKED_FRAME*>( wxWindow::FindWindowById( id ) ) )
            linked->ProjectChanged();
    }
}


// Walks the top-level windows and not m_playerIds, so frames that were never registered are
// reached too. The address check leaves out holders that belong to another QOWAY.
void QOWAY::ClearFileHistory()
{
    for( wxWindow* window : wxTopLevelWindows )
    {
        QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( window );

        if( holder && holder->HasQoway() && &holder->Qoway() == this )
            holder->ForgetRecentFiles();
    }
}


// The settings manager owns the project, and unloading it ends the reference, so fetch it anew and
// do not store it.
PROJECT& QOWAY::Prj() const
{
    return Pgm().GetSettingsManager().Prj();
}


// The range check comes first because aFace may be a number cast to the enum. No module gives 1,
// reported only if aReporter is set; otherwise the module's own result is returned.
int QOWAY::ProcessJob( FACE_T aFace, JOB* aJob, REPORTER* aReporter, PROGRESS_REPORTER* aProgressReporter )
{
    QOFACE* face = aFace >= 0 && aFace < FACE_T_COUNT ? QoFACE( aFace, true ) : nullptr;

    if( !face )
    {
        if( aReporter )
            aReporter->Report( _( "The module that runs this job is not available." ), RPT_SEVERITY_ERROR );

        return 1;
    }

    return face->HandleJob( aJob, aReporter, aProgressReporter );
}


bool QOWAY::ProcessJobConfigDialog( FACE_T aFace, JOB* aJob, wxWindow* aParent )
{
    QOFACE* face = aFace >= 0 && aFace < FACE_T_COUNT ? QoFACE( aFace, true ) : nullptr;
    return face && face->HandleJobConfig( aJob, aParent );
}


LOCAL_HISTORY& QOWAY::LocalHistory()
{
    return *m_localHistory;
}


// Kept as an id, so a dialog destroyed without being reset here reads as none.
wxWindow* QOWAY::GetBlockingDialog() const
{
    return m_blockingDialogId == wxID_NONE ? nullptr : wxWindow::FindWindowById( m_blockingDialogId );
}


void QOWAY::SetBlockingDialog( wxWindow* aDialog )
{
    m_blockingDialogId = aDialog ? aDialog->GetId() : wxID_NONE;
}
