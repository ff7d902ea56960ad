#include <app/app_orvil.h>

#include <pgm_base.h>
#include <qoplatform/environment.h>

#include <app/pgm_orvil.h>


wxAppConsole* CreateOrvilApp()
{
    APP_ORVIL* app = new APP_ORVIL();
    SetPgm( &ManagerProgram() );
    QOPLATFORM::ENV::SetupGtkEnvironment();
    return app;
}


bool APP_ORVIL::OnInit()
{
    if( !StartHost() )
        return false;

    if( ManagerProgram().OnPgmInit() )
        return true;

    ManagerProgram().OnPgmExit();
    return false;
}


int APP_ORVIL::OnExit()
{
    ManagerProgram().OnPgmExit();
    return HOST_APP::OnExit();
}
