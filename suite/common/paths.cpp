#include <paths.h>
#include <find_orvil_file.h>

#include <wx/filefn.h>

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace
{
wxString envOr( const wxString& aName, const wxString& aFallback )
{
    wxString value;

    if( wxGetEnv( aName, &value ) && !value.IsEmpty() )
        return value;

    return aFallback;
}


wxString& executablePathOverride()
{
    static wxString folder;
    return folder;
}
} // namespace


wxString PATHS::GetUserSettingsPath()
{
    wxString base = envOr( wxS( "XDG_CONFIG_HOME" ), wxGetHomeDir() + wxS( "/.config" ) );
    return base + wxS( "/orvil" );
}


wxString PATHS::GetUserDataHome()
{
    return envOr( wxS( "XDG_DATA_HOME" ), wxGetHomeDir() + wxS( "/.local/share" ) );
}


wxString PATHS::GetUserCachePath()
{
    wxString base = envOr( wxS( "XDG_CACHE_HOME" ), wxGetHomeDir() + wxS( "/.cache" ) );
    return base + wxS( "/orvil" );
}


wxString PATHS::GetDocumentsPath()
{
    wxString docs = envOr( wxS( "XDG_DOCUMENTS_DIR" ), wxGetHomeDir() + wxS( "/Documents" ) );
    return docs + wxS( "/orvil" );
}


wxString PATHS::GetDefaultUserProjectsPath()
{
    wxString docs = envOr( wxS( "ORVIL_DOCUMENTS_HOME" ), wxString() );

    if( !docs.IsEmpty() )
        return docs + wxS( "/projects" );

    return GetDocumentsPath() + wxS( "/projects" );
}


wxString PATHS::GetExecutablePath()
{
    if( !executablePathOverride().IsEmpty() )
        return executablePathOverride();

    return wxFileName( wxStandardPaths::Get().GetExecutablePath() ).GetPath();
}


void PATHS::SetExecutablePathOverride( const wxString& aFolder )
{
    executablePathOverride() = aFolder;
}


wxString PATHS::GetUserTemplatesPath()
{
    return GetDocumentsPath() + wxS( "/template" );
}


wxString PATHS::GetDefault3rdPartyPath()
{
    return GetDocumentsPath() + wxS( "/3rdparty" );
}


wxString PATHS::GetStockDemosPath()
{
    wxFileName dir( GetStockDataPath(), wxEmptyString );
    dir.AppendDir( wxS( "demos" ) );
    return dir.GetPath();
}


wxString PATHS::GetStockDataPath()
{
    wxString env = envOr( wxS( "ORVIL_STOCK_DATA_HOME" ), wxString() );

    if( !env.IsEmpty() )
        return env;

    wxFileName exe( GetExecutablePath(), wxEmptyString );
    exe.RemoveLastDir();
    exe.AppendDir( wxS( "share" ) );
    exe.AppendDir( wxS( "orvil" ) );
    return exe.GetPath();
}


bool PATHS::EnsurePathExists( const wxString& aPath )
{
    if( wxFileName::DirExists( aPath ) )
        return true;

    return wxFileName::Mkdir( aPath, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
}


wxString FindOrvilFile( const wxString& aShortName )
{
    wxFileName beside( PATHS::GetExecutablePath(), aShortName );

    if( beside.FileExists() )
        return beside.GetFullPath();

    wxString onPath;

    if( wxGetEnv( wxS( "PATH" ), &onPath ) )
    {
        wxPathList list;
        list.AddEnvList( wxS( "PATH" ) );
        wxString found = list.FindAbsoluteValidPath( aShortName );

        if( !found.IsEmpty() )
            return found;
    }

    return beside.GetFullPath();
}
