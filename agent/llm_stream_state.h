#ifndef LLM_STREAM_STATE_H
#define LLM_STREAM_STATE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class wxEvtHandler;
struct LLMStreamChunk;

/// The most bytes of an unfinished stream that the parser keeps.
constexpr size_t LLM_STREAM_BUFFER_LIMIT = 10485760;

/**
 * What a language-model client shares with its request threads. A thread co-owns the block, so
 * it may outlive the client without touching freed memory.
 */
struct LLM_REQUEST_SHARED
{
    std::atomic<bool>     running{ false };
    std::atomic<bool>     cancelRequested{ false };
    std::atomic<uint64_t> generation{ 0 };

    /// Held while a thread posts an event and while the generation advances, so that a thread
    /// that was left behind can never post into a newer request.
    std::mutex postLock;
};

/// The stream parser's state for one transfer attempt; new and empty before every attempt.
struct LLMStreamState
{
    wxEvtHandler*      handler = nullptr;
    std::atomic<bool>* cancelFlag = nullptr;
    std::string        buffer;

    std::string toolUseId;
    std::string toolName;
    std::string toolInput;
    bool        inToolUse = false;

    std::string thinking;
    std::string signature;
    bool        inThinking = false;

    std::string compactionContent;
    bool        inCompaction = false;

    bool        inServerTool = false;
    std::string serverToolId;
    std::string serverToolName;
    std::string serverToolInput;

    /// The request this attempt belongs to; a request whose generation has moved on was
    /// abandoned and counts as cancelled. Null when the parser runs on its own.
    LLM_REQUEST_SHARED* shared = nullptr;
    uint64_t            generation = 0;

    /// How far the buffer was already searched for the end of a block.
    size_t scanned = 0;

    /// The cancel flag is set, or the request was abandoned.
    bool Cancelled() const;

    /// Chunks parsed but not posted yet; the first carries the others.
    std::unique_ptr<LLMStreamChunk> pending;

    /// How many chunks followed the first in the last batch posted.
    size_t lastBatchSize = 0;

    /// A new empty chunk at the end of the pending batch, filled by the caller.
    LLMStreamChunk& NextChunk();

    /// Posts the pending batch as one event, unless the request was abandoned.
    void Flush();
};

#endif
