/*
 * Runs the package manager dialog and its repository list dialog through their own handlers, and
 * checks tabs, pending actions, settings and installed files. Packages are published on a test
 * server; publish() makes a manager that knows the repository, and open() builds the dialog on it.
 * Entries that count as installed are written before publish(). Access classes call private
 * handlers directly, while hooks, captures and a replaced file question answer what would
 * otherwise wait for a user. Tests that open the main dialog destroy it first and stop the
 * manager's background update last.
 */
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <eda_base_frame.h>
#include <eda_units.h>
#include <launch_external.h>
#include <origin_transforms.h>
#include <orvil_settings.h>
#include <settings_manager.h>

#include <pcm/dialogs/dialog_manage_repositories.h>
#include <pcm/dialogs/dialog_pcm.h>
#include <pcm/dialogs/dialog_pcm_progress.h>

#include <modal_capture.h>

#include "../log_capture.h"
#include "pcm_dialog_access.h"
#include "pcm_view_fixture.h"
#include "pcm_zip_fixture.h"


/// Reaches the grid and handlers of the repository list dialog.
class DIALOG_MANAGE_REPOSITORIES_TEST_ACCESS
{
public:
    // Keeps only a reference, so the dialog has to outlive this object.
    explicit DIALOG_MANAGE_REPOSITORIES_TEST_ACCESS( DIALOG_MANAGE_REPOSITORIES& aDialog ) : m_dialog( aDialog ) {}

    WX_GRID* Grid() const { return m_dialog.m_grid; }

    // Copied into a vector, so that a check can compare it with a plain list of rows.
    std::vector<int> SelectedRows() const
    {
        wxArrayInt selected = Grid()->GetSelectedRows();
        return std::vector<int>( selected.begin(), selected.end() );
    }

    void Add( const wxString& aUrl ) { m_dialog.addRepository( aUrl ); }

    void AddDefault()
    {
        // The handler is called directly, so a default event is enough and nothing passes through
        // the event queue.
        wxCommandEvent event;
        m_dialog.OnAddDefaultClicked( event );
    }

    // Hands a made-up left click straight to the handler. The grid's own handling of a click does
    // not run, so a selection seen afterwards was made by the handler.
    void ClickCell( int aRow, int aCol )
    {
        wxGridEvent event( Grid()->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, Grid(), aRow, aCol );
        m_dialog.OnGridCellClicked( event );
    }

    void Move( int aRow, bool aUp )
    {
        Grid()->ClearSelection();
        // Cursor and selection both point at aRow, so the handler finds the same row by either.
        Grid()->SetGridCursor( aRow, 0 );
        Grid()->SelectRow( aRow );
        wxCommandEvent event;

        if( aUp )
            m_dialog.OnMoveUpButtonClicked( event );
        else
            m_dialog.OnMoveDownButtonClicked( event );
    }

    void Remove( int aRow )
    {
        Grid()->ClearSelection();
        Grid()->SelectRow( aRow );
        wxCommandEvent event;
        m_dialog.OnRemoveButtonClicked( event );
    }

    void Save()
    {
        wxCommandEvent event;
        m_dialog.OnSaveButtonClicked( event );
    }

private:
    DIALOG_MANAGE_REPOSITORIES& m_dialog;
};


using namespace pcm_test;

namespace
{
/// The frame the package manager is opened for.
class PCM_HOST_FRAME : public EDA_BASE_FRAME
{
public:
    PCM_HOST_FRAME() :
            EDA_BASE_FRAME( nullptr, FRAME_PROJECT_MANAGER, wxS( "host" ), wxDefaultPosition, wxSize( 200, 100 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "host" ), nullptr, unityScale )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


// Adds a parent frame, a server and one repository to the view fixture. The repository stays
// unknown to the manager until publish() is called.
class GuiPcmDialog : public VIEW_FIXTURE
{
protected:
    void SetUp() override
    {
        VIEW_FIXTURE::SetUp();
        m_host = new PCM_HOST_FRAME();
        m_repo = std::make_unique<FAKE_REPOSITORY>( m_server );
        // Starts without stored repositories, so a test can tell that a cancelled edit saved
        // nothing.
        settings().m_PcmRepositories.clear();
    }

    void TearDown() override
    {
        // Top-level windows are released through Destroy(), which lets wx delete them after their
        // pending events.
        m_host->Destroy();
        // The questions set by tests capture local variables by reference, so they must not stay
        // in place after the test.
        DIALOG_PCM::SetOpenPathQuestion( nullptr );
        VIEW_FIXTURE::TearDown();
    }

    static ORVIL_SETTINGS& settings() { return *Pgm().GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>(); }

    /// A package of the repository, with a served, hashed archive holding aFiles.
    json served( const std::string& aIdentifier, const std::string& aVersion, const std::string& aType = "plugin" )
    {
        // The archive holds one file named after the identifier: com.example.other gives
        // plugins/com.example.other.py.
        std::string body = MakeZip( { { "plugins/" + aIdentifier + ".py", "print()" } } );
        // Identifier and version are both in the path, so served packages do not replace one
        // another.
        std::string path = "/pkg/" + aIdentifier + "_" + aVersion + ".zip";
        m_server.ServeFile( path, body );

        json version = Version( aVersion );
        version["download_url"] = m_server.Url( path );
        // Hashed from the same bytes that are served, so the archive passes the digest check on
        // install.
        version["download_sha256"] = PCM_SHA256::Of( body );

        json package = Package( aIdentifier, json::array( { version } ) );
        package["type"] = aType;
        return package;
    }

    /// Publishes aPackages and makes the manager list the repository as "Main".
    void publish( const json& aPackages )
    {
        // The packages must be on the server before the manager is given the address.
        m_repo->Publish( aPackages );
        m_pcm = std::make_shared<TEST_PCM>();
        m_pcm->SetRepositoryList( { { wxS( "Main" ), m_repo->Url() } } );
    }

    DIALOG_PCM* open()
    {
        // Without an earlier publish() the dialog gets a manager that lists no repository.
        if( !m_pcm )
            m_pcm = std::make_shared<TEST_PCM>();

        // Catches boxes shown during construction only, as it ends with this function. Tests set
        // up their own for what follows.
        MODAL_CAPTURE modal;
        // The caller has to end the dialog with Destroy().
        return new DIALOG_PCM( m_host, m_pcm );
    }

    REPOSITORY_SERVER                 m_server;
    // Built on m_server, so it is declared after it and thereby destroyed before it.
    std::unique_ptr<FAKE_REPOSITORY>  m_repo;
    PCM_HOST_FRAME*                   m_host = nullptr;
};


/// Answers the repository list dialog: runs aEdit on it and returns aAnswer.
class REPOSITORY_DIALOG_HOOK : public wxModalDialogHook
{
public:
    REPOSITORY_DIALOG_HOOK( std::function<void( DIALOG_MANAGE_REPOSITORIES& )> aEdit, int aAnswer ) :
            m_edit( std::move( aEdit ) ),
            m_answer( aAnswer )
    {
        // The hook works from here until the destructor, so a test limits it with a block.
        Register();
    }

    ~REPOSITORY_DIALOG_HOOK() override { Unregister(); }

    // Lets a test prove that the repository dialog was really reached.
    int shown = 0;

protected:
    // wx calls this before showing a modal dialog. Any result but wxID_NONE becomes the dialog's
    // answer and the dialog is not shown, so aEdit has to do its work here.
    int Enter( wxDialog* aDialog ) override
    {
        if( auto* repositories = dynamic_cast<DIALOG_MANAGE_REPOSITORIES*>( aDialog ) )
        {
            ++shown;
            m_edit( *repositories );
            return m_answer;
        }

        // Other modal dialogs are cancelled, so an unexpected one cannot block the run.
        return wxID_CANCEL;
    }

    // Required by the base class. A dialog answered in Enter() was not shown, so there is nothing
    // to undo.
    void Exit( wxDialog* ) override {}

private:
    std::function<void( DIALOG_MANAGE_REPOSITORIES& )> m_edit;
    int                                                m_answer;
};
} // namespace


TEST_F( GuiPcmDialog, OpensWithCountsByTypeAndSavesTheInstalledList )
{
    json fab = served( "com.example.fab", "1.0" );
    // The type is still "plugin"; the category alone moves the package to the fabrication tab,
    // which makes the first two counts 1 and 1 instead of 2 and 0.
    fab["category"] = "fab";
    publish( json::array( { served( "com.example.tool", "1.0" ), fab, served( "com.example.lib", "1.0", "library" ) } ) );

    DIALOG_PCM*            dialog = open();
    DIALOG_PCM_TEST_ACCESS access( *dialog );

    EXPECT_EQ( dialog->GetTitle(), wxS( "Plugin And Content Manager" ) );
    EXPECT_GE( dialog->GetMinSize().x, 940 );
    EXPECT_GE( dialog->GetMinSize().y, 550 );
    EXPECT_EQ( m_pcm->GetDialogWindow(), dialog );
    EXPECT_EQ( access.SelectedRepository(), m_repo->Id() );
    EXPECT_EQ( access.Choice()->GetStringSelection(), wxS( "Main" ) );

    ASSERT_EQ( access.TypeTabs(), 5u );
    const wxChar* tabs[] = { wxS( "Plugins (1)" ), wxS( "Fabrication plugins (1)" ), wxS( "Libraries (1)" ),
                             wxS( "Data sources (0)" ), wxS( "Color themes (0)" ) };

    for( size_t n = 0; n < 5; ++n )
        EXPECT_EQ( access.TypeTab( n ), tabs[n] );

    // Counts the packages of all type tabs together: 1 + 1 + 1 + 0 + 0 = 3.
    EXPECT_EQ( access.MainTab( 0 ), wxS( "Repository (3)" ) );
    EXPECT_EQ( access.MainTab( 1 ), wxS( "Installed (0)" ) );
    EXPECT_EQ( access.MainTab( 2 ), wxS( "Pending (0)" ) );
    EXPECT_EQ( PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_FAB ) ).Shown(),
               std::vector<wxString>{ wxS( "com.example.fab" ) } );
    EXPECT_FALSE( access.PendingButtonsEnabled() );

    // Deleted first, so that a file found after closing must have been written by the closing.
    unlink( InstalledListPath().fn_str() );
    dialog->Destroy();
    // Destroy() only schedules the deletion of a dialog. The idle pass carries it out, and the
    // checks below depend on the destructor having run.
    wxTheApp->ProcessIdle();

    EXPECT_EQ( m_pcm->GetDialogWindow(), nullptr );
    EXPECT_TRUE( wxFileExists( InstalledListPath() ) ) << "written even without a change";
    m_pcm->StopBackgroundUpdate();
}


TEST_F( GuiPcmDialog, EmptyRepositoryList )
{
    DIALOG_PCM*            dialog = open();
    DIALOG_PCM_TEST_ACCESS access( *dialog );

    EXPECT_EQ( access.Choice()->GetCount(), 0u );
    EXPECT_TRUE( access.SelectedRepository().IsEmpty() );
    EXPECT_EQ( access.MainTab( 0 ), wxS( "Repository (0)" ) );

    {
        LOG_CAPTURE log;
        // Refreshes with no repository selected, which has to leave every count at zero.
        access.Refresh();
    }

    for( size_t n = 0; n < access.TypeTabs(); ++n )
        EXPECT_TRUE( access.TypeTab( n ).EndsWith( wxS( "(0)" ) ) );

    EXPECT_EQ( access.MainTab( 0 ), wxS( "Repository (0)" ) );
    dialog->Destroy();
    m_pcm->StopBackgroundUpdate();
}


TEST_F( GuiPcmDialog, PendingActions )
{
    // Neither package with these versions has a served archive. That is enough because their
    // actions are queued and discarded but not applied; only com.example.other gets installed.
    json versions = json::array( { Version( "2.0" ), Version( "1.0" ) } );
    json tool = Package( "com.example.tool", versions );
    json pinned = Package( "com.example.pinned", versions );
    json other = served( "com.example.other", "1.0" );
    // The installed entries name this repository, so they get its updates.
    WriteInstalled( { Installed( tool, "1.0", m_repo->Id().utf8_string() ),
                      Installed( pinned, "1.0", m_repo->Id().utf8_string(), true ) } );
    // The manager is made in here, so the installed list has to be on disk before this call.
    publish( json::array( { tool, pinned, other } ) );

    DIALOG_PCM*            dialog = open();
    DIALOG_PCM_TEST_ACCESS access( *dialog );
    PANEL_PACKAGES_VIEW_TEST_ACCESS plugins( *access.TypeView( PT_PLUGIN ) );
    PANEL_PACKAGES_VIEW_TEST_ACCESS installed( *access.Installed() );

    // Copies taken before anything is queued. Later calls reuse them, although the tiles have
    // changed state by then.
    const PACKAGE_VIEW_DATA toolData = plugins.Tile( wxS( "com.example.tool" ) )->GetPackageData();
    const PACKAGE_VIEW_DATA pinnedData = plugins.Tile( wxS( "com.example.pinned" ) )->GetPackageData();
    const PACKAGE_VIEW_DATA otherData = plugins.Tile( wxS( "com.example.other" ) )->GetPackageData();
    ASSERT_EQ( toolData.state, PCM_STATE_UPDATE_AVAILABLE );

    {
        MODAL_CAPTURE modal( wxID_NO );
        // An update of a pinned package asks first, and No leaves the pending list empty. The
        // install and uninstall queued below need no answer.
        access.Queue( pinnedData, PCM_ACTION_UPDATE, wxS( "2.0" ) );
        ASSERT_EQ( modal.Messages().size(), 1u );
        EXPECT_EQ( modal.Messages()[0].message,
                   wxS( "Are you sure you want to update pinned package from version 1.0 to 2.0?" ) );
        EXPECT_EQ( modal.Messages()[0].caption, wxS( "Confirm update" ) );
        EXPECT_EQ( access.PendingActions(), 0u );
    }

    access.Queue( otherData, PCM_ACTION_INSTALL, wxS( "1.0" ) );
    access.Queue( toolData, PCM_ACTION_UNINSTALL, wxS( "1.0" ) );
    {
        MODAL_CAPTURE modal( wxID_YES );
        access.Queue( pinnedData, PCM_ACTION_UPDATE, wxS( "2.0" ) );
    }

    // Rows keep the order of queueing. The version column holds one version for an install or
    // uninstall, and the old and new ones for an update.
    EXPECT_EQ( access.PendingColumn( 0 ), ( std::vector<wxString>{ wxS( "Install" ), wxS( "Uninstall" ), wxS( "Update" ) } ) );
    EXPECT_EQ( access.PendingColumn( 2 ), ( std::vector<wxString>{ wxS( "1.0" ), wxS( "1.0" ), wxS( "1.0 \u279C 2.0" ) } ) );
    EXPECT_EQ( access.PendingColumn( 3 ), ( std::vector<wxString>{ wxS( "Main" ), wxS( "Main" ), wxS( "Main" ) } ) );
    EXPECT_EQ( access.MainTab( 2 ), wxS( "Pending (3)" ) );
    EXPECT_TRUE( access.PendingButtonsEnabled() );
    // The same package has a tile on the repository page and one on the installed page, and both
    // have to follow the pending action.
    EXPECT_EQ( plugins.Tile( wxS( "com.example.tool" ) )->GetPackageData().state, PCM_STATE_PENDING_UNINSTALL );
    EXPECT_EQ( installed.Tile( wxS( "com.example.tool" ) )->GetPackageData().state, PCM_STATE_PENDING_UNINSTALL );

    // Rows 0 and 2 go: the uninstall stays, as row 0; the others get their states back.
    access.DiscardRows( { 0, 2 } );
    EXPECT_EQ( access.PendingColumn( 0 ), std::vector<wxString>{ wxS( "Uninstall" ) } );
    EXPECT_EQ( access.MainTab( 2 ), wxS( "Pending (1)" ) );
    EXPECT_EQ( plugins.Tile( wxS( "com.example.other" ) )->GetPackageData().state, PCM_STATE_AVAILABLE );
    EXPECT_EQ( plugins.Tile( wxS( "com.example.pinned" ) )->GetPackageData().state, PCM_STATE_UPDATE_AVAILABLE );

    access.DiscardRows( { 0 } );
    // The state is that of the package without its action: 1.0 is installed and 2.0 is offered, so
    // it is an available update again and not merely installed.
    EXPECT_EQ( plugins.Tile( wxS( "com.example.tool" ) )->GetPackageData().state, PCM_STATE_UPDATE_AVAILABLE );
    EXPECT_EQ( installed.Tile( wxS( "com.example.tool" ) )->GetPackageData().state, PCM_STATE_UPDATE_AVAILABLE );
    EXPECT_FALSE( access.PendingButtonsEnabled() );

    // A pending install survives a reload; the same install twice is two rows.
    access.Queue( otherData, PCM_ACTION_INSTALL, wxS( "1.0" ) );
    access.Queue( otherData, PCM_ACTION_INSTALL, wxS( "1.0" ) );
    EXPECT_EQ( access.Pending()->GetNumberRows(), 2 );

    {
        LOG_CAPTURE log;
        access.Refresh();
    }

    // The view is fetched again after the reload instead of going through the access object made
    // before it.
    EXPECT_EQ( PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_PLUGIN ) )
                       .Tile( wxS( "com.example.other" ) )->GetPackageData().state,
               PCM_STATE_PENDING_INSTALL );

    // Closing with pending work asks; No keeps everything, by button or close box.
    for( bool box : { false, true } )
    {
        MODAL_CAPTURE modal( wxID_NO );

        if( box )
            access.CloseBox();
        else
            access.Close();

        ASSERT_EQ( modal.Messages().size(), 1u );
        EXPECT_EQ( modal.Messages()[0].message,
                   wxS( "Are you sure you want to close the package manager and discard pending changes?" ) );
        // Still the same install queued twice, so neither way of closing dropped a row.
        EXPECT_EQ( access.PendingActions(), 2u );
    }

    // Apply runs both installs in list order and empties the list.
    {
        // Must exist before Apply(), so that the progress dialog is closed without a user.
        PROGRESS_CLOSER closer;
        MODAL_CAPTURE   modal;
        LOG_CAPTURE     log;
        access.Apply();
    }

    EXPECT_EQ( access.PendingActions(), 0u );
    EXPECT_EQ( access.Pending()->GetNumberRows(), 0 );
    EXPECT_EQ( access.MainTab( 2 ), wxS( "Pending (0)" ) );
    EXPECT_EQ( dialog->GetChangedPackageTypes(), std::set<PCM_PACKAGE_TYPE>{ PT_PLUGIN } );
    // Two packages were installed from the start and one is new. Its second pending row does not
    // count again, so the total is 3 and not 4.
    EXPECT_EQ( access.MainTab( 1 ), wxS( "Installed (3)" ) );
    // The dots of the identifier become underscores in the folder name, while the file keeps its
    // name from the archive.
    EXPECT_TRUE( wxFileExists( m_root->File( wxS( "plugins/com_example_other/com.example.other.py" ) ) ) );
    EXPECT_EQ( PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_PLUGIN ) )
                       .Tile( wxS( "com.example.other" ) )->GetPackageData().state,
               PCM_STATE_INSTALLED );

    dialog->Destroy();
    wxTheApp->ProcessIdle();
    // Read after the idle pass, because the list is written while the dialog closes.
    EXPECT_NE( ReadTextFile( InstalledListPath() ).find( "com.example.other" ), std::string::npos );
    m_pcm->StopBackgroundUpdate();
}


TEST_F( GuiPcmDialog, ApplyRunsTheListInOrderAndAddsTheChangedTypes )
{
    // An installed plug-in with an update, and a library to install.
    json tool = served( "com.example.tool", "2.0" );
    // The installed version has to be among the offered ones, but it needs no archive since only
    // 2.0 is downloaded.
    tool["versions"].push_back( Version( "1.0" ) );
    json lib = served( "com.example.lib", "1.0", "library" );
    WriteInstalled( { Installed( tool, "1.0", m_repo->Id().utf8_string() ) } );
    ASSERT_TRUE( wxFileName::Mkdir( m_root->File( wxS( "plugins/com_example_tool" ) ), wxS_DIR_DEFAULT,
                                    wxPATH_MKDIR_FULL ) );
    // A file of the installed version that the 2.0 archive does not contain. If it is gone
    // afterwards, the update removed the old files and did not just write over them.
    ASSERT_TRUE( WriteTextFile( m_root->File( wxS( "plugins/com_example_tool/old.py" ) ), "old" ) );
    publish( json::array( { tool, lib } ) );

    DIALOG_PCM*            dialog = open();
    DIALOG_PCM_TEST_ACCESS access( *dialog );
    // Marked by hand beforehand, to show that Apply() adds its types to the set and does not
    // replace it.
    dialog->MarkPackageChanged( PT_COLORTHEME );

    const PACKAGE_VIEW_DATA libData =
            PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_LIBRARY ) ).Tile( wxS( "com.example.lib" ) )->GetPackageData();
    const PACKAGE_VIEW_DATA toolData =
            PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_PLUGIN ) ).Tile( wxS( "com.example.tool" ) )->GetPackageData();
    ASSERT_EQ( toolData.state, PCM_STATE_UPDATE_AVAILABLE );

    access.Queue( libData, PCM_ACTION_INSTALL, wxS( "1.0" ) );
    access.Queue( toolData, PCM_ACTION_UPDATE, wxS( "2.0" ) );

    // Declared outside the block because its lines are read after Apply() has returned.
    PROGRESS_CLOSER closer;

    {
        MODAL_CAPTURE modal;
        LOG_CAPTURE   log;
        access.Apply();
    }

    // The library goes first, as listed; only the update removes what was there before.
    std::vector<wxString> steps;

    for( const wxString& line : closer.Lines )
    {
        // Keeps only the lines that show the order of work; other progress text may change without
        // breaking the test.
        if( line.StartsWith( wxS( "Installing package" ) ) || line.StartsWith( wxS( "Removing previous" ) ) )
            steps.push_back( line );
    }

    EXPECT_EQ( steps, ( std::vector<wxString>{ wxS( "Installing package 'Package com.example.lib'." ),
                                               wxS( "Removing previous version of package 'Package com.example.tool'." ),
                                               wxS( "Installing package 'Package com.example.tool'." ) } ) );
    EXPECT_FALSE( wxFileExists( m_root->File( wxS( "plugins/com_example_tool/old.py" ) ) ) );
    EXPECT_TRUE( wxFileExists( m_root->File( wxS( "plugins/com_example_tool/com.example.tool.py" ) ) ) );
    EXPECT_EQ( dialog->GetChangedPackageTypes(),
               ( std::set<PCM_PACKAGE_TYPE>{ PT_PLUGIN, PT_LIBRARY, PT_COLORTHEME } ) );

    // Both pages show the result and nothing is left to apply.
    EXPECT_EQ( access.MainTab( 1 ), wxS( "Installed (2)" ) );
    EXPECT_EQ( access.MainTab( 2 ), wxS( "Pending (0)" ) );
    EXPECT_FALSE( access.PendingButtonsEnabled() );
    EXPECT_EQ( PANEL_PACKAGES_VIEW_TEST_ACCESS( *access.TypeView( PT_PLUGIN ) )
                       .Tile( wxS( "com.example.tool" ) )->GetPackageData().state,
               PCM_STATE_INSTALLED );

    dialog->Destroy();
    wxTheApp->ProcessIdle();
    m_pcm->StopBackgroundUpdate();
}


TEST_F( GuiPcmDialog, InstallFromFile )
{
    TEMP_DIR folder;
    wxString archive = folder.File( wxS( "pkg.zip" ) );
    json     metadata = Package( "com.example.file" );
    metadata["versions"][0]["orvil_version"] = "0.0";
    // The archive carries its own metadata.json, since no repository describes this package.
    ASSERT_TRUE( WriteTextFile( archive, MakeZip( { { "metadata.json", metadata.dump() },
                                                    { "plugins/f.py", "print()" } } ) ) );

    DIALOG_PCM*            dialog = open();
    DIALOG_PCM_TEST_ACCESS access( *dialog );

    int asked = 0;
    // An empty path is what a cancelled file dialog gives: the question is asked once and nothing
    // gets installed.
    DIALOG_PCM::SetOpenPathQuestion( [&]( wxWindow* ) { ++asked; return wxString(); } );
    access.InstallFromFile();
    EXPECT_EQ( asked, 1 );
    EXPECT_EQ( access.MainTab( 1 ), wxS( "Installed (0)" ) );

    // An unrelated pending install, queued to show that installing from a file neither runs nor
    // clears the list.
    access.Queue( Data( MakePackage( wxS( "x" ), { MakeVersion( wxS( "1" ), true ) } ) ), PCM_ACTION_INSTALL,
                  wxS( "1" ) );

    DIALOG_PCM::SetOpenPathQuestion( [&]( wxWindow* ) { return archive; } );

    {
        PROGRESS_CLOSER closer;
        MODAL_CAPTURE   modal;
        LOG_CAPTURE     log;
        access.InstallFromFile();
    }

    EXPECT_EQ( access.MainTab( 1 ), wxS( "Installed (1)" ) );
    EXPECT_TRUE( wxFileExists( m_root->File( wxS( "plugins/com_example_file/f.py" ) ) ) );
    EXPECT_EQ( access.PendingActions(), 1u ) << "the pending list stays";
    EXPECT_TRUE( dialog->GetChangedPackageTypes().count( PT_PLUGIN ) );

    dialog->Destroy();
    wxTheApp->ProcessIdle();
    m_pcm->StopBackgroundUpdate();
}


TEST_F( GuiPcmDialog, ManageThenSaveReachesTheManagerAndTheSettings )
{
    publish( json::array( { served( "com.example.tool", "1.0" ) } ) );
    FAKE_REPOSITORY second( m_server, "/second" );
    // Two packages here against one in the first repository, so the tab count shows which
    // repository is selected.
    second.Publish( json::array( { served( "com.example.a", "1.0" ), served( "com.example.b", "1.0" ) } ) );

    DIALOG_PCM*            dialog = open();
    DIALOG_PCM_TEST_ACCESS access( *dialog );

    {
        REPOSITORY_DIALOG_HOOK hook( [&]( DIALOG_MANAGE_REPOSITORIES& aRepositories )
                                     {
                                         aRepositories.SetData( { { wxS( "Other" ), second.Url() } } );
                                     },
                                     wxID_CANCEL );
        access.Manage();
        EXPECT_EQ( hook.shown, 1 );
    }

    // The edit was made inside the dialog but ended with Cancel, so neither the manager nor the
    // settings may have taken it over.
    EXPECT_EQ( m_pcm->GetRepositories().size(), 1u );
    EXPECT_TRUE( settings().m_PcmRepositories.empty() );

    {
        REPOSITORY_DIALOG_HOOK hook( [&]( DIALOG_MANAGE_REPOSITORIES& aRepositories )
                                     {
                                         // The dialog starts from the manager's list again, so
                                         // nothing of the cancelled edit is left.
                                         EXPECT_EQ( aRepositories.GetData().size(), 1u );
                                         aRepositories.SetData( { { wxS( "Other" ), second.Url() },
                                                                  { wxS( "Main" ), m_repo->Url() } } );
                                     },
                                     wxID_SAVE );
        LOG_CAPTURE log;
        access.Manage();
    }

    std::vector<std::pair<wxString, wxString>> expected = { { wxS( "Other" ), second.Url() },
                                                             { wxS( "Main" ), m_repo->Url() } };
    EXPECT_EQ( settings().m_PcmRepositories, expected );
    ASSERT_EQ( m_pcm->GetRepositories().size(), 2u );
    // The selection moves to the first entry of the new order, which is the second repository, and
    // its two packages give the count checked next.
    EXPECT_EQ( access.SelectedRepository(), second.Id() );
    EXPECT_EQ( access.MainTab( 0 ), wxS( "Repository (2)" ) );

    dialog->Destroy();
    m_pcm->StopBackgroundUpdate();
}


TEST_F( GuiPcmDialog, RepositoryList )
{
    FAKE_REPOSITORY main( m_server, "/main" );
    // Published without packages, as this test deals only with names, addresses and row order.
    main.Publish( json::array() );
    FAKE_REPOSITORY other( m_server, "/other" );
    other.Publish( json::array() );
    m_pcm = std::make_shared<TEST_PCM>();

    auto* dialog = new DIALOG_MANAGE_REPOSITORIES( m_frame, m_pcm );
    DIALOG_MANAGE_REPOSITORIES_TEST_ACCESS access( *dialog );

    dialog->SetData( {} );
    EXPECT_EQ( access.Grid()->GetNumberRows(), 0 );
    EXPECT_TRUE( dialog->GetData().empty() );

    // "Test repository" is the name both repositories give themselves.
    dialog->SetData( { { wxS( "Test repository" ), wxS( "http://127.0.0.1:1/x.json" ) },
                       { wxS( "Test repository (1)" ), main.Url() } } );

    {
        LOG_CAPTURE log;
        // The address is already in row 1, so that row gets selected and no row is added.
        access.Add( main.Url() );
    }

    EXPECT_EQ( main.Requests( main.RepositoryPath() ), 0 ) << "an exact duplicate is not fetched";
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 1 } );

    {
        LOG_CAPTURE   log;
        MODAL_CAPTURE boxes;
        // With the slash the address matches no row, so it is fetched and fails with a box. The
        // plain address then succeeds without adding another box.
        access.Add( other.Url() + wxS( "/" ) );
        EXPECT_EQ( boxes.Messages().size(), 1u ) << "the failed address says why";
        access.Add( other.Url() );
        EXPECT_EQ( boxes.Messages().size(), 1u );
    }

    EXPECT_EQ( other.Requests( other.RepositoryPath() ), 1 ) << "a trailing slash is another address";
    ASSERT_EQ( access.Grid()->GetNumberRows(), 3 );
    // The plain name and number 1 are taken, so the next free number is 2.
    EXPECT_EQ( access.Grid()->GetCellValue( 2, 0 ), wxS( "Test repository (2)" ) );
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 2 } );

    // A click on a cell selects its whole row, replacing the selection of row 2.
    access.ClickCell( 0, 1 );
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 0 } );

    // The rows start as plain, (1), (2). Moving row 2 up gives plain, (2), (1); moving row 0 down
    // then gives (2), plain, (1).
    access.Move( 2, true );
    access.Move( 0, false );
    std::vector<wxString> names;

    for( const auto& [name, url] : dialog->GetData() )
        names.push_back( name );

    EXPECT_EQ( names, ( std::vector<wxString>{ wxS( "Test repository (2)" ), wxS( "Test repository" ),
                                               wxS( "Test repository (1)" ) } ) );

    // The default repository comes from the settings.
    settings().m_PcmDefaultRepositoryUrl = main.Url();
    // Row 2 now holds the main repository. It has to go first, because an address still in the
    // list would be selected and not fetched.
    access.Remove( 2 );
    EXPECT_EQ( dialog->GetData().size(), 2u );
    {
        LOG_CAPTURE log;
        access.AddDefault();
    }
    // The earlier duplicate caused no request, so this is the first one.
    EXPECT_EQ( main.Requests( main.RepositoryPath() ), 1 );
    EXPECT_EQ( dialog->GetData().back().second, main.Url() );

    // Save with every row removed ends the dialog with wxID_SAVE and an empty list.
    while( access.Grid()->GetNumberRows() > 0 )
        access.Remove( 0 );

    // Queued so that it runs inside the loop of ShowModal(). Called directly, it would come before
    // there is a modal loop to end.
    dialog->CallAfter( [&]() { access.Save(); } );
    EXPECT_EQ( dialog->ShowModal(), wxID_SAVE );
    EXPECT_TRUE( dialog->GetData().empty() );
    dialog->Destroy();
}


TEST_F( GuiPcmDialog, RepositoryDialogShowsItsListAndWhyAnAddFailed )
{
    m_pcm = std::make_shared<TEST_PCM>();
    // Well-formed JSON, so it is the content that gets rejected and not the syntax.
    m_server.ServeFile( "/not-a-repository.json", R"({"hello":"world"})" );

    auto* dialog = new DIALOG_MANAGE_REPOSITORIES( m_frame, m_pcm );
    DIALOG_MANAGE_REPOSITORIES_TEST_ACCESS access( *dialog );

    // At its opening size the list shows its heading and several rows, and the dialog cannot be
    // made smaller than that, however few rows it holds.
    dialog->SetData( { { wxS( "Only" ), wxS( "http://127.0.0.1:1/x.json" ) } } );
    dialog->Layout();
    WX_GRID* grid = access.Grid();
    // One heading and four default rows, although the list holds a single entry.
    EXPECT_GE( grid->GetSize().y, grid->GetColLabelSize() + 4 * grid->GetDefaultRowSize() );
    EXPECT_GE( grid->GetSize().x, 400 );
    // The minimum is at least the best size, and the opening size at least the minimum, so neither
    // can cut off the list.
    EXPECT_GE( dialog->GetMinSize().y, dialog->GetBestSize().y );
    EXPECT_GE( dialog->GetSize().y, dialog->GetMinSize().y );

    struct CASE
    {
        const char* what;
        wxString    url;
        const char* reason; ///< in the box's details
    };

    const CASE cases[] = {
        { "missing (404)", m_server.Url( "/missing.json" ), "404" },
        { "not a repository", m_server.Url( "/not-a-repository.json" ),
          "does not look like a valid Orvil package repository" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        MODAL_CAPTURE boxes;
        LOG_CAPTURE   log;
        access.Add( c.url );

        ASSERT_EQ( boxes.Messages().size(), 1u );
        EXPECT_EQ( boxes.Messages()[0].message, wxString::Format( wxS( "Could not add the repository %s." ), c.url ) );
        // The box's main text is the same for both failures; the reason is found only in its
        // details.
        EXPECT_TRUE( boxes.Messages()[0].extendedMessage.Contains( wxString( c.reason ) ) ) << boxes.Messages()[0].extendedMessage;
        // A failed add leaves just the entry set at the start, so the second case begins with the
        // same list as the first.
        EXPECT_EQ( grid->GetNumberRows(), 1 );
    }

    dialog->Destroy();
}
