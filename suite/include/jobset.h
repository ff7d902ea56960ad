#ifndef JOBSET_H
#define JOBSET_H

#include <memory>
#include <vector>

#include <json_settings.h>

/// Kinds of places the outputs of a job set go to.
enum class JOBSET_DESTINATION_T
{
    FOLDER = 0,
    ARCHIVE = 1
};

/// Delivers the outputs of a destination; here it only keeps the output path.
class JOBSET_OUTPUT_HANDLER
{
public:
    explicit JOBSET_OUTPUT_HANDLER( JOBSET_DESTINATION_T aType ) : m_type( aType ) {}

    JOBSET_DESTINATION_T GetType() const { return m_type; }

    const wxString& GetOutputPath() const { return m_outputPath; }
    void            SetOutputPath( const wxString& aPath ) { m_outputPath = aPath; }

private:
    JOBSET_DESTINATION_T m_type;
    wxString             m_outputPath;
};

/// One destination of a job set.
struct JOBSET_DESTINATION
{
    JOBSET_DESTINATION( const wxString& aId, JOBSET_DESTINATION_T aType );

    wxString                               m_id;
    JOBSET_DESTINATION_T                   m_type;
    wxString                               m_description;
    std::vector<wxString>                  m_onlyJobs; ///< job ids; empty means every job
    std::shared_ptr<JOBSET_OUTPUT_HANDLER> m_outputHandler;
};

/// One job of a job set.
struct JOBSET_JOB
{
    wxString m_id;
    wxString m_type;
    wxString m_description;
};

/// A job-set file: jobs and the destinations their outputs go to.
class JOBSET : public JSON_SETTINGS
{
public:
    /// aFilename is the full path of the job-set file.
    explicit JOBSET( const wxString& aFilename );

    /// Reads the file from its own folder (aFolder empty). A missing file leaves an empty job
    /// set; a file that is there but cannot be read or is not a job set throws
    /// std::runtime_error.
    bool LoadFromFile( const wxString& aFolder = wxEmptyString ) override;

    /// Full path of the job-set file.
    wxString GetFullFilePath() const;

    std::vector<JOBSET_JOB>&         GetJobs() { return m_jobs; }
    std::vector<JOBSET_DESTINATION>& GetDestinations() { return m_destinations; }

    /// Appends a destination of aType with a fresh id; marks the job set modified.
    JOBSET_DESTINATION* AddNewDestination( JOBSET_DESTINATION_T aType );

    void RemoveDestination( JOBSET_DESTINATION* aDestination );

    bool GetDirty() const { return m_dirty; }
    void SetDirty( bool aDirty = true ) { m_dirty = aDirty; }

    bool SaveToFile( const wxString& aFolder = wxEmptyString, bool aForce = false ) override;

private:
    wxString                        m_fullPath;
    std::vector<JOBSET_JOB>         m_jobs;
    std::vector<JOBSET_DESTINATION> m_destinations;
    bool                            m_dirty;
};

#endif
