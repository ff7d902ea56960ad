#ifndef VCS_SEXPR_PARSER_H
#define VCS_SEXPR_PARSER_H

#include <cstdint>
#include <memory>
#include <string>

#include "sexpr.h"

namespace SEXPR
{

/**
 * Reads the first expression of an in-memory text. An unclosed list ends with the text, a
 * stray ")" where an expression should start gives nothing, and what follows the first
 * expression is ignored. An unterminated string, an atom that runs to the end of the text and
 * lists nested deeper than MAX_DEPTH throw PARSE_EXCEPTION. One parser per text.
 */
class SEXPR_PARSER
{
public:
    /// Deeper lists are refused rather than risking the reading thread's stack.
    static constexpr int MAX_DEPTH = 1000;

    SEXPR_PARSER() = default;

    /// The root node, or nothing when the text holds no expression.
    std::unique_ptr<SEXPR> Parse( const std::string& aText );

private:
    std::unique_ptr<SEXPR> ParseNode( const std::string& aText, size_t& aPos, int aDepth );

    int32_t m_lineNumber = 1;
};

} // namespace SEXPR

#endif
