#ifndef JSON_SETTINGS_H
#define JSON_SETTINGS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/// One value of a settings file, bound to a member of the settings object by a JSON path
/// ("appearance.icon_size").
class PARAM_BASE
{
public:
    explicit PARAM_BASE( const std::string& aPath ) : m_path( aPath ) {}
    virtual ~PARAM_BASE() = default;

    const std::string& GetPath() const { return m_path; }

    /// Reads the value from the document; a missing or wrongly typed value leaves the default.
    virtual void Load( const nlohmann::json& aDocument ) = 0;
    virtual void Store( nlohmann::json& aDocument ) const = 0;
    virtual void SetDefault() = 0;

protected:
    std::string m_path;
};

/// A settings object kept in one JSON file in a settings folder.
class JSON_SETTINGS
{
public:
    /// aFilename is the base name, without the extension.
    JSON_SETTINGS( const wxString& aFilename, int aSchemaVersion, const wxString& aExtension = wxS( "json" ) );
    virtual ~JSON_SETTINGS();

    JSON_SETTINGS( const JSON_SETTINGS& ) = delete;
    JSON_SETTINGS& operator=( const JSON_SETTINGS& ) = delete;

    const wxString& GetFilename() const { return m_filename; }
    wxString        GetFullFilename() const { return m_filename + wxS( "." ) + m_extension; }
    int             GetSchemaVersion() const { return m_schemaVersion; }

    /// Loads from aFolder; false when the file is missing or unreadable (defaults are kept).
    virtual bool LoadFromFile( const wxString& aFolder = wxEmptyString );

    /// Writes to aFolder when something changed or aForce is set, atomically, through a symbolic
    /// link to its target, keeping an existing file's mode (new files and folders are for the owner
    /// only). A file that could not be read when loading is kept beside the new one as
    /// "<file name>.bad" (or ".bad.2", ... when older copies are there) first. A failure to save
    /// and a file set aside are reported to the user, once per settings object.
    virtual bool SaveToFile( const wxString& aFolder = wxEmptyString, bool aForce = false );

    /// Number of writes to disk so far.
    int GetWriteCount() const { return m_writeCount; }

    /// True when the last load found a file that was not valid JSON.
    bool LoadFailed() const { return m_loadFailed; }

    void ResetToDefaults();

    /// The whole document as it would be written now.
    nlohmann::json ToJson() const;

    /// What the object holds: its document and what it last wrote or read.
    struct STATE
    {
        std::string document; ///< as text
        std::string lastWritten;
    };

    STATE SaveState() const;

    /// Puts the object back to aState, as if it had just loaded it.
    void RestoreState( const STATE& aState );

    /// Folder used when LoadFromFile/SaveToFile get an empty folder.
    void SetDefaultFolder( const wxString& aFolder ) { m_defaultFolder = aFolder; }
    const wxString& GetDefaultFolder() const { return m_defaultFolder; }

    /// Values in the document that no parameter claims are kept and written back.
    const nlohmann::json& Internals() const;

    /// Write guard common to every settings file: set by whoever must keep the file as it is on
    /// disk; callers that save on their own initiative check it first.
    bool IsWriteGuarded() const { return m_writeGuarded; }
    void SetWriteGuarded( bool aGuarded ) { m_writeGuarded = aGuarded; }

protected:
    template <typename T>
    void addParam( const std::string& aPath, T* aPtr, T aDefault );

    void addParam( std::unique_ptr<PARAM_BASE> aParam );

    /// Gives the settings a new base name (without the extension) for later loads and saves.
    void setFilename( const wxString& aFilename ) { m_filename = aFilename; }

    /// Hook after a successful load, for values derived from the document.
    virtual void onLoaded() {}

    /// Logs aMessage and, the first time only, shows it to the user as a notification.
    void reportProblem( const wxString& aMessage );

private:
    wxString                                 m_filename;
    wxString                                 m_extension;
    int                                      m_schemaVersion;
    wxString                                 m_defaultFolder;
    std::vector<std::unique_ptr<PARAM_BASE>> m_params;
    std::unique_ptr<nlohmann::json>          m_internals;
    std::string                              m_lastWritten;
    bool                                     m_loadFailed;
    int                                      m_writeCount;
    bool                                     m_writeGuarded = false;
    bool                                     m_problemReported = false;
};

/// A typed parameter. Supported value types: bool, int, unsigned, long long, double,
/// std::string, wxString, std::vector<wxString>, std::vector<std::string>,
/// std::vector<std::pair<wxString, wxString>> (name and address pairs).
template <typename T>
class PARAM : public PARAM_BASE
{
public:
    PARAM( const std::string& aPath, T* aPtr, T aDefault ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr ),
            m_default( std::move( aDefault ) )
    {
        *m_ptr = m_default;
    }

    void Load( const nlohmann::json& aDocument ) override;
    void Store( nlohmann::json& aDocument ) const override;
    void SetDefault() override { *m_ptr = m_default; }

private:
    T* m_ptr;
    T  m_default;
};

template <typename T>
void JSON_SETTINGS::addParam( const std::string& aPath, T* aPtr, T aDefault )
{
    addParam( std::make_unique<PARAM<T>>( aPath, aPtr, std::move( aDefault ) ) );
}

#endif
