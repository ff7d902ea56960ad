#ifndef SYMBOL_GENERATOR_H
#define SYMBOL_GENERATOR_H

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <tools/tool_handler.h>
#include <tools/util/library_file.h>

/// One pin of a component as the hosted component database gives it.
struct PinData
{
    std::string number;
    std::string name;
    std::string type;  ///< the database's type word; "passive" when it gives none
    std::string group; ///< function group; may be empty
};

/// One component of the hosted database with its pins.
struct ComponentData
{
    std::string          part_number;
    std::string          manufacturer;
    std::string          description;
    std::string          category;
    std::string          datasheet_url;
    std::vector<PinData> pins;
    std::string          footprint; ///< "<library>:<footprint>", or empty
};

/// The pins of each edge of a generated symbol; the pointers point into the component's pins.
struct PinSides
{
    std::vector<const PinData*> top;
    std::vector<const PinData*> bottom;
    std::vector<const PinData*> left;
    std::vector<const PinData*> right;
};

/// What the footprint generator is asked for a generated symbol.
struct FOOTPRINT_REQUEST
{
    std::string partNumber;
    std::string manufacturer;
    std::string datasheetUrl;
    std::string componentId;
    std::string libraryName;
    std::string projectPath;
    bool        force = false;
};

/// Makes or matches a footprint; answers the footprint generator's JSON text.
using FOOTPRINT_SOURCE = std::function<std::string( const FOOTPRINT_REQUEST& )>;

/// The electrical type word written into a pin for the database's type.
std::string MapPinType( const std::string& aType );

/// The reference designator prefix of a component category.
std::string GetReferencePrefix( const std::string& aCategory );

/// The pin positions a side takes: its pins and one empty position between function groups.
int CountPinSlots( const std::vector<const PinData*>& aPins );

/**
 * The tool "generate_symbol": lays out a schematic symbol from the pins that the hosted component
 * database holds for a datasheet (having it extracted first when needed) and writes it into a
 * project symbol library, with a footprint made or matched when the component has none.
 */
class SYMBOL_GENERATOR : public TOOL_HANDLER
{
public:
    SYMBOL_GENERATOR();

    std::vector<std::string> GetToolNames() const override { return { "generate_symbol" }; }
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return true; }
    void        ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                              wxEvtHandler* aHandler ) override;

    /// One generation; the result as JSON text. Blocks for the requests it makes.
    std::string DoGenerate( const std::string& aPartNumber, const std::string& aManufacturer,
                            const std::string& aDatasheetUrl, const std::string& aComponentId,
                            const std::string& aLibraryName, const std::string& aProjectPath, bool aForce );

    /// Fills aData from the database row of aDatasheetUrl (or of aComponentId when that is
    /// empty); true when it now holds a pin.
    bool FetchComponentData( const std::string& aPartNumber, const std::string& aManufacturer, ComponentData& aData,
                             const std::string& aComponentId, const std::string& aDatasheetUrl );

    /// Has the database extract the datasheet and waits; the component id, or "".
    std::string TriggerExtractionSync( const std::string& aPartNumber, const std::string& aManufacturer,
                                       const std::string& aDatasheetUrl );

    /// "<library>:<symbol>" of a symbol in the project folder's libraries whose Datasheet is
    /// aDatasheetUrl, or "".
    std::string FindExistingLocalSymbol( const std::string& aDatasheetUrl, const std::string& aProjectPath );

    /// The edge of each pin, balanced and ordered.
    PinSides AssignPinSides( const std::vector<PinData>& aPins ) const;

    /// The text of one symbol element for aData.
    std::string BuildSymbolSexpr( const ComponentData& aData ) const;

    /// Puts aSource in place of the footprint generator (tests); an empty one restores it.
    void SetFootprintSource( FOOTPRINT_SOURCE aSource );

private:
    FOOTPRINT_SOURCE footprintSource() const;

    mutable std::mutex m_sourceMutex;
    FOOTPRINT_SOURCE   m_footprintSource;
};

#endif
