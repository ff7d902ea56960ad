#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <pty_session.h>

#include "../orvil/log_capture.h"
#include "pty_test_support.h"

namespace
{
/// A session whose page records what the program does to it.
class RECORDED_PAGE
{
public:
    RECORDED_PAGE()
    {
        PTY_SESSION::PAGE page;
        page.runScript = [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); };
        page.titleChanged = [this]( const wxString& aTitle ) { m_titles.push_back( aTitle ); };
        page.focus = [this]() { ++m_focus; };
        m_session = std::make_unique<PTY_SESSION>( std::move( page ) );
    }

    /// Everything the page was given with termWrite, decoded.
    std::string Shown() const
    {
        std::string shown;

        for( const wxString& script : m_scripts )
        {
            if( !script.StartsWith( wxS( "termWrite('" ) ) )
                continue;

            wxString       data = script.Mid( 11, script.length() - 13 );
            wxMemoryBuffer bytes = wxBase64Decode( data );
            shown.append( static_cast<const char*>( bytes.GetData() ), bytes.GetDataLen() );
        }

        return shown;
    }

    bool WaitShown( const std::string& aText, long aTimeoutMs = 10000 )
    {
        return PumpConsoleEventsUntil( [&]() { return Shown().find( aText ) != std::string::npos; }, aTimeoutMs );
    }

    /// A page that is ready and a shell at its prompt.
    void StartReadyShell( const char* aReady = R"({"action":"ready","cols":80,"rows":24})" )
    {
        ASSERT_TRUE( m_session->StartShell() );
        m_session->OnMessage( wxString::FromUTF8( aReady ) );
        ASSERT_TRUE( m_session->IsShellRunning() );
        m_session->WriteToShell( "echo shell-''up\n" );
        ASSERT_TRUE( WaitShown( "shell-up" ) ) << Shown();
    }

    std::unique_ptr<PTY_SESSION> m_session;
    std::vector<wxString>        m_scripts;
    std::vector<wxString>        m_titles;
    int                          m_focus = 0;
};


/// What a receiver was given.
struct ANSWERS
{
    std::vector<std::pair<std::string, bool>> calls;

    PTY_SESSION::RECEIVER Receiver()
    {
        return [this]( const std::string& aText, bool aSuccess ) { calls.emplace_back( aText, aSuccess ); };
    }

    bool Wait( long aTimeoutMs = 10000 )
    {
        return PumpConsoleEventsUntil( [&]() { return !calls.empty(); }, aTimeoutMs );
    }
};


std::string Captured( RECORDED_PAGE& aPage, const std::string& aCommand )
{
    ANSWERS answers;
    aPage.m_session->ExecuteForAgent( aCommand, answers.Receiver() );
    EXPECT_TRUE( answers.Wait() ) << aCommand << "\nshown:\n" << aPage.Shown();
    EXPECT_EQ( answers.calls.size(), 1u );
    return answers.calls.empty() ? std::string( "(none)" ) : answers.calls[0].first;
}


class PtySession : public ::testing::Test
{
protected:
    void SetUp() override { PrepareShellHome(); }

    SCOPED_ENV m_shell{ wxS( "SHELL" ), wxS( "/bin/sh" ) };
};
} // namespace


TEST_F( PtySession, PageMessagesBeforeAShellExists )
{
    struct CASE
    {
        std::vector<const char*> messages;
        bool                     ready;
        int                      cols;
        int                      rows;
        std::vector<wxString>    titles;
    };

    const CASE cases[] = {
        { { R"({"action":"ready"})" }, true, 80, 24, {} },
        { { R"({"action":"ready","cols":132,"rows":50})" }, true, 132, 50, {} },
        { { R"({"rows":50,"action":"ready","cols":132.0})" }, true, 132, 50, {} },
        { { R"({"action":"ready","cols":"wide"})" }, false, 80, 24, {} },
        { { R"({"action":"ready","cols":0})" }, false, 80, 24, {} },
        { { R"({"action":"ready")" }, false, 80, 24, {} },
        { { R"([{"action":"ready"}])" }, false, 80, 24, {} },
        { { R"({"action":7})" }, false, 80, 24, {} },
        { { R"({"action":"resize","cols":100,"rows":40})" }, false, 100, 40, {} },
        { { R"({"action":"resize","cols":100})" }, false, 100, 24, {} },
        { { R"({"action":"resize","cols":100,"rows":"forty"})" }, false, 80, 24, {} },
        { { R"({"action":"title","title":"vim"})", R"({"action":"title","title":"vim"})" },
          false, 80, 24, { wxS( "vim" ) } },
        { { R"({"action":"title","title":"vim"})", R"({"action":"title"})" },
          false, 80, 24, { wxS( "vim" ), wxS( "" ) } },
        { { R"({"action":"title","title":"caf\u00e9 \u2192"})" }, false, 80, 24, { wxString::FromUTF8( "café →" ) } },
        { { R"({"action":"title","title":7})", R"({"action":"title","title":null})" }, false, 80, 24, {} },
        { { R"({"action":"input","data":"bHMK"})", R"({"action":"dance"})", "" }, false, 80, 24, {} },
    };

    for( const CASE& c : cases )
    {
        RECORDED_PAGE page;

        for( const char* message : c.messages )
            page.m_session->OnMessage( wxString::FromUTF8( message ) );

        std::string first = c.messages[0];
        EXPECT_EQ( page.m_session->IsPageReady(), c.ready ) << first;
        EXPECT_EQ( page.m_session->GetCols(), c.cols ) << first;
        EXPECT_EQ( page.m_session->GetRows(), c.rows ) << first;
        EXPECT_EQ( page.m_titles, c.titles ) << first;
        EXPECT_EQ( page.m_session->GetPty(), nullptr ) << "no shell was asked for";
        EXPECT_TRUE( page.m_scripts.empty() ) << first;
    }
}


TEST_F( PtySession, TitlesWithoutAPageTitle )
{
    struct CASE
    {
        const char* shell;  ///< nullptr: unset
        wxString    title;
    };

    const CASE cases[] = { { "/usr/bin/fish", wxS( "fish" ) }, { "fish", wxS( "fish" ) },
                           { nullptr, wxS( "Shell" ) },        { "", wxS( "Shell" ) },
                           { "/bin/", wxS( "Shell" ) } };

    for( const CASE& c : cases )
    {
        SCOPED_ENV shell = c.shell ? SCOPED_ENV( wxS( "SHELL" ), wxString::FromUTF8( c.shell ) )
                                   : SCOPED_ENV( wxS( "SHELL" ) );
        RECORDED_PAGE page;

        EXPECT_EQ( page.m_session->GetTitle(), c.title ) << ( c.shell ? c.shell : "(unset)" );
        page.m_session->OnMessage( wxS( R"({"action":"title","title":"htop"})" ) );
        EXPECT_EQ( page.m_session->GetTitle(), wxS( "htop" ) );
    }

    const std::pair<wxString, wxString> words[] = {
        { wxS( "/home/u" ), wxS( "~" ) },         { wxS( "/home/u/work/board" ), wxS( "board" ) },
        { wxS( "/usr/local" ), wxS( "local" ) },  { wxS( "/" ), wxS( "/" ) },
        { wxS( "/home/u/x" ), wxS( "x" ) },       { wxS( "/home/user2" ), wxS( "user2" ) },
    };

    for( const auto& [cwd, word] : words )
        EXPECT_EQ( PTY_SESSION::DirectoryWord( cwd, wxS( "/home/u" ) ), word ) << cwd;
}


TEST_F( PtySession, TheShellStartsOnReadyWithThePageSize )
{
    RECORDED_PAGE page;

    EXPECT_TRUE( page.m_session->StartShell() );
    EXPECT_EQ( page.m_session->GetPty(), nullptr ) << "the page is not ready yet";

    page.m_session->SetFocusPending();
    page.m_session->OnMessage( wxS( R"({"action":"ready","cols":90,"rows":20})" ) );
    ASSERT_TRUE( page.m_session->IsShellRunning() );
    EXPECT_EQ( page.m_focus, 1 );

    EXPECT_EQ( Captured( page, "stty size" ), "20 90" );

    // A size the page already has changes nothing; the shell set its own size meanwhile.
    EXPECT_EQ( Captured( page, "stty rows 10 cols 50; stty size" ), "10 50" );
    page.m_session->OnMessage( wxS( R"({"action":"resize","cols":90,"rows":20})" ) );
    EXPECT_EQ( Captured( page, "stty size" ), "10 50" );
    page.m_session->OnMessage( wxS( R"({"action":"resize","cols":91,"rows":20})" ) );
    EXPECT_EQ( Captured( page, "stty size" ), "20 91" );
}


TEST_F( PtySession, InputIsDecodedAndOnlyValidInputReachesTheShell )
{
    TEMP_DIR      dir;
    wxString      out = dir.File( wxS( "typed" ) );
    RECORDED_PAGE page;
    page.StartReadyShell();

    ANSWERS answers;
    page.m_session->ExecuteForAgent( "echo waiting-for-input; head -c 3 > '" + out.utf8_string() + "'",
                                     answers.Receiver() );
    ASSERT_TRUE( page.WaitShown( "waiting-for-input\r\n" ) );

    for( const char* message : { R"({"action":"input","data":"bHM*"})", R"({"action":"input","data":"bHM"})",
                                 R"({"action":"input","data":7})", R"({"action":"input","data":""})",
                                 R"({"action":"input"})", R"({"action":"input","data":"bHMK"})" } )
    {
        page.m_session->OnMessage( wxString::FromUTF8( message ) );
    }

    ASSERT_TRUE( answers.Wait() );
    // The terminal echoes what the program reads.
    EXPECT_EQ( answers.calls[0], std::make_pair( std::string( "waiting-for-input\r\nls" ), true ) );
    EXPECT_EQ( ReadTextFile( out ), "ls\n" );
}


TEST_F( PtySession, KeysTypedBeforeTheShellStartsReachIt )
{
    // The page takes keys as soon as it shows, a moment before it reports ready and the shell
    // starts: what was typed meanwhile is the shell's first input, in order.
    TEMP_DIR      dir;
    wxString      out = dir.File( wxS( "typed" ) );
    RECORDED_PAGE page;

    ASSERT_TRUE( page.m_session->StartShell() );
    std::string line = "echo early > '" + out.utf8_string() + "'\n";

    for( size_t at = 0; at < line.size(); at += 5 )
    {
        std::string part = line.substr( at, 5 );
        wxString    data = wxBase64Encode( part.data(), part.size() );
        page.m_session->OnMessage( wxS( R"({"action":"input","data":")" ) + data + wxS( "\"}" ) );
    }

    EXPECT_EQ( page.m_session->GetPty(), nullptr );
    page.m_session->OnMessage( wxS( R"({"action":"ready"})" ) );
    ASSERT_TRUE( page.m_session->IsShellRunning() );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return ReadTextFile( out ) == "early\n"; }, 10000 ) )
            << page.Shown();
}


TEST_F( PtySession, CapturedCommandsGiveExactlyTheirOutput )
{
    RECORDED_PAGE page;
    page.StartReadyShell();

    const std::pair<const char*, const char*> cases[] = {
        { "printf hi", "hi" },
        { "echo hi", "hi" },
        { "true", "(no output)" },
        { "echo one; echo two", "one\r\ntwo" },
        { "printf 'a\\n\\n\\n'", "a" },
        { "echo 'it'\"'\"'s'", "it's" },
        { "echo __NUV_CMD_END_1__", "__NUV_CMD_END_1__" },
        { "for i in 1 2\ndo echo \"n$i\"\ndone # a comment", "n1\r\nn2" },
    };

    for( const auto& [command, output] : cases )
        EXPECT_EQ( Captured( page, command ), output ) << command;

    // The shell's complaint about a broken command is its output.
    std::string said = Captured( page, "echo unclosed 'quote" );
    EXPECT_NE( said.find( "quote" ), std::string::npos ) << said;

    EXPECT_NE( page.Shown().find( "one\r\ntwo" ), std::string::npos ) << "captured output is shown too";
}


TEST_F( PtySession, EveryReceiverIsAnsweredExactlyOnce )
{
    RECORDED_PAGE page;
    page.StartReadyShell();
    page.m_session->SetAgentTimeout( 300 );

    // Timed out, then its late output and marker must not end the next command.
    ANSWERS late;
    page.m_session->ExecuteForAgent( "sleep 1; echo late-output", late.Receiver() );
    ASSERT_TRUE( late.Wait() );
    EXPECT_EQ( late.calls[0], std::make_pair( std::string( "Error: Command execution timed out" ), false ) );

    page.m_session->SetAgentTimeout( 10000 );
    EXPECT_EQ( Captured( page, "echo next" ), "next" );

    // A command replaced by a newer one is told so at once.
    ANSWERS replaced;
    ANSWERS newer;
    page.m_session->ExecuteForAgent( "sleep 0.3; echo old", replaced.Receiver() );
    page.m_session->ExecuteForAgent( "echo new", newer.Receiver() );
    ASSERT_EQ( replaced.calls.size(), 1u );
    EXPECT_EQ( replaced.calls[0], std::make_pair( std::string( "Error: Command replaced by a newer command" ), false ) );
    ASSERT_TRUE( newer.Wait() );
    EXPECT_EQ( newer.calls[0], std::make_pair( std::string( "new" ), true ) );

    // A command still running when the tab goes.
    ANSWERS closing;
    page.m_session->ExecuteForAgent( "sleep 5", closing.Receiver() );
    page.m_session.reset();
    ASSERT_EQ( closing.calls.size(), 1u );
    EXPECT_EQ( closing.calls[0], std::make_pair( std::string( "Error: Terminal closed" ), false ) );

    PumpConsoleEventsUntil( []() { return false; }, 1500 );
    EXPECT_EQ( late.calls.size(), 1u );
    EXPECT_EQ( replaced.calls.size(), 1u );
    EXPECT_EQ( newer.calls.size(), 1u );
    EXPECT_EQ( closing.calls.size(), 1u );
}


TEST_F( PtySession, CommandsWithoutAShell )
{
    {
        RECORDED_PAGE page;
        ANSWERS       notRequested;
        page.m_session->ExecuteForAgent( "echo x", notRequested.Receiver() );
        ASSERT_EQ( notRequested.calls.size(), 1u );
        EXPECT_EQ( notRequested.calls[0], std::make_pair( std::string( "Error: Shell not running" ), false ) );
    }

    {
        // Parked until the page is ready; a second parked command replaces the first.
        RECORDED_PAGE page;
        ANSWERS       first;
        ANSWERS       second;
        page.m_session->StartShell();
        page.m_session->ExecuteForAgent( "echo first", first.Receiver() );
        page.m_session->ExecuteForAgent( "echo second", second.Receiver() );
        ASSERT_EQ( first.calls.size(), 1u );
        EXPECT_EQ( first.calls[0].second, false );
        EXPECT_TRUE( second.calls.empty() );

        page.m_session->OnMessage( wxS( R"({"action":"ready"})" ) );
        ASSERT_TRUE( second.Wait() );
        EXPECT_EQ( second.calls[0], std::make_pair( std::string( "second" ), true ) );
    }

    {
        // Parked, and the tab goes before the page is ready.
        ANSWERS parked;
        {
            RECORDED_PAGE page;
            page.m_session->StartShell();
            page.m_session->ExecuteForAgent( "echo never", parked.Receiver() );
        }
        ASSERT_EQ( parked.calls.size(), 1u );
        EXPECT_EQ( parked.calls[0], std::make_pair( std::string( "Error: Terminal closed" ), false ) );
    }

    {
        // The shell ends while a command waits, and later commands are refused at once.
        RECORDED_PAGE page;
        page.StartReadyShell();
        ANSWERS ending;
        page.m_session->ExecuteForAgent( "exit", ending.Receiver() );
        ASSERT_TRUE( ending.Wait() );
        EXPECT_EQ( ending.calls[0], std::make_pair( std::string( "Error: Shell process exited" ), false ) );
        EXPECT_FALSE( page.m_session->IsShellRunning() );
        EXPECT_EQ( Captured( page, "echo x" ), "Error: Shell not running" );
        page.m_session->OnMessage( wxS( R"({"action":"input","data":"bHMK"})" ) );  // dropped
    }
}


TEST_F( PtySession, AParkedCommandWhoseShellCannotStartIsAnswered )
{
    int code = RunInChild(
            []()
            {
                // No descriptor left for a pseudo-terminal.
                struct rlimit limit = { 64, 64 };
                setrlimit( RLIMIT_NOFILE, &limit );

                while( open( "/dev/null", O_RDONLY ) >= 0 )
                {
                }

                LOG_CAPTURE   log;
                RECORDED_PAGE page;
                ANSWERS       parked;
                page.m_session->StartShell();
                page.m_session->ExecuteForAgent( "echo x", parked.Receiver() );
                page.m_session->OnMessage( wxS( R"({"action":"ready"})" ) );

                EXPECT_FALSE( page.m_session->IsShellRunning() );
                ASSERT_EQ( parked.calls.size(), 1u );
                EXPECT_EQ( parked.calls[0], std::make_pair( std::string( "Error: Shell not running" ), false ) );
                EXPECT_FALSE( page.m_session->StartShell() );
            } );

    EXPECT_EQ( code, 0 );
}


TEST_F( PtySession, TheTitleFollowsTheForegroundProcess )
{
    wxString      before = wxGetCwd();
    RECORDED_PAGE page;

    wxSetWorkingDirectory( wxGetHomeDir() );
    page.StartReadyShell();
    wxSetWorkingDirectory( before );

    page.m_session->UpdateTitle();
    ASSERT_EQ( page.m_titles.size(), 1u );
    EXPECT_EQ( page.m_titles[0], wxS( "sh: ~" ) );

    page.m_session->UpdateTitle();
    EXPECT_EQ( page.m_titles.size(), 1u ) << "an unchanged title is not announced again";

    EXPECT_EQ( Captured( page, "cd /usr/local" ), "(no output)" );
    page.m_session->UpdateTitle();
    ASSERT_EQ( page.m_titles.size(), 2u );
    EXPECT_EQ( page.m_titles[1], wxS( "sh: local" ) );
    EXPECT_EQ( page.m_session->GetTitle(), wxS( "sh: local" ) );
}

