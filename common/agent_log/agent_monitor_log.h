#ifndef AGENT_MONITOR_LOG_H
#define AGENT_MONITOR_LOG_H

#include <mutex>
#include <string>

/**
 * The agent's activity log: one JSON line per tool call or command in "agent-monitor.jsonl" of
 * the logs folder. Every record is appended with one write and flushed at once, so the agent and
 * terminal modules (one instance each) can append to the same file. Failures are silent: the log
 * never interrupts the agent.
 */
class AGENT_MONITOR_LOG
{
public:
    /// The module's instance, writing to the logs folder of the user data directory.
    static AGENT_MONITOR_LOG& Instance();

    /// A log in aLogsFolder (created when missing, readable by its owner only).
    explicit AGENT_MONITOR_LOG( const std::string& aLogsFolder );
    ~AGENT_MONITOR_LOG();

    AGENT_MONITOR_LOG( const AGENT_MONITOR_LOG& ) = delete;
    AGENT_MONITOR_LOG& operator=( const AGENT_MONITOR_LOG& ) = delete;

    void LogCommandStart( const std::string& aType, const std::string& aMode, const std::string& aCmd );
    void LogCommandEnd( const std::string& aType, const std::string& aMode, const std::string& aOutput,
                        bool aSuccess, long aDurationMs );
    /// aInput must be JSON text; it is written as it is.
    void LogToolStart( const std::string& aToolId, const std::string& aToolName,
                       const std::string& aDescription, const std::string& aInput );
    void LogToolEnd( const std::string& aToolId, const std::string& aToolName, const std::string& aResult,
                     bool aSuccess, long aDurationMs );
    void LogError( const std::string& aContext, const std::string& aError );

    /// aText as the inside of a JSON string: quote, backslash and control bytes escaped.
    static std::string EscapeJson( const std::string& aText );

    /// The local time with milliseconds, "YYYY-MM-DDTHH:MM:SS.mmm".
    static std::string GetTimestamp();

    /// The timestamp form of a time given in milliseconds since the epoch.
    static std::string FormatTimestamp( long long aEpochMs );

    const std::string& GetLogPath() const { return m_logPath; }

    /// Above this size the file is cut when it is opened...
    static constexpr long long TRUNCATE_ABOVE = 10485760;
    /// ...to at most this many bytes, at a line start.
    static constexpr long long KEEP_BYTES = 5242880;

private:
    void EnsureOpen();
    void TruncateIfNeeded();
    void WriteLine( const std::string& aLine );
    void close();

    std::string m_logPath;
    int         m_fd = -1; ///< opened for appending; -1 until the first record
    std::mutex  m_mutex;
};

#endif
