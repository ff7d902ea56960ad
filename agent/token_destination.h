#ifndef TOKEN_DESTINATION_H
#define TOKEN_DESTINATION_H

#include <string>

/**
 * The sign-in token may go to aUrl: https anywhere, plain http only to this machine (localhost
 * or a loopback address literal). aPlainLoopback tells which of the two allowed it.
 */
bool TokenMayGoTo( const std::string& aUrl, bool* aPlainLoopback );

#endif
