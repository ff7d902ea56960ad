#include <pcm/pcm_data.h>

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>
#include <wx/log.h>

const wxChar* const tracePcm = wxT( "ORVIL_PCM" );

const std::unordered_set<wxString> PCM_PACKAGE_DIRECTORIES = {
    wxS( "plugins" ),   wxS( "footprints" ), wxS( "3dmodels" ),  wxS( "symbols" ),
    wxS( "resources" ), wxS( "colors" ),     wxS( "templates" ), wxS( "scripts" ),
};

using json = nlohmann::json;

namespace
{
template <typename ENUM>
using ENUM_TABLE = std::vector<std::pair<ENUM, const char*>>;

const ENUM_TABLE<PCM_PACKAGE_TYPE> TYPE_TABLE = {
    { PT_INVALID, "invalid" }, { PT_PLUGIN, "plugin" },         { PT_FAB, "fab" },
    { PT_LIBRARY, "library" }, { PT_DATASOURCE, "datasource" }, { PT_COLORTHEME, "colortheme" },
};

const ENUM_TABLE<PCM_PACKAGE_VERSION_STATUS> STATUS_TABLE = {
    { PVS_INVALID, "invalid" },         { PVS_STABLE, "stable" },         { PVS_TESTING, "testing" },
    { PVS_DEVELOPMENT, "development" }, { PVS_DEPRECATED, "deprecated" },
};

const ENUM_TABLE<PCM_PACKAGE_RUNTIME> RUNTIME_TABLE = {
    { PCM_PACKAGE_RUNTIME_SWIG, "swig" },
    { PCM_PACKAGE_RUNTIME_IPC, "ipc" },
};

const ENUM_TABLE<PCM_PACKAGE_CATEGORY> CATEGORY_TABLE = {
    { PC_INVALID, "invalid" },
    { PC_GENERAL, "general" },
    { PC_FAB, "fab" },
};


/// The first pair's text for a value that is in no pair.
template <typename ENUM>
std::string enumText( const ENUM_TABLE<ENUM>& aTable, ENUM aValue )
{
    for( const auto& [value, text] : aTable )
    {
        if( value == aValue )
            return text;
    }

    return aTable.front().second;
}


/// The first pair's value for anything that matches no text, other kinds included.
template <typename ENUM>
ENUM enumValue( const ENUM_TABLE<ENUM>& aTable, const json& aJson )
{
    if( aJson.is_string() )
    {
        const std::string& text = aJson.get_ref<const std::string&>();

        for( const auto& [value, name] : aTable )
        {
            if( text == name )
                return value;
        }
    }

    return aTable.front().first;
}


wxString readText( const json& aJson, const char* aKey )
{
    return wxString::FromUTF8( aJson.at( aKey ).get<std::string>() );
}


std::string toUtf8( const wxString& aText )
{
    return std::string( aText.utf8_string() );
}


STRING_MAP readStringMap( const json& aJson )
{
    STRING_MAP result;

    for( const auto& [key, value] : aJson.get<std::map<std::string, json>>() )
        result[key] = wxString::FromUTF8( value.get<std::string>() );

    return result;
}


json writeStringMap( const STRING_MAP& aMap )
{
    json result = json::object();

    for( const auto& [key, value] : aMap )
        result[key] = toUtf8( value );

    return result;
}


PCM_CONTACT readContact( const json& aJson )
{
    PCM_CONTACT contact;
    contact.name = readText( aJson, "name" );
    contact.contact = readStringMap( aJson.at( "contact" ) );
    return contact;
}


json writeContact( const PCM_CONTACT& aContact )
{
    return json{ { "name", toUtf8( aContact.name ) }, { "contact", writeStringMap( aContact.contact ) } };
}


/// A number (or, with aBoolean, a boolean) truncated toward zero into TARGET's range.
template <typename TARGET>
TARGET readNumber( const json& aJson, bool aBoolean = false )
{
    if( aJson.is_number_float() )
    {
        double value = std::trunc( aJson.get<double>() );

        if( std::isnan( value ) )
            return 0;

        if( value <= (double) std::numeric_limits<TARGET>::min() )
            return std::numeric_limits<TARGET>::min();

        if( value >= (double) std::numeric_limits<TARGET>::max() )
            return std::numeric_limits<TARGET>::max();

        return static_cast<TARGET>( value );
    }

    if( !aBoolean && aJson.is_boolean() )
        throw json::type_error::create( 302, "type must be number, but is boolean", &aJson );

    return aJson.get<TARGET>();
}
} // namespace


bool PcmIsValidIdentifier( const wxString& aIdentifier )
{
    if( aIdentifier.empty() || aIdentifier.length() > 100 )
        return false;

    auto alnum = []( wxUniChar c )
    {
        return ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || ( c >= '0' && c <= '9' );
    };

    for( wxUniChar c : aIdentifier )
    {
        if( !alnum( c ) && c != '.' && c != '_' && c != '-' )
            return false;
    }

    return alnum( aIdentifier[0] ) && alnum( aIdentifier.Last() );
}


void to_json( json& aJson, const PCM_PACKAGE_VERSION& aVersion )
{
    aJson = json::object();
    aJson["version"] = toUtf8( aVersion.version );
    aJson["status"] = enumText( STATUS_TABLE, aVersion.status );
    aJson["orvil_version"] = toUtf8( aVersion.orvil_version );

    if( aVersion.version_epoch )
        aJson["version_epoch"] = static_cast<int64_t>( *aVersion.version_epoch );

    if( aVersion.download_url )
        aJson["download_url"] = toUtf8( *aVersion.download_url );

    if( aVersion.download_sha256 )
        aJson["download_sha256"] = toUtf8( *aVersion.download_sha256 );

    if( aVersion.download_size )
        aJson["download_size"] = *aVersion.download_size;

    if( aVersion.install_size )
        aJson["install_size"] = *aVersion.install_size;

    if( aVersion.runtime )
        aJson["runtime"] = enumText( RUNTIME_TABLE, *aVersion.runtime );

    if( aVersion.orvil_version_max )
        aJson["orvil_version_max"] = toUtf8( *aVersion.orvil_version_max );

    if( !aVersion.platforms.empty() )
        aJson["platforms"] = aVersion.platforms;

    if( !aVersion.keep_on_update.empty() )
        aJson["keep_on_update"] = aVersion.keep_on_update;
}


void from_json( const json& aJson, PCM_PACKAGE_VERSION& aVersion )
{
    aVersion.version = readText( aJson, "version" );
    aVersion.status = enumValue( STATUS_TABLE, aJson.at( "status" ) );
    aVersion.orvil_version = readText( aJson, "orvil_version" );

    if( aJson.contains( "version_epoch" ) )
        aVersion.version_epoch = readNumber<int32_t>( aJson.at( "version_epoch" ), true );

    if( aJson.contains( "download_url" ) )
        aVersion.download_url = readText( aJson, "download_url" );

    if( aJson.contains( "download_sha256" ) )
        aVersion.download_sha256 = readText( aJson, "download_sha256" );

    if( aJson.contains( "download_size" ) )
        aVersion.download_size = readNumber<uint64_t>( aJson.at( "download_size" ) );

    if( aJson.contains( "install_size" ) )
        aVersion.install_size = readNumber<uint64_t>( aJson.at( "install_size" ) );

    if( aJson.contains( "orvil_version_max" ) )
        aVersion.orvil_version_max = readText( aJson, "orvil_version_max" );

    if( aJson.contains( "runtime" ) )
        aVersion.runtime = enumValue( RUNTIME_TABLE, aJson.at( "runtime" ) );

    if( aJson.contains( "platforms" ) )
        aVersion.platforms = aJson.at( "platforms" ).get<std::vector<std::string>>();

    if( aJson.contains( "keep_on_update" ) )
        aVersion.keep_on_update = aJson.at( "keep_on_update" ).get<std::vector<std::string>>();
}


void to_json( json& aJson, const PCM_RESOURCE_REFERENCE& aReference )
{
    aJson = json::object();
    aJson["url"] = toUtf8( aReference.url );
    aJson["update_timestamp"] = aReference.update_timestamp;

    if( aReference.sha256 )
        aJson["sha256"] = toUtf8( *aReference.sha256 );
}


void from_json( const json& aJson, PCM_RESOURCE_REFERENCE& aReference )
{
    aReference.url = readText( aJson, "url" );
    aReference.update_timestamp = readNumber<uint64_t>( aJson.at( "update_timestamp" ) );

    if( aJson.contains( "sha256" ) )
        aReference.sha256 = readText( aJson, "sha256" );
}


void to_json( json& aJson, const PCM_REPOSITORY& aRepository )
{
    aJson = json::object();
    aJson["name"] = toUtf8( aRepository.name );
    aJson["packages"] = aRepository.packages;

    if( aRepository.resources )
        aJson["resources"] = *aRepository.resources;

    if( aRepository.manifests )
        aJson["manifests"] = *aRepository.manifests;

    if( aRepository.maintainer )
        aJson["maintainer"] = writeContact( *aRepository.maintainer );
}


void from_json( const json& aJson, PCM_REPOSITORY& aRepository )
{
    aRepository.name = readText( aJson, "name" );
    aRepository.packages = aJson.at( "packages" ).get<PCM_RESOURCE_REFERENCE>();

    if( aJson.contains( "resources" ) )
        aRepository.resources = aJson.at( "resources" ).get<PCM_RESOURCE_REFERENCE>();

    if( aJson.contains( "manifests" ) )
        aRepository.manifests = aJson.at( "manifests" ).get<PCM_RESOURCE_REFERENCE>();

    if( aJson.contains( "maintainer" ) )
        aRepository.maintainer = readContact( aJson.at( "maintainer" ) );
}


void to_json( json& aJson, const PCM_PACKAGE& aPackage )
{
    aJson = json::object();
    aJson["name"] = toUtf8( aPackage.name );
    aJson["description"] = toUtf8( aPackage.description );
    aJson["description_full"] = toUtf8( aPackage.description_full );
    aJson["identifier"] = toUtf8( aPackage.identifier );
    aJson["type"] = enumText( TYPE_TABLE, aPackage.type );
    aJson["author"] = writeContact( aPackage.author );
    aJson["license"] = toUtf8( aPackage.license );
    aJson["resources"] = writeStringMap( aPackage.resources );
    aJson["versions"] = aPackage.versions;

    if( aPackage.maintainer )
        aJson["maintainer"] = writeContact( *aPackage.maintainer );

    if( !aPackage.tags.empty() )
        aJson["tags"] = aPackage.tags;

    if( !aPackage.keep_on_update.empty() )
        aJson["keep_on_update"] = aPackage.keep_on_update;
}


void from_json( const json& aJson, PCM_PACKAGE& aPackage )
{
    aPackage.name = readText( aJson, "name" );
    aPackage.description = readText( aJson, "description" );
    aPackage.description_full = readText( aJson, "description_full" );
    aPackage.identifier = readText( aJson, "identifier" );

    std::string type = aJson.at( "type" ).get<std::string>();
    aPackage.type = enumValue( TYPE_TABLE, aJson.at( "type" ) );

    if( aPackage.type == PT_INVALID )
    {
        wxLogTrace( tracePcm, wxS( "Skipping package '%s' with unrecognized type '%s'" ), aPackage.identifier,
                    wxString::FromUTF8( type ) );
    }

    aPackage.author = readContact( aJson.at( "author" ) );
    aPackage.license = readText( aJson, "license" );
    aPackage.resources = readStringMap( aJson.at( "resources" ) );

    aPackage.versions = aJson.at( "versions" ).get<std::vector<PCM_PACKAGE_VERSION>>();

    if( aJson.contains( "maintainer" ) )
        aPackage.maintainer = readContact( aJson.at( "maintainer" ) );

    if( aJson.contains( "category" ) )
    {
        aPackage.category = enumValue( CATEGORY_TABLE, aJson.at( "category" ) );

        if( aPackage.type == PT_PLUGIN && *aPackage.category == PC_FAB )
            aPackage.type = PT_FAB;
    }

    if( aJson.contains( "tags" ) )
        aPackage.tags = aJson.at( "tags" ).get<std::vector<std::string>>();

    if( aJson.contains( "keep_on_update" ) )
        aPackage.keep_on_update = aJson.at( "keep_on_update" ).get<std::vector<std::string>>();
}


void to_json( json& aJson, const PCM_INSTALLATION_ENTRY& aEntry )
{
    aJson = json::object();
    aJson["package"] = aEntry.package;
    aJson["current_version"] = toUtf8( aEntry.current_version );
    aJson["repository_id"] = toUtf8( aEntry.repository_id );
    aJson["repository_name"] = toUtf8( aEntry.repository_name );
    aJson["install_timestamp"] = aEntry.install_timestamp;
    aJson["pinned"] = aEntry.pinned;
}


void from_json( const json& aJson, PCM_INSTALLATION_ENTRY& aEntry )
{
    aEntry.package = aJson.at( "package" ).get<PCM_PACKAGE>();
    aEntry.current_version = readText( aJson, "current_version" );
    aEntry.repository_id = readText( aJson, "repository_id" );
    aEntry.repository_name = readText( aJson, "repository_name" );
    aEntry.install_timestamp = readNumber<uint64_t>( aJson.at( "install_timestamp" ) );
    aEntry.pinned = false;

    if( aJson.contains( "pinned" ) )
        aEntry.pinned = aJson.at( "pinned" ).get<bool>();
}
