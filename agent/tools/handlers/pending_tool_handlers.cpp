/*
 * Both call paths take their reply from UnavailableText, so the synchronous result and the
 * asynchronous completion carry the same words; neither looks at the input.
 */
#include <tools/handlers/pending_tool_handlers.h>

#include <chat_events.h>


PENDING_TOOL_HANDLER::PENDING_TOOL_HANDLER( std::vector<std::string> aNames, std::set<std::string> aAsyncNames ) :
        m_names( std::move( aNames ) ),
        m_asyncNames( std::move( aAsyncNames ) )
{
}


std::string PENDING_TOOL_HANDLER::UnavailableText( const std::string& aName )
{
    return "Error: The tool '" + aName + "' is not available in this build.";
}


std::string PENDING_TOOL_HANDLER::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    return UnavailableText( aName );
}


void PENDING_TOOL_HANDLER::ExecuteAsync( const std::string& aName, const nlohmann::json& aInput,
                                         const std::string& aToolUseId, wxEvtHandler* aHandler )
{
    // There is no work to wait for, so the completion is posted before this call returns, with the
    // caller's aToolUseId passed on unchanged.
    PostAsyncToolComplete( aHandler, { aToolUseId, aName, UnavailableText( aName ), false } );
}
