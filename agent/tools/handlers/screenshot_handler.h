#ifndef SCREENSHOT_HANDLER_H
#define SCREENSHOT_HANDLER_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_handler.h>

/// False when aText holds a character that a shell treats specially (quotes, "$", "`", "\\",
/// "!", "#", "&", "|", ";", brackets, "<", ">", "?", "*", "~", line breaks).
bool IsSafeForShell( const std::string& aText );

/**
 * "screenshot": a picture of a schematic sheet or a board for the language model, of what an open
 * editor shows or of a design file. The SVG comes from the open editor, or from the command-line
 * exporter; it is rendered to PNG, cropped to its content and scaled to the model's side limit,
 * and returned as Base64 in a small JSON text. Synchronous; every intermediate file lives in a
 * private folder that goes when the call ends.
 */
class SCREENSHOT_HANDLER : public TOOL_HANDLER
{
public:
    ~SCREENSHOT_HANDLER() override;

    std::vector<std::string> GetToolNames() const override { return { "screenshot" }; }
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;

    /// The result text; failures are "Error: " texts, never exceptions.
    std::string ExecuteScreenshot( const nlohmann::json& aInput );

    /// The SVG that the open editor wrote into aTempDir + "/svg_out", or "".
    std::string ExportViaIpc( bool aSchematic, const std::string& aTempDir, const std::string& aSheetFile,
                              const nlohmann::json& aViewConfig );

    /// The SVG that the command-line exporter wrote for a design file, or "".
    std::string ExportPcbSvg( const std::string& aBoardPath, const std::string& aTempDir );
    std::string ExportSchematicSvg( const std::string& aSchematicPath, const std::string& aTempDir );

    /// Renders aSvgPath into a 4096 pixel box; true when the PNG was written.
    bool ConvertSvgToPng( const std::string& aSvgPath, const std::string& aPngPath );

    /// Crops the PNG to what differs from the background, with a margin, and scales it down to
    /// the current model's side limit; rewrites it without alpha. False when it cannot be read
    /// or written.
    bool CropAndResize( const std::string& aPngPath, int aRed, int aGreen, int aBlue );

    /// The file's bytes in standard Base64; "" for a missing or empty file.
    static std::string ReadFileAsBase64( const std::string& aPath );
};

#endif
