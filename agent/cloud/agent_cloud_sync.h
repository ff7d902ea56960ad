#ifndef AGENT_CLOUD_SYNC_H
#define AGENT_CLOUD_SYNC_H

#include <atomic>
#include <mutex>
#include <string>

/// The hosted-storage sync of chats and logs: what the chat engine asks of it.
class AGENT_CLOUD_SYNC
{
public:
    AGENT_CLOUD_SYNC() = default;
    ~AGENT_CLOUD_SYNC() { m_shuttingDown.store( true ); }

    AGENT_CLOUD_SYNC( const AGENT_CLOUD_SYNC& ) = delete;
    AGENT_CLOUD_SYNC& operator=( const AGENT_CLOUD_SYNC& ) = delete;

    /// The signed-in user's id, the prefix of every stored path; empty when nobody is signed in.
    std::string GetStoragePrefix() const;
    void        SetStoragePrefix( const std::string& aUserId );

    /// The name of the newest "agent-*.log" in the logs folder of the user data directory; empty
    /// when there is none or the folder cannot be read.
    static std::string GetLatestLogFile();

    /// The same for aFolder.
    static std::string LatestLogFileIn( const std::string& aFolder );

    std::atomic<bool> m_shuttingDown{ false };

private:
    mutable std::mutex m_mutex;
    std::string        m_userId;
};

#endif
