#ifndef POLY_SET_FUZZ_INPUT_H
#define POLY_SET_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads aData as polygon-set text into a set that already holds a polygon. The polygon must stay
/// first and unchanged; every polygon read must have a closed outline. Returns what went wrong,
/// empty when nothing did. Assertions are allowed outcomes.
std::string FuzzPolySetInput( const uint8_t* aData, size_t aSize );

#endif
