#ifndef TERMINAL_PYTHON_TEXT_H
#define TERMINAL_PYTHON_TEXT_H

#include <string>

/// aUtf8 as a single-quoted Python string literal that evaluates to exactly aUtf8: quotes,
/// backslashes and control characters are escaped, other characters are kept as they are.
std::string PythonStringLiteral( const std::string& aUtf8 );

/// aBytes with every malformed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8( const std::string& aBytes );

#endif
