/*
 * Checks how the manager starts other programs and what it tells the editors after its package
 * manager window closes. Launches are judged by small shell scripts on a private PATH that write
 * down the arguments they receive. The package manager tests act on the dialog from inside the
 * modal hook, then read the mails and module lookups that the command sent through the
 * switchboard. Programs and update checks run beside the test, so it waits for the former and
 * stops the latter before moving on.
 */
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <color_settings.h>
#include <execute_file.h>
#include <settings_manager.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <qoface.h>
#include <tool/tool_event.h>

#include <pcm/dialogs/dialog_pcm.h>
#include <tools/orvil_manager_actions.h>

#include "assert_recorder.h"
#include "control_fixture.h"
#include <pcm/plugin_content_manager.h>
#include "event_pump.h"
#include "modal_capture.h"
#include "../pcm/pcm_dialog_access.h"
#include "../pcm/pcm_view_fixture.h"
#include "../pcm/pcm_zip_fixture.h"

namespace
{
/// Programs on a private PATH that write each argument in brackets, one per line, to
/// "<name>.args" beside them.
class GuiManagerPrograms : public GuiControlFixture
{
protected:
    void SetUp() override
    {
        GuiControlFixture::SetUp();

        for( const char* name : { "glenvo", "pixmold", "numoro", "pagrin", "tesmor", "brayce", "my-editor" } )
        {
            wxString script = m_bin.File( name );
            // The quoted "$@" keeps each argument whole, and the brackets show where it starts and
            // ends: one argument "a b" gives the line [a b], while a split one gives [a] and [b].
            // The redirection creates the file even when there are no arguments, so an empty
            // record means started with nothing and a missing record means not started.
            std::string text = "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + script.utf8_string()
                               + ".args\"\n";
            ASSERT_TRUE( WriteTextFile( script, text ) );
            ASSERT_EQ( chmod( script.fn_str(), 0755 ), 0 );
        }

        // With only the private folder on the PATH, an installed program of the same name cannot
        // be started by mistake. The scripts still run, as they name /bin/sh by its full path.
        m_path = std::make_unique<SCOPED_ENV>( wxS( "PATH" ), m_bin.Path() );
    }

    void TearDown() override
    {
        // The editor is stored in the program object, which outlasts the test, so it is cleared
        // for the next one.
        Pgm().SetTextEditor( wxEmptyString );
        m_path.reset();
        GuiControlFixture::TearDown();
    }

    /// Runs the action's handler with aFile (null: none) and waits for the program to end; the
    /// arguments it got, or nothing when it did not run.
    std::vector<std::string> run( const TOOL_ACTION& aAction, wxString* aFile, const char* aProgram )
    {
        wxString record = m_bin.File( aProgram ) + wxS( ".args" );
        // A record left by an earlier run would look like a successful start.
        wxRemoveFile( record );

        // The count is taken before the launch, so the wait below ends when the handler of this
        // launch is gone, whatever others exist. If no handler was added, the wait ends at once.
        int        before = TERMINATE_HANDLER::LiveCount();
        TOOL_EVENT event = aAction.MakeEvent();
        event.SetParameter( aFile );

        DIALOG_LOG boxes;
        EXPECT_EQ( control()->Execute( event ), 0 );

        EXPECT_TRUE( boxes.m_titles.empty() && boxes.m_messages.empty() ) << "the program started without a word";

        // The end of a child process is delivered through the event loop, so events must be
        // pumped; merely sleeping would not bring the count down.
        EXPECT_TRUE( PumpEventsUntil( [&]() { return TERMINATE_HANDLER::LiveCount() == before; } ) );

        // The scripts put every argument in brackets, so this text cannot be mistaken for a
        // recorded one.
        if( !wxFileName::FileExists( record ) )
            return { "(not started)" };

        return TextLines( ReadTextFile( record ) );
    }

    TEMP_DIR                    m_bin;
    std::unique_ptr<SCOPED_ENV> m_path;
};
} // namespace


TEST_F( GuiManagerPrograms, EachProgramGetsTheFileAsOneArgument )
{
    using ARGS = std::vector<std::string>;

    // From the menu, without a project: nothing to pass.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::viewGerbers, nullptr, "glenvo" ), ARGS{} );

    ASSERT_TRUE( m_frame->OpenProject( wxFileName( project( wxS( "amp/amp.orvil_pro" ) ) ) ) );

    // The Gerber viewer starts in the project folder; the others get nothing from the menu.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::viewGerbers, nullptr, "glenvo" ), ARGS{ "[" + m_dir.PathUtf8() + "/amp]" } );
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::convertImage, nullptr, "pixmold" ), ARGS{} );
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::showCalculator, nullptr, "numoro" ), ARGS{} );

    // A file of the tree stays one argument whatever it holds.
    wxString odd = m_dir.File( wxS( "my \"odd\" 'board' $HOME;id.orvil_pcb" ) );
    // Spaces, both kinds of quotes, a dollar sign and a semicolon would each split or change the
    // name if it were pasted into a command line. One bracketed line with the full name shows that
    // none did. The file is never created, as only its name is passed on.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::editOtherPCB, &odd, "brayce" ), ARGS{ "[" + odd.utf8_string() + "]" } );

    wxString sheet = m_dir.File( wxS( "a b.orvil_wks" ) );
    // The same drawing sheet is also given to the schematic editor below, since the path is handed
    // over whatever its extension.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::editDrawingSheet, &sheet, "pagrin" ), ARGS{ "[" + sheet.utf8_string() + "]" } );
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::editOtherSch, &sheet, "tesmor" ), ARGS{ "[" + sheet.utf8_string() + "]" } );

    // The text editor is the user's; without one the user is asked to pick one, and when none is
    // picked nothing starts. A picked one is kept.
    Pgm().SetTextEditor( wxEmptyString );
    SCOPED_ENV noEditor( wxS( "EDITOR" ) );
    // The chooser reads both variables by reference, so assigning answer between runs changes what
    // the next question returns. An empty answer means that the user picked nothing.
    int        asked = 0;
    wxString   answer;
    Pgm().SetEditorChooser(
            [&]( const wxString& )
            {
                ++asked;
                return answer;
            } );

    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openTextEditor, &odd, "my-editor" ), ARGS{ "(not started)" } );
    EXPECT_EQ( asked, 1 );

    answer = m_bin.File( wxS( "my-editor" ) );
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openTextEditor, &odd, "my-editor" ), ARGS{ "[" + odd.utf8_string() + "]" } );
    EXPECT_EQ( asked, 2 );
    EXPECT_EQ( Pgm().GetTextEditor( false ), answer );
    // The chooser refers to local variables of this test, so it must be removed before they go out
    // of scope.
    Pgm().SetEditorChooser( {} );

    // The picked editor was a full path; a bare name has to be found through the PATH.
    Pgm().SetTextEditor( wxS( "my-editor" ) );
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openTextEditor, &odd, "my-editor" ), ARGS{ "[" + odd.utf8_string() + "]" } );
}


TEST_F( GuiManagerPrograms, ExecuteRefusesOtherActionsAndDroppedGerbersStartAsGiven )
{
    {
        // Execute returns 0 even for an action it does not know, so the recorded assertion is the
        // only sign of the refusal. The block limits the recorder to this one call.
        ASSERT_RECORDER recorder;
        EXPECT_EQ( control()->Execute( ORVIL_MANAGER_ACTIONS::editPCB.MakeEvent() ), 0 );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Execute(): unexpected request" ) ) )
                << recorder.Describe();
    }

    // The dropped files come as an argument vector and start as they are.
    wxString              record = m_bin.File( wxS( "glenvo.args" ) );
    // The first element is the program itself, so only the two names after it show up in the
    // record: [top layer.gbr] and [a"b.drl].
    std::vector<wxString> argv = { m_bin.File( wxS( "glenvo" ) ), wxS( "top layer.gbr" ), wxS( "a\"b.drl" ) };
    TOOL_EVENT            event = ORVIL_MANAGER_ACTIONS::viewDroppedGerbers.MakeEvent();
    // The event carries the address of the vector, so argv must stay alive while the handler runs.
    event.SetParameter( &argv );

    EXPECT_EQ( control()->ViewDroppedGerbers( event ), 0 );
    // The shell creates the record before it writes the first line, so existence alone is not
    // enough. The short pause afterwards leaves time for the second line.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return wxFileName::FileExists( record ) && !ReadTextFile( record ).empty(); } ) );
    wxMilliSleep( 50 );
    EXPECT_EQ( TextLines( ReadTextFile( record ) ), ( std::vector<std::string>{ "[top layer.gbr]", "[a\"b.drl]" } ) );

    // Without a vector nothing starts.
    wxRemoveFile( record );
    EXPECT_EQ( control()->ViewDroppedGerbers( ORVIL_MANAGER_ACTIONS::viewDroppedGerbers.MakeEvent() ), 0 );
    // A start that must not happen cannot be waited for, so a fixed pause gives an unwanted script
    // time to leave its record.
    wxMilliSleep( 100 );
    EXPECT_FALSE( wxFileName::FileExists( record ) );
}


namespace
{
/// A module object that counts its resets.
class RESET_COUNTER : public QOFACE
{
public:
    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    void*     IfaceOrAddress( int ) override { return nullptr; }
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void      Reset() override { ++m_resets; }

    int m_resets = 0;
};


/// The package manager switchboard: the board module is loaded, the schematic one is not.
class PCM_SWITCHBOARD : public CONTROL_SWITCHBOARD
{
public:
    // The board module is returned whatever aDoLoad says, as it counts as loaded. The schematic
    // module appears only when loading is asked for, so a plain lookup gets null. Each request is
    // kept, so a test can tell whether a caller tried to load something.
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        m_lookups.emplace_back( aFace, aDoLoad );

        if( aFace == FACE_PCB )
            return &m_boardModule;

        return aDoLoad && aFace == FACE_SCH ? &m_schematicModule : nullptr;
    }

    RESET_COUNTER m_boardModule;
    RESET_COUNTER m_schematicModule;
};
} // namespace


TEST_F( GuiManagerPrograms, PackageManagerTellsTheEditorsWhatChanged )
{
    using TYPES = std::set<PCM_PACKAGE_TYPE>;

    struct CASE
    {
        const char*      name;
        TYPES            changed;
        bool             autoLibraries;
        // Destinations are compared as ordered lists, so a repeated mail or a changed order fails
        // the case.
        std::vector<int> pluginMails;
        std::vector<int> libraryMails;
        int              boardResets;
        bool             themeRead; ///< the installed colour theme has been read by now
    };

    const std::vector<int> LIBRARY_FRAMES = { 9, 11, 17, 1, 2 };

    // The row without changes must stay first: all rows share one theme object, and once the
    // installed file is read its new name stays. The row with plugin and fab expects a single 8,
    // because two changed types that concern the same frame lead to one mail.
    const CASE cases[] = {
        { "nothing", {}, true, {}, {}, 0, false },
        { "colour theme", { PCM_PACKAGE_TYPE::PT_COLORTHEME }, true, {}, {}, 0, true },
        { "plugin", { PCM_PACKAGE_TYPE::PT_PLUGIN }, true, { 8 }, {}, 0, true },
        { "fab", { PCM_PACKAGE_TYPE::PT_FAB }, true, { 8 }, {}, 0, true },
        { "plugin and fab", { PCM_PACKAGE_TYPE::PT_PLUGIN, PCM_PACKAGE_TYPE::PT_FAB }, true, { 8 }, {}, 0, true },
        { "library", { PCM_PACKAGE_TYPE::PT_LIBRARY }, true, {}, LIBRARY_FRAMES, 1, true },
        { "library, automatic tables off", { PCM_PACKAGE_TYPE::PT_LIBRARY }, false, {}, {}, 0, true },
        { "data source", { PCM_PACKAGE_TYPE::PT_DATASOURCE }, true, {}, {}, 0, true },
    };

    // A colour theme is installed over the one in use; it counts once the themes are read again.
    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();
    // The pointer is taken before the file is written, so the object starts with its old name. The
    // same pointer is examined later, so a new read has to update this object in place.
    COLOR_SETTINGS*   theme = mgr.GetColorSettings( wxS( "user" ) );
    wxFileName        themeFile( SETTINGS_MANAGER::GetUserSettingsPath() + wxS( "/colors" ), wxS( "user.json" ) );
    themeFile.Mkdir( wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    ASSERT_TRUE( WriteTextFile( themeFile.GetFullPath(), "{\"meta\": {\"name\": \"Installed theme\"}}\n" ) );

    PCM_SWITCHBOARD board;
    m_frame->SetQoway( &board );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        m_settings->m_PcmLibAutoAdd = c.autoLibraries;
        m_settings->m_PcmLibAutoRemove = c.autoLibraries;
        // Mails, lookups and board resets are counted per row. The schematic counter is not
        // cleared, since it must stay 0 through all rows.
        board.m_mails.clear();
        board.m_lookups.clear();
        board.m_boardModule.m_resets = 0;

        DIALOG_LOG dialogs;
        bool       paused = false;
        // This runs while the window is open and marks packages as an installation would; the
        // command acts on the marks after the window closes. If the window never appeared, paused
        // would stay false and the check below would fail.
        dialogs.m_onDialog = [&]( wxDialog* aDialog )
        {
            if( DIALOG_PCM* pcm = dynamic_cast<DIALOG_PCM*>( aDialog ) )
            {
                for( PCM_PACKAGE_TYPE type : c.changed )
                    pcm->MarkPackageChanged( type );

                // The dialog stops the check before it attaches itself to the manager.
                paused = m_frame->GetPcm() && m_frame->GetPcm()->GetDialogWindow() == pcm;
            }
        };

        EXPECT_EQ( control()->ShowPluginManager( ORVIL_MANAGER_ACTIONS::pluginContentManager.MakeEvent() ), 0 );
        EXPECT_EQ( dialogs.m_titles, ( std::vector<wxString>{ wxS( "Plugin And Content Manager" ) } ) );
        EXPECT_TRUE( paused ) << "no update check while the dialog is open";
        EXPECT_EQ( board.Destinations( MAIL_RELOAD_PLUGINS ), c.pluginMails );
        EXPECT_EQ( board.Destinations( MAIL_RELOAD_LIB ), c.libraryMails );
        EXPECT_EQ( board.m_boardModule.m_resets, c.boardResets );
        EXPECT_EQ( board.m_schematicModule.m_resets, 0 ) << "a module that is not loaded is not loaded for a reset";
        EXPECT_EQ( theme->GetName() == wxS( "Installed theme" ), c.themeRead );

        for( const auto& [face, load] : board.m_lookups )
            EXPECT_FALSE( load ) << "face " << face;

        // Stopped in each row so that a check started for one does not run on into the next.
        if( m_frame->GetPcm() )
            m_frame->GetPcm()->StopBackgroundUpdate();
    }

    // The switchboard is a local object, so the frame gets the fixture's own back before this one
    // is destroyed.
    m_frame->SetQoway( &m_board );
}


TEST_F( GuiManagerPrograms, PackageManagerInstallsAPluginFromTheRepository )
{
    // A new user: an empty install root, nothing installed, one repository with one plug-in.
    TEMP_DIR root;
    wxString rootVariable = ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) );
    Pgm().SetLocalEnvVariable( rootVariable, root.Path() );
    PATHS::EnsurePathExists( PATHS::GetUserSettingsPath() );
    // This list lies outside the temporary root, and an entry from an earlier run would make the
    // package count as installed.
    wxRemoveFile( pcm_test::InstalledListPath() );

    REPOSITORY_SERVER         server;
    pcm_test::FAKE_REPOSITORY repository( server );
    std::string               archive = pcm_test::MakeZip( { { "plugins/blink.py", "print()" } } );
    server.ServeFile( "/pkg/blink.zip", archive );

    pcm_test::json version = pcm_test::Version( "1.0" );
    version["download_url"] = server.Url( "/pkg/blink.zip" );
    // The hash is computed from the very bytes the server hands out, so the two stay in step when
    // the archive content is changed.
    version["download_sha256"] = PCM_SHA256::Of( archive );
    repository.Publish( pcm_test::json::array( { pcm_test::Package( "com.example.blink",
                                                                     pcm_test::json::array( { version } ) ) } ) );

    m_settings->m_PcmRepositories = { { wxS( "Main" ), repository.Url() } };

    // A manager that already exists was set up before the settings changed, so it has to be given
    // the new list directly.
    if( m_frame->GetPcm() )
        m_frame->GetPcm()->SetRepositoryList( m_settings->m_PcmRepositories );

    // The user clicks Install on the plug-in's tile, applies, and closes the window.
    DIALOG_LOG dialogs;
    wxString   pendingTab;
    dialogs.m_onDialog = [&]( wxDialog* aDialog )
    {
        DIALOG_PCM* pcm = dynamic_cast<DIALOG_PCM*>( aDialog );

        if( !pcm )
            return;

        DIALOG_PCM_TEST_ACCESS access( *pcm );
        PANEL_PACKAGE_TEST_ACCESS( *PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_PLUGIN ) )
                                            .Tile( wxS( "com.example.blink" ) ) )
                .ClickMain();
        // The tab title is read between the click and Apply, while the installation is still
        // waiting, hence "Pending (1)".
        pendingTab = access.MainTab( 2 );

        // Created before Apply and alive until the callback returns, so that it covers the whole
        // installation.
        pcm_test::PROGRESS_CLOSER closer;
        access.Apply();
    };

    EXPECT_EQ( control()->ShowPluginManager( ORVIL_MANAGER_ACTIONS::pluginContentManager.MakeEvent() ), 0 );
    EXPECT_EQ( dialogs.m_titles, ( std::vector<wxString>{ wxS( "Plugin And Content Manager" ) } ) );
    EXPECT_EQ( pendingTab, wxS( "Pending (1)" ) );
    EXPECT_TRUE( dialogs.m_messages.empty() );

    // The package identifier becomes the folder name with its dots turned into underscores, and it
    // is inserted below plugins: plugins/blink.py in the archive ends up as
    // plugins/com_example_blink/blink.py.
    EXPECT_TRUE( wxFileExists( root.File( wxS( "plugins/com_example_blink/blink.py" ) ) ) );
    EXPECT_NE( ReadTextFile( pcm_test::InstalledListPath() ).find( "com.example.blink" ), std::string::npos );
    // This test keeps the fixture's switchboard, so the mails are found in m_board. Destination 8
    // is the one the plugin row above expects as well.
    EXPECT_EQ( m_board.Destinations( MAIL_RELOAD_PLUGINS ), std::vector<int>{ 8 } );
    EXPECT_TRUE( m_board.Destinations( MAIL_RELOAD_LIB ).empty() );

    if( m_frame->GetPcm() )
        m_frame->GetPcm()->StopBackgroundUpdate();

    // These outlive the temporary root, so they are cleared by hand for the tests that follow.
    wxRemoveFile( pcm_test::InstalledListPath() );
    RemoveTree( pcm_test::CacheFolder() );
    Pgm().SetLocalEnvVariable( rootVariable, wxEmptyString );
}
