// Window placement, pane layout text and recent folder of a frame, kept in its settings.
#include <eda_base_frame.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <app_settings.h>
#include <common_settings.h>
#include <file_history.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <trace_helpers.h>
#include <window_placement.h>

namespace
{
// Menu ids of the file history. Recent files count up from 6001 and the clear command sits at
// 6101, which leaves 100 ids, 6001 to 6100, for files.
constexpr int FIRST_FILE_ID = 6001;
constexpr int CLEAR_FILES_ID = 6101;

// Lists the displays in wxDisplay order, so that a list position equals the display number that
// SaveWindowSettings stores. Each entry pairs the full geometry with the client area, which
// excludes taskbars and the like.
std::vector<DISPLAY_AREA> currentDisplays()
{
    std::vector<DISPLAY_AREA> displays;

    for( unsigned i = 0; i < wxDisplay::GetCount(); ++i )
    {
        wxDisplay display( i );
        displays.push_back( { display.GetGeometry(), display.GetClientArea() } );
    }

    return displays;
}
} // namespace


// Loading and saving both get their block here, so they work on the same one. The pointer refers
// into aCfg and is valid only as long as aCfg is.
WINDOW_SETTINGS* EDA_BASE_FRAME::GetWindowStateSettings( APP_SETTINGS_BASE* aCfg )
{
    return &aCfg->m_Window;
}


void EDA_BASE_FRAME::LoadSettings( APP_SETTINGS_BASE* aCfg )
{
    wxCHECK_RET( aCfg, wxS( "LoadSettings needs a settings object" ) );

    WINDOW_SETTINGS* window = GetWindowStateSettings( aCfg );

    LoadWindowState( window->placement );

    m_savedPerspective = window->perspective;

    // Takes a deep copy, so later changes to the settings object do not reach the frame. Without a
    // stored state, one left from an earlier load is dropped.
    if( window->paneState )
        m_auiLayoutState = std::make_unique<nlohmann::json>( *window->paneState );
    else
        m_auiLayoutState.reset();

    m_lastFolder = window->recentFolder;

    // The qualified name bypasses virtual dispatch: only the TOOLS_HOLDER version runs, not the
    // override of a derived frame.
    TOOLS_HOLDER::CommonSettingsChanged( 0 );

    int historySize = Pgm().GetCommonSettings()->m_FileHistoryLength;

    // The length is raised to at least 1 before the cast; a configured -1 would otherwise become a
    // huge size_t.
    m_fileHistory = std::make_unique<FILE_HISTORY>( static_cast<size_t>( std::max( historySize, 1 ) ), FIRST_FILE_ID,
                                                    CLEAR_FILES_ID, _( "Clear Recent Files" ) );
    m_fileHistory->Load( *aCfg );
}


// Applies a stored placement after RestoreWindowPlacement has checked it against the present
// displays. The order is size, centre, remember the normal rectangle, maximize.
void EDA_BASE_FRAME::LoadWindowState( const WINDOW_PLACEMENT& aPlacement )
{
    RESTORED_PLACEMENT placement =
            RestoreWindowPlacement( GetFrameType(), aPlacement, currentDisplays(), m_maximizeIfDefaultSize );

    m_windowPos = placement.position;
    m_windowSize = placement.size;

    SetSize( m_windowPos.x, m_windowPos.y, m_windowSize.x, m_windowSize.y, wxSIZE_AUTO );

    // An x of -1 means there is no usable position. Centring follows SetSize because it depends on
    // the final size.
    if( m_windowPos.x == -1 )
    {
        wxLogTrace( traceDisplayLocation, wxS( "Centering window" ) );
        Center();
    }

    // Recorded before maximizing, so that SaveWindowSettings can store the normal rectangle of a
    // maximized window.
    m_restorePos = m_windowPos;
    m_restoreSize = m_windowSize;

    if( placement.maximize )
    {
        wxLogTrace( traceDisplayLocation, wxS( "Maximizing window" ) );
        Maximize();
    }

    m_displayNumber = wxDisplay::GetFromWindow( this );
}


// Saves the window block first, since SaveFileState below receives the same block for the
// document's own entry.
void EDA_BASE_FRAME::SaveSettings( APP_SETTINGS_BASE* aCfg )
{
    if( !config() )
    {
        wxASSERT( config() );
        return;
    }

    wxCHECK_RET( aCfg, wxS( "SaveSettings needs a settings object" ) );

    WINDOW_SETTINGS* window = GetWindowStateSettings( aCfg );
    SaveWindowSettings( window );

    // A document the desktop session closes is still open in the next session.
    bool     stillOpen = m_closing && m_sessionEnding;
    wxString documentPath = CurrentDocumentPath();

    if( Pgm().GetCommonSettings()->m_Session.remember_document_state )
    {
        // No document, no per-file entry: only the history is written.
        if( documentPath.IsEmpty() )
        {
            if( m_fileHistory )
                m_fileHistory->Save( aCfg );

            return;
        }

        // The key is relative to the project folder, so it survives moving the project:
        // /work/amp/io/a.sch in project /work/amp/ is stored as io/a.sch.
        wxFileName relative( documentPath );
        relative.MakeRelativeTo( Prj().GetProjectPath() );
        Prj().GetLocalSettings().SaveFileState( relative.GetFullPath(), window, stillOpen );
    }

    // Null until LoadSettings has run. The current document is put into the history before saving,
    // so that the written list includes it.
    if( m_fileHistory )
    {
        if( !documentPath.IsEmpty() )
            UpdateFileHistory( documentPath );

        m_fileHistory->Save( aCfg );
    }
}


void EDA_BASE_FRAME::SaveWindowSettings( WINDOW_SETTINGS* aCfg )
{
    // A minimized window has no useful rectangle. Returning here leaves the whole block as last
    // stored, including the perspective and recent folder.
    if( IsIconized() )
        return;

    bool maximized = IsMaximized();

    // The size on screen is the maximized one, so the remembered normal rectangle is stored
    // instead, along with the maximized flag.
    if( maximized )
    {
        m_windowPos = m_restorePos;
        m_windowSize = m_restoreSize;
    }
    else
    {
        m_windowPos = GetPosition();
        m_windowSize = GetSize();
    }

    WINDOW_PLACEMENT& placement = aCfg->placement;
    placement.width = m_windowSize.x;
    placement.height = m_windowSize.y;
    placement.x = m_windowPos.x;
    placement.y = m_windowPos.y;
    placement.maximized = maximized;

    // Not on any display is kept as -1, which the next restore treats as a display that is gone.
    placement.display = static_cast<unsigned>( wxDisplay::GetFromWindow( this ) );

    wxLogTrace( traceDisplayLocation, wxS( "Saving window maximized: %s" ), maximized ? wxS( "true" ) : wxS( "false" ) );
    wxLogTrace( traceDisplayLocation, wxS( "Saving config position (%d, %d) with size (%d, %d)" ), m_windowPos.x,
                m_windowPos.y, m_windowSize.x, m_windowSize.y );

    aCfg->perspective = m_auiManager.SavePerspective();
    // The layout is kept as perspective text only; with this cleared, the next LoadSettings resets
    // m_auiLayoutState.
    aCfg->paneState.reset();
    aCfg->recentFolder = m_lastFolder;
}


// Remembers the rectangle that SaveWindowSettings stores while the window is maximized. Skip lets
// the event go on to further handlers.
void EDA_BASE_FRAME::OnMaximize( wxMaximizeEvent& aEvent )
{
    m_restoreSize = GetSize();
    m_restorePos = GetPosition();

    wxLogTrace( traceDisplayLocation, wxS( "Maximizing window - Saving position (%d, %d) with size (%d, %d)" ),
                m_restorePos.x, m_restorePos.y, m_restoreSize.x, m_restoreSize.y );

    aEvent.Skip();
}


void EDA_BASE_FRAME::ensureWindowIsOnScreen()
{
    // A window outside every display yields wxNOT_FOUND, which is no valid index, so display 0 is
    // used. FitWindowIntoClientArea then adjusts pos and size in place.
    int       index = wxDisplay::GetFromWindow( this );
    wxDisplay display( index == wxNOT_FOUND ? 0u : static_cast<unsigned>( index ) );
    wxPoint   pos = GetPosition();
    wxSize    size = GetSize();

    FitWindowIntoClientArea( pos, size, display.GetClientArea() );
    SetSize( pos.x, pos.y, size.x, size.y, wxSIZE_AUTO );
}


// Applies the placement remembered for one document, if files are reopened on launch. The name
// must have the form SaveSettings used as key, relative to the project folder.
void EDA_BASE_FRAME::LoadWindowStateForFile( const wxString& aFileName )
{
    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

    if( !common || !common->m_ReopenFilesOnLaunch )
        return;

    const PROJECT_LOCAL_SETTINGS::FILE_STATE* state = Prj().GetLocalSettings().GetFileState( aFileName );

    // An entry can exist without a window placement; the frame then stays where it is.
    if( state && state->hasWindow )
        LoadWindowState( state->window );
}
