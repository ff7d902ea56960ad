// libFuzzer entry for the line-chain text reader.
#include <cstdio>
#include <cstdlib>

#include <wx/debug.h>

#include "line_chain_fuzz_input.h"

namespace
{
// Assertions on bad input are expected; only the checks below count as faults.
void ignoreAssert( const wxString&, int, const wxString&, const wxString&, const wxString& )
{
}
} // namespace

extern "C" int LLVMFuzzerInitialize( int*, char*** )
{
    wxSetAssertHandler( ignoreAssert );
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* aData, size_t aSize )
{
    const std::string fault = FuzzLineChainInput( aData, aSize );

    if( !fault.empty() )
    {
        std::fprintf( stderr, "%s\n", fault.c_str() );
        std::abort();
    }

    return 0;
}
