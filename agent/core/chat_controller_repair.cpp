/*
 * Brings message arrays into a shape in which tool calls and results pair up and user messages do
 * not follow one another. RepairMessageArray runs four passes over the array in place, and
 * RepairHistory applies it to m_history and saves the outcome if anything changed.
 * SanitizeMessages is a separate, lossier clean-up: it builds a new array, drops messages without
 * a role and media whose data was stripped, and replaces the input only if the result differs. The
 * order of the repair passes matters, since later ones rely on what earlier ones removed or
 * inserted.
 */
#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <core/message_fields.h>

#include <set>

#include <wx/log.h>

using nlohmann::json;
using namespace message_fields;

namespace
{
const char* const INTERRUPTED_RESULT = "Tool execution was interrupted. No result available.";
const std::string SERVER_RESULT_SUFFIX = "_tool_result";
const char* const STRIPPED = "__stripped__";


// Matches types that end in the suffix and have something before it: "web_search_tool_result"
// matches, the plain "tool_result" of ordinary tools does not, as it is shorter than the suffix.
bool isServerToolResultType( const std::string& aType )
{
    return aType.size() > SERVER_RESULT_SUFFIX.size()
           && aType.compare( aType.size() - SERVER_RESULT_SUFFIX.size(), SERVER_RESULT_SUFFIX.size(),
                             SERVER_RESULT_SUFFIX ) == 0;
}


/// The ids of aMessage's "tool_use" blocks when it is an assistant message with array content.
std::set<std::string> toolUseIds( const json& aMessage )
{
    std::set<std::string> ids;
    const json*           content = Array( aMessage, "content" );

    if( !Is( aMessage, "role", "assistant" ) || !content )
        return ids;

    for( const json& block : *content )
    {
        if( Is( block, "type", "tool_use" ) )
        {
            if( const std::string* id = Text( block, "id" ) )
                ids.insert( *id );
        }
    }

    return ids;
}


// A server tool's result is expected in the same assistant message as its call, so each message is
// checked by itself. Returns whether a block was removed.
bool dropOrphanServerToolUses( json& aMessages )
{
    bool changed = false;

    for( json& message : aMessages )
    {
        json* content = Array( message, "content" );

        if( !Is( message, "role", "assistant" ) || !content )
            continue;

        bool                  hasCall = false;
        std::set<std::string> resultIds;

        // Collects the result ids over the whole message first, so the second loop can judge a
        // call whatever the order of the blocks.
        for( const json& block : *content )
        {
            const std::string* type = Text( block, "type" );

            if( !type )
                continue;

            if( *type == "server_tool_use" && Text( block, "id" ) && Text( block, "name" ) )
                hasCall = true;
            else if( isServerToolResultType( *type ) )
            {
                if( const std::string* id = Text( block, "tool_use_id" ) )
                    resultIds.insert( *id );
            }
        }

        // Without a complete call there is nothing to check, and the message is not rebuilt.
        if( !hasCall )
            continue;

        json rebuilt = json::array();
        bool dropped = false;

        for( const json& block : *content )
        {
            const std::string* id = Text( block, "id" );

            if( Is( block, "type", "server_tool_use" ) && id && !resultIds.count( *id ) )
            {
                wxLogInfo( "CHAT_CONTROLLER::RepairMessageArray - removing orphaned server_tool_use id=%s",
                           wxString::FromUTF8( *id ) );
                dropped = true;
                continue;
            }

            rebuilt.push_back( block );
        }

        if( dropped )
        {
            *content = std::move( rebuilt );
            changed = true;
        }
    }

    return changed;
}


// Removes results whose call is not in the message directly before them. A result without a text
// id is kept. The loop starts at 1 because the first message has no predecessor.
bool dropOrphanToolResults( json& aMessages )
{
    bool changed = false;

    for( size_t i = 1; i < aMessages.size(); ++i )
    {
        json& message = aMessages[i];
        json* content = Array( message, "content" );

        if( !Is( message, "role", "user" ) || !content )
            continue;

        std::set<std::string> callIds = toolUseIds( aMessages[i - 1] );
        json                  rebuilt = json::array();
        bool                  dropped = false;

        for( const json& block : *content )
        {
            const std::string* id = Text( block, "tool_use_id" );

            if( Is( block, "type", "tool_result" ) && id && !callIds.count( *id ) )
            {
                dropped = true;
                continue;
            }

            rebuilt.push_back( block );
        }

        if( !dropped )
            continue;

        // Only marked here: erasing now would shift the indexes and change which message counts as
        // the predecessor of the next one. The loop below drops the marked messages.
        if( rebuilt.empty() )
            message["_remove"] = true;
        else
            *content = std::move( rebuilt );

        changed = true;
    }

    json kept = json::array();

    for( json& message : aMessages )
    {
        if( !IsTrue( message, "_remove" ) )
            kept.push_back( std::move( message ) );
    }

    aMessages = std::move( kept );
    return changed;
}


// Gives each call without a result an error result. If a call to A and B is followed by a user
// message answering A alone, the result for B is added to that message; if no result follows at
// all, a new user message is inserted.
bool addMissingToolResults( json& aMessages )
{
    bool   changed = false;
    size_t k = 0;

    while( k < aMessages.size() )
    {
        std::set<std::string> callIds = toolUseIds( aMessages[k] );

        if( callIds.empty() )
        {
            ++k;
            continue;
        }

        // Only the message right after the call can answer it, matching the rule by which the
        // previous pass removed results.
        size_t                n = k + 1;
        std::set<std::string> resultIds;
        bool                  foundResult = false;

        if( n < aMessages.size() && Is( aMessages[n], "role", "user" ) )
        {
            if( const json* content = Array( aMessages[n], "content" ) )
            {
                for( const json& block : *content )
                {
                    const std::string* id = Text( block, "tool_use_id" );

                    if( Is( block, "type", "tool_result" ) && id )
                    {
                        resultIds.insert( *id );
                        foundResult = true;
                    }
                }
            }
        }

        json results = json::array();

        // A sorted set: the added results come in id order.
        for( const std::string& id : callIds )
        {
            if( !resultIds.count( id ) )
            {
                results.push_back( { { "type", "tool_result" },
                                     { "tool_use_id", id },
                                     { "content", INTERRUPTED_RESULT },
                                     { "is_error", true } } );
            }
        }

        if( results.empty() )
        {
            k = n;
            continue;
        }

        if( foundResult )
        {
            json& content = aMessages[n]["content"];

            for( json& block : results )
                content.push_back( std::move( block ) );

            k = n;
        }
        else
        {
            // With calls at 3 and a plain user text at 4, the results go in at 4 and the text
            // moves to 5. The two user messages now in a row are joined by the merge pass.
            aMessages.insert( aMessages.begin() + static_cast<std::ptrdiff_t>( n ),
                              json{ { "role", "user" }, { "content", std::move( results ) } } );
            // Steps over both the call and the inserted message.
            k += 2;
        }

        changed = true;
    }

    return changed;
}


// Folds each user message into the user message before it. String content becomes a text block, so
// both kinds fit into one array.
bool mergeConsecutiveUserMessages( json& aMessages )
{
    bool   changed = false;
    size_t j = 1;

    while( j < aMessages.size() )
    {
        json& previous = aMessages[j - 1];
        json& current = aMessages[j];

        if( !Is( previous, "role", "user" ) || !Is( current, "role", "user" ) )
        {
            ++j;
            continue;
        }

        json merged = json::array();

        if( const json* content = Array( previous, "content" ) )
            merged = *content;
        else if( const std::string* text = Text( previous, "content" ) )
            merged.push_back( { { "type", "text" }, { "text", *text } } );

        if( const json* content = Array( current, "content" ) )
        {
            for( const json& block : *content )
                merged.push_back( block );
        }
        else if( const std::string* text = Text( current, "content" ) )
        {
            merged.push_back( { { "type", "text" }, { "text", *text } } );
        }

        previous["content"] = std::move( merged );

        // The compaction summary stands for everything before it, so it alone remains.
        if( IsTrue( current, "_compaction" ) )
        {
            previous["_compaction"] = true;

            if( const json* content = Array( current, "content" ) )
                previous["content"] = *content;
        }

        // j is not advanced, because the next message has moved into its place; a run of three
        // user messages thus folds into one. Both references above are invalid from here on.
        aMessages.erase( aMessages.begin() + static_cast<std::ptrdiff_t>( j ) );
        wxLogInfo( "CHAT_CONTROLLER::RepairMessageArray - merged consecutive user messages at index %zu", j );
        changed = true;
    }

    return changed;
}


// Recognises media by its "source" object, whose data was replaced with the marker.
bool isStripped( const json& aBlock )
{
    if( !aBlock.is_object() )
        return false;

    auto source = aBlock.find( "source" );
    return source != aBlock.end() && Is( *source, "data", STRIPPED );
}


/// aMessage with media whose data is no longer stored left out of its content.
json withoutStrippedMedia( const json& aMessage )
{
    json        copy = aMessage;
    const json* content = Array( aMessage, "content" );

    if( !content )
        return copy;

    json blocks = json::array();

    for( const json& block : *content )
    {
        // Media can sit one level down, inside a tool result. The outer block is kept even if its
        // list ends up empty, so the result still answers its call.
        if( const json* inner = Array( block, "content" ) )
        {
            json filtered = json::array();

            for( const json& element : *inner )
            {
                if( !isStripped( element ) )
                    filtered.push_back( element );
            }

            json kept = block;
            kept["content"] = std::move( filtered );
            blocks.push_back( std::move( kept ) );
        }
        else if( !isStripped( block ) )
        {
            blocks.push_back( block );
        }
    }

    copy["content"] = std::move( blocks );
    return copy;
}
} // namespace


// Stray results go first, so that the third pass sees which calls lack one; merging comes last,
// because that pass can put two user messages side by side. For a call A, the text "hi" and a
// separate user message with A's result, the late result is dropped, an interrupted result is
// inserted after the call, and "hi" is merged into it. The |= runs every pass, even after an
// earlier one changed something.
bool CHAT_CONTROLLER::RepairMessageArray( nlohmann::json& aMessages )
{
    if( !aMessages.is_array() || aMessages.empty() )
        return false;

    bool changed = dropOrphanServerToolUses( aMessages );
    changed |= dropOrphanToolResults( aMessages );
    changed |= addMissingToolResults( aMessages );
    changed |= mergeConsecutiveUserMessages( aMessages );
    return changed;
}


void CHAT_CONTROLLER::RepairHistory()
{
    // An intact history is not written back to the store.
    if( !RepairMessageArray( m_history ) )
        return;

    wxLogInfo( "CHAT_CONTROLLER::RepairHistory - chat history was repaired" );

    if( m_historyStore )
        m_historyStore->SaveChat( m_history );
}


// Unlike the repair, which joins neighbouring user messages, this keeps only the later one, unless
// the earlier holds tool results. "a" followed by "b" leaves "b".
void CHAT_CONTROLLER::SanitizeMessages( nlohmann::json& aMessages )
{
    if( !aMessages.is_array() || aMessages.empty() )
        return;

    json        result = json::array();
    std::string lastRole;

    for( const json& message : aMessages )
    {
        const std::string* role = Text( message, "role" );

        if( !role )
            continue;

        if( *role == lastRole )
        {
            if( *role == "user" )
            {
                // Results must survive, since removing them would leave their calls unanswered, so
                // the new content is added behind them.
                if( !result.empty() && HoldsToolResult( result.back() ) )
                {
                    wxLogInfo( "CHAT_CONTROLLER::SanitizeMessages - merging into tool_result user message" );
                    json& target = result.back()["content"];

                    if( const json* content = Array( message, "content" ) )
                    {
                        for( const json& block : *content )
                            target.push_back( block );
                    }
                    else if( const std::string* text = Text( message, "content" ) )
                    {
                        target.push_back( { { "type", "text" }, { "text", *text } } );
                    }

                    continue;
                }

                // Takes the earlier message out; the current one is pushed below in its place.
                wxLogInfo( "CHAT_CONTROLLER::SanitizeMessages - removing duplicate user message" );

                if( !result.empty() )
                    result.erase( result.size() - 1 );
            }
            else if( *role == "assistant" )
            {
                // Reported only; both assistant messages stay in the result.
                wxLogWarning( "CHAT_CONTROLLER::SanitizeMessages - consecutive assistant messages" );
            }
        }

        result.push_back( withoutStrippedMedia( message ) );
        // Updated for kept messages only, so one skipped for want of a role does not separate its
        // neighbours.
        lastRole = *role;
    }

    if( result != aMessages )
    {
        wxLogInfo( "CHAT_CONTROLLER::SanitizeMessages - context was sanitized" );
        aMessages = std::move( result );
    }
}
