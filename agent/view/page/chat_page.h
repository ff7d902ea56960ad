#ifndef CHAT_PAGE_H
#define CHAT_PAGE_H

#include <wx/string.h>

/// The agent window's chat page: one self-contained document with its styles and scripts.
wxString GetChatPageHtml();

#endif
