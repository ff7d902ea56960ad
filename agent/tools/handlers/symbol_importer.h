#ifndef SYMBOL_IMPORTER_H
#define SYMBOL_IMPORTER_H

#include <string>
#include <vector>

#include <tools/tool_handler.h>

/**
 * The tool "sch_import_symbol": puts symbol text (and optionally footprint text) that the
 * language model supplies into the project's libraries, registers them in the project's library
 * tables and has the editors reload them. The texts are not parsed as a whole: element bounds,
 * names and the Footprint property are found by counting parentheses outside quoted texts.
 */
class SYMBOL_IMPORTER : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "sch_import_symbol" }; }
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return true; }
    void        ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                              wxEvtHandler* aHandler ) override;

    /// One import; the result as JSON text. Does all the file work.
    std::string DoImport( const std::string& aSymbol, const std::string& aFootprint, const std::string& aSymbolName,
                          const std::string& aLibraryName, const std::string& aProjectPath, bool aForce );

    /// Writes (or, unless aForce, reuses) the footprint file; "<library>:<footprint>", or "" when
    /// it was not written.
    std::string WriteFootprint( const std::string& aFootprint, const std::string& aFootprintName,
                                const std::string& aLibraryName, const std::string& aProjectPath, bool aForce );

    /// The symbol elements of a library or of bare elements, each followed by a line feed.
    static std::string ExtractSymbolBlocks( const std::string& aText );

    /// The name of the first symbol that is not a unit of another; "" when none.
    static std::string ExtractSymbolName( const std::string& aText );

    /// The footprint's name from "(footprint \"" or else "(module \""; "" when none.
    static std::string ExtractFootprintName( const std::string& aText );

    /// aElements with the value of their first Footprint property set to aReference (escaped).
    static std::string SetFootprintProperty( const std::string& aElements, const std::string& aReference );

    /// Registers the library in the project's sym-lib-table / fp-lib-table; "" when it is
    /// registered, else why not.
    std::string UpdateSymLibTable( const std::string& aProjectPath, const std::string& aLibraryName );
    std::string UpdateFpLibTable( const std::string& aProjectPath, const std::string& aLibraryName );
};

#endif
