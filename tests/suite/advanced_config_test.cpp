/*
 * Checks that the advanced configuration writes and reads its values, refuses bad ones, and feeds
 * the geometry code. The fixture replaces the shared configuration's parameter list with four
 * entries that point at its own members, so that Save and Load work on those. The tuning test uses
 * the real settings instead and restores them itself.
 */
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <advanced_config.h>
#include <revizi_tuning.h>

#include "test_env.h"

namespace
{
/// The configuration's parameters replaced by four local ones for the life of the test.
class AdvancedCfg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PARAM_CFG count;
        count.m_Ident = wxS( "Count" );
        count.m_Type = PARAM_CFG_INT;
        count.m_Pt_param = &m_count;
        count.m_Default = 4;
        count.m_Min = 1;
        count.m_Max = 10;

        // Copied from count, so each field that differs must be set again; a forgotten m_Pt_param,
        // for instance, would leave both parameters writing to m_count.
        PARAM_CFG scale = count;
        scale.m_Ident = wxS( "Scale" );
        scale.m_Type = PARAM_CFG_DOUBLE;
        scale.m_Pt_param = &m_scale;
        scale.m_Default = 1.0;
        scale.m_Min = 0.5;
        scale.m_Max = 2.0;

        PARAM_CFG flag;
        flag.m_Ident = wxS( "Flag" );
        flag.m_Type = PARAM_CFG_BOOL;
        flag.m_Pt_param = &m_flag;
        flag.m_Default = false;

        PARAM_CFG name;
        name.m_Ident = wxS( "Name" );
        name.m_Type = PARAM_CFG_WXSTRING;
        name.m_Pt_param = &m_name;
        name.m_Default = wxString();

        // m_saved is empty at this point, so the swap parks the real entries there until TearDown.
        // The file is removed as well, so that no earlier values can be loaded.
        m_saved.swap( ADVANCED_CFG::GetCfg().GetEntries() );
        ADVANCED_CFG::GetCfg().GetEntries() = { count, scale, flag, name };
        wxRemoveFile( ADVANCED_CFG::GetFilePath() );
    }

    void TearDown() override
    {
        // The local entries point into this fixture and must leave the shared configuration before
        // it is destroyed.
        ADVANCED_CFG::GetCfg().GetEntries().swap( m_saved );
        wxRemoveFile( ADVANCED_CFG::GetFilePath() );
    }

    // These start at the parameters' defaults by hand, since SetUp does not load anything.
    int                    m_count = 4;
    double                 m_scale = 1.0;
    bool                   m_flag = false;
    wxString               m_name;
    std::vector<PARAM_CFG> m_saved;
};
} // namespace


TEST_F( AdvancedCfg, SavedValuesLoadBack )
{
    ADVANCED_CFG& cfg = ADVANCED_CFG::GetCfg();
    // The counter belongs to the shared object and may not start at zero, so only its increase is
    // checked.
    unsigned      saves = cfg.SaveCount();

    // The numbers differ from the defaults and lie inside the ranges: 9 within 1 to 10, and 1.75
    // within 0.5 to 2.0.
    m_count = 9;
    m_scale = 1.75;
    m_flag = true;
    m_name = wxString::FromUTF8( "Gr\xc3\xbc\xc3\x9f" );
    ASSERT_TRUE( cfg.Save() );
    EXPECT_EQ( cfg.SaveCount(), saves + 1 );

    // Overwritten so that a Load that changes nothing cannot pass.
    m_count = 1;
    m_scale = 0.5;
    m_flag = false;
    m_name.clear();
    ASSERT_TRUE( cfg.Load() );

    EXPECT_EQ( m_count, 9 );
    EXPECT_EQ( m_scale, 1.75 );
    EXPECT_TRUE( m_flag );
    EXPECT_EQ( m_name, wxString::FromUTF8( "Gr\xc3\xbc\xc3\x9f" ) );
}


TEST_F( AdvancedCfg, BadValuesInTheFileAreIgnored )
{
    // The flag is what Load returns: true for a JSON object even if none of its values is usable,
    // false for another kind of root or for text that is not JSON. The first count is 2^32 + 9,
    // which cut to 32 bits would be a valid 9, so the range must be checked before narrowing. The
    // count 2.5 is in range but not whole.
    struct CASE
    {
        const char* file;
        bool        loads;
    };

    // Each leaves every value as it was.
    const CASE cases[] = {
        { R"({ "Count": 4294967305, "Scale": 3.0, "Flag": "yes", "Name": 12 })", true },
        { R"({ "Count": 0, "Scale": 0.25, "Other": 5 })", true },
        { R"({ "Count": 2.5 })", true },
        { R"([ 1, 2 ])", false },
        { "not json at all", false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.file );
        ASSERT_TRUE( WriteTextFile( ADVANCED_CFG::GetFilePath(), c.file ) );

        // The members are not reset between cases, so each one starts from what the previous left,
        // which must still be the defaults.
        EXPECT_EQ( ADVANCED_CFG::GetCfg().Load(), c.loads );
        EXPECT_EQ( m_count, 4 );
        EXPECT_EQ( m_scale, 1.0 );
        EXPECT_FALSE( m_flag );
        EXPECT_TRUE( m_name.IsEmpty() );
    }
}


TEST( AdvancedCfgTuning, GeometryReadsTheLiveValues )
{
    ADVANCED_CFG& cfg = ADVANCED_CFG::GetCfg();
    const bool    savedSwitch = cfg.m_EnableCacheFriendlyFracture;
    const int     savedDistance = cfg.m_TriangulationSimplificationDistance;
    const int     savedArea = cfg.m_TriangulationMinimumArea;

    // Each change is seen at the next read: nothing is cached on the geometry side.
    for( bool cacheFriendly : { false, true } )
    {
        cfg.m_EnableCacheFriendlyFracture = cacheFriendly;
        cfg.m_TriangulationSimplificationDistance = cacheFriendly ? 7 : 11;
        cfg.m_TriangulationMinimumArea = cacheFriendly ? 3 : 5;

        // Fetched anew in each pass. The two passes use different numbers, such as 11 and then 7
        // for the distance, so a value kept from the first would show.
        const REVIZI_TUNING tuning = GetReviziTuning();
        EXPECT_EQ( tuning.m_EnableCacheFriendlyFracture, cacheFriendly );
        EXPECT_EQ( tuning.m_TriangulationSimplificationDistance, cacheFriendly ? 7 : 11 );
        EXPECT_EQ( tuning.m_TriangulationMinimumArea, cacheFriendly ? 3 : 5 );
    }

    // The checks above do not end the test when they fail, so these lines are still reached and
    // later tests see the old settings.
    cfg.m_EnableCacheFriendlyFracture = savedSwitch;
    cfg.m_TriangulationSimplificationDistance = savedDistance;
    cfg.m_TriangulationMinimumArea = savedArea;
}
