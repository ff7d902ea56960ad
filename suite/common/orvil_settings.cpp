#include <orvil_settings.h>

namespace
{
constexpr int ORVIL_SETTINGS_SCHEMA_VERSION = 1;
}


ORVIL_SETTINGS::ORVIL_SETTINGS() :
        APP_SETTINGS_BASE( wxS( "orvil" ), ORVIL_SETTINGS_SCHEMA_VERSION ),
        m_LeftWinWidth( 250 ),
        m_ShowHistoryPanel( false ),
        m_PcmUpdateCheck( true ),
        m_UpdateCheck( true ),
        m_PcmLibAutoAdd( true ),
        m_PcmLibAutoRemove( true ),
        m_TemplateFilterChoice( 0 ),
        m_TemplateSelectorX( -1 ),
        m_TemplateSelectorY( -1 ),
        m_TemplateSelectorWidth( -1 ),
        m_TemplateSelectorHeight( -1 )
{
    addParam( "system.open_projects", &m_OpenProjects, std::vector<wxString>() );
    addParam( "appearance.left_frame_width", &m_LeftWinWidth, 250 );
    addParam( "appearance.show_local_history", &m_ShowHistoryPanel, false );
    addParam( "pcm.check_for_updates", &m_PcmUpdateCheck, true );
    addParam( "system.check_for_updates", &m_UpdateCheck, true );
    addParam( "system.last_update_check", &m_LastUpdateCheckTime, wxString() );
    addParam( "system.last_received_update", &m_lastReceivedUpdate, wxString() );
    addParam( "pcm.lib_auto_add", &m_PcmLibAutoAdd, true );
    addParam( "pcm.lib_auto_remove", &m_PcmLibAutoRemove, true );
    addParam( "pcm.lib_prefix", &m_LibraryNicknamePrefix, wxString( wxS( "PCM_" ) ) );
    addParam( "pcm.repositories", &m_PcmRepositories, std::vector<std::pair<wxString, wxString>>() );
    addParam( "pcm.last_download_dir", &m_PcmLastDownloadDir, wxString() );
    addParam( "pcm.default_repository_url", &m_PcmDefaultRepositoryUrl,
              wxString( wxS( "https://repository.nuv.example/repository.json" ) ) );
    addParam( "template_selector.filter", &m_TemplateFilterChoice, 0 );
    addParam( "template_selector.x", &m_TemplateSelectorX, -1 );
    addParam( "template_selector.y", &m_TemplateSelectorY, -1 );
    addParam( "template_selector.width", &m_TemplateSelectorWidth, -1 );
    addParam( "template_selector.height", &m_TemplateSelectorHeight, -1 );
    addParam( "template_selector.last_used", &m_LastUsedTemplate, wxString() );
    addParam( "template_selector.recent", &m_RecentTemplates, std::vector<wxString>() );
}
