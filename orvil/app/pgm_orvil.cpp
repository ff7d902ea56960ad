#include <app/pgm_orvil.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <wx/intl.h>

#include <api_server.h>
#include <display_error.h>
#include <common_settings.h>
#include <git_backend.h>
#include <host_app/host_app.h>
#include <qogit_common.h>
#include <library_manager.h>
#include <orvil_settings.h>
#include <io_error.h>
#include <paths.h>
#include <qoway.h>
#include <search_stack.h>
#include <settings_manager.h>
#include <startwizard.h>
#include <thread_pool.h>
#include <qoplatform/app.h>
#include <qoplatform/secrets.h>

#include <api/api_handler_common.h>
#include <api/api_handler_project.h>
#include <app/startup.h>
#include <frame/orvil_manager_frame.h>
#include <host_app/font_config_warmup.h>

namespace
{
const char* const LOG_SOURCE = "orvil/orvil";

/// Hands aFiles to a single frame. Frames of this suite's modules take no files from the command
/// line, so every frame refuses them.
bool openFilesInFrame( wxFrame* aFrame, const std::vector<wxString>& aFiles )
{
    return false;
}


void showMissingProject( const wxString& aFullPath )
{
    DisplayErrorMessage( nullptr, wxString::Format( _( "Project file '%s' does not exist." ), aFullPath ) );
}


/// Starts the git library on a thread of its own (its start reads the system's certificates);
/// Wait, or the end of the scope, joins it.
class GIT_LIBRARY_START
{
public:
    GIT_LIBRARY_START() :
            m_thread(
                    []()
                    {
                        GetGitBackend()->Init();
                    } )
    {
    }

    ~GIT_LIBRARY_START() { Wait(); }

    void Wait()
    {
        if( m_thread.joinable() )
            m_thread.join();
    }

private:
    std::thread m_thread;
};


void showNotAProject( const wxString& aFullPath )
{
    DisplayErrorMessage( nullptr, wxString::Format( _( "File '%s'\ndoes not appear to be a Orvil project file." ),
                                                    aFullPath ) );
}
} // namespace


// Built before main, in this order: the program object, then the switchboard it works with. The
// program object only keeps a reference to the switchboard until start-up.
static QOWAY&    globalQoway();
static PGM_ORVIL s_program( globalQoway() );
static QOWAY     s_qoway( QOCTL_PROJECT_SUITE, nullptr );

static QOWAY& globalQoway()
{
    return s_qoway;
}


PGM_ORVIL& ManagerProgram()
{
    return s_program;
}


PROJECT& CurrentProject()
{
    return s_qoway.Prj();
}


QOFACE_BASE& Qoface()
{
    const char* text = "Unexpected call to Qoface() in orvil/orvil";

    // A fatal-level record would end the process before the exception could be thrown.
    wxLogger( wxLOG_Error, LOG_SOURCE, __LINE__, "Qoface", wxLOG_COMPONENT ).Log( wxS( "%s" ), text );
    throw std::logic_error( text );
}


PGM_ORVIL::PGM_ORVIL( QOWAY& aQoway ) :
        m_qoway( aQoway ),
        m_module( "orvil" )
{
}


PGM_ORVIL::~PGM_ORVIL()
{
    m_module.ReleaseSettings();
    Destroy();
    m_apiProjectHandler.reset();
    m_apiCommonHandler.reset();
}


bool PGM_ORVIL::OnPgmInit()
{
    wxArrayString args;

    // The application object of a headless run is a console one.
    if( wxAppConsole* app = wxAppConsole::GetInstance() )
    {
        for( int i = 0; i < app->argc; ++i )
            args.Add( app->argv[i] );
    }

    return OnPgmInit( args );
}


bool PGM_ORVIL::OnPgmInit( const wxArrayString& aArgs )
{
    if( wxAppConsole* app = wxAppConsole::GetInstance() )
        app->SetAppDisplayName( wxS( "Nuv" ) );

    SetGitBackend( new LIBGIT_BACKEND() );

    // The git library starts while the settings are read and the window is made; nothing there
    // uses git, and everything after the waits below may.
    GIT_LIBRARY_START gitStart;

    // Git passwords of the project tree's remotes live in the desktop secret store.
    SetGitSecretLookup( &QOPLATFORM::SECRETS::LoadSecret );

    ORVIL_STARTUP::COMMAND_LINE cmdLine = ORVIL_STARTUP::ParseCommandLine( aArgs );
    FRAME_T                     frameType = FRAME_PROJECT_MANAGER;

    if( cmdLine.frame )
    {
        frameType = ORVIL_STARTUP::FrameTypeForName( *cmdLine.frame );

        if( frameType == ORVIL_STARTUP::NO_FRAME_MATCH )
        {
            wxLogger( wxLOG_Error, LOG_SOURCE, __LINE__, "OnPgmInit", wxLOG_COMPONENT )
                    .Log( wxS( "Unknown frame: %s" ), *cmdLine.frame );

            // The log is a file: whoever started the program from a terminal reads it there too.
            std::fprintf( stderr, "%s\n",
                          wxString::Format( _( "Unknown frame: %s" ), *cmdLine.frame ).utf8_string().c_str() );
            gitStart.Wait();
            OnPgmExit();
            return false;
        }
    }

    if( cmdLine.softwareRendering )
        wxSetEnv( wxS( "ORVIL_SOFTWARE_RENDERING" ), wxS( "1" ) );

    if( !InitPgm( false, ORVIL_STARTUP::SkipsScriptingInit( frameType ), false ) )
        return false;

    StartFontConfigWarmup();

    m_module.SetSettings( GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, true ) );
    GetSettingsManager().SetQoway( &m_qoway );
    m_module.SetupHelpName();

    ApplyAppearanceChoice( GetCommonSettings(), QOPLATFORM::APP::ApplyAppearanceSetting );

    SEARCH_STACK systemDirs;
    SystemDirsAppend( &systemDirs );
    m_module.SearchPaths().Clear();
    ORVIL_STARTUP::BuildTemplateSearchPaths( m_module.SearchPaths(), systemDirs, GetLocalEnvVariables(),
                                             PATHS::GetUserTemplatesPath() );

    wxFrame*             frame = nullptr;
    ORVIL_MANAGER_FRAME* manager = nullptr;

    if( frameType == FRAME_PROJECT_MANAGER )
    {
        manager = new ORVIL_MANAGER_FRAME( nullptr, wxS( "Nuv" ), wxDefaultPosition, wxSize( 320, 900 ) );
        frame = manager;
        gitStart.Wait();

        STARTWIZARD wizard;
        wizard.CheckAndRun( manager );
    }
    else
    {
        gitStart.Wait();
        wxString why;

        try
        {
            frame = dynamic_cast<wxFrame*>( m_qoway.Player( frameType, true, nullptr ) );
        }
        catch( const IO_ERROR& error )
        {
            why = error.What();
        }

        if( !frame )
        {
            if( why.IsEmpty() )
                why = _( "it is not part of this installation." );

            // Nothing is on screen yet: whoever started the program reads why on the terminal.
            wxString text = wxString::Format( _( "Cannot start the frame '%s': %s" ), *cmdLine.frame, why );
            wxLogError( wxS( "%s" ), text );
            std::fprintf( stderr, "%s\n", text.utf8_string().c_str() );
            return false;
        }
    }

    // Registered before any project or file opens, so that a second instance sees this one and asks
    // before taking one this one holds; once the window is up, as the lock file is flushed to disk.
    EnsureInstanceChecker();

    if( wxTheApp )
    {
        wxTheApp->SetTopWindow( frame );

        if( !manager )
        {
            if( EDA_BASE_FRAME* single = dynamic_cast<EDA_BASE_FRAME*>( frame ) )
                wxTheApp->SetAppDisplayName( wxGetTranslation( single->GetApplicationTitle() ) );
        }
    }

    m_qoway.SetTop( frame );

    // A frame of a module as the program's only window: hidden windows of other modules (the
    // terminal the agent loads) must not keep the program running once it is gone.
    if( !manager )
    {
        frame->Bind( wxEVT_DESTROY,
                     [frame]( wxWindowDestroyEvent& aEvent )
                     {
                         if( aEvent.GetEventObject() == frame && wxTheApp )
                             wxTheApp->ExitMainLoop();

                         aEvent.Skip();
                     } );
    }

    wxString restartCommand = wxS( "\"" ) + wxStandardPaths::Get().GetExecutablePath() + wxS( "\" -n" );
    QOPLATFORM::APP::RegisterRestartCommand( frame, restartCommand, frame->GetTitle() );

    LIBRARY_MANAGER::LoadGlobalTables( {} );

    SetApiServer( std::make_unique<ORVIL_API_SERVER>() );
    m_apiCommonHandler = std::make_unique<API_HANDLER_COMMON>();
    GetApiServer().RegisterHandler( m_apiCommonHandler.get() );

    if( manager )
    {
        m_apiProjectHandler = std::make_unique<API_HANDLER_PROJECT>( manager );
        GetApiServer().RegisterHandler( m_apiProjectHandler.get() );
    }

    if( COMMON_SETTINGS* common = GetCommonSettings(); common && common->m_ApiServerEnabled )
        GetApiServer().Start();

    HideSplash();

    if( !manager )
    {
        if( !cmdLine.files.empty() )
        {
            std::vector<wxString> files = cmdLine.files;

            if( files.size() == 1 )
                files[0] = ORVIL_STARTUP::MakeAbsolute( files[0] );

            // A frame that cannot open files refuses them, and the program ends.
            if( !openFilesInFrame( frame, files ) )
            {
                OnPgmExit();
                return false;
            }
        }
    }
    else
    {
        ORVIL_SETTINGS* settings = dynamic_cast<ORVIL_SETTINGS*>( m_module.GetSettings() );
        std::vector<wxString> none;
        std::optional<wxString> project = ORVIL_STARTUP::ChooseProjectToOpen(
                cmdLine.files, settings ? settings->m_OpenProjects : none, cmdLine.newInstance, showNotAProject,
                showMissingProject );

        if( !project || !manager->LoadProject( wxFileName( *project ) ) )
            manager->PreloadAllLibraries();
    }

    frame->Show( true );
    frame->Raise();
    GetApiServer().SetReadyToReply( true );
    return true;
}


void PGM_ORVIL::OnPgmExit()
{
    m_Exiting.exchange( true );

    THREAD_POOL& pool = GetOrvilThreadPool();
    pool.purge();
    pool.wait();

    m_qoway.OnQowayEnd();

    SetApiServer( nullptr );

    if( HasSettingsManager() && GetSettingsManager().IsOK() )
    {
        SaveCommonSettings();
        GetSettingsManager().Save();
    }

    m_module.ReleaseSettings();
    Destroy();

    if( GIT_BACKEND* git = GetGitBackend() )
    {
        git->Shutdown();
        delete git;
    }

    SetGitBackend( nullptr );
    SetGitSecretLookup( nullptr );
}
