// The manager frame's package manager, update checker and package badge.

#include <frame/orvil_manager_frame.h>

#include <mutex>

#include <bitmap_button.h>
#include <orvil_settings.h>

#include <frame/manager_frame_plans.h>
#include <pcm/plugin_content_manager.h>
#include <account/session_manager.h>
#include <update/update_manager.h>


/// Where the package manager's update thread delivers its count: the frame while it lives. The
/// frame's destructor clears it under the lock, so a late count never reaches a dead frame.
struct ORVIL_MANAGER_FRAME::PCM_COUNT_SINK
{
    std::mutex           mutex;
    ORVIL_MANAGER_FRAME* frame = nullptr;
};


void ORVIL_MANAGER_FRAME::CreatePCM()
{
    if( !m_pcmCountSink )
    {
        m_pcmCountSink = std::make_shared<PCM_COUNT_SINK>();
        m_pcmCountSink->frame = this;
    }

    std::shared_ptr<PCM_COUNT_SINK> sink = m_pcmCountSink;

    // Called on the update thread: only the hand-over to the GUI thread happens here.
    auto onCount = [sink]( int aCount )
    {
        std::lock_guard<std::mutex> lock( sink->mutex );

        if( ORVIL_MANAGER_FRAME* frame = sink->frame )
        {
            frame->CallAfter(
                    [frame, aCount]()
                    {
                        frame->OnPcmUpdateCount( aCount );
                    } );
        }
    };

    m_pcm = std::make_shared<PLUGIN_CONTENT_MANAGER>( onCount );

    if( ORVIL_SETTINGS* settings = orvilSettings() )
        m_pcm->SetRepositoryList( settings->m_PcmRepositories );
}


void ORVIL_MANAGER_FRAME::EnsurePCM()
{
    if( !m_pcm )
        CreatePCM();
}


void ORVIL_MANAGER_FRAME::CheckForUpdates( bool aManual )
{
    if( !m_updateManager )
        m_updateManager = std::make_unique<UPDATE_MANAGER>();

    m_updateManager->CheckForUpdate( this, aManual );
}


void ORVIL_MANAGER_FRAME::SetPcmButton( BITMAP_BUTTON* aButton )
{
    m_pcmButton = aButton;
    UpdatePcmButtonBadge();
}


void ORVIL_MANAGER_FRAME::UpdatePcmButtonBadge()
{
    if( !m_pcmButton )
        return;

    wxString text = PcmBadgeText( m_pcmUpdateCount );

    m_pcmButton->SetShowBadge( !text.IsEmpty() );
    m_pcmButton->SetBadgeText( text );
    m_pcmButton->Refresh();
}


void ORVIL_MANAGER_FRAME::shutdownServices()
{
    if( m_pcmCountSink )
    {
        std::lock_guard<std::mutex> lock( m_pcmCountSink->mutex );
        m_pcmCountSink->frame = nullptr;
    }

    if( m_pcm )
        m_pcm->StopBackgroundUpdate();

    m_updateManager.reset();
    m_sessionManager.reset();
    m_pcm.reset();
}
