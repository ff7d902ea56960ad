/*
 * Keeps an ordered list of jobs and the destinations their results go to, and stores both in one
 * JSON file. The constructor registers a parameter object that points at the two vectors, and the
 * base class calls its Load and Store when the document is read or written. Editing calls change
 * the vectors directly and set m_dirty, which a successful load or save clears. Destinations are
 * handed out as pointers into their vector, so adding, removing or loading destinations can make
 * such a pointer invalid.
 */
#include <jobset.h>

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <file_ext.h>
#include <job.h>
#include <qoid.h>

#include "wx_text_conv.h"

namespace
{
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

    // Both lists are cleared first, so a key that is absent leaves its list empty. A throw passes
    // through JSON_SETTINGS::LoadFromFile, whose try block covers the parsing alone, and reaches
    // the caller.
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

                JOBSET_JOB job{ text( entry, "id" ), text( entry, "type" ), text( entry, "description" ), {} };
                job.m_job.reset( JOB_REGISTRY::CreateInstance( utf8( job.m_type ) ) );

                if( auto settings = entry.find( "settings" ); settings != entry.end() && settings->is_object() )
                    job.m_job->FromJson( *settings );

                m_jobs->push_back( job );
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

                // A missing type counts as 0. The range check comes before the cast, so a number
                // such as 2 is refused instead of becoming an enum value without a handler.
                int type = entry.value( "type", 0 );

                if( type != 0 && type != 1 )
                    throw std::runtime_error( "unknown destination type" );

                JOBSET_DESTINATION dest( text( entry, "id" ), static_cast<JOBSET_DESTINATION_T>( type ) );
                dest.m_description = text( entry, "description" );
                dest.m_handler->SetOutputPath( text( entry, "output_path" ) );
                // The handler gets the whole destination object, so its own keys, such as the
                // archive's "format", sit beside "id" and "type" and must not reuse those names.
                dest.m_handler->FromJson( entry );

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

    // Replaces both arrays as a whole. Keys elsewhere in the document survive, but unknown keys
    // beside "id" or "type" in a job entry are not carried over.
    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json jobs = nlohmann::json::array();

        for( const JOBSET_JOB& job : *m_jobs )
        {
            nlohmann::json settings = nlohmann::json::object();

            if( job.m_job )
                job.m_job->ToJson( settings );

            jobs.push_back( { { "id", utf8( job.m_id ) },
                              { "type", utf8( job.m_type ) },
                              { "description", utf8( job.m_description ) },
                              { "settings", settings } } );
        }

        nlohmann::json dests = nlohmann::json::array();

        for( const JOBSET_DESTINATION& dest : *m_destinations )
        {
            nlohmann::json only = nlohmann::json::array();

            for( const wxString& id : dest.m_onlyJobs )
                only.push_back( utf8( id ) );

            nlohmann::json entry = { { "id", utf8( dest.m_id ) },
                                     { "type", static_cast<int>( dest.m_type ) },
                                     { "description", utf8( dest.m_description ) },
                                     { "output_path", utf8( dest.m_handler->GetOutputPath() ) },
                                     { "only", only } };
            dest.m_handler->ToJson( entry );
            dests.push_back( entry );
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
        m_handler( JOBSET_OUTPUT_HANDLER::Create( aType ) )
{
}


// The left trim removes the space that stands first when the handler name is empty: an empty name
// and the path "out" give "out".
wxString JOBSET_DESTINATION::GetDescription() const
{
    if( !m_description.IsEmpty() )
        return m_description;

    wxString name = m_handler ? m_handler->GetDisplayName() : wxString();
    return wxString::Format( wxS( "%s %s" ), name, GetPathInfo() ).Trim( false );
}


wxString JOBSET_DESTINATION::GetPathInfo() const
{
    return m_handler ? m_handler->GetOutputPath() : wxString();
}


wxString JOBSET_JOB::GetDescription() const
{
    if( !m_description.IsEmpty() )
        return m_description;

    auto it = JOB_REGISTRY::getRegistry().find( utf8( m_type ) );

    if( it != JOB_REGISTRY::getRegistry().end() )
        return it->second.title;

    return m_type;
}


// A further destination type needs a row here, a branch in JOBSET_OUTPUT_HANDLER::Create, which
// turns other values into folders, and a wider range check in PARAM_JOBSET_LISTS::Load.
const std::map<JOBSET_DESTINATION_T, JOBSET_DESTINATION_T_INFO> JobsetDestinationTypeInfos = {
    { JOBSET_DESTINATION_T::FOLDER, { wxS( "Folder" ), BITMAPS::small_folder, true, wxEmptyString } },
    { JOBSET_DESTINATION_T::ARCHIVE,
      { wxS( "Archive" ), BITMAPS::zip, false, wxString::FromUTF8( FILEEXT::ZipFileWildcard ) } },
};


JOBSET::~JOBSET() = default;


// Splits the path for the base class: "/p/nightly.jobs" gives the name "nightly", the extension
// "jobs" and the default folder "/p". The parameter keeps raw pointers to the two member vectors,
// so the object has to stay at its address.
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

    // The base call returns false for an absent file too, so LoadFailed tells a broken document
    // from one that vanished after the check above.
    if( !ok && LoadFailed() )
        throw std::runtime_error( "job-set file is not valid JSON" );

    m_dirty = false;
    return ok;
}


// The base returns false for a failed write and also for an unchanged text, so m_dirty is cleared
// only after a real write.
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


// A null destination or an empty m_onlyJobs selects every job. Otherwise the order is that of the
// job set, not of the id list: jobs a, b, c with ids c, a give a, c.
std::vector<JOBSET_JOB> JOBSET::GetJobsForDestination( const JOBSET_DESTINATION* aDestination ) const
{
    if( !aDestination || aDestination->m_onlyJobs.empty() )
        return m_jobs;

    std::vector<JOBSET_JOB> jobs;

    for( const JOBSET_JOB& job : m_jobs )
    {
        const std::vector<wxString>& only = aDestination->m_onlyJobs;

        if( std::find( only.begin(), only.end(), job.m_id ) != only.end() )
            jobs.push_back( job );
    }

    return jobs;
}


// Takes ownership of aJob; null asks the registry for a new job of the given type.
void JOBSET::AddNewJob( const wxString& aType, JOB* aJob )
{
    JOBSET_JOB job{ QOID().AsString(), aType, wxEmptyString, {} };
    job.m_job.reset( aJob ? aJob : JOB_REGISTRY::CreateInstance( utf8( aType ) ) );
    m_jobs.push_back( job );
    m_dirty = true;
}


void JOBSET::RemoveJob( size_t aIndex )
{
    if( aIndex >= m_jobs.size() )
        return;

    m_jobs.erase( m_jobs.begin() + aIndex );
    m_dirty = true;
}


void JOBSET::MoveJobUp( size_t aIndex )
{
    if( aIndex == 0 || aIndex >= m_jobs.size() )
        return;

    std::swap( m_jobs[aIndex - 1], m_jobs[aIndex] );
    m_dirty = true;
}


void JOBSET::MoveJobDown( size_t aIndex )
{
    // Adding on the left avoids size() - 1, which would wrap round for an empty list. With three
    // jobs, index 1 swaps with 2, while index 2 gives 3 >= 3 and stays.
    if( aIndex + 1 >= m_jobs.size() )
        return;

    std::swap( m_jobs[aIndex], m_jobs[aIndex + 1] );
    m_dirty = true;
}


void JOBSET::RemoveDestination( JOBSET_DESTINATION* aDestination )
{
    for( auto it = m_destinations.begin(); it != m_destinations.end(); ++it )
    {
        // Compares addresses, so aDestination must point into m_destinations; a copy matches
        // nothing. The loop has to end after the erase, as its iterator is no longer valid.
        if( &*it == aDestination )
        {
            m_destinations.erase( it );
            m_dirty = true;
            return;
        }
    }
}
