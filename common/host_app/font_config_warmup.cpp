#include <host_app/font_config_warmup.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
// A pipe rather than a condition variable: the thread may still wait when the program ends, and
// nothing of it is destroyed under it then.
std::mutex s_mutex;
int        s_releaseFd = -1;  ///< the prepared thread's pipe, until it is let go
bool       s_started = false;


void readFontConfig( int aWaitFd )
{
    pthread_setname_np( pthread_self(), "font config" );

    if( aWaitFd >= 0 )
    {
        char    byte;
        ssize_t got;

        do
            got = read( aWaitFd, &byte, 1 );
        while( got < 0 && errno == EINTR );

        close( aWaitFd );

        if( got != 1 )
            return;
    }

    // FcInit sets the process's one configuration; whichever thread finishes first wins and the
    // other's result is dropped, so the toolkit's own FcInit then returns at once.
    FcInit();
}


bool startThread( int aWaitFd )
{
    try
    {
        std::thread( readFontConfig, aWaitFd ).detach();
        return true;
    }
    catch( const std::system_error& )
    {
        // No thread: the toolkit reads the configuration itself, as it would have.
        return false;
    }
}
} // namespace


void PrepareFontConfigWarmup()
{
    std::lock_guard<std::mutex> lock( s_mutex );

    if( s_releaseFd >= 0 || s_started )
        return;

    int fds[2];

    if( pipe2( fds, O_CLOEXEC ) != 0 )
        return;

    if( !startThread( fds[0] ) )
    {
        close( fds[0] );
        close( fds[1] );
        return;
    }

    s_releaseFd = fds[1];
}


void StartFontConfigWarmup()
{
    std::lock_guard<std::mutex> lock( s_mutex );

    if( s_started )
        return;

    s_started = true;

    if( s_releaseFd < 0 )
    {
        startThread( -1 );
        return;
    }

    ssize_t put;

    do
        put = write( s_releaseFd, "1", 1 );
    while( put < 0 && errno == EINTR );

    close( s_releaseFd );
    s_releaseFd = -1;
}
