// Least forms of window parts that sending and the history list rely on: the streaming display,
// the tool cards, frame requests and the welcome card each replace theirs here.

#include <agent_frame.h>

#include <wx/log.h>

#include <bridge/webview_bridge.h>
#include <qoway.h>


namespace
{
const std::string LEAST_REQUEST_SENTINEL = "__AGENT_NO_REPLY__";

wxString leastEscapeHtml( const wxString& aText )
{
    wxString text = aText;
    text.Replace( wxS( "&" ), wxS( "&amp;" ) );
    text.Replace( wxS( "<" ), wxS( "&lt;" ) );
    text.Replace( wxS( ">" ), wxS( "&gt;" ) );
    text.Replace( wxS( "\"" ), wxS( "&quot;" ) );
    text.Replace( wxS( "'" ), wxS( "&#39;" ) );
    return text;
}
} // namespace


void AGENT_FRAME::BeginStreaming()
{
    m_isGenerating = true;
    m_animationStep = 1;
    m_bridge->SetActionButton( wxS( "Stop" ), true );
}


void AGENT_FRAME::FinishStreaming()
{
    m_isGenerating = false;
    m_animationTimer.Stop();
    m_renderTimer.Stop();
    m_animationStep = 0;
    m_renderPending = false;
}


std::string AGENT_FRAME::SendRequest( int aFrameType, const std::string& aPayload )
{
    // Only a reply given while the mail is delivered is taken; nothing waits for a later one.
    FRAME_T frame = static_cast<FRAME_T>( aFrameType );

    if( !Qoway().Player( frame, frame == FRAME_TERMINAL, nullptr ) )
    {
        wxLogWarning( wxS( "AGENT: SendRequest - target frame %d is not open" ), aFrameType );
        return "Error: Target frame is not open.";
    }

    m_requestReply = LEAST_REQUEST_SENTINEL;
    std::string payload = aPayload;
    Qoway().SendMail( frame, MAIL_AGENT_REQUEST, payload );

    std::string reply = m_requestReply;
    m_requestReply.clear();

    if( reply == LEAST_REQUEST_SENTINEL )
        return "Error: Tool execution timed out after 0 ms (no response received).";

    if( reply.empty() )
        return "Error: Tool returned empty response after 0 ms.";

    return reply;
}


wxString AGENT_FRAME::ShowOnboarding()
{
    return wxEmptyString;
}


wxString AGENT_FRAME::BuildToolResultCardHtml( int aIndex, const wxString& aTitle, const wxString& aStatusColour,
                                               const wxString& aResultHtml, const wxString& aExtraHtml,
                                               bool aExpanded )
{
    wxString title = leastEscapeHtml( aTitle );

    if( aResultHtml.IsEmpty() && aExtraHtml.IsEmpty() )
    {
        return wxString::Format(
                wxS( "<div id=\"tool-result-%d\" class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><div "
                     "class=\"tool-result-header py-2.5 px-3 flex items-center gap-2\"><span class=\"text-text-secondary "
                     "text-[12px]\" title=\"%s\">%s</span><span class=\"tool-status-dot ml-auto\" "
                     "style=\"background:%s;\"></span></div><div class=\"tool-result-body p-3 pt-0\" "
                     "data-toggle-type=\"toolresult\" data-toggle-index=\"%d\" style=\"display:none;\"></div></div>" ),
                aIndex, title, title, aStatusColour, aIndex );
    }

    return wxString::Format(
            wxS( "<div id=\"tool-result-%d\" class=\"tool-result-card rounded-lg my-2 max-w-full break-words\"><a "
                 "href=\"toggle:toolresult:%d\" class=\"tool-result-header py-2.5 px-3 no-underline flex items-center "
                 "gap-2\"><span class=\"text-text-secondary text-[12px]\" title=\"%s\">%s</span><span class=\"%s\"><svg "
                 "viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2.5\" "
                 "stroke-linecap=\"round\" stroke-linejoin=\"round\"><polyline points=\"9 6 15 12 9 "
                 "18\"/></svg></span><span class=\"tool-status-dot ml-auto\" style=\"background:%s;\"></span></a><div "
                 "class=\"tool-result-body p-3 pt-0\" data-toggle-type=\"toolresult\" data-toggle-index=\"%d\" "
                 "style=\"display:%s;\"><pre class=\"text-text-secondary font-mono text-[12px] whitespace-pre-wrap "
                 "break-words m-0 mt-2\">%s</pre>%s</div></div>" ),
            aIndex, aIndex, title, title, aExpanded ? wxS( "toggle-chevron expanded" ) : wxS( "toggle-chevron" ),
            aStatusColour, aIndex, aExpanded ? wxS( "block" ) : wxS( "none" ), aResultHtml, aExtraHtml );
}
