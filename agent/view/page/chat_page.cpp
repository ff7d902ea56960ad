/*
 * Decodes the page's UTF-8 text into a new string each call.
 */
#include "chat_page.h"

extern const char CHAT_PAGE_HTML[];


wxString GetChatPageHtml()
{
    return wxString::FromUTF8( CHAT_PAGE_HTML );
}
