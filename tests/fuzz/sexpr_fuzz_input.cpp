#include "sexpr_fuzz_input.h"

#include <memory>
#include <string>

#include <sexpr.h>
#include <sexpr_parser.h>

void FuzzSexprInput( const uint8_t* aData, size_t aSize )
{
    std::string text( reinterpret_cast<const char*>( aData ), aSize );

    try
    {
        SEXPR::SEXPR_PARSER           parser;
        std::unique_ptr<SEXPR::SEXPR> root = parser.Parse( text );

        if( root )
            root->Format( 0 );
    }
    catch( const SEXPR::PARSE_EXCEPTION& )
    {
    }
}
