#ifndef MARKDOWN_RENDERER_H
#define MARKDOWN_RENDERER_H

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

#endif
