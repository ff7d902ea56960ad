/*
 * Keeps settings objects in step with JSON files. A PARAM ties a dotted path to a variable:
 * loading lets the parameters fill their variables, and ToJson lets them write into a copy of the
 * last loaded document, so keys that no parameter owns survive a save. m_lastWritten holds the
 * text of the last load or save and lets SaveToFile skip unchanged files. A file that could not be
 * parsed sets m_loadFailed, and the next save tries to move it aside before writing. Parameters
 * have to be added before loading, as later ones miss that document.
 */
#include <json_settings.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

#include <grid_settings.h>
#include <core/atomic_write.h>
#include <notifications_manager.h>
#include <paths.h>
#include <trace_helpers.h>

namespace
{
// Turns "a.b.c" into "/a/b/c". The parts go in as they are, so a path must not hold '/' or '~',
// which have a meaning of their own in a JSON pointer.
nlohmann::json::json_pointer pointerFor( const std::string& aPath )
{
    std::string ptr;

    for( size_t start = 0; start <= aPath.size(); )
    {
        size_t dot = aPath.find( '.', start );

        if( dot == std::string::npos )
            dot = aPath.size();

        ptr += "/" + aPath.substr( start, dot - start );
        start = dot + 1;
    }

    return nlohmann::json::json_pointer( ptr );
}

/// The slot for aPath in aDocument, made on the way; a value in the way that is not an object
/// is replaced (our parameter owns that path).
nlohmann::json& slotFor( nlohmann::json& aDocument, const std::string& aPath )
{
    nlohmann::json* node = &aDocument;

    for( size_t start = 0; start <= aPath.size(); )
    {
        size_t dot = aPath.find( '.', start );

        if( dot == std::string::npos )
            dot = aPath.size();

        // With { "a": 5 } and the path "a.b", the 5 gives way to an object. The index below
        // creates a missing key with a null value.
        if( !node->is_object() )
            *node = nlohmann::json::object();

        node = &( *node )[aPath.substr( start, dot - start )];
        start = dot + 1;
    }

    return *node;
}

// Handles plain types. bool has to be tested first because it counts as arithmetic too. Numbers
// convert freely, so 2.7 read into an int gives 2. Strings and plain lists rely on get, which
// throws on a mismatch, and PARAM::Load catches that.
template <typename T>
bool fromJson( const nlohmann::json& aValue, T& aOut )
{
    if constexpr( std::is_same_v<T, bool> )
    {
        if( !aValue.is_boolean() )
            return false;
    }
    else if constexpr( std::is_arithmetic_v<T> )
    {
        if( !aValue.is_number() )
            return false;
    }

    aOut = aValue.get<T>();
    return true;
}

bool fromJson( const nlohmann::json& aValue, wxString& aOut )
{
    if( !aValue.is_string() )
        return false;

    aOut = wxString::FromUTF8( aValue.get<std::string>() );
    return true;
}

/// A name and address pair, stored as a { "name", "url" } object.
bool fromJson( const nlohmann::json& aValue, std::pair<wxString, wxString>& aOut )
{
    // A missing key yields null here, which is not a string, so both halves are required.
    if( !aValue.is_object() || !aValue.value( "name", nlohmann::json() ).is_string()
        || !aValue.value( "url", nlohmann::json() ).is_string() )
    {
        return false;
    }

    aOut = { wxString::FromUTF8( aValue.at( "name" ).get<std::string>() ),
             wxString::FromUTF8( aValue.at( "url" ).get<std::string>() ) };
    return true;
}

/// A grid, stored as an object with the texts "name", "x" and "y"; the sizes are required.
bool fromJson( const nlohmann::json& aValue, GRID& aOut )
{
    // The contains tests must come first: indexing a const object with a missing key is undefined
    // behaviour in nlohmann::json.
    if( !aValue.is_object() || !aValue.contains( "x" ) || !aValue.contains( "y" ) || !aValue["x"].is_string()
        || !aValue["y"].is_string() )
    {
        return false;
    }

    aOut = GRID();
    aOut.x = wxString::FromUTF8( aValue["x"].get<std::string>() );
    aOut.y = wxString::FromUTF8( aValue["y"].get<std::string>() );

    if( aValue.contains( "name" ) && aValue["name"].is_string() )
        aOut.name = wxString::FromUTF8( aValue["name"].get<std::string>() );

    return true;
}

/// Lists of texts, pairs and grids: entries that are not well-formed are dropped.
template <typename T>
bool fromJsonList( const nlohmann::json& aValue, std::vector<T>& aOut )
{
    if( !aValue.is_array() )
        return false;

    std::vector<T> out;

    for( const nlohmann::json& item : aValue )
    {
        T value;

        // Picks the overload for the item type. Those overloads have to be declared above this
        // template, or the call would not find them.
        if( fromJson( item, value ) )
            out.push_back( std::move( value ) );
    }

    aOut = std::move( out );
    return true;
}

bool fromJson( const nlohmann::json& aValue, std::vector<wxString>& aOut )
{
    return fromJsonList( aValue, aOut );
}

bool fromJson( const nlohmann::json& aValue, std::vector<std::pair<wxString, wxString>>& aOut )
{
    return fromJsonList( aValue, aOut );
}

bool fromJson( const nlohmann::json& aValue, std::vector<GRID>& aOut )
{
    return fromJsonList( aValue, aOut );
}

template <typename T>
nlohmann::json toJson( const T& aValue )
{
    return aValue;
}

nlohmann::json toJson( const wxString& aValue )
{
    return std::string( aValue.ToUTF8() );
}

nlohmann::json toJson( const std::pair<wxString, wxString>& aValue )
{
    return { { "name", toJson( aValue.first ) }, { "url", toJson( aValue.second ) } };
}

nlohmann::json toJson( const GRID& aValue )
{
    return { { "name", toJson( aValue.name ) }, { "x", toJson( aValue.x ) }, { "y", toJson( aValue.y ) } };
}

template <typename T>
nlohmann::json toJsonList( const std::vector<T>& aValue )
{
    nlohmann::json arr = nlohmann::json::array();

    for( const T& item : aValue )
        arr.push_back( toJson( item ) );

    return arr;
}

nlohmann::json toJson( const std::vector<wxString>& aValue )
{
    return toJsonList( aValue );
}

nlohmann::json toJson( const std::vector<std::pair<wxString, wxString>>& aValue )
{
    return toJsonList( aValue );
}

nlohmann::json toJson( const std::vector<GRID>& aValue )
{
    return toJsonList( aValue );
}
} // namespace


// Reads into a local first, so *m_ptr changes only after a full conversion. Load does not set the
// default itself: on a reload, a key that is now absent leaves the value the variable already had.
template <typename T>
void PARAM<T>::Load( const nlohmann::json& aDocument )
{
    nlohmann::json::json_pointer ptr = pointerFor( m_path );
    T                            value;

    try
    {
        if( aDocument.contains( ptr ) && fromJson( aDocument.at( ptr ), value ) )
            *m_ptr = value;
    }
    catch( const nlohmann::json::exception& )
    {
        // Missing or of the wrong type (also on the way there): the default stays.
    }
}


template <typename T>
void PARAM<T>::Store( nlohmann::json& aDocument ) const
{
    slotFor( aDocument, m_path ) = toJson( *m_ptr );
}


// The template bodies live in this source file, so a PARAM of a new type needs its own line here
// to link.
template class PARAM<bool>;
template class PARAM<int>;
template class PARAM<unsigned>;
template class PARAM<long long>;
template class PARAM<double>;
template class PARAM<std::string>;
template class PARAM<wxString>;
template class PARAM<std::vector<wxString>>;
// This list and the next use the library conversion: one entry of the wrong kind rejects the whole
// list, whereas a list of wxString drops just that entry.
template class PARAM<std::vector<std::string>>;
template class PARAM<std::vector<double>>;
template class PARAM<std::vector<std::pair<wxString, wxString>>>;
template class PARAM<std::vector<GRID>>;


JSON_SETTINGS::JSON_SETTINGS( const wxString& aFilename, int aSchemaVersion, const wxString& aExtension ) :
        m_filename( aFilename ),
        m_extension( aExtension ),
        m_schemaVersion( aSchemaVersion ),
        m_internals( std::make_unique<nlohmann::json>( nlohmann::json::object() ) ),
        m_loadFailed( false ),
        m_writeCount( 0 )
{
}


JSON_SETTINGS::~JSON_SETTINGS() = default;


void JSON_SETTINGS::addParam( std::unique_ptr<PARAM_BASE> aParam )
{
    m_params.push_back( std::move( aParam ) );
}


// The document as last loaded or restored; changes made to the variables since then are not in it.
const nlohmann::json& JSON_SETTINGS::Internals() const
{
    return *m_internals;
}


void JSON_SETTINGS::ResetToDefaults()
{
    for( const auto& param : m_params )
        param->SetDefault();
}


nlohmann::json JSON_SETTINGS::ToJson() const
{
    nlohmann::json doc = *m_internals;

    if( !doc.is_object() )
        doc = nlohmann::json::object();

    for( const auto& param : m_params )
        param->Store( doc );

    // Written after the parameters, so the version of the running code replaces the one from the
    // loaded file.
    doc["meta"]["version"] = m_schemaVersion;
    return doc;
}


JSON_SETTINGS::STATE JSON_SETTINGS::SaveState() const
{
    return { ToJson().dump(), m_lastWritten };
}


// Text that does not parse to an object is ignored as a whole; parse runs without exceptions here.
// m_lastWritten goes back too, so that SaveToFile compares with the text that belonged to this
// state.
void JSON_SETTINGS::RestoreState( const STATE& aState )
{
    nlohmann::json document = nlohmann::json::parse( aState.document, nullptr, false );

    if( !document.is_object() )
        return;

    *m_internals = document;

    for( const auto& param : m_params )
        param->Load( document );

    m_lastWritten = aState.lastWritten;
    onLoaded();
}


// A missing file returns false without marking a failure; broken JSON, or a document that is no
// object, such as a plain list, sets m_loadFailed. In these cases the parameters keep their
// values.
bool JSON_SETTINGS::LoadFromFile( const wxString& aFolder )
{
    wxString   folder = aFolder.IsEmpty() ? m_defaultFolder : aFolder;
    wxFileName path( folder, GetFullFilename() );

    m_loadFailed = false;

    std::ifstream in( path.GetFullPath().fn_str(), std::ios::binary );

    if( !in.is_open() )
    {
        wxLogTrace( traceSettings, wxS( "JSON_SETTINGS: %s not found, using defaults" ), path.GetFullPath() );
        return false;
    }

    std::stringstream buffer;
    buffer << in.rdbuf();

    nlohmann::json doc;

    try
    {
        // The last argument accepts comments in the file, but they do not become part of doc, so a
        // later save drops them.
        doc = nlohmann::json::parse( buffer.str(), nullptr, true, true );
    }
    catch( const nlohmann::json::parse_error& e )
    {
        wxLogTrace( traceSettings, wxS( "JSON_SETTINGS: %s is not valid JSON (%s), using defaults" ),
                    path.GetFullPath(), e.what() );
        m_loadFailed = true;
        return false;
    }

    if( !doc.is_object() )
    {
        m_loadFailed = true;
        return false;
    }

    *m_internals = doc;

    for( const auto& param : m_params )
        param->Load( doc );

    // Stores what a save would write, not the text read, so a file that differs merely in layout
    // is not rewritten. It precedes onLoaded, so changes made there count as unsaved.
    m_lastWritten = ToJson().dump( 2 );
    onLoaded();
    return true;
}



namespace
{
/// Creates aFolder and its missing parents, new ones for its owner only.
bool makeSettingsFolder( const wxString& aFolder )
{
    if( wxFileName::DirExists( aFolder ) )
        return true;

    std::error_code       ec;
    std::filesystem::path path( std::string( aFolder.fn_str() ) );
    std::filesystem::path walked;

    for( const std::filesystem::path& part : path )
    {
        walked /= part;

        if( std::filesystem::is_directory( walked, ec ) )
            continue;

        // Another process may create the folder between the test and this call, so EEXIST is no
        // failure, and the final DirExists decides.
        if( mkdir( walked.c_str(), 0700 ) != 0 && errno != EEXIST )
            return false;
    }

    return wxFileName::DirExists( aFolder );
}


/// The file aPath names once every symbolic link is followed (a link to a missing file names it too).
std::string followLinks( std::string aPath )
{
    // The limit ends a loop of links that point to each other.
    for( int depth = 0; depth < 40; ++depth )
    {
        std::error_code       ec;
        std::filesystem::path path( aPath );

        if( !std::filesystem::is_symlink( std::filesystem::symlink_status( path, ec ) ) )
            break;

        std::filesystem::path next = std::filesystem::read_symlink( path, ec );

        if( ec )
            break;

        // A relative link counts from the link's own folder: "/cfg/a.json" pointing to
        // "../real/a.json" gives "/cfg/../real/a.json".
        aPath = ( next.is_absolute() ? next : path.parent_path() / next ).string();
    }

    return aPath;
}


/// "<file>.bad", or the first of "<file>.bad.2", "<file>.bad.3", ... not taken yet.
wxString freeBadName( const wxString& aFile )
{
    wxString name = aFile + wxS( ".bad" );

    for( int i = 2; wxFileName::Exists( name ); ++i )
        name = wxString::Format( wxS( "%s.bad.%d" ), aFile, i );

    return name;
}
} // namespace


// Logs each problem, but raises a notification only while m_problemReported is unset. The "%s"
// keeps percent signs in the message from being read as format codes.
void JSON_SETTINGS::reportProblem( const wxString& aMessage )
{
    wxLogWarning( wxS( "%s" ), aMessage );

    if( m_problemReported )
        return;

    m_problemReported = true;
    GetNotificationsManager().CreateOrUpdate( wxS( "settings:" ) + GetFullFilename(), _( "Settings problem" ),
                                              aMessage );
}


// Returns true only when the file was written; a missing folder name, an unchanged text and an
// error give false alike.
bool JSON_SETTINGS::SaveToFile( const wxString& aFolder, bool aForce )
{
    wxString folder = aFolder.IsEmpty() ? m_defaultFolder : aFolder;

    if( folder.IsEmpty() )
        return false;

    std::string text = ToJson().dump( 2 ) + "\n";

    // m_lastWritten is kept without the final newline. The existence test makes sure that a
    // deleted file is written again although the settings did not change.
    if( !aForce && text == m_lastWritten + "\n" && wxFileName::FileExists( wxFileName( folder, GetFullFilename() ).GetFullPath() ) )
        return false;

    if( !makeSettingsFolder( folder ) )
    {
        wxLogTrace( traceSettings, wxS( "JSON_SETTINGS: cannot create %s" ), folder );
        reportProblem( wxString::Format( _( "The settings folder '%s' cannot be created; settings are not saved." ),
                                         folder ) );
        return false;
    }

    // A settings file that is a symbolic link is saved to the file it names, and stays a link.
    std::string target = followLinks( std::string( wxFileName( folder, GetFullFilename() ).GetFullPath().fn_str() ) );
    wxString    targetText = wxString( target.c_str(), wxConvFile );

    if( m_loadFailed && wxFileName::FileExists( targetText ) )
    {
        // Keep what we could not read rather than overwrite it, and older kept copies too.
        wxString kept = freeBadName( targetText );

        if( wxRenameFile( targetText, kept, false ) )
        {
            reportProblem( wxString::Format( _( "The settings file '%s' could not be read and was set aside as '%s'." ),
                                             targetText, kept ) );
        }

        m_loadFailed = false;
    }

    // On failure m_lastWritten keeps its old text, so the changes still count as unsaved at the
    // next call.
    if( !ReplaceFileAtomically( target, text, KEEP_FILE_MODE ) )
    {
        reportProblem( wxString::Format( _( "The settings file '%s' cannot be saved." ), targetText ) );
        return false;
    }

    m_lastWritten = text.substr( 0, text.size() - 1 );
    m_writeCount++;
    return true;
}
