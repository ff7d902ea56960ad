// The stand-alone agent program: its global objects and its entry.
#include <stdexcept>

#include <wx/app.h>
#include <wx/html/winpars.h>
#include <wx/log.h>
#include <wx/module.h>

#include <qoway.h>

#include <qoface_base.h>
#include <host_app/font_config_warmup.h>
#include <single_top/app_single_top.h>
#include <single_top/pgm_single_top.h>

namespace
{
// Built before main in this order: the switchboard, then the program object that works with it.
QOWAY          s_launcherQoway( QOCTL_STANDALONE, nullptr );
PGM_SINGLE_TOP s_launcherProgram( s_launcherQoway );

wxAppConsole* createLauncherApp()
{
    wxAppConsole::CheckBuildOptions( WX_BUILD_OPTIONS_SIGNATURE, "program" );
    return new APP_SINGLE_TOP( s_launcherProgram );
}

wxAppInitializer s_launcherAppInitializer( createLauncherApp );
} // namespace


/// Keeps the toolkit's HTML parser ready for the program's HTML windows.
class HtmlModule : public wxModule
{
public:
    bool OnInit() override
    {
        AddDependency( wxCLASSINFO( wxHtmlWinParser ) );
        return true;
    }

    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS( HtmlModule );
};

wxIMPLEMENT_DYNAMIC_CLASS( HtmlModule, wxModule );


QOFACE_BASE& Qoface()
{
    const char* text = "Unexpected call to Qoface() in the agent launcher";

    // A fatal-level record would end the process before the exception could be thrown.
    wxLogError( wxS( "%s" ), text );
    throw std::logic_error( text );
}


int main( int argc, char** argv )
{
    PrepareFontConfigWarmup();
    wxSetAssertHandler( nullptr );
    wxLog::SetLogLevel( wxLOG_Info );

    return wxEntry( argc, argv );
}
