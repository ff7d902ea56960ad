#ifndef AGENT_CLOUD_SYNC_H
#define AGENT_CLOUD_SYNC_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <orvil_curl_easy.h>

class AGENT_AUTH;

/// The sign-in state a task works with, taken once when the task is made.
struct CLOUD_CREDENTIALS
{
    std::string accessToken;
    std::string userId; ///< the signed-in user's e-mail address
    bool        valid = false;
};

/**
 * Keeps the user's agent chats and session logs in a per-user folder of the hosted storage
 * ("user-data" bucket: <user>/chats/<id>.json, <user>/logs/<name>) and brings chats changed
 * there back into the chats folder. A state file keeps, per file, the length and SHA-256 of what
 * was last synced (and the remote copy's eTag and update time when a listing gave them):
 * - a local file whose hash differs from the record is changed here and goes up;
 * - a remote chat whose listed size, eTag or update time differs is changed there, and replaces
 *   the local chat only when that one is unchanged; when both changed, the local chat stays and
 *   the remote one is kept beside it under a new id ("<id>-remote");
 * - a chat deleted here stays in the state as a tombstone: it is never downloaded again, and the
 *   delete of its remote object is tried again at full syncs until it went through or
 *   MAX_DELETE_ATTEMPTS attempts failed.
 *
 * Every transfer runs on a task thread of its own; a task holds a shared reference to the object
 * when the object is owned by a shared pointer. The destructor stops the transfers under way and
 * joins the task threads. Nothing is reported back but trace lines ("Agent"), the state file and
 * downloaded chat files.
 */
class AGENT_CLOUD_SYNC : public std::enable_shared_from_this<AGENT_CLOUD_SYNC>
{
public:
    /// The largest chat or log that is uploaded (50 MiB).
    static constexpr size_t MAX_OBJECT_BYTES = 52428800;

    AGENT_CLOUD_SYNC();

    /// Raises m_shuttingDown first, so that every transfer under way aborts, then joins the tasks.
    ~AGENT_CLOUD_SYNC();

    AGENT_CLOUD_SYNC( const AGENT_CLOUD_SYNC& ) = delete;
    AGENT_CLOUD_SYNC& operator=( const AGENT_CLOUD_SYNC& ) = delete;

    /// The sign-in session, not owned; the caller keeps it alive while this object may use it
    /// (a full sync reads it on its worker) or sets null first.
    void SetAuth( AGENT_AUTH* aAuth );

    /// The hosted project's address and publishable key; reads the state file again.
    void Configure( const std::string& aProjectUrl, const std::string& aPublishableKey );

    bool IsConfigured() const { return m_configured.load(); }

    /// One full sync in the background: changed chats and logs up, remote-only chats down.
    void SyncAll();

    /// Uploads one chat in the background when configured, signed in and changed.
    void UploadChat( const std::string& aChatId, const std::string& aContent );

    /// The attempts at deleting a remote chat, the first included, before the tombstone only
    /// keeps the chat from coming back.
    static constexpr int MAX_DELETE_ATTEMPTS = 5;

    /// Records that the chat was deleted here and deletes its remote object in the background
    /// when configured and signed in; otherwise, or when that fails, full syncs try again.
    void DeleteChat( const std::string& aChatId );

    /// Uploads one log file (UTF-8 path) in the background under the same conditions.
    void UploadLog( const std::string& aPath );

    /// The first component of every object path: the user id.
    std::string GetStoragePrefix() const { return GetUserId(); }

    /// The session's e-mail address, signed in or not; empty without a session.
    std::string GetUserId() const;

    /// The name of the newest "agent-*.log" in the logs folder of the user data directory; empty
    /// when there is none or the folder cannot be read.
    static std::string GetLatestLogFile();

    /// The same for aFolder.
    static std::string LatestLogFileIn( const std::string& aFolder );

    /// Token and user of the session when it is signed in; may refresh the token on this thread.
    CLOUD_CREDENTIALS GetCredentials();

    /// Stores aData as aObjectPath of the user-data bucket; false without a token or on failure.
    bool UploadToStorageWithToken( const std::string& aObjectPath, const std::string& aData,
                                   const std::string& aAccessToken, const std::string& aProjectUrl,
                                   const std::string& aPublishableKey );

    /// Fetches aObjectPath into aData; false, with aData untouched, without a token or on failure.
    bool DownloadFromStorageWithToken( const std::string& aObjectPath, std::string& aData,
                                       const std::string& aAccessToken, const std::string& aProjectUrl,
                                       const std::string& aPublishableKey );

    /// Deletes aObjectPath of the user-data bucket; true when the service removed it or has no
    /// such object, false without a token or on failure.
    bool DeleteFromStorageWithToken( const std::string& aObjectPath, const std::string& aAccessToken,
                                     const std::string& aProjectUrl, const std::string& aPublishableKey );

    /// The stored chats of aUser as the service lists them; an empty array without a token or a
    /// user, or on failure.
    nlohmann::json ListRemoteChatsWith( const std::string& aAccessToken, const std::string& aProjectUrl,
                                        const std::string& aPublishableKey, const std::string& aUser );

    /// Lists the remote chats and downloads those changed remotely (see the class comment).
    void DownloadChatsWithToken( const std::string& aAccessToken, const std::string& aProjectUrl,
                                 const std::string& aPublishableKey );

    /// The forms above with the current credentials and the configured address and key.
    bool           UploadToStorage( const std::string& aObjectPath, const std::string& aData );
    bool           DownloadFromStorage( const std::string& aObjectPath, std::string& aData );
    nlohmann::json ListRemoteChats();
    void           DownloadChats();

    /// The callback a transfer installs: 1 (abort) once shutting down, else 0, whatever the counters.
    ORVIL_CURL_EASY::TRANSFER_CALLBACK TransferCallback();

    /// The chats folder, the logs folder and the state file.
    static std::string GetChatsDirectory();
    static std::string GetLogsDirectory();
    static std::string GetSyncStatePath();

    /// Set only by the destructor; read without a lock by the transfers and the tasks.
    std::atomic<bool> m_shuttingDown{ false };

protected:
    /// Runs aTask on a new task thread of the object; starts nothing once shutting down.
    void StartWorker( std::function<void()> aTask );

private:
    /// What an upload task sends: chats and logs differ only in folder and trace words.
    struct UPLOAD
    {
        std::string       what;   ///< "chat" or "log"
        std::string       name;   ///< chat id or log file name
        std::string       object; ///< object path
        std::string       key;    ///< state key
        std::string       content;
        CLOUD_CREDENTIALS credentials;
        std::string       projectUrl;
        std::string       publishableKey;
    };

    void startUpload( UPLOAD aUpload );
    void runUpload( const UPLOAD& aUpload );
    void runFullSync( const CLOUD_CREDENTIALS& aCredentials, const std::string& aProjectUrl,
                      const std::string& aPublishableKey );

    /// Uploads the changed files of aFolder matching aPattern under "<aKind>:" keys; false when
    /// stopped. Chats go up only with aListing and when their remote copy is the one last synced.
    bool syncFolder( const std::string& aFolder, const char* aPattern, const std::string& aKind,
                     const nlohmann::json* aListing, const CLOUD_CREDENTIALS& aCredentials,
                     const std::string& aProjectUrl, const std::string& aPublishableKey );

    /// The listing request; false (aList an empty array) when it failed or gave no array.
    bool listRemoteChats( const std::string& aAccessToken, const std::string& aProjectUrl,
                          const std::string& aPublishableKey, const std::string& aUser, nlohmann::json& aList );

    /// Brings the chats of aList that changed remotely into the chats folder.
    void downloadChats( const nlohmann::json& aList, const std::string& aUser, const std::string& aAccessToken,
                        const std::string& aProjectUrl, const std::string& aPublishableKey );

    /// One attempt at deleting the remote object of a tombstoned chat; counts a failure.
    void runDelete( const std::string& aChatId, const CLOUD_CREDENTIALS& aCredentials,
                    const std::string& aProjectUrl, const std::string& aPublishableKey );

    /// Tries again the remote deletes that have not gone through and have attempts left.
    void retryDeletes( const CLOUD_CREDENTIALS& aCredentials, const std::string& aProjectUrl,
                       const std::string& aPublishableKey );

    /// Runs the prepared request with the transfer callback installed. Returns the status; a
    /// transfer that did not complete throws with the wrapper's text, so an aborted answer whose
    /// status already arrived is not taken for a success.
    long perform( ORVIL_CURL_EASY& aCurl, const std::string& aUrl );

    static bool ReadWholeFile( const std::string& aPath, std::string& aOut );

    /// Whether aContent is what was last synced under aKey.
    bool IsUnchanged( const std::string& aKey, const std::string& aContent );
    void RecordSynced( const std::string& aKey, const std::string& aContent );

    /// A copy of the record of aKey; null when there is none.
    nlohmann::json stateEntry( const std::string& aKey );

    /// Sets (or with null removes) the record of aKey and saves, unless another task changed it
    /// since it read aExpected.
    bool setStateEntry( const std::string& aKey, const nlohmann::json& aValue, const nlohmann::json& aExpected );
    void LoadSyncState();
    void SaveSyncState();

    AGENT_AUTH*        m_auth = nullptr;
    mutable std::mutex m_authMutex;

    std::string m_projectUrl;
    std::string m_publishableKey;

    std::unique_ptr<nlohmann::json> m_syncState; ///< always an object
    std::mutex                      m_stateMutex;

    std::atomic<bool> m_configured{ false };

    std::mutex               m_threadsMutex;
    std::vector<std::thread> m_threads;
};

#endif
