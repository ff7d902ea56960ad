#ifndef JSON_SCHEMA_VALIDATOR_H
#define JSON_SCHEMA_VALIDATOR_H

#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/// Where in a schema document validation starts: "#" + a JSON pointer ("#/definitions/Package");
/// an empty text or "#" is the whole document.
class JSON_URI
{
public:
    explicit JSON_URI( const std::string& aText = std::string() ) : m_text( aText ) {}

    const std::string& Text() const { return m_text; }

    /// The JSON pointer after "#"; empty for the whole document.
    std::string Pointer() const;

private:
    std::string m_text;
};


/// Receives the violations that a validation finds.
class JSON_SCHEMA_ERROR_HANDLER
{
public:
    virtual ~JSON_SCHEMA_ERROR_HANDLER() = default;

    /// aPointer is the failing value's JSON pointer in its text form ("/packages/0/name", "" for
    /// the whole document), aInstance that value, aMessage what is wrong with it.
    virtual void Error( const std::string& aPointer, const nlohmann::json& aInstance,
                        const std::string& aMessage ) = 0;
};


/**
 * Checks JSON documents against a JSON schema (draft 7) read from a file.
 *
 * The file is read at the first validation. A missing or malformed schema is logged once and
 * then refuses every document: each validation reports one error for the whole document.
 */
class JSON_SCHEMA_VALIDATOR
{
public:
    explicit JSON_SCHEMA_VALIDATOR( const wxString& aSchemaFile );
    ~JSON_SCHEMA_VALIDATOR();

    JSON_SCHEMA_VALIDATOR( const JSON_SCHEMA_VALIDATOR& ) = delete;
    JSON_SCHEMA_VALIDATOR& operator=( const JSON_SCHEMA_VALIDATOR& ) = delete;

    /// Checks aData against the schema at aInitialUri; each violation goes to aHandler, in the
    /// order found, innermost first. A handler that throws ends the validation.
    void Validate( const nlohmann::json& aData, JSON_SCHEMA_ERROR_HANDLER& aHandler,
                   const JSON_URI& aInitialUri = JSON_URI() ) const;

private:
    struct IMPL;

    wxString              m_schemaFile;
    std::unique_ptr<IMPL> m_impl;
    mutable std::mutex    m_mutex;
};

#endif
