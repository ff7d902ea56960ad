#ifndef ORVIL_CURL_EASY_H
#define ORVIL_CURL_EASY_H

#include <string>

typedef void CURL;

/// The suite's wrapper of one libcurl easy handle; one object serves one request.
class ORVIL_CURL_EASY
{
public:
    ORVIL_CURL_EASY();
    ~ORVIL_CURL_EASY();

    ORVIL_CURL_EASY( const ORVIL_CURL_EASY& ) = delete;
    ORVIL_CURL_EASY& operator=( const ORVIL_CURL_EASY& ) = delete;

    /// aText (bytes, such as UTF-8) escaped for a URL: every byte except letters, digits and
    /// "-", ".", "_", "~" becomes "%" and two upper-case hexadecimal digits.
    std::string Escape( const std::string& aText );

    /// The libcurl handle, for options that this wrapper does not set itself.
    CURL* GetCurl() const { return m_CURL; }

private:
    CURL* m_CURL;
};

#endif
