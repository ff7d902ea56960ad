#ifndef SEXPR_FUZZ_INPUT_H
#define SEXPR_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

/// Reads aData as design-file text and formats what it read. A parse error is an expected
/// outcome; anything else (another exception, a crash) is a fault.
void FuzzSexprInput( const uint8_t* aData, size_t aSize );

#endif
