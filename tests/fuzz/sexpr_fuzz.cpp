// libFuzzer entry for the design-file reader.
#include "sexpr_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* aData, size_t aSize )
{
    FuzzSexprInput( aData, aSize );
    return 0;
}
