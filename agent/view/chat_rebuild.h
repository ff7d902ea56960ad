#ifndef CHAT_REBUILD_H
#define CHAT_REBUILD_H

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/// What the rebuild of a stored chat reads (toggle state, tool descriptions) and what it leaves
/// behind for the live view that carries on after it.
struct CHAT_REBUILD_STATE
{
    std::set<int> expandedThinking;
    std::set<int> expandedToolResults;

    /// The card title of a tool call; may throw, then "Executing <name>" is used.
    std::function<std::string( const std::string& aName, const nlohmann::json& aInput )> describe;

    std::vector<wxString>              thinkingTexts;
    std::map<std::string, wxString>    toolLabels;
    std::map<std::string, std::string> toolNames;
    int                                toolCardCounter = 0;
    wxString                           currentToolLabel;
};

/// The whole chat document of a stored message list, entry by entry and block by block.
wxString RenderStoredChatHtml( const nlohmann::json& aMessages, CHAT_REBUILD_STATE& aState );

/// The error box of the chat; aLinksHtml goes in as it is.
wxString BuildChatErrorBoxHtml( const wxString& aText, const wxString& aLinksHtml );

#endif
