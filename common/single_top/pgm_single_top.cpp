/*
 * Brings the program up in a fixed order and takes it down again. Start-up goes from the git
 * library through the program base, the settings and the API server to the agent window, then
 * loads libraries, shows the window and hands it the files of the command line. Two flags,
 * m_gitStarted and m_settingsLoaded, record how far it came, and OnPgmExit goes by them whether
 * start-up failed half-way or the program ran to its end.
 */
#include <single_top/pgm_single_top.h>

#include <cstdio>

#include <git2.h>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <api_server.h>
#include <build_version.h>
#include <io_error.h>
#include <library_manager.h>
#include <orvil_settings.h>
#include <paths.h>
#include <qoface.h>
#include <qoway.h>
#include <settings_manager.h>
#include <startwizard.h>
#include <thread_pool.h>
#include <qoplatform/app.h>

#include <host_app/host_app.h>
#include <qoway_player.h>
#include <host_app/font_config_warmup.h>

namespace
{
// No options, and any number of file names, none included; the wxCMD_LINE_NONE row marks the end
// of the table.
const wxCmdLineEntryDesc s_launcherCommandLine[] = {
    { wxCMD_LINE_PARAM, nullptr, nullptr, "File to load", wxCMD_LINE_VAL_STRING,
      wxCMD_LINE_PARAM_MULTIPLE | wxCMD_LINE_PARAM_OPTIONAL },
    { wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0 }
};
} // namespace


GIT_LIBRARY_CALLS GIT_LIBRARY_CALLS::Libgit2()
{
    GIT_LIBRARY_CALLS calls;
    calls.init = []() { return git_libgit2_init(); };
    calls.lastErrorMessage = []() -> const char*
    {
        const git_error* error = git_error_last();
        return error ? error->message : nullptr;
    };
    calls.shutdown = []() { git_libgit2_shutdown(); };
    return calls;
}


PGM_SINGLE_TOP::PGM_SINGLE_TOP( QOWAY& aQoway ) :
        m_qoway( aQoway ),
        m_git( GIT_LIBRARY_CALLS::Libgit2() )
{
}


PGM_SINGLE_TOP::~PGM_SINGLE_TOP()
{
    Destroy();
}


std::vector<wxString> PGM_SINGLE_TOP::FilesToHandOver( const wxArrayString& aArgs )
{
    std::vector<wxWCharBuffer> texts;
    std::vector<wchar_t*>      argv;

    for( const wxString& arg : aArgs )
        texts.push_back( arg.wc_str() );

    // The pointers lead into the buffers held by texts, so they are taken once texts is complete,
    // and texts has to live as long as argv is read.
    for( wxWCharBuffer& text : texts )
        argv.push_back( text.data() );

    // The closing null is not counted: a program name and one file give three entries but a count
    // of 2.
    argv.push_back( nullptr );

    wxCmdLineParser parser;
    parser.SetCmdLine( static_cast<int>( texts.size() ), argv.data() );
    parser.SetDesc( s_launcherCommandLine );

    // A command-line error does not stop the program: what the parser collected is used.
    parser.Parse( false );

    std::vector<wxString> files;

    for( size_t i = 0; i < parser.GetParamCount(); ++i )
        files.push_back( parser.GetParam( i ) );

    if( files.size() == 1 )
        files[0] = MakeAbsolutePath( files[0] );

    return files;
}


bool PGM_SINGLE_TOP::OnPgmInit()
{
    wxArrayString args;

    if( wxAppConsole* app = wxAppConsole::GetInstance() )
    {
        for( int i = 0; i < app->argc; ++i )
            args.Add( app->argv[i] );
    }

    return OnPgmInit( args );
}


bool PGM_SINGLE_TOP::OnPgmInit( const wxArrayString& aArgs )
{
    // libgit2 answers with a count of initialisations, negative on failure. Nothing else has been
    // started yet, so this path returns without OnPgmExit.
    if( m_git.init() < 0 )
    {
        wxString    message = wxS( "Failed to initialize git library" );
        const char* detail = m_git.lastErrorMessage ? m_git.lastErrorMessage() : nullptr;

        if( detail )
            message << wxS( ": " ) << wxString::FromUTF8( detail );

        // Passed as an argument, so a percent sign in the library's message is not read as a
        // format.
        wxLogError( wxS( "%s" ), message );
        return false;
    }

    m_gitStarted = true;

    // On this path m_settingsLoaded is still false, so the shut-down does not save settings.
    if( !InitPgm( false, false, false ) )
    {
        OnPgmExit();
        return false;
    }

    StartFontConfigWarmup();

    GetSettingsManager().SetQoway( &m_qoway );
    GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, true );

    // From here on the settings in memory are the user's: the shut-down may write them back.
    m_settingsLoaded = true;

    ApplyAppearanceChoice( GetCommonSettings(), QOPLATFORM::APP::ApplyAppearanceSetting );

    SetApiServer( std::make_unique<ORVIL_API_SERVER>() );

    QOWAY_PLAYER* frame = nullptr;

    try
    {
        // A player of another class becomes null in the cast and ends start-up the same way as a
        // caught error.
        frame = dynamic_cast<QOWAY_PLAYER*>( m_qoway.Player( FRAME_AGENT, true, nullptr ) );
    }
    catch( const IO_ERROR& error )
    {
        // Nothing is on screen: whoever started the program reads why on the terminal.
        std::fprintf( stderr, "%s\n", error.What().utf8_string().c_str() );
    }

    if( !frame )
    {
        OnPgmExit();
        return false;
    }

    m_qoway.SetTop( frame );

    // Hidden windows of other modules would keep the main loop going once the agent window is
    // gone: its end is the program's end.
    frame->Bind( wxEVT_DESTROY,
                 [frame]( wxWindowDestroyEvent& aEvent )
                 {
                     // Destroy events of child windows travel up to the frame as well, so the
                     // source is checked.
                     if( aEvent.GetEventObject() == frame && wxTheApp )
                         wxTheApp->ExitMainLoop();

                     aEvent.Skip();
                 } );

    STARTWIZARD wizard;
    wizard.CheckAndRun( frame );

    LIBRARY_MANAGER::LoadGlobalTables( {} );
    preloadModules();

    wxString title = frame->GetApplicationTitle();

    if( !title.IsEmpty() )
        title = wxGetTranslation( title );

    if( wxTheApp )
    {
        // OpenRequestedFile finds the agent window through this setting.
        wxTheApp->SetTopWindow( frame );
        wxTheApp->SetAppDisplayName( title );
    }

    QOPLATFORM::APP::RegisterRestartCommand( frame, PATHS::GetExecutablePath(),
                                             title + wxS( " " ) + GetMajorMinorVersion() );

    // The yields run queued events, the window's close among them.
    wxWeakRef<QOWAY_PLAYER> alive( frame );

    wxSafeYield();
    HideSplash();

    if( alive )
        frame->Show( true );

    wxSafeYield();

    // Asked again, because the second yield can close the window too. The exit is then posted
    // rather than called, since no main loop is running yet that it could end.
    if( alive )
    {
        std::vector<wxString> files = FilesToHandOver( aArgs );

        if( !files.empty() )
            frame->OpenProjectFiles( files, 0 );
    }
    else if( wxTheApp )
    {
        // Closed before the main loop ran: the program ends as after any close of its window.
        wxTheApp->CallAfter( []() { wxTheApp->ExitMainLoop(); } );
    }

    preloadModules();

    GetApiServer().SetReadyToReply( true );
    wxLogInfo( wxS( "Agent launcher started" ) );
    return true;
}


// Runs twice in start-up, before the window is shown and after it was given its files. Without an
// agent face only the design block libraries are preloaded.
void PGM_SINGLE_TOP::preloadModules()
{
    if( QOFACE* agent = m_qoway.QoFACE( QOWAY::FaceForFrameType( FRAME_AGENT ), true ) )
        agent->PreloadLibraries( &m_qoway );

    PreloadDesignBlockLibraries( &m_qoway );
}


// A second call finds both flags cleared, so it neither saves settings nor shuts the git library
// down again. The pool is waited for before the modules end, so that its tasks do not run into
// modules being taken down, and the settings are saved before Destroy.
void PGM_SINGLE_TOP::OnPgmExit()
{
    wxLogInfo( wxS( "Agent launcher shutting down" ) );
    m_Exiting.exchange( true );

    THREAD_POOL& pool = GetOrvilThreadPool();
    pool.purge();
    pool.wait();

    m_qoway.OnQowayEnd();

    SetApiServer( nullptr );

    // Settings that start-up never got to load are not written over the user's.
    if( m_settingsLoaded && HasSettingsManager() && GetSettingsManager().IsOK() )
    {
        SaveCommonSettings();
        GetSettingsManager().Save();
    }

    m_settingsLoaded = false;
    Destroy();

    // Replaced calls may leave shutdown empty, and calling an empty std::function throws.
    if( m_gitStarted && m_git.shutdown )
        m_git.shutdown();

    m_gitStarted = false;
}


void PGM_SINGLE_TOP::OpenRequestedFile( const wxString& aFileName )
{
    if( !wxFileName::Exists( aFileName ) )
        return;

    QOWAY_PLAYER* frame = wxTheApp ? dynamic_cast<QOWAY_PLAYER*>( wxTheApp->GetTopWindow() ) : nullptr;

    if( !frame )
        return;

    // Forced, so the dialog cannot veto the close.
    if( wxWindow* blocking = frame->Qoway().GetBlockingDialog() )
        blocking->Close( true );

    frame->OpenProjectFiles( std::vector<wxString>{ aFileName }, 0 );
}
