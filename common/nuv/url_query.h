#ifndef NUV_URL_QUERY_H
#define NUV_URL_QUERY_H

#include <map>
#include <string>

namespace NUV
{
/// Decodes a query value: "+" is a blank and "%" with the two characters after it a byte; a "%"
/// whose next two characters give no hexadecimal number, or that has fewer than two after it, is
/// copied. A number that ends after the first character is taken ("%4G" gives byte 4 and drops
/// the "G"). The result is bytes and may not be valid UTF-8.
std::string UrlDecode( const std::string& aText );

/// The query of aUrl (after its first "?") split at "&": key before the first "=" (not decoded),
/// value decoded; pieces without "=" are skipped, a repeated key keeps its last value.
std::map<std::string, std::string> ParseQueryParams( const std::string& aUrl );

/// The query of a hosted-git account callback (after its first "?") split at "&", where "\&"
/// stands for a "&" inside a value: key before the first "=", value decoded; a piece without "="
/// gives an empty value, a repeated key keeps its last value.
std::map<std::string, std::string> ParseAccountCallbackQuery( const std::string& aUrl );

/// Percent-encodes every byte but letters, digits and "-._~", as a user name or token is written
/// into a line of git's credential file.
std::string PercentEncodeCredential( const std::string& aText );
} // namespace NUV

#endif
