#include <refdes_utils.h>


wxString GetRefDesPrefix( const wxString& aRefDes )
{
    size_t end = aRefDes.length();

    while( end > 0 )
    {
        wxUniChar c = aRefDes[end - 1];

        if( !( ( c >= '0' && c <= '9' ) || c == '?' ) )
            break;

        --end;
    }

    return aRefDes.Left( end );
}


wxString UnnumberedRefDes( const wxString& aRefDes )
{
    return GetRefDesPrefix( aRefDes ) + wxS( "?" );
}


int RefDesNumberOf( const wxString& aRefDes )
{
    size_t first = aRefDes.find_first_of( wxS( "0123456789" ) );

    if( first == wxString::npos )
        return -1;

    long value = 0;

    if( !aRefDes.Mid( first ).ToLong( &value, 10 ) )
        return -1;

    return int( value );
}
