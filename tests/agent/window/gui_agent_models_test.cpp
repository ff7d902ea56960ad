#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <core/agent_preferences.h>
#include <core/chat_history_store.h>

#include "../claudecode/cc_stand_in.h"
#include "agent_chat_fixture.h"

namespace
{
/// The agent window with a fake "claude" in the test home's ".local/bin" when asked for, the
/// stand-in program behind the backend's setting and links recorded instead of opened.
class GuiAgentModels : public AGENT_CHAT_FIXTURE
{
protected:
    GuiAgentModels()
    {
        m_frame->m_browserOpener = [this]( const wxString& aUrl ) { m_opened.push_back( aUrl ); };
        m_frame->m_cardLinkAction = [this]( const std::string& aAction ) { m_cardActions.push_back( aAction ); };

        // The start-up step the constructor queued, and the preloading it queues in turn.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessPendingEvents();
        // Drops the scripts start-up produced, so a test counts just the ones it causes itself.
        m_scripts.clear();
    }

    void PlaceFakeProgram()
    {
        // The full flag also creates the missing parent ".local". Call this before
        // RunDeferredStartup(), which sets m_ccAvailable from what it finds.
        wxFileName::Mkdir( m_home.Path() + wxS( "/.local/bin" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        WriteTextFile( m_home.Path() + wxS( "/.local/bin/claude" ), "#!/bin/sh\n" );
    }

    nlohmann::json Preferences() const
    {
        // With exceptions off, text that is not JSON gives a discarded value, so a comparison
        // fails as an ordinary expectation instead of throwing out of the test.
        return nlohmann::json::parse( ReadTextFile( m_frame->GetPreferencesPath() ), nullptr, false );
    }

    /// The model list scripts the page got, as (names, selected).
    std::vector<wxString> ModelLists() const { return Scripts( wxS( "App.Controls.setModelList(" ) ); }

    CC_STAND_IN             m_standIn;
    std::vector<wxString>   m_opened;
    std::vector<std::string> m_cardActions;
};
} // namespace


TEST_F( GuiAgentModels, StartupWithoutProgramOffersFourModels )
{
    SignIn();
    EXPECT_EQ( m_frame->m_currentModel, "Claude 4.8 Opus" );
    EXPECT_EQ( m_frame->GetPreferencesPath(), AgentPreferencesPath() );

    m_frame->RunDeferredStartup();

    EXPECT_FALSE( m_frame->m_ccAvailable );
    EXPECT_EQ( m_frame->m_backend, 0 );
    EXPECT_TRUE( m_frame->m_welcomeShown );
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( wxS( "onboard-title" ) ), wxNOT_FOUND );
    EXPECT_TRUE( Scripts( wxS( "App.CcPromo" ) ).empty() );

    // The page is filled in the order the start-up step gives.
    std::vector<wxString> order;

    // Keeps the part before the first parenthesis, so the order can be compared without the
    // arguments.
    for( const wxString& script : m_scripts )
        order.push_back( script.BeforeFirst( '(' ) );

    auto at = [&]( const wxString& aName )
    {
        // Gives the index of the first script with this name, or order.size() when there is none.
        return std::find( order.begin(), order.end(), aName ) - order.begin();
    };

    // Without this check a missing model list would get the index order.size(), and the next
    // comparison would hold for the wrong reason. It also makes front() below valid.
    ASSERT_LT( at( wxS( "App.Controls.setModelList" ) ), static_cast<long>( order.size() ) ) << m_scripts.size();
    EXPECT_LT( at( wxS( "App.Auth.setState" ) ), at( wxS( "App.Controls.setModelList" ) ) );
    EXPECT_LT( at( wxS( "App.Controls.setModelList" ) ), at( wxS( "App.TopBar.setTitle" ) ) );
    EXPECT_LT( at( wxS( "App.TopBar.setTitle" ) ), at( wxS( "App.Chat.setFullContent" ) ) );

    wxString list = ModelLists().front();
    EXPECT_NE( list.Find( wxS( "Claude 4.6 Sonnet" ) ), wxNOT_FOUND );
    EXPECT_EQ( list.Find( wxS( "Claude Code (Opus)" ) ), wxNOT_FOUND );
}


TEST_F( GuiAgentModels, PromotionConditionsAndAccept )
{
    PlaceFakeProgram();

    // Not signed in: nothing, even with the program.
    m_frame->RunDeferredStartup();
    EXPECT_TRUE( m_frame->m_ccAvailable );
    // The list depends on the program being found, not on being signed in; the card needs both.
    EXPECT_NE( ModelLists().front().Find( wxS( "Claude Code (Opus)" ) ), wxNOT_FOUND );
    EXPECT_TRUE( Scripts( wxS( "App.CcPromo.show(" ) ).empty() );

    SignIn();
    m_scripts.clear();
    m_frame->MaybeShowCcPromo();
    EXPECT_EQ( Scripts( wxS( "App.CcPromo.show(" ) ).size(), 1u );

    // Without the program, or on Claude Code already, or answered: no card.
    m_frame->m_ccAvailable = false;
    m_scripts.clear();
    m_frame->MaybeShowCcPromo();
    EXPECT_TRUE( m_scripts.empty() );
    m_frame->m_ccAvailable = true;

    m_frame->m_currentModel = "Claude Code (Opus)";
    // No clearing is needed here: the expectation above has just shown that the list is empty.
    m_frame->MaybeShowCcPromo();
    EXPECT_TRUE( m_scripts.empty() );
    m_frame->m_currentModel = "Claude 4.8 Opus";

    // Accepting does several things in one go: it stores the answer and the model, switches the
    // backend, starts the controller, and updates the page.
    Page( { { "action", "cc_promo_accept" } } );

    nlohmann::json prefs = Preferences();
    // Comparing the whole object also proves that no other key was written.
    EXPECT_EQ( prefs, nlohmann::json( { { "cc_promo_dismissed", true }, { "model", "Claude Code (Opus)" } } ) );
    EXPECT_EQ( m_frame->m_backend, 1 );
    ASSERT_NE( m_frame->m_ccController, nullptr );
    // The record comes from the program itself, so this shows it was really started, with the test
    // home as its working directory.
    EXPECT_EQ( m_standIn.Record()["cwd"], m_home.PathUtf8() );

    EXPECT_EQ( ModelLists().size(), 1u );
    EXPECT_NE( ModelLists().front().Find( wxS( "Claude Code (Opus)" ) ), wxNOT_FOUND );
    EXPECT_EQ( Scripts( wxS( "App.CcPromo.glowModelDropdown" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.Input.setText" ) ),
               std::vector<wxString>{ Call( wxS( "App.Input.setText" ),
                                            wxS( "Set up the Nuv MCP (" ) + m_service.BaseUrl()
                                                    + wxS( "/docs/features/agent/integrations/claude-code)" ) ) } );

    m_scripts.clear();
    // Puts a service model back, so the current model can't be what hides the card and the stored
    // answer has to.
    m_frame->m_currentModel = "Claude 4.8 Opus";
    m_frame->MaybeShowCcPromo();
    EXPECT_TRUE( Scripts( wxS( "App.CcPromo.show(" ) ).empty() );
}


TEST_F( GuiAgentModels, DismissWritesOnlyTheAnswer )
{
    Page( { { "action", "cc_promo_dismiss" } } );
    // The whole object is compared, so a model key written along with the answer would fail here.
    EXPECT_EQ( Preferences(), nlohmann::json( { { "cc_promo_dismissed", true } } ) );
    EXPECT_EQ( m_frame->m_currentModel, "Claude 4.8 Opus" );
}


TEST_F( GuiAgentModels, ServiceModelChangesAndSameName )
{
    Page( { { "action", "model_change" }, { "model", "Claude 4.8 Opus" } } );
    // Choosing the model that is already current writes nothing; the file isn't even created.
    EXPECT_FALSE( wxFileName::FileExists( m_frame->GetPreferencesPath() ) );

    Page( { { "action", "model_change" }, { "model", "Claude 4.6 Sonnet" } } );
    // The exact text pins the format: two spaces of indentation and no newline at the end.
    EXPECT_EQ( ReadTextFile( m_frame->GetPreferencesPath() ), "{\n  \"model\": \"Claude 4.6 Sonnet\"\n}" );
    EXPECT_EQ( m_frame->m_currentModel, "Claude 4.6 Sonnet" );
    EXPECT_EQ( m_frame->LoadModelPreference(), "Claude 4.6 Sonnet" );
    // Changing from one service model to another must not create a Claude Code controller.
    EXPECT_EQ( m_frame->m_ccController, nullptr );
}


TEST_F( GuiAgentModels, StoredClaudeCodeStartsAndSwitchingBackKeepsOneController )
{
    // The window was built before this preference existed, so the stored model has to be loaded by
    // hand on the next line.
    WriteAgentPreference( m_frame->GetPreferencesPath(), "model", "Claude Code (Opus)" );
    m_frame->m_currentModel = m_frame->LoadModelPreference();

    // The program is not found, yet the stored choice still starts the backend.
    m_frame->RunDeferredStartup();
    EXPECT_FALSE( m_frame->m_ccAvailable );
    EXPECT_EQ( m_frame->m_backend, 1 );
    ASSERT_NE( m_frame->m_ccController, nullptr );
    EXPECT_NE( ModelLists().front().Find( wxS( "Claude 4.6 Sonnet" ) ), wxNOT_FOUND );
    EXPECT_FALSE( m_standIn.Record().is_discarded() );

    // Kept to compare addresses later: switching away stops this controller but must not replace
    // it.
    CC_CONTROLLER* first = m_frame->m_ccController.get();
    // A recognisable message, followed below from the controller into the frame's messages and on
    // into the saved chat.
    first->m_history = nlohmann::json::array( { { { "role", "user" }, { "content", "from claude code" } } } );

    Page( { { "action", "model_change" }, { "model", "Claude 4.7 Opus" } } );
    EXPECT_EQ( m_frame->m_backend, 0 );
    EXPECT_FALSE( first->IsRunning() );
    EXPECT_EQ( m_frame->m_chatMessages, first->m_history );

    // A separate store has to read the chat from disk, so the check doesn't lean on what the frame
    // holds in memory.
    CHAT_HISTORY_STORE reader;
    nlohmann::json     stored = reader.LoadChat( m_frame->m_historyStore.m_chatId );
    EXPECT_NE( stored.dump().find( "from claude code" ), std::string::npos ) << stored.dump();

    Page( { { "action", "model_change" }, { "model", "Claude Code (Opus)" } } );
    EXPECT_EQ( m_frame->m_ccController.get(), first );
    EXPECT_EQ( m_frame->m_backend, 1 );
    m_frame->m_ccController->Stop();
}


TEST_F( GuiAgentModels, LinksDispatch )
{
    SignIn();

    // The action arrives without its prefix: "agent:approve_open" is recorded as "approve_open".
    for( const char* card : { "approve_open", "reject_open", "approve_erc", "reject_erc", "open_simulator" } )
        Page( { { "action", "link_click" }, { "href", std::string( "agent:" ) + card } } );

    EXPECT_EQ( m_cardActions, ( std::vector<std::string>{ "approve_open", "reject_open", "approve_erc", "reject_erc",
                                                           "open_simulator" } ) );

    Page( { { "action", "link_click" }, { "href", "https://example.test/x" } } );
    Page( { { "action", "link_click" }, { "href", "mailto:a@example.test" } } );
    // The https link is opened and the mailto link is dropped, so one entry remains.
    EXPECT_EQ( m_opened, std::vector<wxString>{ wxS( "https://example.test/x" ) } );

    // A suggestion is decoded and sent as a chat message, so "Review%20my%20board" becomes "Review
    // my board".
    Page( { { "action", "link_click" }, { "href", "agent:suggest:Review%20my%20board" } } );
    WaitForRequest();
    EXPECT_EQ( m_frame->m_lastUserMessage, wxS( "Review my board" ) );
    ASSERT_FALSE( UserMessages().empty() );
    EXPECT_NE( UserMessages().back().dump().find( "Review my board" ), std::string::npos );
}
