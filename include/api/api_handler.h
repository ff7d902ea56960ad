#ifndef API_HANDLER_H
#define API_HANDLER_H

#include <functional>
#include <map>
#include <string>

#include <tl/expected.hpp>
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
using HANDLER_RESULT = tl::expected<RESPONSE, qoapi::common::ApiResponseStatus>;

/**
 * A set of commands served by the API server: a table from the full message type name of a
 * request to the callable that answers it.
 */
class API_HANDLER
{
public:
    /// The answer envelope, or the status that refuses the request.
    using API_RESULT = tl::expected<qoapi::common::ApiResponse, qoapi::common::ApiResponseStatus>;

    virtual ~API_HANDLER() = default;

    bool Handles( const std::string& aTypeName ) const { return m_handlers.contains( aTypeName ); }

    /// The answer of the handler registered for the request's message type; an unhandled status
    /// when there is none.
    API_RESULT Handle( const qoapi::common::ApiRequest& aRequest ) const;

protected:
    /**
     * Registers aHandler for requests of type REQUEST; a later registration of the same type
     * replaces the earlier one. The stored callable unpacks the request, calls the handler and
     * packs its response; a request that does not unpack gets an envelope with status 3 and the
     * handler is not called.
     */
    template <typename REQUEST, typename RESPONSE, typename OWNER>
    void registerHandler( HANDLER_RESULT<RESPONSE> ( OWNER::*aHandler )( const HANDLER_CONTEXT<REQUEST>& ) )
    {
        std::string typeName = REQUEST().GetTypeName();

        wxASSERT_MSG( !m_handlers.contains( typeName ),
                      wxString::Format( wxS( "Duplicate API handler for type %s" ), typeName ) );

        OWNER* owner = static_cast<OWNER*>( this );

        m_handlers[typeName] = [owner, aHandler, typeName]( const qoapi::common::ApiRequest& aRequest ) -> API_RESULT
        {
            qoapi::common::ApiResponse envelope;
            HANDLER_CONTEXT<REQUEST>   context;

            if( !aRequest.message().UnpackTo( &context.Request ) )
            {
                envelope.mutable_status()->set_status( qoapi::common::AS_BAD_REQUEST );
                envelope.mutable_status()->set_error_message( "could not unpack message of type " + typeName
                                                              + " from request" );
                return envelope;
            }

            context.ClientName = aRequest.header().client_name();

            HANDLER_RESULT<RESPONSE> result = ( owner->*aHandler )( context );

            if( !result )
                return tl::unexpected( result.error() );

            envelope.mutable_status()->set_status( qoapi::common::AS_OK );
            envelope.mutable_message()->PackFrom( *result );
            return envelope;
        };
    }

    /// A refusal with status aCode and aMessage.
    static tl::unexpected<qoapi::common::ApiResponseStatus> apiError( qoapi::common::ApiStatusCode aCode,
                                                                      const std::string& aMessage = {} )
    {
        qoapi::common::ApiResponseStatus status;
        status.set_status( aCode );
        status.set_error_message( aMessage );
        return tl::unexpected( status );
    }

    /// A refusal with the bad-request code.
    static tl::unexpected<qoapi::common::ApiResponseStatus> badRequest( const std::string& aMessage )
    {
        return apiError( qoapi::common::AS_BAD_REQUEST, aMessage );
    }

    /// The registered request type names with their wrappers, ordered by name.
    std::map<std::string, std::function<API_RESULT( const qoapi::common::ApiRequest& )>> m_handlers;
};

#endif
