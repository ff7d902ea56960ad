#ifndef DATASHEET_HANDLER_H
#define DATASHEET_HANDLER_H

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <tools/tool_handler.h>

/**
 * The datasheet tools: "datasheet_query" reads a component's stored extraction from the hosted
 * component database, "extract_datasheet" (asynchronous) has the database extract a datasheet
 * and reads the result back. Symbols that the agent places or inspects get their datasheets
 * extracted in the background, once per part number and run.
 */
class DATASHEET_HANDLER : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override;
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return aName == "extract_datasheet"; }
    void        ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                              wxEvtHandler* aHandler ) override;

    /// The stored row of a part (with its manufacturer when not empty), as JSON text; never throws.
    static std::string QueryExtractionData( const std::string& aPartNumber, const std::string& aManufacturer );

    /// The stored row with component id aId, as JSON text; never throws.
    static std::string QueryExtractionDataById( const std::string& aId );

    /// Extracts a datasheet and reads the stored result back, as JSON text; blocks; never throws.
    static std::string ExtractDatasheetSync( const std::string& aPartNumber, const std::string& aManufacturer,
                                             const std::string& aDatasheetUrl );

    /// Starts a background extraction, at most once per part number in this run; returns at once.
    static void TriggerExtractionAsync( const std::string& aPartNumber, const std::string& aManufacturer,
                                        const std::string& aDatasheetUrl );

    /// After a successful symbol tool, starts background extractions for the symbols named in
    /// aResult that have a datasheet and are not basic passives. Returns at once; never throws.
    static void MaybeTriggerExtraction( const std::string& aToolName, const std::string& aResult );

    /// A lib_id as (symbol name, library nickname); stock library nicknames come back empty.
    static std::pair<std::string, std::string> SplitLibId( const std::string& aLibId );

    /// Takes MaybeTriggerExtraction's calls in place of the real trigger while set (tests).
    static std::function<void( const std::string&, const std::string& )> s_startExtraction;

private:
    static std::mutex            s_triggerMutex;
    static std::set<std::string> s_triggeredParts;
};

#endif
