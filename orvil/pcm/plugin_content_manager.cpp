#include <pcm/plugin_content_manager.h>

#include <exception>


PLUGIN_CONTENT_MANAGER::PLUGIN_CONTENT_MANAGER( UPDATE_COUNT_CALLBACK aAvailableUpdateCallback ) :
        m_availableUpdateCallback( std::move( aAvailableUpdateCallback ) ),
        m_updateRunning( false ),
        m_updateCancel( false )
{
}


PLUGIN_CONTENT_MANAGER::~PLUGIN_CONTENT_MANAGER()
{
    StopBackgroundUpdate();
}


void PLUGIN_CONTENT_MANAGER::SetRepositoryList( const REPOSITORY_LIST& aList )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_repositories = aList;
}


PLUGIN_CONTENT_MANAGER::REPOSITORY_LIST PLUGIN_CONTENT_MANAGER::GetRepositoryList() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_repositories;
}


void PLUGIN_CONTENT_MANAGER::SetUpdateCounter( UPDATE_COUNTER aCounter )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_counter = std::move( aCounter );
}


void PLUGIN_CONTENT_MANAGER::RunBackgroundUpdate()
{
    if( m_updateRunning )
        return;

    // A finished thread is joined before a new one starts.
    if( m_updateThread.joinable() )
        m_updateThread.join();

    UPDATE_COUNTER counter;

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        counter = m_counter;
    }

    m_updateCancel = false;
    m_updateRunning = true;

    m_updateThread = std::thread(
            [this, counter]()
            {
                int count = 0;

                try
                {
                    if( counter )
                        count = counter( m_updateCancel );
                }
                catch( ... )
                {
                    // A failed check reports nothing.
                    m_updateRunning = false;
                    return;
                }

                if( !m_updateCancel && m_availableUpdateCallback )
                    m_availableUpdateCallback( count );

                m_updateRunning = false;
            } );
}


void PLUGIN_CONTENT_MANAGER::StopBackgroundUpdate()
{
    if( !m_updateThread.joinable() )
        return;

    m_updateCancel = true;
    m_updateThread.join();
}


void PLUGIN_CONTENT_MANAGER::Update3rdPartyPath()
{
    // Packages are not installed by this program yet, so there is no root to recompute.
}
