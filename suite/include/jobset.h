#ifndef JOBSET_H
#define JOBSET_H

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <json_settings.h>
#include <bitmaps.h>

class JOB;
class PROJECT;
class REPORTER;
class JOBSET_OUTPUT_REPORTER;

/// Kinds of places the outputs of a job set go to.
enum class JOBSET_DESTINATION_T
{
    FOLDER = 0,
    ARCHIVE = 1
};

struct JOBSET_DESTINATION_T_INFO
{
    wxString name;
    BITMAPS  bitmap;
    bool     outputPathIsFolder;
    wxString fileWildcard;
};

/// What each destination type looks like, in type order.
extern const std::map<JOBSET_DESTINATION_T, JOBSET_DESTINATION_T_INFO> JobsetDestinationTypeInfos;


/// Hands the outputs of a destination's jobs, collected in a work folder, to their destination.
class JOBSET_OUTPUT_HANDLER
{
public:
    explicit JOBSET_OUTPUT_HANDLER( JOBSET_DESTINATION_T aType ) : m_type( aType ) {}
    virtual ~JOBSET_OUTPUT_HANDLER() = default;

    /// A handler of aType.
    static std::shared_ptr<JOBSET_OUTPUT_HANDLER> Create( JOBSET_DESTINATION_T aType );

    JOBSET_DESTINATION_T GetType() const { return m_type; }

    virtual wxString GetDisplayName() const { return wxEmptyString; }

    /// Whether a run may start; false when there is no output path.
    virtual bool CheckBeforeRun();

    /**
     * Delivers everything in aWorkFolder. Entries of aOutputs name files of the work folder and
     * must lie in it. Nothing is written outside the destination, and nothing at all when a
     * check fails; the reason then goes to aReporter. aResolvedPath receives the path written.
     */
    virtual bool DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject,
                                 const std::vector<wxString>& aOutputs, const std::vector<wxString>& aOther,
                                 std::optional<wxString>& aResolvedPath, REPORTER* aReporter = nullptr );

    const wxString& GetOutputPath() const { return m_outputPath; }
    void            SetOutputPath( const wxString& aPath ) { m_outputPath = aPath; }

    /// The output path with its variables expanded, absolute against the project's folder.
    wxString ResolveOutputPath( const PROJECT* aProject ) const;

    virtual void ToJson( nlohmann::json& aDestination ) const {}
    virtual void FromJson( const nlohmann::json& aDestination ) {}

protected:
    /// Checks the work folder and lists its folders and files relative to it; false with a
    /// message when something in it leads out of it.
    bool collectOutputs( const wxString& aWorkFolder, const std::vector<wxString>& aOutputs,
                         std::vector<wxString>& aDirs, std::vector<wxString>& aFiles, REPORTER* aReporter ) const;

private:
    JOBSET_DESTINATION_T m_type;
    wxString             m_outputPath;
};


/// Copies the outputs into a folder.
class JOBSET_OUTPUT_HANDLER_FOLDER : public JOBSET_OUTPUT_HANDLER
{
public:
    JOBSET_OUTPUT_HANDLER_FOLDER() : JOBSET_OUTPUT_HANDLER( JOBSET_DESTINATION_T::FOLDER ) {}

    wxString GetDisplayName() const override;

    bool DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject, const std::vector<wxString>& aOutputs,
                         const std::vector<wxString>& aOther, std::optional<wxString>& aResolvedPath,
                         REPORTER* aReporter = nullptr ) override;
};


/// Packs the outputs into an archive file.
class JOBSET_OUTPUT_HANDLER_ARCHIVE : public JOBSET_OUTPUT_HANDLER
{
public:
    enum FORMAT
    {
        ZIP = 0
    };

    JOBSET_OUTPUT_HANDLER_ARCHIVE() : JOBSET_OUTPUT_HANDLER( JOBSET_DESTINATION_T::ARCHIVE ), m_format( ZIP ) {}

    wxString GetDisplayName() const override;

    bool DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject, const std::vector<wxString>& aOutputs,
                         const std::vector<wxString>& aOther, std::optional<wxString>& aResolvedPath,
                         REPORTER* aReporter = nullptr ) override;

    int  GetFormat() const { return m_format; }
    void SetFormat( int aFormat ) { m_format = aFormat; }

    void ToJson( nlohmann::json& aDestination ) const override;
    void FromJson( const nlohmann::json& aDestination ) override;

private:
    int m_format;
};


/// One destination of a job set, with what its last run left.
struct JOBSET_DESTINATION
{
    JOBSET_DESTINATION( const wxString& aId, JOBSET_DESTINATION_T aType );

    /// The description, or one made from the type and the output path when there is none.
    wxString GetDescription() const;
    void     SetDescription( const wxString& aDescription ) { m_description = aDescription; }

    /// The output path as configured, variables and all.
    wxString GetPathInfo() const;

    wxString                               m_id;
    JOBSET_DESTINATION_T                   m_type;
    wxString                               m_description;
    std::vector<wxString>                  m_onlyJobs; ///< job ids; empty means every job
    std::shared_ptr<JOBSET_OUTPUT_HANDLER> m_handler;

    std::optional<bool>                                       m_lastRunResult;
    std::map<wxString, std::optional<bool>>                   m_jobResults;
    std::map<wxString, std::shared_ptr<JOBSET_OUTPUT_REPORTER>> m_jobReporters;
    std::optional<wxString>                                   m_resolvedOutputPath;
};


/// One job of a job set.
struct JOBSET_JOB
{
    /// The description, or the title of the job's type when there is none.
    wxString GetDescription() const;
    void     SetDescription( const wxString& aDescription ) { m_description = aDescription; }

    wxString             m_id;
    wxString             m_type;
    wxString             m_description;
    std::shared_ptr<JOB> m_job;
};


/// A job-set file: jobs and the destinations their outputs go to.
class JOBSET : public JSON_SETTINGS
{
public:
    /// aFilename is the full path of the job-set file.
    explicit JOBSET( const wxString& aFilename );
    ~JOBSET() override;

    /// Reads the file from its own folder (aFolder empty). A missing file leaves an empty job
    /// set; a file that is there but cannot be read or is not a job set throws
    /// std::runtime_error.
    bool LoadFromFile( const wxString& aFolder = wxEmptyString ) override;

    /// Full path of the job-set file.
    wxString GetFullFilePath() const;

    std::vector<JOBSET_JOB>&         GetJobs() { return m_jobs; }
    std::vector<JOBSET_DESTINATION>& GetDestinations() { return m_destinations; }

    /// Copies of the jobs aDestination includes, in job order.
    std::vector<JOBSET_JOB> GetJobsForDestination( const JOBSET_DESTINATION* aDestination ) const;

    /// Appends a destination of aType with a fresh id; marks the job set modified.
    JOBSET_DESTINATION* AddNewDestination( JOBSET_DESTINATION_T aType );

    void RemoveDestination( JOBSET_DESTINATION* aDestination );

    /// Appends a job of aType with a fresh id and takes aJob (one of that type is made when null).
    void AddNewJob( const wxString& aType, JOB* aJob );
    void RemoveJob( size_t aIndex );
    void MoveJobUp( size_t aIndex );
    void MoveJobDown( size_t aIndex );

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
