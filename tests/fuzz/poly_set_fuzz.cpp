// libFuzzer entry for the polygon-set text reader.
#include <cstdio>
#include <cstdlib>

#include <wx/debug.h>

#include "poly_set_fuzz_input.h"

namespace
{
// Assertions on bad input are expected; only the checks below count as faults.
void ignorePolySetAssert( const wxString&, int, const wxString&, const wxString&, const wxString& )
{
}
} // namespace

extern "C" int LLVMFuzzerInitialize( int*, char*** )
{
    wxSetAssertHandler( ignorePolySetAssert );
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* aData, size_t aSize )
{
    const std::string fault = FuzzPolySetInput( aData, aSize );

    if( !fault.empty() )
    {
        std::fprintf( stderr, "%s\n", fault.c_str() );
        std::abort();
    }

    return 0;
}
