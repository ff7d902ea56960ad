#ifndef STREAMING_VIEW_H
#define STREAMING_VIEW_H

#include <string>

#include <wx/string.h>

#include <view/markdown_renderer.h>

class WEBVIEW_BRIDGE;

/**
 * The open segment of the chat while an answer streams: the thinking block, the answer's markdown
 * and the progress indicator. Its HTML is always the thinking block, MarkdownToHtml of the answer
 * and the indicator; a push sends the page only what it lacks: the answer's newly finished blocks,
 * and the open block with the indicator in place of the last ones.
 */
class STREAMING_VIEW
{
public:
    /// The next push sends everything, as to a new streaming element.
    void PageReset() { m_pageFinished = NONE; }

    /// No answer text any more; the page's element is taken as new.
    void Clear();

    /// The segment's HTML for this thinking block, answer (UTF-8, leading line breaks included)
    /// and indicator.
    wxString Html( const wxString& aThinkingHtml, const std::string& aAnswer, const wxString& aIndicatorHtml );

    /// Pushes the same to the page's streaming element through aBridge; returns the segment's HTML.
    wxString Push( WEBVIEW_BRIDGE& aBridge, const wxString& aThinkingHtml, const std::string& aAnswer,
                   const wxString& aIndicatorHtml );

private:
    static constexpr size_t NONE = static_cast<size_t>( -1 );

    /// Brings the converted answer up to aAnswer; false when it had to start over.
    bool update( const std::string& aAnswer );

    MARKDOWN_STREAM m_answer;
    size_t          m_pageFinished = NONE; ///< of the answer's finished HTML, what the page holds
    unsigned        m_pageEpoch = 0;       ///< the bridge's streaming epoch at the last push
    wxString        m_pageHead;            ///< the thinking block the page holds
};

#endif
