/*
 * Stores, reads and removes passwords through libsecret, identified by a service and key pair. The
 * three operations use the same schema and attribute names, so what one stores the others can
 * find. Each call blocks until the secret store answers, and success is judged by the GError
 * alone.
 */
#include <qoplatform/secrets.h>

#include <libsecret/secret.h>

namespace
{
const SecretSchema* schema()
{
    // Static because the returned pointer must outlive the call. The entry with a null name ends
    // the attribute list. Renaming the schema or an attribute would leave secrets stored earlier
    // unfound.
    static const SecretSchema s_schema = {
        QOPLATFORM::SECRETS::SCHEMA_NAME,
        SECRET_SCHEMA_NONE,
        {
                { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
                { "key", SECRET_SCHEMA_ATTRIBUTE_STRING },
                { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
    };

    return &s_schema;
}
} // namespace


namespace QOPLATFORM
{
namespace SECRETS
{
const char* const SCHEMA_NAME = "org.orvil.Secrets";

// The secret service takes UTF-8 only, whatever the locale.

bool SaveSecret( const wxString& aService, const wxString& aKey, const wxString& aSecret )
{
    GError*        error = nullptr;
    wxScopedCharBuffer service = aService.utf8_str();
    wxScopedCharBuffer key = aKey.utf8_str();
    // The label is only for display; lookup goes by the attributes. The pairs ("a:b", "c") and
    // ("a", "b:c") share the label "a:b:c" but remain separate secrets.
    wxString       label = aService + wxS( ":" ) + aKey;

    // The attributes are variadic name and value pairs closed by a null. They need plain char
    // pointers, hence data(), and the buffers must live until the call returns.
    secret_password_store_sync( schema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(),
                                aSecret.utf8_str(), nullptr, &error,
                                "service", service.data(), "key", key.data(), nullptr );

    if( error )
    {
        g_error_free( error );
        return false;
    }

    return true;
}


bool LoadSecret( const wxString& aService, const wxString& aKey, wxString& aSecret )
{
    GError*            error = nullptr;
    wxScopedCharBuffer service = aService.utf8_str();
    wxScopedCharBuffer key = aKey.utf8_str();

    gchar* secret = secret_password_lookup_sync( schema(), nullptr, &error,
                                                 "service", service.data(), "key", key.data(), nullptr );

    if( error )
    {
        g_error_free( error );
        secret_password_free( secret );
        return false;
    }

    aSecret = secret ? wxString::FromUTF8( secret ) : wxString();

    // Wiped before it goes back to the allocator.
    secret_password_free( secret );
    return true;
}


bool RemoveSecret( const wxString& aService, const wxString& aKey )
{
    GError*            error = nullptr;
    wxScopedCharBuffer service = aService.utf8_str();
    wxScopedCharBuffer key = aKey.utf8_str();

    // The return value only says whether something was removed, so it is ignored; finding nothing
    // sets no error.
    secret_password_clear_sync( schema(), nullptr, &error,
                                "service", service.data(), "key", key.data(), nullptr );

    if( error )
    {
        g_error_free( error );
        return false;
    }

    return true;
}
} // namespace SECRETS
} // namespace QOPLATFORM
