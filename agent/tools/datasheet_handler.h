#ifndef DATASHEET_HANDLER_H
#define DATASHEET_HANDLER_H

#include <functional>
#include <string>

#include <tools/handlers/pending_tool_handlers.h>

/// The datasheet tools: "datasheet_query", and "extract_datasheet", which is asynchronous.
class DATASHEET_HANDLER : public PENDING_TOOL_HANDLER
{
public:
    DATASHEET_HANDLER();

    /// After a successful symbol tool, may start background datasheet extractions for the
    /// symbols named in aResult; returns at once. May throw.
    static void MaybeTriggerExtraction( const std::string& aToolName, const std::string& aResult );

    /// What starts the extractions; unset, nothing is started.
    static std::function<void( const std::string&, const std::string& )> s_startExtraction;
};

#endif
