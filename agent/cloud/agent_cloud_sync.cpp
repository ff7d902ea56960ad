#include <cloud/agent_cloud_sync.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>


std::string AGENT_CLOUD_SYNC::GetStoragePrefix() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_userId;
}


void AGENT_CLOUD_SYNC::SetStoragePrefix( const std::string& aUserId )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_userId = aUserId;
}


std::string AGENT_CLOUD_SYNC::GetLatestLogFile()
{
    return LatestLogFileIn( wxFileName( wxStandardPaths::Get().GetUserDataDir(), wxS( "logs" ) ).GetFullPath().utf8_string() );
}


std::string AGENT_CLOUD_SYNC::LatestLogFileIn( const std::string& aFolder )
{
    wxString folder = wxString::FromUTF8( aFolder );

    if( !wxFileName::DirExists( folder ) )
        return std::string();

    wxDir dir( folder );

    if( !dir.IsOpened() )
        return std::string();

    wxString  newest;
    time_t    newestTime = 0;
    wxString  name;

    for( bool more = dir.GetFirst( &name, wxS( "agent-*.log" ), wxDIR_FILES ); more; more = dir.GetNext( &name ) )
    {
        time_t modified = wxFileName( folder, name ).GetModificationTime().GetTicks();

        // The newest by modification time; of equal times the greatest name.
        if( newest.empty() || modified > newestTime || ( modified == newestTime && name > newest ) )
        {
            newest = name;
            newestTime = modified;
        }
    }

    return newest.utf8_string();
}
