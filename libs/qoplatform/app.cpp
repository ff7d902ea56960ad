/*
 * Prepares the process environment for GTK and sets up the session log. Init silences GLib
 * messages unless told otherwise, opens a log file in the session folder, makes it the active
 * wxLog target and then prunes the folder. The file handle and path are shared by the whole
 * process. The remaining platform hooks do nothing or return a fixed answer.
 */
#include <qoplatform/app.h>
#include <qoplatform/environment.h>
#include <qoplatform/log_timestamped.h>
#include <qoplatform/session_log.h>

#include <cstdio>
#include <ctime>

#include <glib.h>
#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace
{
FILE*    s_logFile = nullptr;
wxString s_logPath;

GLogWriterOutput dropGlibMessage( GLogLevelFlags, const GLogField*, gsize, gpointer )
{
    // Reporting the message as handled keeps GLib from passing it to its default writer.
    return G_LOG_WRITER_HANDLED;
}

bool makeFolder( const wxString& aFolder )
{
    if( wxFileName::DirExists( aFolder ) )
        return true;

    // Session logs can hold private data: the folder is for the user alone.
    return wxFileName::Mkdir( aFolder, 0700, wxPATH_MKDIR_FULL );
}
} // namespace


namespace QOPLATFORM
{
namespace ENV
{
void SetupGtkEnvironment()
{
    wxString desktop;

    if( wxGetEnv( wxS( "XDG_CURRENT_DESKTOP" ), &desktop ) && desktop.CmpNoCase( wxS( "Unity" ) ) == 0 )
        wxSetEnv( wxS( "UBUNTU_MENUPROXY" ), wxS( "0" ) );

    // GDK reads its backend when it opens the display, so this must run before GTK is initialised.
    wxSetEnv( wxS( "GDK_BACKEND" ), wxS( "x11" ) );
    wxSetEnv( wxS( "GDK_CORE_DEVICE_EVENTS" ), wxS( "1" ) );
}


void AddRecentDocument( const wxString& aFullPath )
{
}
} // namespace ENV


namespace APP
{
bool Init()
{
    wxString showGtk;

    // Only the exact value "1" keeps GLib's messages; an unset variable or another value drops
    // them.
    if( !wxGetEnv( wxS( "ORVIL_SHOW_GTK_MESSAGES" ), &showGtk ) || showGtk != wxS( "1" ) )
    {
        // GLib aborts when its writer is set twice.
        static bool writerSet = false;

        if( !writerSet )
        {
            g_log_set_writer_func( dropGlibMessage, nullptr, nullptr );
            writerSet = true;
        }
    }

    // Global on the GUI thread (or before it is known), for this thread alone elsewhere.
    wxLog::EnableLogging( true );

    // Trace is among the most detailed levels; a trace message must also have its mask enabled, as
    // done for "Agent" below.
    wxLog::SetLogLevel( wxLOG_Trace );

    wxString folder = SESSION_LOG::LogFolder();
    bool     haveFolder = makeFolder( folder );

    // A file that is already open is kept, so a repeated call does not start a second log.
    if( !s_logFile && haveFolder )
        s_logFile = SESSION_LOG::CreateLogFile( folder, time( nullptr ), s_logPath );

    if( !s_logFile )
    {
        static bool reported = false;

        if( !reported )
        {
            fprintf( stderr, "Cannot write the session log in %s; logging to the default target.\n",
                     (const char*) folder.fn_str() );
            reported = true;
        }
    }

    wxString trace;
    bool     echo = wxGetEnv( wxS( "WXTRACE" ), &trace ) && !trace.IsEmpty();

    // SetActiveTarget hands back the previous target, which the caller then owns and must delete.
    // Without a file the current target stays.
    if( s_logFile )
        delete wxLog::SetActiveTarget( new wxLogTimestamped( s_logFile, echo ) );

    wxLog::AddTraceMask( wxS( "Agent" ) );

    wxLogInfo( wxS( "Nuv session started, logging to %s" ), s_logPath );

    SESSION_LOG::PruneLogs( folder, s_logPath );
    // A missing log file does not count as a failed start.
    return true;
}


wxString SessionLogPath()
{
    // Empty until Init has run.
    return s_logPath;
}


void ApplyAppearanceSetting( bool aDark )
{
}


bool IsUnsupportedSystem()
{
    return false;
}


void RegisterRestartCommand( wxFrame* aFrame, const wxString& aCommandLine, const wxString& aTitle )
{
}


bool RegisterRestartDocument( const wxString& aProjectFile )
{
    // Nothing is registered, so the result is no proof that a restart would reopen the document.
    return true;
}


void ClearShutdownBlock( wxWindow* aFrame )
{
}
} // namespace APP


namespace UI
{
void BeforeKeyDispatch()
{
}
} // namespace UI
} // namespace QOPLATFORM
