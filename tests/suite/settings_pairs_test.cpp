/*
 * Checks that a list of name and address pairs survives a load, a save and a second load. One
 * settings object reads hand-written JSON from a temporary folder, gains a pair and saves; a
 * second object reads the result, so the final equality shows that the data went through the disk.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <orvil_settings.h>

#include "test_env.h"

namespace
{
using PAIRS = std::vector<std::pair<wxString, wxString>>;
}


TEST( JsonSettings, NameAndAddressPairsRoundTripAndSkipMalformedEntries )
{
    TEMP_DIR dir;
    // Only the first and last of the five entries have a string under both keys. The others are a
    // number as name, a bare string and an object without an address.
    WriteTextFile( dir.File( wxS( "orvil.json" ) ),
                   R"({ "pcm": { "repositories": [ { "name": "Main", "url": "https://example.org/r.json" },
                                                    { "name": 5, "url": "x" }, "plain",
                                                    { "name": "no address" },
                                                    { "name": "caf\u00e9", "url": "file:///a b" } ] } })" );

    ORVIL_SETTINGS settings;
    ASSERT_TRUE( settings.LoadFromFile( dir.Path() ) );
    PAIRS expected = { { wxS( "Main" ), wxS( "https://example.org/r.json" ) },
                       { wxString::FromUTF8( "caf\xc3\xa9" ), wxS( "file:///a b" ) } };
    EXPECT_EQ( settings.m_PcmRepositories, expected );

    settings.m_PcmRepositories.emplace_back( wxS( "Second" ), wxS( "https://example.org/2" ) );
    ASSERT_TRUE( settings.SaveToFile( dir.Path() ) );

    ORVIL_SETTINGS again;
    ASSERT_TRUE( again.LoadFromFile( dir.Path() ) );
    EXPECT_EQ( again.m_PcmRepositories, settings.m_PcmRepositories );

    // A value of the wrong kind keeps the default, an empty list.
    WriteTextFile( dir.File( wxS( "orvil.json" ) ), R"({ "pcm": { "repositories": "none" } })" );
    ORVIL_SETTINGS wrong;
    ASSERT_TRUE( wrong.LoadFromFile( dir.Path() ) );
    EXPECT_TRUE( wrong.m_PcmRepositories.empty() );
}
