/*
 * Checks which token a session hands out as its lifetime runs down, with no network or browser. A
 * subclass fixes the clock and scripts the refresh; table rows set the seconds left and the
 * refresh outcome, then compare the returned token and the number of refresh calls. The last test
 * covers the signed-out state on the plain class.
 */
#include <string>

#include <gtest/gtest.h>

#include <nuv/agent_auth.h>

namespace
{
/// A session with a fixed clock and a scripted refresh.
class FAKE_AUTH : public AGENT_AUTH
{
public:
    int64_t     m_now = 1'000'000;
    bool        m_refreshWorks = false;
    int         m_refreshCalls = 0;

protected:
    bool RefreshToken() override
    {
        ++m_refreshCalls;

        if( !m_refreshWorks )
            return false;

        // Counted from the fixed clock, so the new token has 3600 s left, well above the 300 s
        // that count as due.
        storeToken( "fresh", m_now + 3600 );
        return true;
    }

    int64_t now() const override { return m_now; }
};
} // namespace


TEST( AgentAuth, TokenByRemainingLifetimeAndRefresh )
{
    struct CASE
    {
        const char* name;
        const char* token;
        int64_t     remaining; // seconds until the stored token expires
        bool        refreshWorks;
        const char* expected;
        int         refreshCalls;
    };

    const CASE cases[] = {
        { "long-lived token, no refresh", "old", 301, true, "old", 0 },
        { "300 s left counts as due", "old", 300, true, "fresh", 1 },
        { "due, refresh fails, not yet expired", "old", 10, false, "old", 1 },
        { "expired, refresh fails", "old", 0, false, "", 1 },
        { "expired, refresh works", "old", -5, true, "fresh", 1 },
        { "no token: no refresh", "", 0, true, "", 0 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        FAKE_AUTH auth;
        auth.m_refreshWorks = c.refreshWorks;

        // An empty token in a row leaves the session without any SetAccessToken call.
        if( *c.token )
            auth.SetAccessToken( c.token, auth.m_now + c.remaining );

        EXPECT_EQ( auth.GetAccessToken(), c.expected );
        EXPECT_EQ( auth.m_refreshCalls, c.refreshCalls );
    }
}


TEST( AgentAuth, SignedOutGivesEmptyToken )
{
    AGENT_AUTH auth;
    EXPECT_EQ( auth.GetAccessToken(), "" );

    auth.SetAccessToken( "t", INT64_MAX );
    EXPECT_EQ( auth.GetAccessToken(), "t" );

    auth.ClearAccessToken();
    EXPECT_EQ( auth.GetAccessToken(), "" );
}
