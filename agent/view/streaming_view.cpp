#include <view/streaming_view.h>

#include <bridge/webview_bridge.h>
#include <view/chat_html.h>


void STREAMING_VIEW::Clear()
{
    m_answer.Reset();
    PageReset();
}


bool STREAMING_VIEW::update( const std::string& aAnswer )
{
    return m_answer.Update( StripLeadingLineBreaks( aAnswer ) );
}


wxString STREAMING_VIEW::Html( const wxString& aThinkingHtml, const std::string& aAnswer,
                               const wxString& aIndicatorHtml )
{
    // The page's element holds finished HTML of the text before; a text that starts over
    // replaces it.
    if( !update( aAnswer ) )
        PageReset();

    return aThinkingHtml + m_answer.Html() + aIndicatorHtml;
}


wxString STREAMING_VIEW::Push( WEBVIEW_BRIDGE& aBridge, const wxString& aThinkingHtml, const std::string& aAnswer,
                               const wxString& aIndicatorHtml )
{
    if( !update( aAnswer ) )
        PageReset();

    // Another call may have replaced the element or its content since the last push.
    bool     reset = m_pageFinished == NONE || aBridge.StreamingEpoch() != m_pageEpoch;
    bool     headChanged = reset || aThinkingHtml != m_pageHead;
    wxString added = m_answer.FinishedHtml( reset ? 0 : m_pageFinished );
    wxString open = m_answer.OpenHtml();

    aBridge.UpdateStreamingParts( reset, headChanged, aThinkingHtml, added, open + aIndicatorHtml );
    m_pageFinished = m_answer.FinishedLength();
    m_pageHead = aThinkingHtml;
    m_pageEpoch = aBridge.StreamingEpoch();

    return aThinkingHtml + m_answer.FinishedHtml() + open + aIndicatorHtml;
}
