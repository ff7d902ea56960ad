#ifndef HOSTED_REQUEST_H
#define HOSTED_REQUEST_H

#include <cstddef>
#include <string>
#include <vector>

class ORVIL_CURL_EASY;

/// Limits of every request that the agent's tools send to the maker's hosted services.
constexpr long   HOSTED_CONNECT_TIMEOUT_S = 30;
constexpr long   HOSTED_DEFAULT_TIMEOUT_S = 300; ///< when the caller sets no time limit of its own
constexpr size_t HOSTED_MAX_RESPONSE_BYTES = 32 * 1024 * 1024;

/**
 * Readies aCurl for a request that carries the user's credentials: error bodies kept, the
 * connect, total time and size limits above, and redirects only within the address asked for.
 * A caller's own CURLOPT_TIMEOUT set afterwards replaces the default time limit.
 */
void PrepareHostedRequest( ORVIL_CURL_EASY& aCurl );

/// Performs aCurl and returns the HTTP status. A transfer that gave no whole answer (refused
/// connection, time-out, size limit, refused redirect) throws std::runtime_error with the reason.
long PerformHostedRequest( ORVIL_CURL_EASY& aCurl );

/// aText percent-encoded for a URL query value: every byte but letters, digits and "-._~"
/// becomes "%XX"; aText unchanged when encoding fails.
std::string UrlEncode( const std::string& aText );

/// aText with every occurrence of each non-empty secret replaced, for log lines.
std::string RedactSecrets( std::string aText, const std::vector<std::string>& aSecrets );

#endif
