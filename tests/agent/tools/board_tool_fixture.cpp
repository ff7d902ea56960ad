/*
 * Helpers for tests of tools that create folders in /tmp or finish asynchronously. A file lock
 * keeps cooperating processes apart, a prefix scan takes a snapshot of matching entries, and an
 * event handler keeps completion records. A test holds the lock from before its first scan until
 * after its last, since the scan itself takes no lock.
 */
#include "board_tool_fixture.h"

#include <filesystem>
#include <memory>

#include "event_pump.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>


TEMP_FOLDERS_LOCK::TEMP_FOLDERS_LOCK() :
        m_fd( open( "/tmp/orvil-tests-tool-folders.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666 ) )
{
    if( m_fd >= 0 )
        flock( m_fd, LOCK_EX );
}


TEMP_FOLDERS_LOCK::~TEMP_FOLDERS_LOCK()
{
    if( m_fd >= 0 )
        close( m_fd );
}


std::set<std::string> TempFoldersNamed( const std::string& aPrefix )
{
    std::set<std::string> found;
    // Errors end the scan through ec instead of throwing, so an unreadable /tmp gives an empty or
    // partial set.
    std::error_code       ec;

    for( std::filesystem::directory_iterator it( "/tmp", ec ), end; !ec && it != end; it.increment( ec ) )
    {
        std::string name = it->path().filename().string();

        if( name.rfind( aPrefix, 0 ) == 0 )
            found.insert( it->path().string() );
    }

    return found;
}


COMPLETION_SINK::COMPLETION_SINK()
{
    Bind( wxEventTypeTag<wxCommandEvent>( EVT_ASYNC_TOOL_COMPLETE ),
          [this]( wxCommandEvent& aEvent )
          {
              // The event carries an owning raw pointer; the unique_ptr frees the record once its
              // copy is stored.
              std::unique_ptr<AsyncToolCompleteData> record( static_cast<AsyncToolCompleteData*>( aEvent.GetClientData() ) );
              m_results.push_back( *record );
          } );
}


bool COMPLETION_SINK::WaitForOne()
{
    bool done = PumpConsoleEventsUntil( [this]() { return !m_results.empty(); }, 20000 );
    PumpConsoleEventsUntil( []() { return false; }, 50 );
    return done;
}
