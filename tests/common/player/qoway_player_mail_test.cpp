/*
 * Follows what passes between a switchboard and a registered player frame: mail answered within
 * SendMail, broadcasts of language and settings changes, and the notice a frame gives when it
 * closes. Each test registers its frame under a type before sending or closing. The mail and
 * broadcast tests keep the frame on the stack, while the close tests allocate it because the
 * toolkit deletes it.
 */
#include <gtest/gtest.h>
#include <wx/app.h>

#include "test_player_frame.h"

namespace
{
class GuiQowayPlayerMail : public ::testing::Test, protected PLAYER_TEST_BASE
{
};


TEST_F( GuiQowayPlayerMail, SynchronousAnswerOverwritesTheSendersPayload )
{
    QOWAY            qoway;
    RECORDING_PLAYER frame( &qoway, nullptr, FRAME_AGENT );
    qoway.RegisterPlayer( FRAME_AGENT, &frame );

    std::string payload = "{\"prompt\":\"route GND\"}";
    // The string is both request and answer: the frame records the request first, then writes its
    // prefix and the request back into the caller's variable.
    qoway.SendMail( FRAME_AGENT, MAIL_AGENT_REQUEST, payload );

    // No event was pumped: the answer is there as soon as SendMail returns.
    ASSERT_EQ( frame.m_mails.size(), 1u );
    EXPECT_EQ( frame.m_mails[0].command, MAIL_AGENT_REQUEST );
    EXPECT_EQ( frame.m_mails[0].payload, "{\"prompt\":\"route GND\"}" );
    EXPECT_EQ( payload, "answer:{\"prompt\":\"route GND\"}" );

    // Mail for another frame type does not reach it.
    std::string other = "unchanged";
    qoway.SendMail( FRAME_TERMINAL, MAIL_AGENT_REQUEST, other );
    EXPECT_EQ( frame.m_mails.size(), 1u );
    EXPECT_EQ( other, "unchanged" );
}


TEST_F( GuiQowayPlayerMail, FrameWithoutHandlerLeavesThePayload )
{
    QOWAY       qoway;
    TEST_PLAYER frame( &qoway, nullptr, FRAME_VCS );
    qoway.RegisterPlayer( FRAME_VCS, &frame );

    std::string payload = "request";
    qoway.SendMail( FRAME_VCS, MAIL_VCS_AUTO_INIT, payload );
    // The base handler sets no answer, so a caller must be ready to get its own request back.
    EXPECT_EQ( payload, "request" );
}


TEST_F( GuiQowayPlayerMail, SwitchboardBroadcastsReachThePlayer )
{
    QOWAY            qoway;
    RECORDING_PLAYER frame( &qoway, nullptr, FRAME_TERMINAL );
    qoway.RegisterPlayer( FRAME_TERMINAL, &frame );

    qoway.SetLanguage( 6104 );
    qoway.CommonSettingsChanged( 4 );

    EXPECT_EQ( frame.m_languageChanges, 1 );
    // Comparing with a one-element vector checks that the flags arrived unchanged and that they
    // arrived once.
    EXPECT_EQ( frame.m_settingsFlags, std::vector<int>{ 4 } );
}


/// A switchboard that notes, for each closing report, what state the reporting frame was in.
class RECORDING_QOWAY : public QOWAY
{
public:
    struct REPORT
    {
        FRAME_T type;
        bool    found;   ///< the window could still be looked up
        bool    shown;   ///< the window was still on screen
        bool    pending; ///< the window was already queued for deletion
    };

    void PlayerDidClose( FRAME_T aFrameType ) override
    {
        // The state is taken before the base class handles the notice, so it shows what held at
        // the moment the frame reported. Without a watched window the three flags stay false.
        REPORT report{ aFrameType, false, false, false };

        if( m_watched )
        {
            // The pointer is compared before it is used, so IsShown is called only on a window the
            // toolkit still knows.
            report.found = wxWindow::FindWindowById( m_watchedId ) == m_watched;
            report.shown = report.found && m_watched->IsShown();
            report.pending = wxPendingDelete.Member( m_watched );
        }

        m_reports.push_back( report );
        QOWAY::PlayerDidClose( aFrameType );
    }

    void Watch( wxWindow* aWindow )
    {
        m_watched = aWindow;
        m_watchedId = aWindow->GetId();
    }

    std::vector<REPORT> m_reports;

private:
    wxWindow* m_watched = nullptr;
    int       m_watchedId = wxID_NONE;
};


class GuiQowayPlayerClose : public ::testing::Test, protected PLAYER_TEST_BASE
{
};


TEST_F( GuiQowayPlayerClose, SwitchboardHearsOfTheCloseBeforeTheWindowGoes )
{
    struct CASE
    {
        const char*                         name;
        std::function<void( TEST_PLAYER* )> close;
    };

    const CASE cases[] = {
        { "Destroy", []( TEST_PLAYER* aFrame ) { aFrame->Destroy(); } },
        { "Close", []( TEST_PLAYER* aFrame ) { aFrame->Close( true ); } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        RECORDING_QOWAY qoway;
        // Both ways of closing end in a deletion by the toolkit, so the frame must come from new
        // and the test must not delete it.
        TEST_PLAYER*    frame = new TEST_PLAYER( &qoway, nullptr, FRAME_TERMINAL );
        // Taken now because the frame pointer can no longer be used once the deletion has run.
        int             id = frame->GetId();
        qoway.RegisterPlayer( FRAME_TERMINAL, frame );
        qoway.Watch( frame );
        frame->Show();

        c.close( frame );

        ASSERT_EQ( qoway.m_reports.size(), 1u );
        EXPECT_EQ( qoway.m_reports[0].type, FRAME_TERMINAL );
        EXPECT_TRUE( qoway.m_reports[0].found );
        EXPECT_TRUE( qoway.m_reports[0].shown );
        EXPECT_FALSE( qoway.m_reports[0].pending );

        // The switchboard no longer hands the closing frame out.
        EXPECT_EQ( qoway.Player( FRAME_TERMINAL, false ), nullptr );

        // The idle pass carries out the queued deletion. The lookup by id then finds nothing, and
        // the report count still being 1 shows that destruction sends no second notice.
        wxTheApp->ProcessIdle();
        EXPECT_EQ( wxWindow::FindWindowById( id ), nullptr );
        EXPECT_EQ( qoway.m_reports.size(), 1u );
    }
}
} // namespace
