/*
 * Defines the names of the suite's programs and the parts of MODULE_INFO that are more than
 * accessors, chiefly handing the settings object back to the settings manager.
 */
#include <module_info.h>

#include <pgm_base.h>
#include <settings_manager.h>
#include <app_settings.h>

const wxString FOTMAP_EXE = wxS( "fotmap" );
const wxString BRAYCE_EXE = wxS( "brayce" );
const wxString TESMOR_EXE = wxS( "tesmor" );
const wxString GLENVO_EXE = wxS( "glenvo" );
const wxString PIXMOLD_EXE = wxS( "pixmold" );
const wxString NUMORO_EXE = wxS( "numoro" );
const wxString PAGRIN_EXE = wxS( "pagrin" );
const wxString AGENT_EXE = wxS( "agent" );


MODULE_INFO::MODULE_INFO( const char* aName ) :
        m_name( aName ),
        m_settings( nullptr )
{
}


void MODULE_INFO::SetupHelpName()
{
    m_helpName = wxString::FromUTF8( m_name ? m_name : "" );
}


void MODULE_INFO::ReleaseSettings()
{
    if( !m_settings )
        return;

    APP_SETTINGS_BASE* settings = m_settings;
    // Cleared before the call, so a repeated or nested release finds nothing. Without a program
    // object or settings manager only the pointer is dropped.
    m_settings = nullptr;

    if( PGM_BASE* pgm = PgmOrNull(); pgm && pgm->HasSettingsManager() )
        pgm->GetSettingsManager().FlushAndRelease( settings, true );
}
