#include <string_utils.h>

wxString EscapeString( const wxString& aSource, ESCAPE_CONTEXT aContext )
{
    wxString escaped;
    escaped.reserve( aSource.length() );

    for( wxUniChar c : aSource )
    {
        if( c == '{' )
            escaped += wxS( "{brace}" );
        else if( aContext == CTX_LIBID && c == ':' )
            escaped += wxS( "{colon}" );
        else if( aContext == CTX_LIBID && c == '/' )
            escaped += wxS( "{slash}" );
        else if( aContext == CTX_LIBID && c == '\\' )
            escaped += wxS( "{backslash}" );
        else if( aContext == CTX_LIBID && c == '"' )
            escaped += wxS( "{dblquote}" );
        else if( aContext == CTX_LIBID && c == '\n' )
            escaped += wxS( "{return}" );
        else
            escaped += c;
    }

    return escaped;
}
