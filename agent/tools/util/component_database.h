#ifndef COMPONENT_DATABASE_H
#define COMPONENT_DATABASE_H

#include <string>

class ORVIL_CURL_EASY;

/// Select lists of the hosted "components" table: the whole record, what a symbol needs, what
/// a footprint needs.
extern const char COMPONENT_PROJECTION_FULL[];
extern const char COMPONENT_PROJECTION_SYMBOL[];
extern const char COMPONENT_PROJECTION_FOOTPRINT[];

/// Filters of a components query; values are percent-encoded.
std::string ComponentFilterByPart( const std::string& aPartNumber, const std::string& aManufacturer );
std::string ComponentFilterById( const std::string& aId );
std::string ComponentFilterByDatasheet( const std::string& aDatasheetUrl );

/// The address of a components query that yields at most one row.
std::string ComponentQueryUrl( const std::string& aBaseUrl, const char* aProjection, const std::string& aFilter );

/**
 * Asks the hosted service to extract a datasheet now and waits for it (three minutes at most).
 * Returns the new component's id, or empty when the database is not ready, the request failed or
 * the extraction did not complete. Failures are traced under aLogPrefix ("SYMBOL_GENERATOR").
 */
std::string RequestComponentExtraction( const std::string& aPartNumber, const std::string& aManufacturer,
                                        const std::string& aDatasheetUrl, const char* aLogPrefix );

/**
 * The registry's database address and key and the user's token for one request, checked in
 * order before anything is sent: database configured, address safe for credentials, signed in.
 */
struct COMPONENT_DB_CONTEXT
{
    enum STATE
    {
        READY,
        NOT_CONFIGURED, ///< no sign-in session or no database address
        INSECURE,       ///< the address is neither https nor loopback
        NOT_SIGNED_IN   ///< no usable token
    };

    STATE       Load();
    std::string Redact( const std::string& aText ) const;

    /// Readies aCurl for aUrl with the limits and the three headers; a POST when aPost.
    void Prepare( ORVIL_CURL_EASY& aCurl, const std::string& aUrl, bool aPost ) const;

    std::string url;
    std::string key;
    std::string token;
};

#endif
