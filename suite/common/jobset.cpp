#include <jobset.h>

#include <stdexcept>

#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <qoid.h>

namespace
{
wxString text( const nlohmann::json& aEntry, const char* aKey )
{
    auto it = aEntry.find( aKey );
    return it != aEntry.end() && it->is_string() ? wxString::FromUTF8( it->get<std::string>() ) : wxString();
}


std::string utf8( const wxString& aText )
{
    return std::string( aText.ToUTF8() );
}


/// The jobs and destinations of a job set. A list of the wrong shape is not a job set.
class PARAM_JOBSET_LISTS : public PARAM_BASE
{
public:
    PARAM_JOBSET_LISTS( std::vector<JOBSET_JOB>* aJobs, std::vector<JOBSET_DESTINATION>* aDestinations ) :
            PARAM_BASE( "jobs" ),
            m_jobs( aJobs ),
            m_destinations( aDestinations )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        m_jobs->clear();
        m_destinations->clear();

        if( auto jobs = aDocument.find( "jobs" ); jobs != aDocument.end() )
        {
            if( !jobs->is_array() )
                throw std::runtime_error( "jobs is not a list" );

            for( const nlohmann::json& entry : *jobs )
            {
                if( !entry.is_object() )
                    throw std::runtime_error( "a job is not an object" );

                m_jobs->push_back( JOBSET_JOB{ text( entry, "id" ), text( entry, "type" ),
                                               text( entry, "description" ) } );
            }
        }

        if( auto dests = aDocument.find( "destinations" ); dests != aDocument.end() )
        {
            if( !dests->is_array() )
                throw std::runtime_error( "destinations is not a list" );

            for( const nlohmann::json& entry : *dests )
            {
                if( !entry.is_object() )
                    throw std::runtime_error( "a destination is not an object" );

                int type = entry.value( "type", 0 );

                if( type != 0 && type != 1 )
                    throw std::runtime_error( "unknown destination type" );

                JOBSET_DESTINATION dest( text( entry, "id" ), static_cast<JOBSET_DESTINATION_T>( type ) );
                dest.m_description = text( entry, "description" );
                dest.m_outputHandler->SetOutputPath( text( entry, "output_path" ) );

                if( auto only = entry.find( "only" ); only != entry.end() && only->is_array() )
                {
                    for( const nlohmann::json& id : *only )
                    {
                        if( id.is_string() )
                            dest.m_onlyJobs.push_back( wxString::FromUTF8( id.get<std::string>() ) );
                    }
                }

                m_destinations->push_back( dest );
            }
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json jobs = nlohmann::json::array();

        for( const JOBSET_JOB& job : *m_jobs )
        {
            jobs.push_back( { { "id", utf8( job.m_id ) },
                              { "type", utf8( job.m_type ) },
                              { "description", utf8( job.m_description ) } } );
        }

        nlohmann::json dests = nlohmann::json::array();

        for( const JOBSET_DESTINATION& dest : *m_destinations )
        {
            nlohmann::json only = nlohmann::json::array();

            for( const wxString& id : dest.m_onlyJobs )
                only.push_back( utf8( id ) );

            dests.push_back( { { "id", utf8( dest.m_id ) },
                               { "type", static_cast<int>( dest.m_type ) },
                               { "description", utf8( dest.m_description ) },
                               { "output_path", utf8( dest.m_outputHandler->GetOutputPath() ) },
                               { "only", only } } );
        }

        aDocument["jobs"] = jobs;
        aDocument["destinations"] = dests;
    }

    void SetDefault() override
    {
        m_jobs->clear();
        m_destinations->clear();
    }

private:
    std::vector<JOBSET_JOB>*         m_jobs;
    std::vector<JOBSET_DESTINATION>* m_destinations;
};
} // namespace


JOBSET_DESTINATION::JOBSET_DESTINATION( const wxString& aId, JOBSET_DESTINATION_T aType ) :
        m_id( aId ),
        m_type( aType ),
        m_outputHandler( std::make_shared<JOBSET_OUTPUT_HANDLER>( aType ) )
{
}


JOBSET::JOBSET( const wxString& aFilename ) :
        JSON_SETTINGS( wxFileName( aFilename ).GetName(), 1, wxFileName( aFilename ).GetExt() ),
        m_fullPath( aFilename ),
        m_dirty( false )
{
    SetDefaultFolder( wxFileName( aFilename ).GetPath() );
    addParam( std::make_unique<PARAM_JOBSET_LISTS>( &m_jobs, &m_destinations ) );
}


wxString JOBSET::GetFullFilePath() const
{
    return m_fullPath;
}


bool JOBSET::LoadFromFile( const wxString& aFolder )
{
    wxFileName file = aFolder.IsEmpty() ? wxFileName( m_fullPath ) : wxFileName( aFolder, GetFullFilename() );

    if( !file.Exists() )
        return false;

    if( !file.FileExists() || !file.IsFileReadable() )
        throw std::runtime_error( "job-set file cannot be read" );

    bool ok = JSON_SETTINGS::LoadFromFile( aFolder );

    if( !ok && LoadFailed() )
        throw std::runtime_error( "job-set file is not valid JSON" );

    m_dirty = false;
    return ok;
}


bool JOBSET::SaveToFile( const wxString& aFolder, bool aForce )
{
    bool ok = JSON_SETTINGS::SaveToFile( aFolder, aForce );

    if( ok )
        m_dirty = false;

    return ok;
}


JOBSET_DESTINATION* JOBSET::AddNewDestination( JOBSET_DESTINATION_T aType )
{
    m_destinations.emplace_back( QOID().AsString(), aType );
    m_dirty = true;
    return &m_destinations.back();
}


void JOBSET::RemoveDestination( JOBSET_DESTINATION* aDestination )
{
    for( auto it = m_destinations.begin(); it != m_destinations.end(); ++it )
    {
        if( &*it == aDestination )
        {
            m_destinations.erase( it );
            m_dirty = true;
            return;
        }
    }
}
