#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvil_curl_easy.h>


TEST( OrvilCurlEasy, HeadersCannotBeSplit )
{
    struct CASE
    {
        std::string name;
        std::string value;
        bool        accepted;
    };

    const std::vector<CASE> cases = {
        { "Accept", "application/json", true },
        { "Accept", "", true },
        { "Accept", "a\r\nX-Other: 1", false },
        { "Accept", "a\nb", false },
        { "X-A: b", "c", false },
        { "X\r\nY", "c", false },
    };

    ORVIL_CURL_EASY curl;

    for( const CASE& c : cases )
        EXPECT_EQ( curl.SetHeader( c.name, c.value ), c.accepted ) << c.name << " / " << c.value;
}
