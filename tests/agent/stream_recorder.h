/*
 * Receives the stream's chunk, completion and error events in tests and keeps a copy of each
 * payload in arrival order. Bundled chunks are unpacked into separate records, while a counter
 * keeps the number of events. The describing functions turn chunks into short text lines that
 * tests can compare with a list.
 */
#ifndef TEST_STREAM_RECORDER_H
#define TEST_STREAM_RECORDER_H

#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/thread.h>

#include <chat_events.h>

/// A receiver of the language-model stream events: keeps what arrives, in order, and whether it
/// arrived on the main thread. Deletes every payload, as the agent window does.
class STREAM_RECORDER : public wxEvtHandler
{
public:
    // The type tells which payload is filled: chunk for chunk events, end for completions and
    // errors. The other one stays at its defaults.
    struct RECORD
    {
        wxEventType       type;
        LLMStreamChunk    chunk;
        LLMStreamComplete end;
        bool              onMainThread;
    };

    STREAM_RECORDER()
    {
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_CHUNK ), &STREAM_RECORDER::onChunk, this );
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_COMPLETE ), &STREAM_RECORDER::onEnd, this );
        // Completion and error events carry the same payload type and share a handler; the
        // record's type keeps them apart.
        Bind( wxEventTypeTag<wxThreadEvent>( EVT_LLM_STREAM_ERROR ), &STREAM_RECORDER::onEnd, this );
    }

    std::vector<RECORD> m_records;
    int                 m_chunkEvents = 0; ///< events of chunks; one may carry several

    std::vector<LLMStreamChunk> Chunks() const
    {
        std::vector<LLMStreamChunk> chunks;

        for( const RECORD& r : m_records )
        {
            if( r.type == EVT_LLM_STREAM_CHUNK )
                chunks.push_back( r.chunk );
        }

        return chunks;
    }

    /// The completion and error records, in order.
    std::vector<RECORD> Ends() const
    {
        std::vector<RECORD> ends;

        for( const RECORD& r : m_records )
        {
            if( r.type != EVT_LLM_STREAM_CHUNK )
                ends.push_back( r );
        }

        return ends;
    }

private:
    void onChunk( wxThreadEvent& aEvent )
    {
        LLMStreamChunk* chunk = aEvent.GetPayload<LLMStreamChunk*>();
        ++m_chunkEvents;

        ForEachStreamChunk( *chunk,
                            [&]( const LLMStreamChunk& aChunk )
                            {
                                m_records.push_back( { aEvent.GetEventType(), aChunk, {}, wxThread::IsMain() } );
                                // Chunks carried in the list get records of their own, so the
                                // copy's list is emptied to keep one chunk per record.
                                m_records.back().chunk.following.clear();
                            } );

        // Freed only after the walk, which reads the chunk and those it carries.
        delete chunk;
    }

    void onEnd( wxThreadEvent& aEvent )
    {
        LLMStreamComplete* end = aEvent.GetPayload<LLMStreamComplete*>();
        m_records.push_back( { aEvent.GetEventType(), {}, *end, wxThread::IsMain() } );
        delete end;
    }
};

/// One line per chunk: the type number and every field that is set.
inline std::string DescribeChunk( const LLMStreamChunk& aChunk )
{
    std::string text = std::to_string( static_cast<int>( aChunk.type ) );
    // Skips empty values, so an empty field looks the same as one never set. A text chunk of type
    // 0 holding "Hello" becomes "0 text=Hello".
    auto        add = [&]( const char* aName, const std::string& aValue )
    {
        if( !aValue.empty() )
            text += std::string( " " ) + aName + "=" + aValue;
    };

    add( "text", aChunk.text );
    add( "thinking", aChunk.thinking );
    add( "signature", aChunk.signature );
    add( "id", aChunk.toolUseId );
    add( "name", aChunk.toolName );
    add( "input", aChunk.toolInput );
    add( "compaction", aChunk.compactionContent );
    add( "errorType", aChunk.errorType );
    add( "error", aChunk.errorMessage );
    add( "block", aChunk.serverBlockJson );
    return text;
}

inline std::vector<std::string> DescribeChunks( const std::vector<LLMStreamChunk>& aChunks )
{
    std::vector<std::string> lines;

    for( const LLMStreamChunk& chunk : aChunks )
        lines.push_back( DescribeChunk( chunk ) );

    return lines;
}

#endif
