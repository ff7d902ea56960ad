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
