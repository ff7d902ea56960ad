/*
 * Parses the input over a small fixed chain, then compares a refused result with a copy taken
 * beforehand, or checks the arc indices of an accepted one, and returns the first broken rule as
 * text.
 */
#include "line_chain_fuzz_input.h"

#include <sstream>

#include <geometry/shape_line_chain.h>

std::string FuzzLineChainInput( const uint8_t* aData, size_t aSize )
{
    SHAPE_LINE_CHAIN chain( { VECTOR2I( 1, 1 ), VECTOR2I( 2, 2 ) } );
    chain.Append( SHAPE_ARC( VECTOR2I( 2, 2 ), VECTOR2I( 12, 12 ), VECTOR2I( 22, 2 ), 0 ), 1 );
    const SHAPE_LINE_CHAIN before = chain;

    std::stringstream stream( std::string( reinterpret_cast<const char*>( aData ), aSize ) );

    if( !chain.Parse( stream ) )
    {
        if( chain.CPoints() != before.CPoints() || chain.CShapes() != before.CShapes()
            || chain.ArcCount() != before.ArcCount() || chain.IsClosed() != before.IsClosed() )
        {
            return "a refused text changed the chain";
        }

        return {};
    }

    if( chain.CShapes().size() != chain.CPoints().size() )
        return "one arc pair per point broken";

    for( const auto& [first, second] : chain.CShapes() )
    {
        for( ssize_t slot : { first, second } )
        {
            // SHAPE_IS_PT marks a slot without an arc. Other values must lie below ArcCount(), so
            // with one arc only 0 passes; negatives are caught before the cast would make them
            // huge.
            if( slot != SHAPE_LINE_CHAIN::SHAPE_IS_PT && ( slot < 0 || size_t( slot ) >= chain.ArcCount() ) )
                return "an arc index names no arc";
        }
    }

    // What the chain holds can be written and boxed.
    (void) chain.Format();
    (void) chain.BBox( 0 );
    return {};
}
