/*
 * Appends one JSON object per line to a log file for commands, tools and errors. The public Log
 * calls take the mutex, build the whole record as text and hand it to WriteLine, which makes sure
 * that the right file is open and writes the record in one go. The descriptor is opened at the
 * first record, not in the constructor, and is opened again when the file under that name has
 * changed or a write has failed. An oversized log is cut to its newest part just before it is
 * opened. Failures are not reported to callers: the record is dropped.
 */
#include <agent_log/agent_monitor_log.h>

#include <core/atomic_write.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{
std::string quoted( const std::string& aText )
{
    return "\"" + AGENT_MONITOR_LOG::EscapeJson( aText ) + "\"";
}


// The value goes in as it stands, so text has to pass through quoted() first; numbers, true and
// false, and ready JSON are given directly.
std::string member( const char* aName, const std::string& aValue )
{
    return std::string( "\"" ) + aName + "\":" + aValue;
}


// write() may take only part of the bytes, so the rest is offered again until none is left. A
// return of 0 or less ends the attempt.
bool writeAll( int aFd, std::string_view aBytes )
{
    while( !aBytes.empty() )
    {
        ssize_t n = write( aFd, aBytes.data(), aBytes.size() );

        if( n <= 0 )
            return false;

        aBytes.remove_prefix( static_cast<size_t>( n ) );
    }

    return true;
}
} // namespace


// The static is constructed once even when several threads make the first call together.
AGENT_MONITOR_LOG& AGENT_MONITOR_LOG::Instance()
{
    static AGENT_MONITOR_LOG instance(
            std::string( wxFileName( wxStandardPaths::Get().GetUserDataDir(), wxS( "logs" ) ).GetFullPath().fn_str() ) );
    return instance;
}


// Prepares the folder and the path only. While m_logPath is empty, EnsureOpen opens nothing and
// every record is dropped.
AGENT_MONITOR_LOG::AGENT_MONITOR_LOG( const std::string& aLogsFolder )
{
    wxString folder( aLogsFolder.c_str(), wxConvFile );

    // A folder that the file name encoding cannot express gets no log.
    if( aLogsFolder.empty() || folder.empty() )
        return;

    if( !wxFileName::DirExists( folder ) )
        wxFileName::Mkdir( folder, 0700, wxPATH_MKDIR_FULL );

    m_logPath = aLogsFolder + "/agent-monitor.jsonl";
}


AGENT_MONITOR_LOG::~AGENT_MONITOR_LOG()
{
    std::lock_guard<std::mutex> lock( m_mutex );
    close();
}


// The caller holds m_mutex. Setting m_fd to -1 makes a second call do nothing and tells EnsureOpen
// to open the file anew. The :: is needed to reach the system call instead of this method.
void AGENT_MONITOR_LOG::close()
{
    if( m_fd >= 0 )
        ::close( m_fd );

    m_fd = -1;
}


void AGENT_MONITOR_LOG::LogCommandStart( const std::string& aType, const std::string& aMode, const std::string& aCmd )
{
    // Taken before the timestamp is read, so that records of this object are written in the order
    // in which their times were read.
    std::lock_guard<std::mutex> lock( m_mutex );
    WriteLine( "{" + member( "ts", "\"" + GetTimestamp() + "\"" ) + "," + member( "event", "\"cmd_start\"" ) + ","
               + member( "type", quoted( aType ) ) + "," + member( "mode", quoted( aMode ) ) + ","
               + member( "cmd", quoted( aCmd ) ) + "}" );
}


void AGENT_MONITOR_LOG::LogCommandEnd( const std::string& aType, const std::string& aMode, const std::string& aOutput,
                                       bool aSuccess, long aDurationMs )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    WriteLine( "{" + member( "ts", "\"" + GetTimestamp() + "\"" ) + "," + member( "event", "\"cmd_end\"" ) + ","
               + member( "type", quoted( aType ) ) + "," + member( "mode", quoted( aMode ) ) + ","
               + member( "success", aSuccess ? "true" : "false" ) + ","
               + member( "duration_ms", std::to_string( aDurationMs ) ) + "," + member( "output", quoted( aOutput ) )
               + "}" );
}


// aInput is put in unquoted and unescaped, so it must already be a complete JSON value without raw
// line feeds. An empty string or a line break in it would spoil the record.
void AGENT_MONITOR_LOG::LogToolStart( const std::string& aToolId, const std::string& aToolName,
                                      const std::string& aDescription, const std::string& aInput )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    WriteLine( "{" + member( "ts", "\"" + GetTimestamp() + "\"" ) + "," + member( "event", "\"tool_start\"" ) + ","
               + member( "tool_id", quoted( aToolId ) ) + "," + member( "tool_name", quoted( aToolName ) ) + ","
               + member( "description", quoted( aDescription ) ) + "," + member( "input", aInput ) + "}" );
}


// The tool_id is what joins this record to its tool_start, since records of several tools may
// interleave.
void AGENT_MONITOR_LOG::LogToolEnd( const std::string& aToolId, const std::string& aToolName,
                                    const std::string& aResult, bool aSuccess, long aDurationMs )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    WriteLine( "{" + member( "ts", "\"" + GetTimestamp() + "\"" ) + "," + member( "event", "\"tool_end\"" ) + ","
               + member( "tool_id", quoted( aToolId ) ) + "," + member( "tool_name", quoted( aToolName ) ) + ","
               + member( "success", aSuccess ? "true" : "false" ) + ","
               + member( "duration_ms", std::to_string( aDurationMs ) ) + "," + member( "result", quoted( aResult ) )
               + "}" );
}


void AGENT_MONITOR_LOG::LogError( const std::string& aContext, const std::string& aError )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    WriteLine( "{" + member( "ts", "\"" + GetTimestamp() + "\"" ) + "," + member( "event", "\"error\"" ) + ","
               + member( "context", quoted( aContext ) ) + "," + member( "error", quoted( aError ) ) + "}" );
}


// Returns the text without surrounding quotes. Line feeds are escaped, which keeps a record on one
// line; bytes from 0x20 up, UTF-8 sequences included, pass unchanged apart from the quote and the
// backslash.
std::string AGENT_MONITOR_LOG::EscapeJson( const std::string& aText )
{
    std::string out;
    out.reserve( aText.size() + 16 );

    for( char c : aText )
    {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // control characters below; the unsigned value does not.
        unsigned char byte = static_cast<unsigned char>( c );

        switch( c )
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if( byte < 0x20 )
            {
                char code[8];
                std::snprintf( code, sizeof( code ), "\\u%04x", byte );
                out += code;
            }
            else
            {
                out += c;
            }
        }
    }

    return out;
}


std::string AGENT_MONITOR_LOG::GetTimestamp()
{
    using namespace std::chrono;
    return FormatTimestamp( duration_cast<milliseconds>( system_clock::now().time_since_epoch() ).count() );
}


// Gives local time without a zone offset. For example, 61005 splits into 61 seconds for strftime
// and a remainder of 5, appended as ".005".
std::string AGENT_MONITOR_LOG::FormatTimestamp( long long aEpochMs )
{
    time_t    seconds = static_cast<time_t>( aEpochMs / 1000 );
    struct tm local;
    localtime_r( &seconds, &local );
    char text[40];
    size_t length = std::strftime( text, sizeof( text ), "%Y-%m-%dT%H:%M:%S", &local );
    std::snprintf( text + length, sizeof( text ) - length, ".%03d", static_cast<int>( aEpochMs % 1000 ) );
    return text;
}


// Called for each record with m_mutex held; m_fd is still -1 afterwards if the file could not be
// opened.
void AGENT_MONITOR_LOG::EnsureOpen()
{
    if( m_fd >= 0 )
    {
        // Another writer may have replaced the file (its cut renames a new file over it): follow
        // the name, not the old file.
        struct stat byName;
        struct stat byHandle;

        // Inode numbers are unique only within one file system, hence the device test. If the name
        // is gone, stat fails and the file is created again below.
        if( stat( m_logPath.c_str(), &byName ) == 0 && fstat( m_fd, &byHandle ) == 0
            && byName.st_ino == byHandle.st_ino && byName.st_dev == byHandle.st_dev )
        {
            return;
        }

        close();
    }

    if( m_logPath.empty() )
        return;

    // The cut renames a new file over the log, so it must come before the open, or m_fd would
    // refer to the replaced file. As this is the only size check, a log that stays open can grow
    // past the limit.
    TruncateIfNeeded();
    // O_APPEND puts each write at the current end even when others write too, and O_CLOEXEC keeps
    // the descriptor from programs that this process starts.
    m_fd = open( m_logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600 );
}


void AGENT_MONITOR_LOG::TruncateIfNeeded()
{
    struct stat info;

    if( stat( m_logPath.c_str(), &info ) != 0 || info.st_size <= TRUNCATE_ABOVE )
        return;

    FILE* in = std::fopen( m_logPath.c_str(), "rb" );

    if( !in )
        return;

    std::string kept;
    // KEEP_BYTES must not exceed TRUNCATE_ABOVE; a negative offset would make the seek fail and
    // leave the log uncut.
    bool        ok = fseeko( in, info.st_size - KEEP_BYTES, SEEK_SET ) == 0;

    if( ok )
    {
        // Drop up to and including the next line feed: the kept part starts at a line.
        int c;

        // The seek usually lands inside a record. If it lands exactly at the start of one, that
        // whole record is dropped as well.
        while( ( c = std::fgetc( in ) ) != EOF && c != '\n' )
        {
        }

        char   buffer[65536];
        size_t n;

        while( ( n = std::fread( buffer, 1, sizeof( buffer ), in ) ) > 0 )
            kept.append( buffer, n );

        ok = !std::ferror( in );
    }

    std::fclose( in );

    // After a failed seek or read, kept may be incomplete, so the old log stays as it is.
    if( !ok )
        return;

    // Renamed over the log in one step: a crash keeps one or the other.
    ReplaceFileAtomically( m_logPath, kept, 0600 );
}


// Expects a complete record without its line feed, and m_mutex held by the caller. A record whose
// write fails is not tried again.
void AGENT_MONITOR_LOG::WriteLine( const std::string& aLine )
{
    EnsureOpen();

    if( m_fd < 0 )
        return;

    // One write per record: appends of other writers land before or after it, never inside.
    if( !writeAll( m_fd, aLine + "\n" ) )
        close(); // the next record opens the file again
}
