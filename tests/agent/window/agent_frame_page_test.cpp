/*
 * Checks three free functions that turn plain values into page HTML or scripts, so no agent window
 * is created here. The theme and insertion tests run a table of cases, each pairing inputs with
 * the exact text expected back. They use EXPECT rather than ASSERT, so one failing case does not
 * hide the others, and the inputs streamed after it tell which case failed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <agent_frame.h>


TEST( AgentChatPage, OnlyALightDesktopGetsTheLightPage )
{
    struct CASE
    {
        const char* page;
        bool        dark;
        const char* expected;
    };

    const std::vector<CASE> cases = {
        { "<html class=\"h-full\"><body></body></html>", true, "<html class=\"h-full\"><body></body></html>" },
        { "<html class=\"h-full\"><body></body></html>", false,
          "<html class=\"h-full light\"><body></body></html>" },
        // Every occurrence, not only the first.
        { "<html class=\"h-full\">a<html class=\"h-full\">", false,
          "<html class=\"h-full light\">a<html class=\"h-full light\">" },
        // Other classes are left alone.
        { "<html class=\"h-full dark\">", false, "<html class=\"h-full dark\">" },
        { "", false, "" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( AgentChatPageForTheme( wxString::FromUTF8( c.page ), c.dark ).utf8_string(), c.expected )
                << c.page << " dark=" << c.dark;
    }
}


TEST( AgentChatPage, EscapeStopsOnlyWhileGenerating )
{
    // While generating, an open search takes the key first; the stop message goes out only when no
    // search is open.
    EXPECT_EQ( AgentEscapeScript( true ),
               wxS( "if(App.Search.isOpen()){App.Search.close()}else{App.Bridge.sendMsg('stop_click')}" ) );
    EXPECT_EQ( AgentEscapeScript( false ), wxS( "App.Search.close()" ) );
}


TEST( AgentChatPage, NewChatElementsGoInFrontOfTheQueuedBubbles )
{
    struct CASE
    {
        const char* full;
        const char* queued;
        const char* expected;
    };

    // In the third case the queued text begins at offset 3 of the content, so the new element
    // lands there, between <a> and <q1>. An empty queued text must count as no bubbles: a plain
    // substring search would find it at offset 0 and put the new element in front of <a>.
    const std::vector<CASE> cases = {
        { "", "", "<new>" },
        { "<a>", "", "<a><new>" },
        { "<a><q1><q2>", "<q1><q2>", "<a><new><q1><q2>" },
        // Only the first occurrence counts.
        { "<q><a><q>", "<q>", "<new><q><a><q>" },
        // Queued bubbles that the content does not hold: appended at the end.
        { "<a>", "<q>", "<a><new>" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( AgentInsertChatHtml( wxString::FromUTF8( c.full ), wxString::FromUTF8( c.queued ), wxS( "<new>" ) )
                           .utf8_string(),
                   c.expected )
                << c.full << " / " << c.queued;
    }
}
