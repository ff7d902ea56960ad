#ifndef NETCLASS_GENERATOR_H
#define NETCLASS_GENERATOR_H

#include <string>

#include <nlohmann/json_fwd.hpp>

#include <tools/tool_handler.h>

/**
 * The tool "generate_net_classes": reads the open board's nets and net-class setup through the
 * board scripts, asks the web service's net-class endpoint for proposed classes and assignment
 * patterns, and (unless "apply" is false) writes them into the board setup. Asynchronously the
 * request runs on a worker; reading and writing the board stay on the GUI thread.
 */
class NETCLASS_GENERATOR : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "generate_net_classes" }; }
    std::string              Execute( const std::string& aName, const nlohmann::json& aInput ) override;
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;
    bool        IsAsync( const std::string& aName ) const override { return true; }
    void        ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                              wxEvtHandler* aHandler ) override;

    /// The design context sent with a request: the setup reply's components grouped by value
    /// and datasheet; null when the reply has no "components" array.
    static nlohmann::json BuildDesignContext( const nlohmann::json& aSetup );

    /// The request body for aNetNames and the setup reply, as compact JSON text.
    static std::string BuildRequestBody( const nlohmann::json& aNetNames, const nlohmann::json& aSetup );

    /// POSTs aBody to the endpoint under aSiteBaseUrl (read on the GUI thread); the server's
    /// reply text or a JSON object with "error".
    static std::string CallNetclassEndpoint( const std::string& aBody, const std::string& aSiteBaseUrl );

    /// Turns the server's reply into the tool result, writing it into the board when aApply.
    static std::string FinishGenerate( const std::string& aReply, bool aApply );

    /// A length in millimetres as whole nanometres, truncated toward zero; throws
    /// std::range_error beyond the 32-bit range.
    static int MillimetresToNanometres( double aMillimetres );
};

#endif
