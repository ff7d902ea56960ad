#include <agent_llm_client.h>
#include <chat_events.h>
#include <llm_stream_state.h>

#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>
#include <wx/log.h>

using nlohmann::json;
using namespace std::string_view_literals;

namespace
{
const json& emptyObject()
{
    static const json empty = json::object();
    return empty;
}


/// aObject[aKey], or an empty object when the key is missing.
const json& member( const json& aObject, std::string_view aKey )
{
    auto it = aObject.find( aKey );
    return it != aObject.end() ? *it : emptyObject();
}


/// aObject[aKey] as text; empty when missing, a type error when it is not text.
std::string text( const json& aObject, std::string_view aKey )
{
    auto it = aObject.find( aKey );
    return it != aObject.end() ? it->get<std::string>() : std::string();
}


/// aObject[aKey] as a reference to its text, without a copy; empty when missing.
const std::string& textRef( const json& aObject, std::string_view aKey )
{
    static const std::string empty;
    auto                     it = aObject.find( aKey );
    return it != aObject.end() ? it->get_ref<const std::string&>() : empty;
}


/// Appends the text aObject[aKey] to aTarget.
void appendText( std::string& aTarget, const json& aObject, std::string_view aKey )
{
    auto it = aObject.find( aKey );

    if( it != aObject.end() )
        aTarget += it->get_ref<const std::string&>();
}


/**
 * The end of the first block at or after aFrom: a blank line, with LF or CRLF line ends. Sets
 * aEnd to the block's end and aNext to the first byte after the blank line; false when the
 * buffer holds no complete block yet, with aFrom moved to where the next search may resume.
 */
bool findBlockEnd( const std::string& aBuffer, size_t& aFrom, size_t& aEnd, size_t& aNext )
{
    const char* data = aBuffer.data();
    const size_t size = aBuffer.size();
    size_t       pos = aFrom;

    while( pos < size )
    {
        const void* hit = std::memchr( data + pos, '\n', size - pos );

        if( !hit )
        {
            aFrom = size;
            return false;
        }

        size_t lf = static_cast<const char*>( hit ) - data;

        if( lf + 1 >= size )
        {
            aFrom = lf;
            return false;
        }

        if( data[lf + 1] == '\n' )
        {
            aEnd = lf;
            aNext = lf + 2;
            return true;
        }

        if( data[lf + 1] == '\r' )
        {
            if( lf + 2 >= size )
            {
                aFrom = lf;
                return false;
            }

            if( data[lf + 2] == '\n' )
            {
                aEnd = lf;
                aNext = lf + 3;
                return true;
            }
        }

        pos = lf + 1;
    }

    aFrom = size;
    return false;
}


/// The text of the first "data: " line of aBlock, without its line end.
std::string_view dataLine( std::string_view aBlock )
{
    size_t start = aBlock.find( "data: " );

    if( start == std::string_view::npos )
        return std::string_view();

    std::string_view line = aBlock.substr( start + 6 );
    line = line.substr( 0, line.find( '\n' ) );

    if( !line.empty() && line.back() == '\r' )
        line.remove_suffix( 1 );

    return line;
}


/// Handles one parsed event; false when the transfer must stop (cancelled).
bool handleEvent( LLMStreamState& aState, const json& aEvent )
{
    const std::string& type = textRef( aEvent, "type" );

    if( type == "content_block_delta"sv )
    {
        const json&        delta = member( aEvent, "delta" );
        const std::string& deltaType = textRef( delta, "type" );

        if( deltaType == "text_delta"sv )
        {
            const std::string& piece = textRef( delta, "text" );

            if( piece.empty() )
                return true;

            if( aState.Cancelled() )
                return false;

            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::TEXT_DELTA;
            chunk.text = piece;
        }
        else if( deltaType == "input_json_delta"sv )
        {
            appendText( aState.inServerTool ? aState.serverToolInput : aState.toolInput, delta,
                        "partial_json" );
        }
        else if( deltaType == "thinking_delta"sv )
        {
            const std::string& piece = textRef( delta, "thinking" );

            if( piece.empty() )
                return true;

            aState.thinking += piece;
            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::THINKING_DELTA;
            chunk.thinking = piece;
        }
        else if( deltaType == "signature_delta"sv )
        {
            appendText( aState.signature, delta, "signature" );
        }
        else if( deltaType == "compaction_delta"sv )
        {
            appendText( aState.compactionContent, delta, "content" );
        }
        else if( deltaType == "citations_delta"sv )
        {
            wxLogInfo( "LLM_STREAM: citations_delta: %s", wxString::FromUTF8( delta.dump() ) );
        }
        else
        {
            wxLogInfo( "LLM_STREAM: unhandled delta type: %s - %s", wxString::FromUTF8( deltaType ),
                       wxString::FromUTF8( delta.dump() ) );
        }
    }
    else if( type == "content_block_start"sv )
    {
        const json&       block = member( aEvent, "content_block" );
        const std::string& blockType = textRef( block, "type" );

        if( blockType == "tool_use"sv )
        {
            aState.toolUseId = text( block, "id" );
            aState.toolName = text( block, "name" );
            aState.toolInput.clear();
            aState.inToolUse = true;

            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::TOOL_USE_START;
            chunk.toolUseId = aState.toolUseId;
            chunk.toolName = aState.toolName;
        }
        else if( blockType == "thinking"sv )
        {
            aState.thinking.clear();
            aState.inThinking = true;
            aState.NextChunk().type = LLM_CHUNK_TYPE::THINKING_START;
        }
        else if( blockType == "compaction"sv )
        {
            aState.compactionContent.clear();
            aState.inCompaction = true;
            aState.NextChunk().type = LLM_CHUNK_TYPE::COMPACTION_START;
        }
        else if( blockType == "server_tool_use"sv )
        {
            aState.serverToolId = text( block, "id" );
            aState.serverToolName = text( block, "name" );
            aState.serverToolInput.clear();
            aState.inServerTool = true;
        }
        else if( blockType == "web_search_tool_result"sv )
        {
            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::SERVER_TOOL_RESULT;
            chunk.serverBlockJson = block.dump();
        }
    }
    else if( type == "content_block_stop"sv )
    {
        if( aState.inToolUse )
        {
            if( aState.Cancelled() )
                return false;

            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::TOOL_USE;
            chunk.toolUseId = std::move( aState.toolUseId );
            chunk.toolName = std::move( aState.toolName );
            chunk.toolInput = std::move( aState.toolInput );
            aState.toolUseId.clear();
            aState.toolName.clear();
            aState.toolInput.clear();
            aState.inToolUse = false;
        }
        else if( aState.inServerTool )
        {
            json block = { { "type", "server_tool_use" },
                           { "id", aState.serverToolId },
                           { "name", aState.serverToolName } };

            if( !aState.serverToolInput.empty() )
            {
                json input = json::parse( aState.serverToolInput, nullptr, false );
                block["input"] = input.is_discarded() ? json::object() : std::move( input );
            }

            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::SERVER_TOOL_USE;
            chunk.toolName = aState.serverToolName;
            chunk.serverBlockJson = block.dump();
            aState.serverToolId.clear();
            aState.serverToolName.clear();
            aState.serverToolInput.clear();
            aState.inServerTool = false;
        }
        else if( aState.inThinking )
        {
            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::THINKING_DONE;
            chunk.thinking = std::move( aState.thinking );
            chunk.signature = std::move( aState.signature );
            aState.thinking.clear();
            aState.signature.clear();
            aState.inThinking = false;
        }
        else if( aState.inCompaction )
        {
            LLMStreamChunk& chunk = aState.NextChunk();
            chunk.type = LLM_CHUNK_TYPE::COMPACTION;
            chunk.compactionContent = std::move( aState.compactionContent );
            aState.compactionContent.clear();
            aState.inCompaction = false;
        }
    }
    else if( type == "message_delta"sv )
    {
        static const std::pair<const char*, LLM_CHUNK_TYPE> stops[] = {
            { "tool_use", LLM_CHUNK_TYPE::TOOL_USE_DONE },
            { "end_turn", LLM_CHUNK_TYPE::END_TURN },
            { "max_tokens", LLM_CHUNK_TYPE::MAX_TOKENS },
            { "pause_turn", LLM_CHUNK_TYPE::PAUSE_TURN },
            { "refusal", LLM_CHUNK_TYPE::REFUSAL },
        };

        const std::string& reason = textRef( member( aEvent, "delta" ), "stop_reason" );

        for( const auto& [name, chunkType] : stops )
        {
            if( reason == name )
            {
                if( aState.Cancelled() )
                    return false;

                aState.NextChunk().type = chunkType;
                break;
            }
        }
    }
    else if( type == "error"sv )
    {
        if( aState.Cancelled() )
            return false;

        const json&    error = member( aEvent, "error" );
        LLMStreamChunk& chunk = aState.NextChunk();
        chunk.type = LLM_CHUNK_TYPE::ERROR;
        chunk.errorType = text( error, "type" );
        chunk.errorMessage = error.contains( "message" ) ? text( error, "message" ) : "Unknown error";
    }

    return true;
}


/// Handles one block of the stream; false when the transfer must stop.
bool handleBlock( LLMStreamState& aState, std::string_view aBlock )
{
    std::string_view data = dataLine( aBlock );

    if( data.empty() || data == "[DONE]"sv )
        return true;

    json event = json::parse( data.begin(), data.end(), nullptr, false );

    if( event.is_discarded() )
        return true;

    try
    {
        return handleEvent( aState, event );
    }
    catch( const json::exception& )
    {
        // A field of an unexpected type: the block is skipped.
        return true;
    }
}
} // namespace


bool LLMStreamState::Cancelled() const
{
    if( cancelFlag && cancelFlag->load() )
        return true;

    return shared && shared->generation.load() != generation;
}


LLMStreamChunk& LLMStreamState::NextChunk()
{
    // Made in place in the batch: no chunk of its own on the heap, no move.
    if( !pending )
    {
        pending = std::make_unique<LLMStreamChunk>();

        // Writes of one transfer come alike: room for as many as the last batch held.
        pending->following.reserve( lastBatchSize );
        return *pending;
    }

    return pending->following.emplace_back();
}


void LLMStreamState::Flush()
{
    if( !pending )
        return;

    lastBatchSize = pending->following.size();
    std::unique_ptr<LLMStreamChunk> batch = std::move( pending );

    if( !shared )
    {
        PostLLMStreamChunk( handler, std::move( batch ) );
        return;
    }

    std::lock_guard<std::mutex> lock( shared->postLock );

    if( shared->generation.load() == generation )
        PostLLMStreamChunk( handler, std::move( batch ) );
}


size_t AGENT_LLM_CLIENT::StreamWriteCallback( void* aContents, size_t aSize, size_t aNmemb, void* aUserp )
{
    LLMStreamState* state = static_cast<LLMStreamState*>( aUserp );
    const size_t    total = aSize * aNmemb;

    if( !state || !state->handler || state->Cancelled() )
        return 0;

    std::string& buffer = state->buffer;
    buffer.append( static_cast<const char*>( aContents ), total );

    if( buffer.size() > LLM_STREAM_BUFFER_LIMIT )
    {
        wxLogError( "LLM stream: SSE buffer exceeded %zu bytes, aborting", LLM_STREAM_BUFFER_LIMIT );
        buffer.clear();
        state->scanned = 0;
        return 0;
    }

    // Blocks are consumed by moving a start offset; the buffer's front is erased once per call.
    size_t start = 0;
    size_t scan = std::max( state->scanned, start );
    size_t end = 0;
    size_t next = 0;
    bool   keepGoing = true;

    while( findBlockEnd( buffer, scan, end, next ) )
    {
        if( state->Cancelled() )
        {
            keepGoing = false;
            break;
        }

        std::string_view block( buffer.data() + start, end - start );
        start = next;
        scan = next;

        if( !handleBlock( *state, block ) )
        {
            keepGoing = false;
            break;
        }
    }

    buffer.erase( 0, start );
    state->scanned = scan >= start ? scan - start : 0;

    // What one write brought goes out as one event.
    state->Flush();
    return keepGoing ? total : 0;
}
