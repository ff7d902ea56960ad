/*
 * Checks JSON values against a Draft 7 schema file and passes each violation to a handler,
 * together with a JSON pointer and the value it concerns. The file is read on the first Validate
 * call, and one compiled schema per start pointer is kept in IMPL, which the mutex guards.
 * Failures are kept as well, so a broken schema is not tried again but is refused on each call.
 * The checking and the handler calls happen outside the lock.
 */
#include <json_schema_validator.h>

#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>
#include <wx/intl.h>
#include <wx/log.h>


// "rules.json#/definitions/rule" gives "/definitions/rule". Without a '#', or with nothing after
// it, the result is empty, which stands for the whole document.
std::string JSON_URI::Pointer() const
{
    size_t hash = m_text.find( '#' );
    return hash == std::string::npos ? std::string() : m_text.substr( hash + 1 );
}


struct JSON_SCHEMA_VALIDATOR::IMPL
{
    // Says that loading was tried, not that it worked; loadError tells the two apart.
    bool                  loaded = false;
    std::string           loadError;   ///< empty when the schema document is usable
    nlohmann::json        document;
    // A null entry marks a start that failed to compile. Entries are not erased, so a schema found
    // here can be used after the lock is released.
    std::map<std::string, std::unique_ptr<valijson::Schema>> schemas; ///< by start pointer
};


namespace
{
/// The JSON pointer of the value that a valijson context ("<root>", "[key]", "[3]") names,
/// walking aData so that array positions and object keys are told apart.
std::pair<nlohmann::json::json_pointer, const nlohmann::json*>
resolveContext( const nlohmann::json& aData, const std::vector<std::string>& aContext )
{
    nlohmann::json::json_pointer pointer;
    const nlohmann::json*        value = &aData;

    // Starts at 1 to skip the root entry. The parts "[rules]", "[2]", "[name]" after it give
    // "/rules/2/name".
    for( size_t i = 1; i < aContext.size(); ++i )
    {
        const std::string& part = aContext[i];

        if( part.size() < 2 || part.front() != '[' || part.back() != ']' )
            break;

        std::string token = part.substr( 1, part.size() - 2 );
        pointer /= token;

        // Once the data runs out, the loop goes on adding tokens, so the pointer is complete even
        // where the value is null.
        if( !value )
            continue;

        if( value->is_object() )
        {
            auto it = value->find( token );
            value = it == value->end() ? nullptr : &*it;
        }
        else if( value->is_array() )
        {
            size_t index = 0;

            try
            {
                index = std::stoul( token );
            }
            catch( const std::exception& )
            {
                // A token that is no number gets an index just past the end, which the range check
                // below turns into null.
                index = value->size();
            }

            value = index < value->size() ? &( *value )[index] : nullptr;
        }
        else
        {
            value = nullptr;
        }
    }

    return { pointer, value };
}
} // namespace


JSON_SCHEMA_VALIDATOR::JSON_SCHEMA_VALIDATOR( const wxString& aSchemaFile ) :
        m_schemaFile( aSchemaFile ),
        m_impl( std::make_unique<IMPL>() )
{
}


JSON_SCHEMA_VALIDATOR::~JSON_SCHEMA_VALIDATOR() = default;


void JSON_SCHEMA_VALIDATOR::Validate( const nlohmann::json& aData, JSON_SCHEMA_ERROR_HANDLER& aHandler,
                                      const JSON_URI& aInitialUri ) const
{
    const valijson::Schema* schema = nullptr;
    std::string             refusal;

    {
        std::lock_guard<std::mutex> lock( m_mutex );

        if( !m_impl->loaded )
        {
            // Set before the attempt, so a file that cannot be read or parsed is not opened again
            // by later calls.
            m_impl->loaded = true;

            try
            {
                std::ifstream in( m_schemaFile.fn_str(), std::ios::binary );

                if( !in )
                    throw std::runtime_error( "cannot open the file" );

                m_impl->document = nlohmann::json::parse( in );
            }
            catch( const std::exception& e )
            {
                m_impl->loadError = e.what();
                wxLogError( _( "Unable to load JSON schema '%s': %s" ), m_schemaFile,
                            wxString::FromUTF8( e.what() ) );
            }
        }

        std::string pointer = aInitialUri.Pointer();

        if( m_impl->loadError.empty() )
        {
            auto it = m_impl->schemas.find( pointer );

            if( it == m_impl->schemas.end() )
            {
                try
                {
                    // Validation starts at the pointer through a reference, so references
                    // inside the definitions resolve against the whole document.
                    nlohmann::json root = m_impl->document;

                    // For "/definitions/rule" the new root holds "$schema", "definitions" and a
                    // "$ref" to "#/definitions/rule". An empty pointer compiles the document as it
                    // is.
                    if( !pointer.empty() && root.is_object() )
                    {
                        nlohmann::json start = nlohmann::json::object();

                        for( const char* key : { "$schema", "definitions" } )
                        {
                            if( root.contains( key ) )
                                start[key] = root[key];
                        }

                        // A start that the document does not hold is an error, not an empty schema.
                        root.at( nlohmann::json::json_pointer( pointer ) );
                        start["$ref"] = "#" + pointer;
                        root = std::move( start );
                    }

                    // Hides the outer variable of the same name, which is set from the map further
                    // down. A parse failure throws before the emplace, so a half-filled schema is
                    // not stored.
                    auto                                    schema = std::make_unique<valijson::Schema>();
                    valijson::SchemaParser                  parser( valijson::SchemaParser::kDraft7 );
                    valijson::adapters::NlohmannJsonAdapter adapter( root );
                    parser.populateSchema( adapter, *schema );
                    it = m_impl->schemas.emplace( pointer, std::move( schema ) ).first;
                }
                catch( const std::exception& e )
                {
                    wxLogError( _( "Unable to load JSON schema '%s' at '%s': %s" ), m_schemaFile,
                                wxString::FromUTF8( aInitialUri.Text() ), wxString::FromUTF8( e.what() ) );
                    it = m_impl->schemas.emplace( pointer, nullptr ).first;
                }
            }

            schema = it->second.get();
        }

        if( !schema )
            refusal = "The schema '" + std::string( m_schemaFile.utf8_string() ) + "' could not be loaded";
    }

    // The mutex is released by now, so the handler may call Validate again. An unusable schema is
    // reported as one error on the whole value, with an empty pointer.
    if( !schema )
    {
        aHandler.Error( std::string(), aData, refusal );
        return;
    }

    valijson::Validator                     validator;
    valijson::ValidationResults             results;
    valijson::adapters::NlohmannJsonAdapter target( aData );

    if( validator.validate( *schema, target, &results ) )
        return;

    valijson::ValidationResults::Error error;

    while( results.popError( error ) )
    {
        auto [pointer, value] = resolveContext( aData, error.context );
        // A value that could not be found is passed on as JSON null, while the pointer still names
        // its place.
        aHandler.Error( pointer.to_string(), value ? *value : nlohmann::json(), error.description );
    }
}
