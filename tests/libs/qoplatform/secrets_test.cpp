/*
 * Checks saving, loading and removing secrets against a secret service that the suite starts for
 * itself. The functions under test do the storing, and labelsOf then asks libsecret directly, so a
 * wrong label or a duplicate item shows up even when loading looks right. The service is shared by
 * the tests of the suite, so what a test saves it also removes. A failed start leaves a text in
 * s_error, which SetUp turns into a failure of each test.
 */
#include <csignal>
#include <string>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <qoplatform/secrets.h>

#include "private_secret_service.h"
#include "test_env.h"

using namespace QOPLATFORM::SECRETS;

namespace
{
const SecretSchema* testSchema()
{
    static const SecretSchema s_schema = {
        SCHEMA_NAME,
        SECRET_SCHEMA_NONE,
        { { "service", SECRET_SCHEMA_ATTRIBUTE_STRING }, { "key", SECRET_SCHEMA_ATTRIBUTE_STRING },
          { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
    };

    return &s_schema;
}

/// Labels of the items stored under the pair, straight from the store.
std::vector<std::string> labelsOf( const char* aService, const char* aKey )
{
    std::vector<std::string> labels;
    // SECRET_SEARCH_ALL asks for every match instead of just the first, so two items under one
    // pair would give two labels. No match gives a null list and so an empty vector.
    GList* items = secret_password_search_sync( testSchema(), SECRET_SEARCH_ALL, nullptr, nullptr,
                                                "service", aService, "key", aKey, nullptr );

    for( GList* l = items; l; l = l->next )
    {
        gchar* label = secret_retrievable_get_label( SECRET_RETRIEVABLE( l->data ) );
        labels.push_back( label ? label : "" );
        g_free( label );
    }

    // The list and a reference to each item belong to the caller.
    g_list_free_full( items, g_object_unref );
    return labels;
}
} // namespace


class SecretStore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new PRIVATE_SECRET_SERVICE;

        if( !s_service->Start( s_error ) )
            s_service->Stop();
    }

    static void TearDownTestSuite()
    {
        s_service->Stop();
        delete s_service;
        s_service = nullptr;
    }

    // A fatal failure here keeps the test body from running, so no test talks to a service that
    // did not start.
    void SetUp() override { ASSERT_TRUE( s_error.empty() ) << "secret service: " << s_error; }

    static PRIVATE_SECRET_SERVICE* s_service;
    static std::string             s_error;
};

PRIVATE_SECRET_SERVICE* SecretStore::s_service = nullptr;
std::string             SecretStore::s_error;


TEST_F( SecretStore, StoreReadAndDelete )
{
    const wxString service = wxS( "https://git.example.org" );
    const wxString key = wxS( "alice" );
    // The colon is also what joins service and key in the label, and the accented letters and the
    // tick need more than ASCII.
    const wxString secret = wxS( "p\u00e4ss:w\u00f6rd \u2713" );

    ASSERT_TRUE( SaveSecret( service, key, secret ) );

    wxString loaded;
    ASSERT_TRUE( LoadSecret( service, key, loaded ) );
    EXPECT_EQ( loaded, secret );
    EXPECT_EQ( labelsOf( "https://git.example.org", "alice" ),
               std::vector<std::string>{ "https://git.example.org:alice" } );

    // Saving again under the pair replaces the secret; another key is another secret.
    ASSERT_TRUE( SaveSecret( service, key, wxS( "second" ) ) );
    ASSERT_TRUE( SaveSecret( service, wxS( "bob" ), wxS( "bobs" ) ) );
    ASSERT_TRUE( LoadSecret( service, key, loaded ) );
    EXPECT_EQ( loaded, wxS( "second" ) );
    EXPECT_EQ( labelsOf( "https://git.example.org", "alice" ).size(), 1u );

    EXPECT_TRUE( RemoveSecret( service, key ) );
    // The old text proves that an empty result comes from LoadSecret clearing it; a missing secret
    // still counts as success.
    loaded = wxS( "stale" );
    ASSERT_TRUE( LoadSecret( service, key, loaded ) );
    EXPECT_TRUE( loaded.IsEmpty() );
    EXPECT_TRUE( labelsOf( "https://git.example.org", "alice" ).empty() );

    ASSERT_TRUE( LoadSecret( service, wxS( "bob" ), loaded ) );
    EXPECT_EQ( loaded, wxS( "bobs" ) );
    EXPECT_TRUE( RemoveSecret( service, wxS( "bob" ) ) );
}


TEST_F( SecretStore, MissingSecret )
{
    wxString loaded = wxS( "stale" );
    EXPECT_TRUE( LoadSecret( wxS( "never" ), wxS( "saved" ), loaded ) );
    EXPECT_TRUE( loaded.IsEmpty() );
    EXPECT_TRUE( RemoveSecret( wxS( "never" ), wxS( "saved" ) ) );
}
