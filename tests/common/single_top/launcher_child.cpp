#include "launcher_child.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;


LAUNCHER_CHILD::LAUNCHER_CHILD( const std::string& aProgram, const std::vector<std::string>& aArgs,
                                const std::string& aWorkDir, const std::map<std::string, std::string>& aEnv )
{
    // Everything the child needs is made before the fork.
    std::map<std::string, std::string> env;

    for( char** entry = environ; *entry; ++entry )
    {
        std::string text( *entry );
        size_t      eq = text.find( '=' );

        if( eq != std::string::npos )
            env[text.substr( 0, eq )] = text.substr( eq + 1 );
    }

    for( const auto& [name, value] : aEnv )
        env[name] = value;

    std::vector<std::string> envTexts;

    for( const auto& [name, value] : env )
        envTexts.push_back( name + "=" + value );

    std::vector<char*> envp;

    for( std::string& text : envTexts )
        envp.push_back( text.data() );

    envp.push_back( nullptr );

    std::vector<std::string> argTexts{ aProgram };
    argTexts.insert( argTexts.end(), aArgs.begin(), aArgs.end() );

    std::vector<char*> argv;

    for( std::string& text : argTexts )
        argv.push_back( text.data() );

    argv.push_back( nullptr );

    m_pid = fork();

    if( m_pid == 0 )
    {
        if( chdir( aWorkDir.c_str() ) != 0 )
            _exit( 126 );

        execve( aProgram.c_str(), argv.data(), envp.data() );
        _exit( 127 );
    }
}


LAUNCHER_CHILD::~LAUNCHER_CHILD()
{
    if( m_pid > 0 && !HasEnded() )
    {
        kill( m_pid, SIGKILL );
        waitpid( m_pid, &m_status, 0 );
    }
}


bool LAUNCHER_CHILD::HasEnded()
{
    if( m_pid <= 0 || m_ended )
        return true;

    if( waitpid( m_pid, &m_status, WNOHANG ) == m_pid )
        m_ended = true;

    return m_ended;
}


int LAUNCHER_CHILD::Wait( int aSeconds )
{
    if( !PollFor( [this]() { return HasEnded(); }, aSeconds ) || m_pid <= 0 )
        return -1;

    return WIFEXITED( m_status ) ? WEXITSTATUS( m_status ) : -1;
}


bool PollFor( const std::function<bool()>& aDone, int aSeconds )
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds( aSeconds );

    while( !aDone() )
    {
        if( std::chrono::steady_clock::now() > end )
            return false;

        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }

    return true;
}


namespace
{
std::string launcherWindowTitle( Display* aDisplay, Window aWindow )
{
    std::string   title;
    XTextProperty property;

    if( XGetWMName( aDisplay, aWindow, &property ) && property.value )
    {
        title.assign( reinterpret_cast<const char*>( property.value ), property.nitems );
        XFree( property.value );
    }

    return title;
}


long launcherWindowPid( Display* aDisplay, Window aWindow )
{
    Atom           type = 0;
    int            format = 0;
    unsigned long  count = 0;
    unsigned long  after = 0;
    unsigned char* data = nullptr;
    long           pid = -1;

    if( XGetWindowProperty( aDisplay, aWindow, XInternAtom( aDisplay, "_NET_WM_PID", False ), 0, 1, False,
                            XA_CARDINAL, &type, &format, &count, &after, &data )
                == Success
        && data )
    {
        if( type == XA_CARDINAL && format == 32 && count == 1 )
            pid = *reinterpret_cast<long*>( data );

        XFree( data );
    }

    return pid;
}
} // namespace


unsigned long FindMappedWindow( const std::string& aTitle, pid_t aPid )
{
    Display* display = XOpenDisplay( nullptr );

    if( !display )
        return 0;

    Window       root = DefaultRootWindow( display );
    Window       rootReturn = 0;
    Window       parent = 0;
    Window*      children = nullptr;
    unsigned int count = 0;
    Window       found = 0;

    if( XQueryTree( display, root, &rootReturn, &parent, &children, &count ) )
    {
        for( unsigned int i = 0; i < count && !found; ++i )
        {
            XWindowAttributes attributes;

            if( XGetWindowAttributes( display, children[i], &attributes ) && attributes.map_state == IsViewable
                && launcherWindowTitle( display, children[i] ) == aTitle
                && launcherWindowPid( display, children[i] ) == aPid )
            {
                found = children[i];
            }
        }

        if( children )
            XFree( children );
    }

    XCloseDisplay( display );
    return found;
}


bool RequestWindowClose( unsigned long aWindow )
{
    Display* display = XOpenDisplay( nullptr );

    if( !display )
        return false;

    XEvent event;
    std::memset( &event, 0, sizeof( event ) );
    event.xclient.type = ClientMessage;
    event.xclient.window = aWindow;
    event.xclient.message_type = XInternAtom( display, "WM_PROTOCOLS", False );
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>( XInternAtom( display, "WM_DELETE_WINDOW", False ) );
    event.xclient.data.l[1] = CurrentTime;

    // The window may be gone by now: its error must not end the test program.
    XErrorHandler previous = XSetErrorHandler( []( Display*, XErrorEvent* ) { return 0; } );
    Status        sent = XSendEvent( display, aWindow, False, NoEventMask, &event );
    XSync( display, False );
    XSetErrorHandler( previous );
    XCloseDisplay( display );
    return sent != 0;
}
