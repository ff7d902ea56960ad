/*
 * Starts the project manager inside the test process and checks what a start-up leaves behind: the
 * frame, the template search paths, the API handlers, the instance lock, the list of open projects
 * and the error boxes. These tests write the settings file first, then let MANAGER_RUN install the
 * shared program object, start it and tear it down when the test or loop pass ends. Settings and
 * environment must be in place before Start(), because the start-up reads them. The last test
 * instead runs the built binary through the shell and reads its exit status, error output and
 * logs.
 */
#include <cstdlib>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/snglinst.h>

#include <api_server.h>
#include <build_version.h>
#include <env_vars.h>
#include <orvil_settings.h>
#include <paths.h>
#include <qoway.h>
#include <search_stack.h>
#include <settings_manager.h>

#include <api/api_handler_common.h>
#include <api/api_handler_project.h>
#include <app/pgm_orvil.h>
#include <frame/orvil_manager_frame.h>

#include "modal_capture.h"
#include "test_env.h"

namespace
{
/// Runs the manager's start-up as the process's program, and takes it down again at the end.
class MANAGER_RUN
{
public:
    // The program installed so far is read before SetPgm() replaces it, so the destructor can put
    // it back.
    MANAGER_RUN() : m_old( PgmOrNull() ) { SetPgm( &ManagerProgram() ); }

    // Takes the frame down first, while the program is still installed and its services still
    // exist, since OnPgmExit() destroys the API server and the settings manager.
    ~MANAGER_RUN()
    {
        if( wxWindow* top = wxTheApp->GetTopWindow() )
        {
            // The application must let go of the window before it is deleted, or it would keep a
            // dangling top window.
            wxTheApp->SetTopWindow( nullptr );
            delete top;
        }

        // The switchboard holds the same frame as its top, so that pointer is cleared too before
        // the exit code runs.
        ManagerProgram().Switchboard().SetTop( nullptr );
        ManagerProgram().OnPgmExit();
        SetPgm( m_old );
    }

    // Takes the arguments without the program name, which is put in front as in a real argument
    // list: { "--new" } becomes "orvil", "--new".
    bool Start( const std::vector<wxString>& aArgs )
    {
        wxArrayString line;
        line.Add( wxS( "orvil" ) );

        for( const wxString& arg : aArgs )
            line.Add( arg );

        return ManagerProgram().OnPgmInit( line );
    }

    // Gives null both when there is no top window and when the top window is of another type.
    ORVIL_MANAGER_FRAME* Frame() const { return dynamic_cast<ORVIL_MANAGER_FRAME*>( wxTheApp->GetTopWindow() ); }

private:
    PGM_BASE* m_old;
};

/// Writes the manager settings with aOpenProjects as the projects open at the last close.
void rememberOpenProjects( const std::vector<wxString>& aOpenProjects )
{
    nlohmann::json doc;
    // The array is set even when there is nothing to add, so an empty list is written as
    // {"system":{"open_projects":[]}} and replaces whatever an earlier test had left in the file.
    doc["system"]["open_projects"] = nlohmann::json::array();

    for( const wxString& project : aOpenProjects )
        doc["system"]["open_projects"].push_back( std::string( project.ToUTF8() ) );

    ASSERT_TRUE( PATHS::EnsurePathExists( SETTINGS_MANAGER::GetUserSettingsPath() ) );
    ASSERT_TRUE( WriteTextFile( SETTINGS_MANAGER::GetUserSettingsPath() + wxS( "/orvil.json" ), doc.dump() ) );
}

/// Text of every session log in aDataHome.
std::string readSessionLogs( const wxString& aDataHome )
{
    std::string all;
    wxString    folder = aDataHome + wxS( "/nuv/logs" );
    wxDir       dir( folder );
    wxString    name;

    // A missing log folder counts as no logs, so the caller's searches simply find nothing.
    if( !dir.IsOpened() )
        return all;

    // wxDir returns bare names, hence the folder in front. Files come in directory order, not by
    // time, so the joined text is fit for searching but says nothing about sequence.
    for( bool more = dir.GetFirst( &name, wxS( "*.log" ) ); more; more = dir.GetNext( &name ) )
        all += ReadTextFile( folder + wxS( "/" ) + name );

    return all;
}
} // namespace


TEST( GuiManagerProgram, StartsManagerFrameWithTemplateFoldersAndApiServer )
{
    TEMP_DIR dir;

    // The folder "other/orvil" gets no "template" folder inside, so it must be missing from the
    // search paths below.
    for( const char* sub : { "stock/template", "share/orvil/template", "other/orvil" } )
        ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxString::FromUTF8( sub ) ), 0755, wxPATH_MKDIR_FULL ) );

    // The guards stand before the run and are therefore destroyed after it: the program still sees
    // these values while it shuts down.
    SCOPED_ENV stock( wxS( "ORVIL_STOCK_DATA_HOME" ), dir.File( wxS( "stock" ) ) );
    SCOPED_ENV dataDirs( wxS( "XDG_DATA_DIRS" ),
                         dir.File( wxS( "share" ) ) + wxS( ":" ) + dir.File( wxS( "other" ) ) + wxS( ":/usr/share" ) );
    SCOPED_ENV versioned( ENV_VAR::GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) ), dir.File( wxS( "versioned" ) ) );
    SCOPED_ENV user( wxS( "ORVIL_USER_TEMPLATE_DIR" ), dir.File( wxS( "mine" ) ) );
    rememberOpenProjects( {} );

    MANAGER_RUN run;
    ASSERT_TRUE( run.Start( {} ) );

    ORVIL_MANAGER_FRAME* frame = run.Frame();
    ASSERT_NE( frame, nullptr );
    EXPECT_EQ( frame->GetName(), wxS( "OrvilFrame" ) );
    EXPECT_EQ( frame->GetTitle(), wxS( "Nuv " ) + GetNuvVersion() );
    EXPECT_TRUE( frame->IsShown() );
    EXPECT_EQ( ManagerProgram().Switchboard().GetTop(), frame );
    EXPECT_EQ( wxTheApp->GetAppDisplayName(), wxS( "Nuv" ) );

    const SEARCH_STACK& paths = ManagerProgram().GetModuleInfo().SearchPaths();
    // The expected order is the user's variable, the user's own templates folder, the versioned
    // variable, then the system folders that hold templates, with the stock folder ahead of those
    // from XDG_DATA_DIRS.
    EXPECT_EQ( std::vector<wxString>( paths.begin(), paths.end() ),
               ( std::vector<wxString>{ dir.File( wxS( "mine" ) ), PATHS::GetUserTemplatesPath(),
                                        dir.File( wxS( "versioned" ) ), dir.File( wxS( "stock/template" ) ),
                                        dir.File( wxS( "share/orvil/template" ) ) } ) );
    EXPECT_EQ( ManagerProgram().GetModuleInfo().GetHelpName(), wxS( "orvil" ) );

    ORVIL_API_SERVER& server = ManagerProgram().GetApiServer();
    EXPECT_TRUE( server.ReadyToReply() );
    // This has to stop the test on failure, because the next lines index both entries. The common
    // handler comes before the project handler.
    ASSERT_EQ( server.Handlers().size(), 2u );
    EXPECT_EQ( server.Handlers()[0], ManagerProgram().GetCommonApiHandler() );
    EXPECT_EQ( server.Handlers()[1], ManagerProgram().GetProjectApiHandler() );
    EXPECT_EQ( ManagerProgram().GetProjectApiHandler()->GetFrame(), frame );
}


TEST( GuiManagerProgram, RegistersAsRunningAtStartUp )
{
    rememberOpenProjects( {} );

    MANAGER_RUN run;
    ASSERT_TRUE( run.Start( {} ) );
    ASSERT_NE( ManagerProgram().m_pgm_checker, nullptr );

    // Another process of the same user sees this one before this one opened any project, so it
    // asks before taking a project over.
    EXPECT_EQ( RunInChild(
                       []()
                       {
                           std::unique_ptr<wxSingleInstanceChecker> other = PGM_BASE::MakeInstanceChecker();
                           ASSERT_NE( other, nullptr );
                           EXPECT_TRUE( other->IsAnotherRunning() );
                       } ),
               0 );

    // The lock lies in the session's runtime folder; nothing of it is left in the home folder.
    const wxString lockName = wxTheApp->GetAppName() + wxS( "-" ) + wxGetUserId();
    EXPECT_TRUE( wxFileExists( wxGetenv( wxS( "XDG_RUNTIME_DIR" ) ) + wxString( wxS( "/" ) ) + lockName ) );
    EXPECT_FALSE( wxFileExists( wxGetHomeDir() + wxS( "/" ) + lockName ) );
    // The hidden spelling is checked as well as the plain one, as a lock in the home folder could
    // have either name.
    EXPECT_FALSE( wxFileExists( wxGetHomeDir() + wxS( "/." ) + lockName ) );
}


TEST( GuiManagerProgram, SoftwareRenderingSwitchSetsTheVariable )
{
    SCOPED_ENV rendering( wxS( "ORVIL_SOFTWARE_RENDERING" ) );
    rememberOpenProjects( {} );

    MANAGER_RUN run;
    ASSERT_TRUE( run.Start( { wxS( "--software-rendering" ) } ) );

    wxString value;
    // The return value tells a variable that is not set from one that is set but empty, which the
    // string alone would not show.
    EXPECT_TRUE( wxGetEnv( wxS( "ORVIL_SOFTWARE_RENDERING" ), &value ) );
    EXPECT_EQ( value, wxS( "1" ) );
}


TEST( GuiManagerProgram, RememberedProjectAndProjectArguments )
{
    TEMP_DIR dir;
    wxString remembered = dir.File( wxS( "last.orvil_pro" ) );
    wxString upper = dir.File( wxS( "Board.ORVIL_PRO" ) );
    wxString missing = dir.File( wxS( "gone.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( remembered, "{}" ) );
    ASSERT_TRUE( WriteTextFile( upper, "{}" ) );

    struct CASE
    {
        const char*             what;
        std::vector<wxString>   args;
        // The open projects held in the settings after the start-up, not the ones in the file
        // written before it.
        std::vector<wxString>   listAfter;
        std::vector<wxString>   errors;
    };

    const wxString notAProject = wxS( "File '%s'\ndoes not appear to be a Orvil project file." );

    // Each case begins with the list { remembered }. Without arguments that project is opened and
    // ends up in the list again, so the list looks unchanged although it was used. The two bad
    // arguments come with --new, which keeps the start-up from falling back on the remembered
    // project and leaves the message as the thing to check.
    const CASE cases[] = {
        { "the remembered project is opened and remembered again as open", {}, { remembered }, {} },
        { "a new instance leaves the list alone", { wxS( "--new" ) }, { remembered }, {} },
        { "an upper-case extension is refused", { upper, wxS( "--new" ) }, { remembered },
          { wxString::Format( notAProject, upper ) } },
        { "a missing project argument is told", { missing, wxS( "--new" ) }, { remembered },
          { wxString::Format( wxS( "Project file '%s' does not exist." ), missing ) } },
    };

    for( const CASE& c : cases )
    {
        // Written anew for each pass, because the run before may have changed the list.
        rememberOpenProjects( { remembered } );
        // Declared before the run so that it outlives it and also catches boxes shown during the
        // shut-down.
        MODAL_CAPTURE boxes;

        MANAGER_RUN run;
        ASSERT_TRUE( run.Start( c.args ) )
                << c.what;

        auto* settings = dynamic_cast<ORVIL_SETTINGS*>( ManagerProgram().GetModuleInfo().GetSettings() );
        ASSERT_NE( settings, nullptr );
        EXPECT_EQ( settings->m_OpenProjects, c.listAfter ) << c.what;

        std::vector<wxString> shown;

        for( const CAPTURED_MESSAGE& box : boxes.Messages() )
        {
            shown.push_back( box.message );
            // Errors in the arguments are told in boxes that belong to no window.
            EXPECT_EQ( box.parent, nullptr );
        }

        EXPECT_EQ( shown, c.errors ) << c.what;
    }
}


TEST( GuiManagerProgram, BuiltProgramRefusesFramesItCannotStart )
{
    wxString program = ProgramDir() + wxS( "/orvil" );
    // Without the binary the shell would return 127, which would pass the check for a non-zero
    // status below.
    ASSERT_TRUE( wxFileName::FileExists( program ) );

    struct CASE
    {
        const char* frameArg;
        const char* logged;
    };

    // Frames of modules or programs that are not installed here are refused in words as well.
    const CASE cases[] = {
        { "nosuch", "Unknown frame: nosuch\n" },
        { "''", "Unknown frame: \n" },
        { "pcb", "Cannot start the frame 'pcb': The board editor is not installed.\n" },
        { "sch", "Cannot start the frame 'sch': The schematic editor is not installed.\n" },
        { "gerb", "Cannot start the frame 'gerb': it is not part of this installation.\n" },
    };

    for( const CASE& c : cases )
    {
        // Fresh folders for each case, so a message logged by an earlier case cannot satisfy this
        // one.
        TEMP_DIR dataHome;
        TEMP_DIR configHome;

        // The assignments in front of the command hold for the started program alone. Paths are in
        // single quotes so that blanks in them do not split the words, and the error output goes
        // to a file in the data folder.
        std::string command = "XDG_DATA_HOME='" + dataHome.PathUtf8() + "' XDG_CONFIG_HOME='" + configHome.PathUtf8()
                              + "' '" + std::string( program.ToUTF8() ) + "' --frame " + c.frameArg
                              + " >/dev/null 2>'" + dataHome.PathUtf8() + "/stderr.txt'";

        int status = std::system( command.c_str() );
        // std::system() returns a wait status, and WEXITSTATUS means something only after
        // WIFEXITED has held.
        ASSERT_TRUE( WIFEXITED( status ) ) << c.frameArg;
        EXPECT_NE( WEXITSTATUS( status ), 0 ) << c.frameArg;

        // Said on the terminal too.
        EXPECT_NE( ReadTextFile( dataHome.File( wxS( "stderr.txt" ) ) ).find( c.logged ), std::string::npos )
                << c.frameArg;

        std::string log = readSessionLogs( dataHome.Path() );
        EXPECT_NE( log.find( c.logged ), std::string::npos ) << c.frameArg << ":\n" << log;
        // This text is the manager frame's title, so its absence from the log is taken as the sign
        // that start-up ended before the frame.
        EXPECT_EQ( log.find( "Nuv " + std::string( GetNuvVersion().ToUTF8() ) ), std::string::npos )
                << "no manager frame was built";
    }
}
