#ifndef TEST_AGENT_LOG_H
#define TEST_AGENT_LOG_H

#include <algorithm>
#include <string>
#include <vector>

#include "../orvil/log_capture.h"

/// A LOG_CAPTURE that starts empty: lines that worker threads of earlier tests left behind are
/// brought in and dropped first.
class AGENT_LOG_CAPTURE : public LOG_CAPTURE
{
public:
    AGENT_LOG_CAPTURE()
    {
        wxLog::FlushActive();
        Clear();
    }
};

/// Log lines recorded so far, those of worker threads included, as UTF-8.
inline std::vector<std::string> LogLines( const LOG_CAPTURE& aCapture )
{
    wxLog::FlushActive(); // also brings in the lines of worker threads
    std::vector<std::string> lines;

    for( const LOG_CAPTURE::RECORD& record : aCapture.Records() )
        lines.push_back( record.text.utf8_string() );

    return lines;
}

/// The recorded lines that begin with aPrefix.
inline std::vector<std::string> LogLinesStartingWith( const LOG_CAPTURE& aCapture, const std::string& aPrefix )
{
    std::vector<std::string> lines = LogLines( aCapture );
    lines.erase( std::remove_if( lines.begin(), lines.end(),
                                 [&]( const std::string& l ) { return l.rfind( aPrefix, 0 ) != 0; } ),
                 lines.end() );
    return lines;
}

#endif
