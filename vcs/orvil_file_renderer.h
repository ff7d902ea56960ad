#ifndef ORVIL_FILE_RENDERER_H
#define ORVIL_FILE_RENDERER_H

#include <map>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

/**
 * Compares two versions of a schematic or board file item by item and draws both as SVG with
 * the suite's command-line exporter. One instance serves one visual-diff request and is used by
 * one thread at a time; several instances may work at once. Nothing here throws for bad input:
 * unreadable texts and exporter failures give empty item sets and empty pictures, with a log line.
 */
class ORVIL_FILE_RENDERER
{
public:
    /// What is kept of one top-level item.
    struct ItemInfo
    {
        std::string type;       ///< the item's head symbol
        float       x = 0.0f;   ///< from its "at" child, 0 without one
        float       y = 0.0f;
        std::string canonical;  ///< the item's canonical text
    };

    /// Items by uuid, in byte order of the uuid.
    using ITEM_MAP = std::map<std::string, ItemInfo>;

    /// The time an export may take before the exporter is killed.
    static constexpr int EXPORT_TIME_LIMIT = 30;

    ORVIL_FILE_RENDERER() = default;

    /**
     * {"success", "fileIsNew", "beforeSvg", "afterSvg", "changedItems", "isSch"} for a path
     * ending in ".orvil_sch" or ".orvil_pcb" (any case); {"success": false, "error"} for any
     * other. aOld is empty for a new file, aNew for a deleted one. The changed items are
     * {"uuid", "changeType", "itemType", "x", "y"}: added and modified items of the new version
     * by uuid, then deleted ones by uuid.
     */
    nlohmann::json GetVisualDiff( const std::string& aOld, const std::string& aNew, const std::string& aPath );

    /// The top-level items of aText whose head is one of aTypes and that have a uuid; the first
    /// of several with one uuid wins. Empty for a text that cannot be read.
    ITEM_MAP ExtractItems( const std::string& aText, const std::set<std::string>& aTypes );

    /// The exporter's full path, looked for until it has been found once; empty when missing.
    std::string GetCliPrefix();

    /// aContent drawn as SVG by the exporter, or an empty string when no picture could be made.
    /// The temporary folder of the export is gone when this returns.
    std::string ExportToSvg( const std::string& aContent, bool aIsSch );

    /// Shortens the exporter's time limit; for tests.
    void SetExportTimeLimit( int aSeconds ) { m_exportTimeLimit = aSeconds; }

private:
    std::string m_cliPrefix;
    int         m_exportTimeLimit = EXPORT_TIME_LIMIT;
};

#endif
