#include "terminal.h"

#include <cstring>
#include <exception>
#include <typeinfo>

#include <wx/log.h>

#include "terminal_frame.h"


wxWindow* QOFACE_TERMINAL::buildFrame( wxWindow* aParent, QOWAY* aQoway )
{
    return new TERMINAL_FRAME( aQoway, aParent );
}


wxWindow* QOFACE_TERMINAL::CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits )
{
    wxLogInfo( wxS( "QOFACE_TERMINAL::CreateQoWindow aClassId=%d aParent=%p" ), aClassId, aParent );

    if( aClassId != FRAME_TERMINAL )
        return nullptr;

    try
    {
        wxWindow* frame = buildFrame( aParent, aQoway );
        wxLogInfo( wxS( "QOFACE_TERMINAL::CreateQoWindow constructed frame=%p" ), frame );
        return frame;
    }
    catch( const std::exception& e )
    {
        const char* type = typeid( e ).name();

        if( *type == '*' )
            ++type;

        wxLogError( wxS( "QOFACE_TERMINAL::CreateQoWindow std::exception type=%s what=%s" ), wxString::FromUTF8( type ),
                    wxString::FromUTF8( e.what() ) );
        throw;
    }
    catch( const wxString& text )
    {
        wxLogError( wxS( "QOFACE_TERMINAL::CreateQoWindow wxString thrown: %s" ), text );
        throw;
    }
    catch( const char* text )
    {
        wxLogError( wxS( "QOFACE_TERMINAL::CreateQoWindow c-string thrown: %s" ), wxString::FromUTF8( text ? text : "" ) );
        throw;
    }
    catch( ... )
    {
        wxLogError( wxS( "QOFACE_TERMINAL::CreateQoWindow caught unknown non-std exception" ) );
        throw;
    }
}
