#ifndef DATASHEET_HANDLER_H
#define DATASHEET_HANDLER_H

#include <functional>
#include <string>

/// The datasheet tool as far as the chat engine reaches it.
class DATASHEET_HANDLER
{
public:
    /// After a successful symbol tool, may start background datasheet extractions for the
    /// symbols named in aResult; returns at once. May throw.
    static void MaybeTriggerExtraction( const std::string& aToolName, const std::string& aResult );

    /// What starts the extractions; unset, nothing is started.
    static std::function<void( const std::string&, const std::string& )> s_startExtraction;
};

#endif
