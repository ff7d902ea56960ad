#include <host_app/font_config_warmup.h>

#include <atomic>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <pthread.h>


void StartFontConfigWarmup()
{
    static std::atomic<bool> started{ false };

    if( started.exchange( true ) )
        return;

    try
    {
        // FcInit sets the process's one configuration; whichever thread finishes first wins and the
        // other's result is dropped, so the toolkit's own FcInit then returns at once.
        std::thread(
                []()
                {
                    pthread_setname_np( pthread_self(), "font config" );
                    FcInit();
                } )
                .detach();
    }
    catch( const std::system_error& )
    {
        // No thread: the toolkit reads the configuration itself, as it would have.
    }
}
