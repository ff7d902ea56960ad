#ifndef CONTROL_TEST_SUPPORT_H
#define CONTROL_TEST_SUPPORT_H

#include <string>
#include <vector>

#include <wx/string.h>

/// aBytes percent-encoded for a URL: every byte but ASCII letters, digits and "-._~" becomes
/// "%" and two upper-case hexadecimal digits.
std::string PercentEncode( const std::string& aBytes );

/// A program at aFolder/aName that writes its process id, then each argument in brackets, one
/// per line, to aOutput; with aHoldUntil it then keeps running until that file exists.
void WriteArgsRecorder( const wxString& aFolder, const wxString& aName, const wxString& aOutput,
                        const wxString& aHoldUntil = wxEmptyString );


#endif
