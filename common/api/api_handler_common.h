#ifndef API_HANDLER_COMMON_H
#define API_HANDLER_COMMON_H

#include <api/api_handler.h>
#include <google/protobuf/empty.pb.h>
#include <qoapi/common/commands/base_commands.pb.h>

class EDA_TEXT;
class PROJECT;

namespace google::protobuf
{
class Any;
}

/// The API commands every program of the suite serves, whatever editor is open: version and
/// paths, the project's net classes and their assignments, and its text variables.
class API_HANDLER_COMMON : public API_HANDLER
{
public:
    API_HANDLER_COMMON();

    using EMPTY = google::protobuf::Empty;

    HANDLER_RESULT<qoapi::common::commands::GetVersionResponse>
    handleGetVersion( const HANDLER_CONTEXT<qoapi::common::commands::GetVersion>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::PathResponse>
    handleGetOrvilBinaryPath( const HANDLER_CONTEXT<qoapi::common::commands::GetOrvilBinaryPath>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::NetClassesResponse>
    handleGetNetClasses( const HANDLER_CONTEXT<qoapi::common::commands::GetNetClasses>& aCtx );

    HANDLER_RESULT<EMPTY> handleSetNetClasses( const HANDLER_CONTEXT<qoapi::common::commands::SetNetClasses>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::CreateNetClassResponse>
    handleCreateNetClass( const HANDLER_CONTEXT<qoapi::common::commands::CreateNetClass>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::DeleteNetClassResponse>
    handleDeleteNetClass( const HANDLER_CONTEXT<qoapi::common::commands::DeleteNetClass>& aCtx );

    HANDLER_RESULT<EMPTY> handlePing( const HANDLER_CONTEXT<qoapi::common::commands::Ping>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::ExpandTextVariablesResponse>
    handleExpandTextVariables( const HANDLER_CONTEXT<qoapi::common::commands::ExpandTextVariables>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::StringResponse>
    handleGetPluginSettingsPath( const HANDLER_CONTEXT<qoapi::common::commands::GetPluginSettingsPath>& aCtx );

    HANDLER_RESULT<qoapi::common::project::TextVariables>
    handleGetTextVariables( const HANDLER_CONTEXT<qoapi::common::commands::GetTextVariables>& aCtx );

    HANDLER_RESULT<EMPTY> handleSetTextVariables( const HANDLER_CONTEXT<qoapi::common::commands::SetTextVariables>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::GetNetClassAssignmentsResponse>
    handleGetNetClassAssignments( const HANDLER_CONTEXT<qoapi::common::commands::GetNetClassAssignments>& aCtx );

    HANDLER_RESULT<EMPTY>
    handleSetNetClassAssignments( const HANDLER_CONTEXT<qoapi::common::commands::SetNetClassAssignments>& aCtx );

    HANDLER_RESULT<qoapi::common::types::Box2>
    handleGetTextExtents( const HANDLER_CONTEXT<qoapi::common::commands::GetTextExtents>& aCtx );

    HANDLER_RESULT<qoapi::common::commands::GetTextAsShapesResponse>
    handleGetTextAsShapes( const HANDLER_CONTEXT<qoapi::common::commands::GetTextAsShapes>& aCtx );

protected:
    /// Reads a text message into the measuring item; false when it cannot be read.
    virtual bool decodeText( EDA_TEXT& aText, const google::protobuf::Any& aMessage ) const;

public:
    /// The project a request works on: the loaded project its document of type 6 names, else
    /// the active project. Never null.
    template <typename REQUEST>
    static PROJECT* resolveProject( const REQUEST& aRequest );
};

#endif
