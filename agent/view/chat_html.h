#ifndef CHAT_HTML_H
#define CHAT_HTML_H

#include <string>

#include <wx/string.h>

/**
 * HTML pieces of the live chat that the agent window writes into its page and into its own copy
 * of the chat: escaping, tool-result bodies, the thinking block, the progress indicator and the
 * tool cards. Window-free, so the rebuilt chat and the live one share them.
 */

/// The streaming element's empty placeholder in the committed chat HTML.
extern const wxString CHAT_STREAMING_PLACEHOLDER;

/// The opening tag of the streaming element.
extern const wxString CHAT_STREAMING_OPEN;

/// The body of a final tool card around already formatted result HTML.
extern const wxString CHAT_TOOL_RESULT_PRE;

/// Status colours of a final tool card.
extern const wxString CHAT_TOOL_OK_COLOUR;
extern const wxString CHAT_TOOL_FAILED_COLOUR;

/// & < > " ' replaced by their entities, in that order.
wxString EscapeHtml( const wxString& aText );

/// A tool result as card HTML: valid JSON pretty-printed (indent 2, keys sorted) and escaped in a
/// json code element, anything else escaped as it is.
wxString FormatToolResult( const wxString& aText );

/// aText without its leading line feeds and carriage returns.
std::string StripLeadingLineBreaks( const std::string& aText );

/// The thinking block with index aIndex: its own escaping (& < > and line breaks), "Thinking..."
/// while the text is still empty. Empty when there is no text and aThinking is false.
wxString BuildThinkingBlockHtml( int aIndex, const wxString& aText, bool aThinking, bool aExpanded );

/// The indicator at the end of the streaming element: "Compacting" with dots, the generating-tool
/// card, plain dots while waiting for text, or nothing.
wxString BuildProgressIndicatorHtml( bool aCompacting, bool aGenerating, bool aHasStreamedText,
                                     const wxString& aGeneratingToolName, int aAnimationStep );

/// The card shown while the model writes a tool call's input (no index yet).
wxString BuildGeneratingToolCardHtml( const wxString& aToolName );

/// The card of a started tool call; aStartMs in milliseconds since 1970-01-01 UTC.
wxString BuildRunningToolCardHtml( int aIndex, const wxString& aTitle, long long aStartMs );

/// The final card of a tool call; without result and extra HTML it has no body. aResultHtml and
/// aExtraHtml go in as they are.
wxString BuildToolResultCardHtml( int aIndex, const wxString& aTitle, const wxString& aStatusColour,
                                  const wxString& aResultHtml, const wxString& aExtraHtml, bool aExpanded );

/// A card with one button link (approvals).
wxString BuildToolActionCardHtml( int aIndex, const wxString& aTitle, const wxString& aButtonText,
                                  const wxString& aHref, const wxString& aBackground, const wxString& aColour );

/// aBase with every empty placeholder removed, then the streaming element holding aHtml.
wxString ComposeStreamingHtml( const wxString& aBase, const wxString& aHtml );

/// aHtml with the display style of toggle block aIndex of aType ("thinking", "toolresult") set to
/// shown or hidden; other blocks stay as they are.
wxString SetToggleDisplay( const wxString& aHtml, const wxString& aType, int aIndex, bool aExpanded );

/// The canonical media type of a tool image that may go into a data address ("image/png",
/// "image/jpeg", "image/gif", "image/webp", any case); empty for any other.
wxString ToolImageMediaType( const std::string& aMediaType );

/// True when aData is non-empty Base64 text: letters, digits, '+', '/', and '=' only at the end.
bool IsBase64Text( const std::string& aData );

#endif
