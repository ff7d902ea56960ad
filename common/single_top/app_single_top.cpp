/*
 * Ties the program object to the toolkit's life: it is registered first, started once the host is
 * up and shut down at exit.
 */
#include <single_top/app_single_top.h>

#include <exception>

#include <qoplatform/environment.h>

#include <single_top/pgm_single_top.h>


APP_SINGLE_TOP::APP_SINGLE_TOP( PGM_SINGLE_TOP& aProgram ) :
        m_program( aProgram )
{
    SetPgm( &m_program );
    QOPLATFORM::ENV::SetupGtkEnvironment();
}


APP_SINGLE_TOP::~APP_SINGLE_TOP() = default;


bool APP_SINGLE_TOP::OnInit()
{
    if( !StartHost() )
        return false;

    try
    {
        return m_program.OnPgmInit();
    }
    catch( ... )
    {
        Pgm().HandleException( std::current_exception(), false );
    }

    // The toolkit does not call OnExit after a failed OnInit.
    m_program.OnPgmExit();
    return false;
}


int APP_SINGLE_TOP::OnExit()
{
    m_program.OnPgmExit();
    return HOST_APP::OnExit();
}
