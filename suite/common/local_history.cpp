#include <local_history.h>

#include <wx/filename.h>

void LOCAL_HISTORY::Init( const wxString& aProjectPath )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_projectPath = aProjectPath;
}


bool LOCAL_HISTORY::HistoryExists( const wxString& aProjectPath )
{
    wxFileName dir( aProjectPath, wxEmptyString );
    dir.AppendDir( wxS( ".history" ) );
    return dir.DirExists();
}


void LOCAL_HISTORY::RegisterSaver( const void* aKey, SAVER aSaver )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_savers[aKey] = std::move( aSaver );
}


void LOCAL_HISTORY::UnregisterSaver( const void* aKey )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_savers.erase( aKey );
}


size_t LOCAL_HISTORY::SaverCount() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_savers.size();
}


std::vector<wxString> LOCAL_HISTORY::RunSavers( const wxString& aProjectPath )
{
    std::map<const void*, SAVER> savers;

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        savers = m_savers;
    }

    std::vector<wxString> files;

    for( auto& [key, saver] : savers )
    {
        if( saver )
            saver( aProjectPath, files );
    }

    return files;
}
