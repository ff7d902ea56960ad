#ifndef LINE_CHAIN_FUZZ_INPUT_H
#define LINE_CHAIN_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads aData as line-chain text into a chain that already holds points and an arc. A refusal
/// must leave the chain as it was; an accepted text must give a chain whose arc indices name its
/// arcs. Returns what went wrong, empty when nothing did. Assertions are allowed outcomes.
std::string FuzzLineChainInput( const uint8_t* aData, size_t aSize );

#endif
