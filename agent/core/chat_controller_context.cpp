/*
 * Selects what a model request carries and stores the chat while an answer is still streaming.
 * BuildApiContext copies the sendable part of m_history, and GetToolsForRequest filters m_tools,
 * to which MergeDynamicTools appends the registry's dynamic tools. The snapshot methods save the
 * history plus the partial answer, built on a copy so that m_history never holds an unfinished
 * message from here.
 */
#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <core/message_fields.h>
#include <tools/tool_registry.h>

#include <wx/log.h>

using nlohmann::json;
using namespace message_fields;

namespace
{
// 5'000'000'000 ns are 5 s.
constexpr std::chrono::nanoseconds SNAPSHOT_INTERVAL( 5'000'000'000LL );
} // namespace


nlohmann::json CHAT_CONTROLLER::BuildApiContext() const
{
    json result = json::array();

    // A history that is not an array has nothing to send.
    if( !m_history.is_array() )
        return result;

    size_t start = 0;
    bool   compacted = false;

    // Searching from the end finds the newest compaction: with markers at 2 and 6 in ten messages,
    // start is 6 and at most four are sent. The test comes before the decrement, so the unsigned
    // index stops cleanly at 0.
    for( size_t i = m_history.size(); i-- > 0; )
    {
        if( IsTrue( m_history[i], "_compaction" ) )
        {
            start = i;
            compacted = true;
            break;
        }
    }

    for( size_t i = start; i < m_history.size(); ++i )
    {
        const json& message = m_history[i];

        if( IsTrue( message, "_error" ) )
            continue;

        result.push_back( message );

        // Erased from the copy alone; m_history keeps the marker, so the next call finds the same
        // start.
        if( compacted && result.back().is_object() )
            result.back().erase( "_compaction" );
    }

    if( compacted )
    {
        wxLogInfo( "CHAT_CONTROLLER::BuildApiContext - compaction at index %d, sending %zu of %zu messages",
                   static_cast<int>( start ), result.size(), m_history.size() );
    }

    return result;
}


void CHAT_CONTROLLER::MergeDynamicTools()
{
    if( m_dynamicToolsMerged )
        return;

    std::vector<ToolDefinition> dynamicTools = TOOL_REGISTRY::Instance().GetDynamicToolDefinitions();

    // The flag stays unset here, so a later call asks the registry again.
    if( dynamicTools.empty() )
        return;

    m_tools.insert( m_tools.end(), dynamicTools.begin(), dynamicTools.end() );
    m_dynamicToolsMerged = true;
    wxLogInfo( "CHAT_CONTROLLER: Merged %zu dynamic tool schemas", dynamicTools.size() );
}


std::vector<ToolDefinition> CHAT_CONTROLLER::GetToolsForRequest() const
{
    std::vector<ToolDefinition> tools;

    // Plan mode looks at read_only alone; open editors and deferral play no part.
    if( m_agentMode == PLAN )
    {
        for( const ToolDefinition& tool : m_tools )
        {
            if( tool.read_only )
                tools.push_back( tool );
        }

        return tools;
    }

    const TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    bool                 schematicOpen = registry.m_schematicEditorOpen;
    bool                 pcbOpen = registry.m_pcbEditorOpen;

    // With both editors open or neither, there is no side to prefer and the full list goes out.
    if( schematicOpen == pcbOpen )
        return m_tools;

    for( const ToolDefinition& tool : m_tools )
    {
        // With just the schematic editor open, a deferred PCB tool is left out, while a PCB tool
        // that is not deferred stays.
        bool offered = !tool.deferred || tool.group == ToolGroup::GENERAL
                       || ( tool.group == ToolGroup::SCHEMATIC && schematicOpen )
                       || ( tool.group == ToolGroup::PCB && pcbOpen );

        if( offered )
            tools.push_back( tool );
    }

    return tools;
}


void CHAT_CONTROLLER::SaveStreamingSnapshot()
{
    if( !m_historyStore || m_chatId.empty() )
        return;

    json snapshot = m_history;
    bool appended = false;

    if( m_state.GetState() == AGENT_STATE::WAITING_FOR_LLM )
    {
        json content = json::array();

        if( !m_thinkingText.empty() && !m_thinkingSignature.empty() )
        {
            content.push_back( { { "type", "thinking" },
                                 { "thinking", m_thinkingText.utf8_string() },
                                 { "signature", m_thinkingSignature } } );
        }

        if( !m_responseText.empty() )
            content.push_back( { { "type", "text" }, { "text", m_responseText } } );

        if( !content.empty() )
        {
            if( !snapshot.is_array() )
                snapshot = json::array();

            snapshot.push_back( { { "role", "assistant" }, { "content", std::move( content ) } } );
            appended = true;
        }
    }

    wxLogInfo( "CHAT_CONTROLLER::SaveStreamingSnapshot - chatId=%s, historyMsgs=%zu, appendedStreaming=%d, "
               "responseLen=%zu",
               wxString::FromUTF8( m_chatId ), m_history.size(), appended ? 1 : 0, m_responseText.size() );

    m_historyStore->SaveChat( snapshot );
    // Set after a save only, so a call that returned early above leaves the next check still due.
    m_lastSnapshotTime = m_clock();
}


void CHAT_CONTROLLER::SaveStreamingSnapshotIfDue()
{
    if( m_clock() - m_lastSnapshotTime > SNAPSHOT_INTERVAL )
        SaveStreamingSnapshot();
}
