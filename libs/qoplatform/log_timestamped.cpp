/*
 * Writes log records to the session log stream and, if asked, to standard error, and passes errors
 * on to usage tracking. A record is reported first, then split into lines that share one time
 * prefix, and the stream is flushed once after the last line.
 */
#include <qoplatform/log_timestamped.h>
#include <qoplatform/session_log.h>

#include <chrono>
#include <ctime>

#include <usage_sync.h>

namespace
{
// Stops recursion: if TrackError itself logs an error on this thread, the nested record is still
// written but not reported again. Being per thread, it does not suppress reports from other
// threads.
thread_local bool t_reporting = false;

std::string narrow( const char* aText )
{
    // Constructing a std::string from a null pointer is undefined, so null record fields become
    // empty text.
    return aText ? std::string( aText ) : std::string();
}

std::string stampFor( const wxLogRecordInfo& aInfo )
{
    time_t seconds = static_cast<time_t>( aInfo.timestampMS / 1000 );
    struct tm local;
    localtime_r( &seconds, &local );

    char hms[16];
    strftime( hms, sizeof( hms ), "%H:%M:%S", &local );

    auto now = std::chrono::system_clock::now().time_since_epoch();
    long ms = static_cast<long>( std::chrono::duration_cast<std::chrono::milliseconds>( now ).count() % 1000 );

    char stamp[32];
    snprintf( stamp, sizeof( stamp ), "%s.%03ld", hms, ms );
    return stamp;
}
} // namespace


wxLogTimestamped::wxLogTimestamped( FILE* aStream, bool aEcho ) :
        m_stream( aStream ),
        m_echo( aEcho )
{
}


void wxLogTimestamped::DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& aInfo )
{
    if( !t_reporting )
    {
        t_reporting = true;

        if( aLevel == wxLOG_Error )
        {
            USAGE_SYNC::Instance().TrackError( std::string( aMessage.mb_str() ), narrow( aInfo.filename ),
                                               aInfo.line, narrow( aInfo.func ), narrow( aInfo.component ) );
        }

        t_reporting = false;
    }

    std::string stamp = stampFor( aInfo );

    for( const wxString& line : SESSION_LOG::SplitLines( aMessage ) )
    {
        wxScopedCharBuffer utf8 = line.ToUTF8();
        const char*        text = utf8.data() ? utf8.data() : "";

        if( m_stream )
            fprintf( m_stream, "%s %s\n", stamp.c_str(), text );

        if( m_echo )
            fprintf( stderr, "%s %s\n", stamp.c_str(), text );
    }

    if( m_stream )
        fflush( m_stream );
}
