#ifndef MARKDOWN_RENDERER_H
#define MARKDOWN_RENDERER_H

#include <memory>
#include <string>

#include <wx/string.h>

/**
 * The chat page's markdown: a small line-oriented renderer for the model's answers. Every
 * character of the input reaches the output escaped or inside one of the renderer's own tags;
 * links are written only for http and https targets.
 */

/// The HTML fragment for a whole answer: code blocks, tables, flat lists, headings, quotes,
/// rules, and one line with its break for every other line.
wxString MarkdownToHtml( const wxString& aMarkdown );

/// One line or table cell: escaped, then code spans, strong, emphasis and links.
wxString RenderInlineMarkdown( const wxString& aLine );

/**
 * The HTML of an answer that grows at its end, always what MarkdownToHtml gives for the whole
 * text, at a cost that follows the new text: a line is converted once, when the line after it is
 * complete too, and only the open block (a list, table or code block not yet closed, and the lines
 * still growing) is converted again for each update.
 */
class MARKDOWN_STREAM
{
public:
    MARKDOWN_STREAM();
    ~MARKDOWN_STREAM();

    MARKDOWN_STREAM( const MARKDOWN_STREAM& ) = delete;
    MARKDOWN_STREAM& operator=( const MARKDOWN_STREAM& ) = delete;

    /// Starts over without text.
    void Reset();

    /// Takes aText (UTF-8), the whole answer so far. A text that does not continue the one of the
    /// last update starts the stream over; false then.
    bool Update( const std::string& aText );

    /// The length of the finished blocks' HTML; it only grows until the stream starts over.
    size_t FinishedLength() const { return m_closedLength; }

    /// The finished blocks' HTML from aFrom (a length given before) on. Finished blocks are
    /// closed elements: what follows them never changes them.
    wxString FinishedHtml( size_t aFrom = 0 ) const;

    /// The HTML after the finished blocks: the open block and the lines still growing.
    wxString OpenHtml() const;

    /// FinishedHtml() followed by OpenHtml().
    wxString Html() const;

private:
    struct WALK;

    std::string           m_utf8;
    std::wstring          m_text;
    std::wstring          m_finished;         ///< HTML of the lines walked so far
    size_t                m_closedLength = 0; ///< of m_finished, up to the last closed block
    size_t                m_walkedTo = 0;     ///< in m_text, the start of the first line not walked
    std::unique_ptr<WALK> m_walk;
};

#endif
