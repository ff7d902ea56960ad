#include <app/startup.h>

#include <algorithm>

#include <env_vars.h>
#include <file_ext.h>
#include <host_app/host_app.h>
#include <search_stack.h>

namespace ORVIL_STARTUP
{
const std::vector<FRAME_NAME>& FrameNameTable()
{
    static const std::vector<FRAME_NAME> table = {
        { "pcb", FRAME_PCB_EDITOR },
        { "fpedit", FRAME_FOOTPRINT_EDITOR },
        { "sch", FRAME_SCH },
        { "calc", FRAME_CALCULATOR },
        { "pixmold", FRAME_IMAGE_CONVERTER },
        { "ds", FRAME_DRAWING_SHEET_EDITOR },
        { "gerb", FRAME_GERBER_VIEWER },
        { "agent", FRAME_AGENT },
        { "", NO_FRAME_MATCH },
    };

    return table;
}


FRAME_T FrameTypeForName( const wxString& aName )
{
    FRAME_T type = NO_FRAME_MATCH;

    for( const FRAME_NAME& row : FrameNameTable() )
    {
        if( aName == wxString::FromUTF8( row.name ) )
        {
            type = row.type;
            break;
        }
    }

    return type;
}


bool SkipsScriptingInit( FRAME_T aType )
{
    return aType == FRAME_GERBER_VIEWER || aType == FRAME_DRAWING_SHEET_EDITOR || aType == FRAME_IMAGE_CONVERTER
           || aType == FRAME_CALCULATOR;
}


const wxCmdLineEntryDesc* CommandLineDescription()
{
    static const wxCmdLineEntryDesc description[] = {
        { wxCMD_LINE_OPTION, "f", "frame", "Frame to load", wxCMD_LINE_VAL_STRING, 0 },
        { wxCMD_LINE_SWITCH, "n", "new", "New instance of Orvil, does not attempt to load previously open files",
          wxCMD_LINE_VAL_NONE, 0 },
        { wxCMD_LINE_SWITCH, nullptr, "software-rendering", "Use software rendering instead of OpenGL",
          wxCMD_LINE_VAL_NONE, 0 },
        { wxCMD_LINE_PARAM, nullptr, nullptr, "File to load", wxCMD_LINE_VAL_STRING,
          wxCMD_LINE_PARAM_MULTIPLE | wxCMD_LINE_PARAM_OPTIONAL },
        { wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0 },
    };

    return description;
}


COMMAND_LINE ParseCommandLine( const wxArrayString& aArgs )
{
    std::vector<wxWCharBuffer> texts;
    std::vector<wchar_t*>      argv;

    for( const wxString& arg : aArgs )
        texts.push_back( arg.wc_str() );

    for( wxWCharBuffer& text : texts )
        argv.push_back( text.data() );

    argv.push_back( nullptr );

    wxCmdLineParser parser;
    parser.SetCmdLine( static_cast<int>( texts.size() ), argv.data() );
    parser.SetDesc( CommandLineDescription() );

    // What the parser cannot understand is dropped; start-up goes on with the rest.
    parser.Parse( false );

    COMMAND_LINE result;
    wxString     frame;

    if( parser.Found( wxS( "frame" ), &frame ) )
        result.frame = frame;

    result.newInstance = parser.Found( wxS( "new" ) );
    result.softwareRendering = parser.Found( wxS( "software-rendering" ) );

    for( size_t i = 0; i < parser.GetParamCount(); ++i )
        result.files.push_back( parser.GetParam( i ) );

    return result;
}


wxString MakeAbsolute( const wxString& aPath )
{
    return MakeAbsolutePath( aPath );
}


bool IsProjectFileName( const wxFileName& aFile )
{
    std::string ext( aFile.GetExt().ToUTF8() );
    return ext == FILEEXT::ProjectFileExtension || ext == FILEEXT::LegacyProjectFileExtension;
}


void BuildTemplateSearchPaths( SEARCH_STACK& aPaths, const SEARCH_STACK& aSystemDirs, const ENV_VAR_MAP& aEnv,
                               const wxString& aUserTemplatesPath )
{
    for( const wxString& dir : aSystemDirs )
    {
        wxFileName templates( dir, wxEmptyString );
        templates.AppendDir( wxS( "template" ) );

        if( templates.DirExists() && templates.IsDirReadable() )
            aPaths.Add( templates.GetPath() );
    }

    if( std::optional<wxString> dir = ENV_VAR::GetVersionedEnvVarValue( aEnv, wxS( "TEMPLATE_DIR" ) );
        dir && !dir->IsEmpty() )
    {
        aPaths.Insert( *dir, 0 );
    }

    aPaths.Insert( aUserTemplatesPath, 0 );

    if( auto it = aEnv.find( wxS( "ORVIL_USER_TEMPLATE_DIR" ) ); it != aEnv.end() && !it->second.IsEmpty() )
        aPaths.Insert( it->second, 0 );
}


std::optional<wxString> ChooseProjectToOpen( const std::vector<wxString>& aFiles, std::vector<wxString>& aOpenProjects,
                                             bool aNewInstance,
                                             const std::function<void( const wxString& )>& aNotAProject,
                                             const std::function<void( const wxString& )>& aMissing )
{
    std::optional<wxString> project;

    if( !aFiles.empty() )
    {
        wxString candidate = MakeAbsolute( aFiles.front() );

        if( IsProjectFileName( wxFileName( candidate ) ) )
        {
            project = candidate;

            if( !wxFileName::Exists( candidate ) && aMissing )
                aMissing( candidate );
        }
        else if( aNotAProject )
        {
            aNotAProject( candidate );
        }
    }

    if( !project && !aOpenProjects.empty() && !aNewInstance )
    {
        wxString remembered = aOpenProjects.front();
        aOpenProjects.erase( aOpenProjects.begin() );

        if( wxFileName::FileExists( remembered ) )
            project = remembered;
    }

    if( project && wxFileName::Exists( *project ) && IsProjectFileName( wxFileName( *project ) ) )
        return MakeAbsolute( *project );

    return std::nullopt;
}
} // namespace ORVIL_STARTUP
