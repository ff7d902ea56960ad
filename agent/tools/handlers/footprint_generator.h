#ifndef FOOTPRINT_GENERATOR_H
#define FOOTPRINT_GENERATOR_H

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_handler.h>

/// The package of one component as the hosted component database describes it; lengths in mm.
struct PackageData
{
    std::string package_type;
    int32_t     pin_count = 0;
    double      length_mm = 0;
    double      width_mm = 0;
    double      pin_pitch_mm = 0;
    bool        has_thermal_pad = false;
    double      thermal_pad_width_mm = 0;
    double      thermal_pad_length_mm = 0;
    double      terminal_width_mm = 0;
    double      terminal_length_mm = 0;
    double      pad_width_mm = 0;
    double      pad_length_mm = 0;

    /**
     * Fills the fields from one element of a "component_packages" array; absent or null members
     * keep their values. Throws for a member of the wrong JSON type (or a pin count that does
     * not fit), which makes the query count as no data.
     */
    void Fill( const nlohmann::json& aPackage );
};

/// What one components query yields.
struct FootprintComponentData
{
    std::string part_number;
    std::string manufacturer;
    std::string description;
    std::string datasheet_url;
    PackageData package;
};

/// aValue as "%.3f" prints it with trailing zeros (and a bare point) removed; always a "." point.
std::string FormatMm( double aValue );

/**
 * The tool "generate_footprint": reads a component's package from the hosted component
 * database (having the datasheet extracted first when it holds none), answers with a stock
 * footprint that fits or writes a new one into a project footprint library and registers that
 * library in the project's "fp-lib-table". Asynchronously the work runs on a worker thread and
 * a new footprint's library is reloaded on the GUI thread before the completion is posted.
 */
class FOOTPRINT_GENERATOR : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "generate_footprint" }; }
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return true; }
    void        ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                              wxEvtHandler* aHandler ) override;

    /**
     * Finds or makes the footprint of a component in library aLibraryName of the project in
     * aProjectDir. Answers one JSON text: "status" with "lib_id" ("matched", "already_exists",
     * "created"), or "error". Writes files but reloads nothing; blocks for the requests.
     */
    static std::string DoGenerate( const std::string& aPartNumber, const std::string& aManufacturer,
                                   const std::string& aDatasheetUrl, const std::string& aComponentId,
                                   const std::string& aLibraryName, const std::string& aProjectDir, bool aForce );

protected:
    static bool FetchComponentData( const std::string& aPartNumber, const std::string& aManufacturer,
                                    FootprintComponentData& aData, const std::string& aComponentId,
                                    const std::string& aDatasheetUrl );

    /// The id of the extracted component row; empty on any failure.
    static std::string TriggerExtractionSync( const std::string& aPartNumber, const std::string& aManufacturer,
                                              const std::string& aDatasheetUrl );

    /// Makes sure the project's table lists aLibrary; false when the table could not be
    /// read or written.
    static bool EnsureFpLibTableEntry( const std::string& aProjectDir, const std::string& aLibrary );

    /// The stock id ("library:footprint") of a ready-made footprint that fits; empty for none.
    static std::string MatchStandardFootprint( const PackageData& aPackage );

    static std::string BuildFootprintName( const PackageData& aPackage );

    /// The text of a new footprint file; empty when the package is refused.
    static std::string SynthesizeFootprint( const PackageData& aPackage, const std::string& aFootprintName );
};

#endif
