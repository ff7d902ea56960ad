/*
 * Opens and closes editors for the boards of a multi-board project, each showing a sub-project
 * while the manager keeps its own current project. A request goes from the container's project
 * file to the sub-project's path, then to a loaded project, and ends at a window already showing
 * it or at a new one given a project override. That override marks a window as a peer:
 * spawnPeerEditor finds an open one by it, and closePeerEditors picks the windows to close by it.
 * The container is cached in a plain pointer that a destroy hook clears.
 */
#include <frame/orvil_manager_frame.h>

#include <wx/filename.h>

#include <file_ext.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoface.h>
#include <qoid.h>
#include <qoway.h>
#include <qoway_holder.h>
#include <settings_manager.h>

#include <qoway_player.h>

namespace
{
/// Key of the frame's destroy hook on the container project.
wxString hookKey( const void* aFrame )
{
    // The address differs between live frames and stays the same for one frame, which
    // RemoveDestroyHook needs to find the hook again.
    return wxString::Format( wxS( "orvil_manager_frame_%p" ), aFrame );
}


/// The project a frame works on when it is not the switchboard's current one; null otherwise.
PROJECT* projectOverride( wxWindow* aFrame, QOWAY& aQoway )
{
    QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( aFrame );

    if( !holder )
        return nullptr;

    // Compared by address, so a window on the switchboard's own project gives null and is not
    // treated as a peer.
    PROJECT* shown = &holder->Prj();
    return shown == &aQoway.Prj() ? nullptr : shown;
}
} // namespace


// Remembers the container without owning it. The old container's hook goes first, otherwise its
// later destruction would clear the pointer to the new one. Passing null just detaches, as the
// destructor and CloseProject do.
void ORVIL_MANAGER_FRAME::setMultiBoardContainer( PROJECT* aProject )
{
    if( aProject == m_multiBoardProject )
        return;

    if( m_multiBoardProject )
        m_multiBoardProject->RemoveDestroyHook( hookKey( this ) );

    m_multiBoardProject = aProject;

    if( m_multiBoardProject )
    {
        m_multiBoardProject->AddDestroyHook( hookKey( this ),
                                             [this]()
                                             {
                                                 m_multiBoardProject = nullptr;
                                             } );
    }
}


// Answers from the cached container if it still is one, otherwise searches the open projects and
// caches the first container found, so a plain query can change m_multiBoardProject. Null means
// that no container was found.
PROJECT_FILE* ORVIL_MANAGER_FRAME::GetMultiBoardProjectFile()
{
    if( m_multiBoardProject && m_multiBoardProject->GetProjectFile().IsContainer() )
        return &m_multiBoardProject->GetProjectFile();

    if( !PgmOrNull() )
        return nullptr;

    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

    for( const wxString& path : mgr.GetOpenProjects() )
    {
        PROJECT* project = mgr.GetProject( path );

        if( project && project->GetProjectFile().IsContainer() )
        {
            setMultiBoardContainer( project );
            return &project->GetProjectFile();
        }
    }

    return nullptr;
}


bool ORVIL_MANAGER_FRAME::SpawnPeerSchematicEditor( const QOID& aSubProjectId )
{
    return spawnPeerEditor( aSubProjectId, FRAME_SCH, FACE_SCHEMATIC, FILEEXT::OrvilSchematicFileExtension );
}


bool ORVIL_MANAGER_FRAME::SpawnPeerPcbEditor( const QOID& aSubProjectId )
{
    return spawnPeerEditor( aSubProjectId, FRAME_PCB_EDITOR, FACE_BOARD, FILEEXT::OrvilPcbFileExtension );
}


void ORVIL_MANAGER_FRAME::OpenSubBoardSchematic( const QOID& aSubProjectId )
{
    SpawnPeerSchematicEditor( aSubProjectId );
}


bool ORVIL_MANAGER_FRAME::spawnPeerEditor( const QOID& aSubProjectId, FRAME_T aFrameType, FACE_T aFace,
                                           const std::string& aExt )
{
    PROJECT_FILE* container = GetMultiBoardProjectFile();

    if( !container )
        return false;

    const SUB_PROJECT_INFO* sub = container->GetSubProject( aSubProjectId );

    if( !sub )
        return false;

    wxString path = container->ResolveSubProjectPath( *sub );

    if( !wxFileName::Exists( path ) )
        return false;

    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

    if( !mgr.LoadProject( path, false ) )
        return false;

    PROJECT* project = mgr.GetProject( path );

    if( !project )
        return false;

    QOWAY& qoway = Qoway();

    // A second request for the same sub-project and editor type raises the existing window instead
    // of opening the same files twice.
    for( wxWindow* frame : qoway.GetAllPlayerFrames( aFrameType ) )
    {
        if( frame && projectOverride( frame, qoway ) == project )
        {
            frame->Raise();
            frame->SetFocus();
            return true;
        }
    }

    QOFACE* module = qoway.QoFACE( aFace, true );

    if( !module )
        return false;

    wxWindow* frame = module->CreateQoWindow( this, aFrameType, &qoway, 0 );

    if( !frame )
        return false;

    QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( frame );

    if( !holder )
    {
        // A window that cannot show another project is of no use as a peer.
        frame->Destroy();
        return false;
    }

    int id = frame->GetId();
    // Set before any file is opened, so that the editor opens it under the sub-project and not
    // under the manager's project.
    holder->SetPrjOverride( project );
    qoway.RegisterPeerPlayer( aFrameType, id );

    QOWAY* router = &qoway;
    // Captures copies, since the locals are gone when the window closes. Skip passes the event on
    // to the window's other close handlers.
    frame->Bind( wxEVT_CLOSE_WINDOW,
                 [router, aFrameType, id]( wxCloseEvent& aEvent )
                 {
                     router->UnregisterPeerPlayer( aFrameType, id );
                     aEvent.Skip();
                 } );

    // For a project called amp the editor is asked for amp with the extension aExt, in the
    // project's folder.
    wxFileName file( project->GetProjectFullName() );
    file.SetExt( wxString::FromUTF8( aExt ) );

    QOWAY_PLAYER* player = dynamic_cast<QOWAY_PLAYER*>( frame );

    if( player && player->OpenProjectFiles( { file.GetFullPath() }, 0 ) )
    {
        frame->Show( true );
        frame->Raise();
        frame->SetFocus();
        return true;
    }

    // A failed open takes the registration back by hand, since Destroy does not send the close
    // event that would do it.
    qoway.UnregisterPeerPlayer( aFrameType, id );
    frame->Destroy();
    return false;
}


void ORVIL_MANAGER_FRAME::closePeerEditors()
{
    QOWAY& qoway = Qoway();

    for( FRAME_T type : { FRAME_SCH, FRAME_PCB_EDITOR } )
    {
        for( wxWindow* frame : qoway.GetAllPlayerFrames( type ) )
        {
            if( !frame || !projectOverride( frame, qoway ) )
                continue;

            // The cast cannot fail here, as projectOverride returns null for a window that is no
            // holder. Clearing the override drops the link to a project that CloseProject is about
            // to unload.
            dynamic_cast<QOWAY_HOLDER*>( frame )->SetPrjOverride( nullptr );

            // Closed by the manager, not by the user: the editor is still open next time.
            if( EDA_BASE_FRAME* base = dynamic_cast<EDA_BASE_FRAME*>( frame ) )
                base->SetSessionEnding( true );

            frame->Close( true );
        }
    }
}
