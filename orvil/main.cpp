/*
 * Registers with wxWidgets, before main runs, the function that creates the application object,
 * then sets up assertions and logging and hands control to wxEntry.
 */
#include <wx/app.h>
#include <wx/log.h>

#include <app/app_orvil.h>
#include <host_app/font_config_warmup.h>

namespace
{
wxAppConsole* createApplication()
{
    wxAppConsole::CheckBuildOptions( WX_BUILD_OPTIONS_SIGNATURE, "program" );
    return CreateOrvilApp();
}

wxAppInitializer s_appInitializer( createApplication );
} // namespace


int main( int argc, char** argv )
{
    PrepareFontConfigWarmup();
    wxSetAssertHandler( nullptr );
    wxLog::SetLogLevel( wxLOG_Info );

    return wxEntry( argc, argv );
}
