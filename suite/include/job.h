#ifndef JOB_H
#define JOB_H

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

#include <face_type.h>

class PROJECT;

/// One job of a job set: its type name, where its output goes and its own settings.
class JOB
{
public:
    explicit JOB( const std::string& aType );
    virtual ~JOB();

    const std::string& GetType() const { return m_type; }

    /// Folder the job writes into while a job set runs; empty outside a run.
    void            SetTempOutputDirectory( const wxString& aDir ) { m_tempOutputDirectory = aDir; }
    const wxString& GetTempOutputDirectory() const { return m_tempOutputDirectory; }

    /// Output path as the user configured it; may hold variables.
    void            SetConfiguredOutputPath( const wxString& aPath ) { m_outputPath = aPath; }
    const wxString& GetConfiguredOutputPath() const { return m_outputPath; }

    /// Where the output goes: inside the temporary output directory once one is set, else the
    /// configured path with its variables expanded, taken against the project's folder.
    wxString GetFullOutputPath( const PROJECT* aProject ) const;

    /// Settings as stored in the job-set file.
    virtual void ToJson( nlohmann::json& aSettings ) const;
    virtual void FromJson( const nlohmann::json& aSettings );

private:
    std::string m_type;
    wxString    m_tempOutputDirectory;
    wxString    m_outputPath;
    std::string m_otherSettings; ///< settings this class does not know, kept as JSON text
};


/// Runs a shell command in the manager.
class JOB_SPECIAL_EXECUTE : public JOB
{
public:
    JOB_SPECIAL_EXECUTE();

    void ToJson( nlohmann::json& aSettings ) const override;
    void FromJson( const nlohmann::json& aSettings ) override;

    wxString m_command;
    bool     m_ignoreExitStatus;
    bool     m_saveOutput;
};


/// Copies files or a folder into the job's output in the manager.
class JOB_SPECIAL_COPYFILES : public JOB
{
public:
    JOB_SPECIAL_COPYFILES();

    void ToJson( nlohmann::json& aSettings ) const override;
    void FromJson( const nlohmann::json& aSettings ) override;

    wxString m_source;
    wxString m_destSubfolder;
    bool     m_errorIfNoneCopied;
    bool     m_overwrite;
};


/// The module id of jobs that the manager runs itself.
constexpr FACE_T FACE_JOB_MANAGER = FACE_T_COUNT;

struct JOB_REGISTRY_ENTRY
{
    wxString                     title;
    bool                         hidden = false;
    FACE_T                       face = FACE_UNKNOWN;
    std::function<JOB*()>        createFunc;
};


/// Every job type by name.
class JOB_REGISTRY
{
public:
    using REGISTRY_MAP = std::map<std::string, JOB_REGISTRY_ENTRY>;

    /// Adds or replaces a type; the two types of the manager are there from the start.
    static bool Add( const std::string& aName, const JOB_REGISTRY_ENTRY& aEntry );

    static REGISTRY_MAP& getRegistry();

    /// The module that runs aName; FACE_UNKNOWN for a type nobody registered.
    static FACE_T GetQofaceType( const std::string& aName );

    /// A new job of type aName; a plain JOB that keeps its settings for an unknown type.
    static JOB* CreateInstance( const std::string& aName );
};

#endif
