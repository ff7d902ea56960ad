#include <pgm_base.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <api_plugin_manager.h>
#include <background_jobs_monitor.h>
#include <api_server.h>
#include <common_settings.h>
#include <env_vars.h>
#include <library_manager.h>
#include <paths.h>
#include <settings_manager.h>

namespace
{
PGM_BASE* s_pgm = nullptr;
}


PGM_BASE& Pgm()
{
    wxASSERT_MSG( s_pgm, wxS( "No program object: the program must call SetPgm at start-up" ) );

    if( !s_pgm )
    {
        // A fault of the host program; keep the process alive with an inert object.
        static PGM_BASE fallback;
        return fallback;
    }

    return *s_pgm;
}


PGM_BASE* PgmOrNull()
{
    return s_pgm;
}


void SetPgm( PGM_BASE* aPgm )
{
    s_pgm = aPgm;
}


PGM_BASE::PGM_BASE() :
        m_languageId( wxLANGUAGE_DEFAULT ),
        m_isGui( true )
{
}


PGM_BASE::~PGM_BASE()
{
    Destroy();

    if( s_pgm == this )
        s_pgm = nullptr;
}


bool PGM_BASE::InitPgm( bool aHeadless, bool aSkipPyInit, bool aIsUnitTest )
{
    m_isGui = !aHeadless;

    if( !m_settingsManager )
        m_settingsManager = std::make_unique<SETTINGS_MANAGER>( aHeadless );

    if( !m_settingsManager->IsOK() )
        return false;

    if( !m_apiServer )
        m_apiServer = std::make_unique<ORVIL_API_SERVER>();

    if( COMMON_SETTINGS* common = GetCommonSettings() )
    {
        m_textEditor = common->m_TextEditorPath;
        ReadPdfBrowserInfos();
    }

    loadLocalEnvVariables();
    return true;
}


void PGM_BASE::loadLocalEnvVariables()
{
    COMMON_SETTINGS* common = GetCommonSettings();

    // A stored variable that the environment defines otherwise was set outside the program and
    // wins; one with the stored value was most likely handed down by this program to a child.
    auto take = [&]( const wxString& aName, const wxString* aStored )
    {
        wxString value;

        if( wxGetEnv( aName, &value ) )
        {
            m_localEnvVariables[aName] = value;
            SetLocalEnvVarExternal( aName, !aStored || value != *aStored );
        }
        else if( aStored )
        {
            m_localEnvVariables[aName] = *aStored;
            wxSetEnv( aName, *aStored );
        }
    };

    if( common )
    {
        for( const auto& [name, value] : common->m_Env.vars )
            take( name, &value );
    }

    for( const wxString& name : ENV_VAR::GetPredefinedEnvVars() )
    {
        if( !m_localEnvVariables.count( name ) )
            take( name, nullptr );
    }

    for( const auto& [name, value] : defaultLocalEnvVariables() )
    {
        if( !m_localEnvVariables.count( name ) )
            m_localEnvVariables[name] = value;
    }
}


std::map<wxString, wxString> PGM_BASE::defaultLocalEnvVariables()
{
    // The user's own templates have a folder from the first start, so that New Project offers
    // the built-in ones without any setting.
    return { { wxS( "ORVIL_USER_TEMPLATE_DIR" ), PATHS::GetUserTemplatesPath() } };
}


std::unique_ptr<wxSingleInstanceChecker> PGM_BASE::MakeInstanceChecker()
{
    wxAppConsole* app = wxAppConsole::GetInstance();

    if( !app )
        return nullptr;

    // The lock file lives as long as the session, in the user's own runtime folder, not beside
    // the user's files.
    wxString folder;
    wxGetEnv( wxS( "XDG_RUNTIME_DIR" ), &folder );

    auto checker = std::make_unique<wxSingleInstanceChecker>();

    if( !checker->Create( app->GetAppName() + wxS( "-" ) + wxGetUserId(), folder ) )
        return nullptr;

    return checker;
}


bool PGM_BASE::EnsureInstanceChecker()
{
    if( !m_pgm_checker )
        m_pgm_checker = MakeInstanceChecker();

    return m_pgm_checker != nullptr;
}


void PGM_BASE::Destroy()
{
    m_apiServer.reset();
    m_settingsManager.reset();
    m_pgm_checker.reset();
}


SETTINGS_MANAGER& PGM_BASE::GetSettingsManager() const
{
    wxASSERT_MSG( m_settingsManager, wxS( "Settings store used before InitPgm" ) );

    if( !m_settingsManager )
    {
        static SETTINGS_MANAGER inert( true );
        return inert;
    }

    return *m_settingsManager;
}


COMMON_SETTINGS* PGM_BASE::GetCommonSettings() const
{
    return m_settingsManager ? m_settingsManager->GetCommonSettings() : nullptr;
}


void PGM_BASE::SaveCommonSettings()
{
    if( m_settingsManager )
    {
        if( COMMON_SETTINGS* common = m_settingsManager->GetCommonSettings() )
            m_settingsManager->Save( common );
    }
}


void PGM_BASE::HandleAssert( const wxString& aFile, int aLine, const wxString& aFunc,
                             const wxString& aCond, const wxString& aMsg )
{
    wxString text = wxString::Format( wxS( "Assertion failed at %s:%d in %s: %s" ), aFile, aLine, aFunc, aCond );

    if( !aMsg.IsEmpty() )
        text << wxS( ": " ) << aMsg;

    wxLogError( wxS( "%s" ), text );
}


void PGM_BASE::HandleException( std::exception_ptr aException, bool aUnhandled )
{
    try
    {
        if( aException )
            std::rethrow_exception( aException );
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "%s exception: %s" ), aUnhandled ? wxS( "Unhandled" ) : wxS( "Caught" ),
                    wxString::FromUTF8( e.what() ) );
    }
    catch( ... )
    {
        wxLogError( wxS( "%s exception of unknown type" ), aUnhandled ? wxS( "Unhandled" ) : wxS( "Caught" ) );
    }
}


void PGM_BASE::SetLocalEnvVariable( const wxString& aName, const wxString& aValue )
{
    m_localEnvVariables[aName] = aValue;
    wxSetEnv( aName, aValue );
}


void PGM_BASE::SetLocalEnvVariables()
{
    // An external variable changed here holds until the program ends; it is not stored.
    for( const auto& [name, value] : m_localEnvVariables )
        wxSetEnv( name, value );

    COMMON_SETTINGS* common = GetCommonSettings();

    if( !common )
        return;

    std::map<wxString, wxString>       stored;
    const std::map<wxString, wxString> defaults = defaultLocalEnvVariables();

    for( const auto& [name, value] : m_localEnvVariables )
    {
        auto fallback = defaults.find( name );

        // A variable at its default is not the user's choice: it follows the default later.
        if( fallback != defaults.end() && fallback->second == value )
            continue;

        if( !IsLocalEnvVarExternal( name ) )
            stored[name] = value;
        else if( auto it = common->m_Env.vars.find( name ); it != common->m_Env.vars.end() )
            stored[name] = it->second;
    }

    // Removed variables that this program had put into the environment leave it as well.
    for( const auto& [name, value] : common->m_Env.vars )
    {
        wxString current;

        if( !m_localEnvVariables.count( name ) && wxGetEnv( name, &current ) && current == value )
            wxUnsetEnv( name );
    }

    common->m_Env.vars = std::move( stored );
    SaveCommonSettings();
}


void PGM_BASE::SetLocalEnvVarExternal( const wxString& aName, bool aExternal )
{
    if( aExternal )
        m_externalEnvVars.insert( aName );
    else
        m_externalEnvVars.erase( aName );
}


LIBRARY_MANAGER& PGM_BASE::GetLibraryManager()
{
    if( !m_libraryManager )
        m_libraryManager = std::make_unique<LIBRARY_MANAGER>();

    return *m_libraryManager;
}


wxApp& PGM_BASE::App()
{
    wxASSERT( wxTheApp );
    return *wxTheApp;
}


const wxString& PGM_BASE::GetTextEditor( bool aCanShowFileChooser )
{
    if( m_textEditor.IsEmpty() )
    {
        wxString editor;

        if( wxGetEnv( wxS( "EDITOR" ), &editor ) && !editor.IsEmpty() )
            m_textEditor = editor;
    }

    // Nothing configured: the user picks the editor, which is kept from then on.
    if( m_textEditor.IsEmpty() && aCanShowFileChooser )
    {
        wxString chosen = AskUserForPreferredEditor( wxS( "/usr/bin/" ) );

        if( !chosen.IsEmpty() )
            SetTextEditor( chosen );
    }

    return m_textEditor;
}


void PGM_BASE::SetTextEditor( const wxString& aEditor )
{
    m_textEditor = aEditor;

    if( COMMON_SETTINGS* common = GetCommonSettings() )
        common->m_TextEditorPath = aEditor;
}


wxString PGM_BASE::AskUserForPreferredEditor( const wxString& aDefaultEditor )
{
    if( m_editorChooser )
        return m_editorChooser( aDefaultEditor );

    wxFileName start( aDefaultEditor );
    wxFileDialog dialog( nullptr, _( "Select Preferred Editor" ), start.GetPath(), start.GetFullName(),
                         _( "Executable files (" ) + wxS( "*" ) + wxS( ")|" ) + wxS( "*" ),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST );

    if( dialog.ShowModal() != wxID_OK )
        return wxEmptyString;

    return dialog.GetPath();
}


void PGM_BASE::ReadPdfBrowserInfos()
{
    if( COMMON_SETTINGS* common = GetCommonSettings() )
    {
        m_pdfViewerPath = common->m_PdfViewerPath;
        m_useSystemPdfViewer = common->m_UseSystemPdfViewer;
    }
}


void PGM_BASE::WritePdfBrowserInfos()
{
    if( COMMON_SETTINGS* common = GetCommonSettings() )
    {
        common->m_PdfViewerPath = m_pdfViewerPath;
        common->m_UseSystemPdfViewer = m_useSystemPdfViewer;
    }
}


void PGM_BASE::UnregisterLibraryLoadStatusBar( wxStatusBar* aStatusBar )
{
    if( m_libraryLoadStatusBar == aStatusBar )
        m_libraryLoadStatusBar = nullptr;
}


void PGM_BASE::SetApiServer( std::unique_ptr<ORVIL_API_SERVER> aServer )
{
    m_apiServer = std::move( aServer );
}


wxString PGM_BASE::GetLanguageTag() const
{
    int language = m_languageId;

    if( language == wxLANGUAGE_DEFAULT )
        language = wxLocale::GetSystemLanguage();

    wxString tag;

    if( language != wxLANGUAGE_UNKNOWN && language != wxLANGUAGE_DEFAULT )
        tag = wxLocale::GetLanguageCanonicalName( language );

    if( tag.IsEmpty() )
        tag = wxS( "en" );

    tag.Replace( wxS( "_" ), wxS( "-" ) );
    return tag;
}


BACKGROUND_JOBS_MONITOR& PGM_BASE::GetBackgroundJobsMonitor() const
{
    return GetBackgroundJobMonitor();
}


ORVIL_API_SERVER& PGM_BASE::GetApiServer() const
{
    wxASSERT_MSG( m_apiServer, wxS( "API server used before InitPgm" ) );

    if( !m_apiServer )
    {
        static ORVIL_API_SERVER inert;
        return inert;
    }

    return *m_apiServer;
}


API_PLUGIN_MANAGER& PGM_BASE::GetPluginManager() const
{
    if( !m_pluginManager )
        m_pluginManager = std::make_unique<API_PLUGIN_MANAGER>();

    return *m_pluginManager;
}
