#ifndef CHAT_HISTORY_STORE_H
#define CHAT_HISTORY_STORE_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/// One entry of the chat list.
struct ChatSummary
{
    std::string chatId;
    std::string title;       ///< never empty
    std::string createdAt;
    std::string lastUpdated; ///< the list is ordered by this, newest first
    std::string projectPath;
};

/**
 * The agent's chats, one JSON file each in the chats folder, and the metadata of the chat that
 * is open. Saves replace a file in one step (a temporary file renamed over it), so a crash never
 * leaves a chat half written. Used on the GUI thread only.
 */
class CHAT_HISTORY_STORE
{
public:
    CHAT_HISTORY_STORE() = default;

    /// A new empty current chat, named after the current second (or the next free one).
    void StartNewChat();

    void SetChatId( const std::string& aId ) { m_chatId = aId; }
    void SetTitle( const std::string& aTitle ) { m_title = aTitle; }

    /// The chats folder; not created here.
    static wxString GetChatsDirectory();

    /// The file of the current chat.
    wxString GetChatFilePath() const;

    /// The local time as "YYYY-MM-DDTHH:MM:SS".
    static std::string CurrentTimestamp();

    /// Writes the current chat with aMessages; false when nothing could be written (no or a
    /// refused id, text that is not UTF-8, a folder that cannot be written).
    bool SaveChat( const nlohmann::json& aMessages );

    /// The chats of aProjectPath and of no project (all chats for an empty path), newest first.
    std::vector<ChatSummary> ListChats( const std::string& aProjectPath ) const;

    /**
     * Makes aChatId the current chat and returns its conversation (an array). A missing file is an
     * empty chat. A file that cannot be read, or holds no conversation, gives null and leaves the
     * current chat as it was, so that it is never overwritten.
     */
    nlohmann::json LoadChat( const std::string& aChatId );

    /// Removes the chat's file; true when one was removed.
    bool DeleteChat( const std::string& aChatId );

    /// A chat id names a file directly in the chats folder: not empty, no separator, not "." or
    /// "..", no NUL.
    static bool IsValidChatId( const std::string& aChatId );

    std::string m_chatId;
    std::string m_title;
    std::string m_projectPath;
    std::string m_createdAt;
    std::string m_lastUpdated;

private:
    static wxString chatFilePath( const std::string& aChatId );
};

#endif
