#ifndef API_HANDLER_H
#define API_HANDLER_H

#include <functional>
#include <map>
#include <string>
#include <variant>

#include <wx/debug.h>
#include <wx/string.h>

#include <qoapi/common/envelope.pb.h>

/// What a command handler gets: the client's name from the request header and the request.
template <typename REQUEST>
struct HANDLER_CONTEXT
{
    std::string ClientName;
    REQUEST     Request;
};

/// A command's answer, or the status that refuses it.
template <typename RESPONSE>
using HANDLER_RESULT = std::variant<RESPONSE, qoapi::common::ApiResponseStatus>;

/**
 * A set of commands served by the API server: a table from the full message type name of a
 * request to the callable that answers it.
 */
class API_HANDLER
{
public:
    using API_RESULT = std::variant<qoapi::common::ApiResponse, qoapi::common::ApiResponseStatus>;

    virtual ~API_HANDLER() = default;

    bool Handles( const std::string& aTypeName ) const { return m_handlers.count( aTypeName ) > 0; }

    /// The answer of the handler registered for the request's message type; an unhandled status
    /// when there is none.
    API_RESULT Handle( const qoapi::common::ApiRequest& aRequest ) const;

protected:
    /**
     * Registers aHandler for requests of type REQUEST. The stored callable unpacks the request,
     * calls the handler and packs its response; a request that does not unpack is refused.
     */
    template <typename REQUEST, typename RESPONSE, typename OWNER>
    void registerHandler( HANDLER_RESULT<RESPONSE> ( OWNER::*aHandler )( const HANDLER_CONTEXT<REQUEST>& ) )
    {
        std::string typeName = REQUEST::default_instance().GetTypeName();

        wxASSERT_MSG( !m_handlers.count( typeName ),
                      wxString::Format( wxS( "Duplicate API handler for type %s" ), typeName ) );

        OWNER* owner = static_cast<OWNER*>( this );

        m_handlers[typeName] = [owner, aHandler, typeName]( const qoapi::common::ApiRequest& aRequest ) -> API_RESULT
        {
            HANDLER_CONTEXT<REQUEST> context;
            context.ClientName = aRequest.header().client_name();

            if( !aRequest.message().UnpackTo( &context.Request ) )
            {
                qoapi::common::ApiResponse refused;
                refused.mutable_status()->set_status( qoapi::common::AS_BAD_REQUEST );
                refused.mutable_status()->set_error_message( "could not unpack message of type " + typeName
                                                             + " from request" );
                return refused;
            }

            HANDLER_RESULT<RESPONSE> result = ( owner->*aHandler )( context );

            if( std::holds_alternative<qoapi::common::ApiResponseStatus>( result ) )
                return std::get<qoapi::common::ApiResponseStatus>( result );

            qoapi::common::ApiResponse response;
            response.mutable_status()->set_status( qoapi::common::AS_OK );
            response.mutable_message()->PackFrom( std::get<RESPONSE>( result ) );
            return response;
        };
    }

    /// A refusal with the bad-request code.
    static qoapi::common::ApiResponseStatus badRequest( const std::string& aMessage )
    {
        qoapi::common::ApiResponseStatus status;
        status.set_status( qoapi::common::AS_BAD_REQUEST );
        status.set_error_message( aMessage );
        return status;
    }

private:
    std::map<std::string, std::function<API_RESULT( const qoapi::common::ApiRequest& )>> m_handlers;
};

#endif
