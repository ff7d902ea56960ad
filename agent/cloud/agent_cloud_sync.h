#ifndef AGENT_CLOUD_SYNC_H
#define AGENT_CLOUD_SYNC_H

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <orvil_curl_easy.h>

/**
 * The hosted-storage sync of chats and logs. Its transfers run on task threads of its own; the
 * destructor stops the transfers under way and joins those threads.
 */
class AGENT_CLOUD_SYNC
{
public:
    AGENT_CLOUD_SYNC() = default;

    /// Raises m_shuttingDown first, so that every transfer under way aborts, then joins the tasks.
    ~AGENT_CLOUD_SYNC();

    AGENT_CLOUD_SYNC( const AGENT_CLOUD_SYNC& ) = delete;
    AGENT_CLOUD_SYNC& operator=( const AGENT_CLOUD_SYNC& ) = delete;

    /// The signed-in user's id, the prefix of every stored path; empty when nobody is signed in.
    std::string GetStoragePrefix() const;
    void        SetStoragePrefix( const std::string& aUserId );

    /// Uploads one chat's record in the background when the service is configured and a user is
    /// signed in; nothing is reported back. No service is configured yet, so nothing goes out.
    void UploadChat( const std::string& aChatId, const std::string& aJson );

    /// The name of the newest "agent-*.log" in the logs folder of the user data directory; empty
    /// when there is none or the folder cannot be read.
    static std::string GetLatestLogFile();

    /// The same for aFolder.
    static std::string LatestLogFileIn( const std::string& aFolder );

    /// Stores aData as aObjectPath of the user-data bucket; false without a token or on failure.
    bool UploadToStorageWithToken( const std::string& aObjectPath, const std::string& aData,
                                   const std::string& aAccessToken, const std::string& aProjectUrl,
                                   const std::string& aPublishableKey );

    /// Fetches aObjectPath into aData; false, with aData untouched, without a token or on failure.
    bool DownloadFromStorageWithToken( const std::string& aObjectPath, std::string& aData,
                                       const std::string& aAccessToken, const std::string& aProjectUrl,
                                       const std::string& aPublishableKey );

    /// The stored chats below aPrefix as the service lists them; an empty array without a token
    /// or a prefix, or on failure.
    nlohmann::json ListRemoteChatsWith( const std::string& aAccessToken, const std::string& aProjectUrl,
                                        const std::string& aPublishableKey, const std::string& aPrefix );

    /// The callback a transfer installs: 1 (abort) once shutting down, else 0, whatever the counters.
    ORVIL_CURL_EASY::TRANSFER_CALLBACK TransferCallback();

    /// Set only by the destructor; read without a lock by the transfers and the tasks.
    std::atomic<bool> m_shuttingDown{ false };

protected:
    /// Runs aTask on a new task thread of the object; starts nothing once shutting down.
    void StartWorker( std::function<void()> aTask );

private:
    /// Runs the prepared request with the transfer callback installed. Returns the status; a
    /// transfer that did not complete throws with the wrapper's text, so an aborted answer whose
    /// status already arrived is not taken for a success.
    long perform( ORVIL_CURL_EASY& aCurl );

    mutable std::mutex m_mutex;
    std::string        m_userId;

    std::mutex               m_threadsMutex;
    std::vector<std::thread> m_threads;
};

#endif
