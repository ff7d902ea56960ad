#ifndef AGENT_LLM_CLIENT_H
#define AGENT_LLM_CLIENT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <agent_mode.h>

class AGENT_AUTH;
class AGENT_FRAME;
class wxEvtHandler;
struct LLM_REQUEST_SHARED;
struct ToolDefinition;

/**
 * Sends one conversation turn to the maker's language-model proxy and streams the answer back
 * as queued events (chunks, then one completion or one error). One request runs at a time, each
 * on its own thread. The owner sets the configuration members; it cancels a request by setting
 * m_cancelRequested and learns whether one runs from m_running.
 */
class AGENT_LLM_CLIENT
{
public:
    explicit AGENT_LLM_CLIENT( AGENT_FRAME* aFrame );

    /// Cancels a running request; its thread then ends on its own and posts nothing more.
    ~AGENT_LLM_CLIENT();

    AGENT_LLM_CLIENT( const AGENT_LLM_CLIENT& ) = delete;
    AGENT_LLM_CLIENT& operator=( const AGENT_LLM_CLIENT& ) = delete;

    /**
     * Starts a request with aMessages and aTools, reporting to aHandler. False when none could
     * start; the reason then also goes to aHandler as an error event.
     */
    bool AskStreamWithToolsAsync( const nlohmann::json& aMessages,
                                  const std::vector<ToolDefinition>& aTools, wxEvtHandler* aHandler );

    /// libcurl's write callback: the stream parser. aUserp is an LLMStreamState.
    static size_t StreamWriteCallback( void* aContents, size_t aSize, size_t aNmemb, void* aUserp );

    /// The endpoint, formed from the site base URL when the client was made.
    const std::string& GetUrl() const { return m_url; }

    /// Replaces the wait between attempts (milliseconds); for tests.
    void SetRetrySleep( std::function<void( int aMs )> aSleep ) { m_retrySleep = std::move( aSleep ); }

    AGENT_FRAME* m_frame;
    AGENT_AUTH*  m_auth = nullptr;
    std::string  m_model = "GPT-4o";
    AGENT_MODE   m_agentMode = EXECUTE;
    std::string  m_systemPrompt;
    std::string  m_planPrompt;
    std::string  m_conversationId;
    std::string  m_conversationTitle;
    std::string  m_chatStoragePath;
    std::string  m_logStoragePath;

    /// Milliseconds each tool of the last turn took, by tool-use id; sent once, then emptied.
    std::map<std::string, int32_t> m_toolDurations;

private:
    std::shared_ptr<LLM_REQUEST_SHARED> m_shared;
    std::string                         m_url;
    std::function<void( int )>          m_retrySleep;

public:
    std::atomic<bool>&     m_running;
    std::atomic<bool>&     m_cancelRequested;
    std::atomic<uint64_t>& m_generation; ///< advanced each time a stuck request is abandoned
};

#endif
