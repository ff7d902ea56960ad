#ifndef PCM_DATA_H
#define PCM_DATA_H

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

// Records of the package manager: repositories, packages, their versions and installed entries,
// each with its JSON form. Readers check presence and kind of what they read and throw the JSON
// library's own errors; a record is read into a default-constructed value.

/// Trace mask of the package manager.
extern const wxChar* const tracePcm;

enum PCM_PACKAGE_TYPE : int32_t
{
    PT_INVALID = 0,
    PT_PLUGIN = 1,
    PT_FAB = 2,
    PT_LIBRARY = 3,
    PT_DATASOURCE = 4,
    PT_COLORTHEME = 5,
};

enum PCM_PACKAGE_VERSION_STATUS : int32_t
{
    PVS_INVALID = 0,
    PVS_STABLE = 1,
    PVS_TESTING = 2,
    PVS_DEVELOPMENT = 3,
    PVS_DEPRECATED = 4,
};

enum PCM_PACKAGE_RUNTIME : int32_t
{
    PCM_PACKAGE_RUNTIME_SWIG = 0,
    PCM_PACKAGE_RUNTIME_IPC = 1,
};

enum PCM_PACKAGE_CATEGORY : int32_t
{
    PC_INVALID = 0,
    PC_GENERAL = 1,
    PC_FAB = 2,
};

using STRING_MAP = std::map<std::string, wxString>;

/// A person or organisation and the ways to reach it ("email" and the like).
struct PCM_CONTACT
{
    wxString   name;
    STRING_MAP contact;
};

/// A file of a repository that is fetched on its own.
struct PCM_RESOURCE_REFERENCE
{
    wxString                url;
    std::optional<wxString> sha256;   ///< lower-case hexadecimal
    uint64_t                update_timestamp = 0;
};

/// One downloadable version of a package.
struct PCM_PACKAGE_VERSION
{
    wxString                           version;
    std::optional<int>                 version_epoch;
    std::optional<wxString>            download_url;
    std::optional<wxString>            download_sha256;
    std::optional<uint64_t>            download_size;
    std::optional<uint64_t>            install_size;
    PCM_PACKAGE_VERSION_STATUS         status = PVS_INVALID;
    std::vector<std::string>           platforms;      ///< empty: every platform
    wxString                           orvil_version;
    std::optional<wxString>            orvil_version_max;
    std::vector<std::string>           keep_on_update; ///< regular expressions of kept paths
    std::optional<PCM_PACKAGE_RUNTIME> runtime;

    // Not in JSON.
    std::array<int, 4> parsed_version = { 0, 0, 0, 0 }; ///< epoch, major, minor, patch
    bool               compatible = false;
};

/// One package of a repository.
struct PCM_PACKAGE
{
    wxString                            name;
    wxString                            description;
    wxString                            description_full;
    wxString                            identifier;
    PCM_PACKAGE_TYPE                    type = PT_INVALID;
    std::optional<PCM_PACKAGE_CATEGORY> category;   ///< read, never written
    PCM_CONTACT                         author;
    std::optional<PCM_CONTACT>          maintainer;
    wxString                            license;
    STRING_MAP                          resources;
    std::vector<std::string>            tags;
    std::vector<std::string>            keep_on_update;
    std::vector<PCM_PACKAGE_VERSION>    versions;
};

/// One repository: its description and, once fetched, its packages.
struct PCM_REPOSITORY
{
    wxString                              name;
    PCM_RESOURCE_REFERENCE                packages;
    std::optional<PCM_RESOURCE_REFERENCE> resources;
    std::optional<PCM_RESOURCE_REFERENCE> manifests;
    std::optional<PCM_CONTACT>            maintainer;

    // Not converted with the record.
    int                                  schema_version = 1;
    std::vector<PCM_PACKAGE>             package_list;
    std::unordered_map<wxString, size_t> package_map;
};

/// One installed package.
struct PCM_INSTALLATION_ENTRY
{
    PCM_PACKAGE package;
    wxString    current_version;
    wxString    repository_id;       ///< empty when installed from a file
    wxString    repository_name;
    uint64_t    install_timestamp = 0;
    bool        pinned = false;
};

/// The top-level folders a package may fill under the install root.
extern const std::unordered_set<wxString> PCM_PACKAGE_DIRECTORIES;

/// Whether aIdentifier may name a package's folders: 1 to 100 letters, digits, ".", "_" or "-",
/// the first and last a letter or digit.
bool PcmIsValidIdentifier( const wxString& aIdentifier );

void to_json( nlohmann::json& aJson, const PCM_PACKAGE_VERSION& aVersion );
void from_json( const nlohmann::json& aJson, PCM_PACKAGE_VERSION& aVersion );

void to_json( nlohmann::json& aJson, const PCM_RESOURCE_REFERENCE& aReference );
void from_json( const nlohmann::json& aJson, PCM_RESOURCE_REFERENCE& aReference );

void to_json( nlohmann::json& aJson, const PCM_REPOSITORY& aRepository );
void from_json( const nlohmann::json& aJson, PCM_REPOSITORY& aRepository );

void to_json( nlohmann::json& aJson, const PCM_PACKAGE& aPackage );
void from_json( const nlohmann::json& aJson, PCM_PACKAGE& aPackage );

void to_json( nlohmann::json& aJson, const PCM_INSTALLATION_ENTRY& aEntry );
void from_json( const nlohmann::json& aJson, PCM_INSTALLATION_ENTRY& aEntry );

#endif
