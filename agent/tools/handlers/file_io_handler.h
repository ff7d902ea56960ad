#ifndef FILE_IO_HANDLER_H
#define FILE_IO_HANDLER_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_handler.h>

/**
 * "file_write" and "file_read". Paths are resolved through links first: writes stay inside the
 * project folder, reads inside the allowed folders, the project folder and the readable system
 * folders; the program's own data files are never touched. Files are opened through a
 * descriptor of the allowed folder, so that a link swapped in after the check cannot lead out;
 * writes replace the file through a temporary beside it. Names with control characters are refused.
 */
class FILE_IO_HANDLER : public TOOL_HANDLER
{
public:
    ~FILE_IO_HANDLER() override;

    std::vector<std::string> GetToolNames() const override { return { "file_write", "file_read" }; }
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;

    /// Empty when aPath may be used, else the error text; aResolved receives the resolved path and
    /// aBase the resolved allowed folder that holds it, through which the file is opened.
    static std::string ValidatePath( const std::string& aPath, bool aForWrite, std::string* aResolved = nullptr,
                                     std::string* aBase = nullptr );

    static std::string ExecuteWrite( const nlohmann::json& aInput );
    static std::string ExecuteRead( const nlohmann::json& aInput );
};

#endif
