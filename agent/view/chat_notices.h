#ifndef CHAT_NOTICES_H
#define CHAT_NOTICES_H

#include <string>

#include <wx/string.h>

/// The user's text for a failed turn: from the HTTP status and its body, else the error type,
/// else the transfer error's kind, else the message itself.
wxString ChatErrorUserText( const std::string& aMessage, long aHttpStatus, const std::string& aErrorType );

/// The links under an error text: billing (status 429) and retry (when offered).
wxString ChatErrorLinksHtml( long aHttpStatus, bool aOfferRetry, const wxString& aSiteBaseUrl );

/// What a link of the chat page asks for.
enum class CHAT_LINK
{
    NONE,
    APPROVE_OPEN,
    REJECT_OPEN,
    APPROVE_ERC,
    REJECT_ERC,
    OPEN_SIMULATOR,
    RETRY,
    CANCEL_TOOL,
    SUGGEST,
    WEB
};

/// The action of aHref; for a suggestion, aSuggestion receives its decoded text.
CHAT_LINK ClassifyChatLink( const wxString& aHref, wxString* aSuggestion );

/// The welcome card of a new chat in aProjectFolder (empty without a project); aMoreChats when
/// the project has more than one stored chat.
wxString BuildOnboardingHtml( const wxString& aProjectFolder, bool aMoreChats );

#endif
