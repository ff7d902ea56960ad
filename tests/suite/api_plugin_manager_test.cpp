/*
 * Checks how plug-ins are read from a folder of folders and how warnings reach their reporters.
 * The manager tests lay out small plug-in folders in temporary directories, reload, and compare
 * the identifiers and the recorded warnings. The last test drives the status bar reporter on a
 * real frame and goes on using it after the frame is gone.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <api_plugin_manager.h>
#include <qostatusbar.h>
#include <reporter.h>
#include <statusbar_reporter.h>

#include "test_env.h"

namespace
{
// Keeps each report with its severity in order of arrival, so tests can check the sequence as well
// as the text.
class RECORDING_REPORTER : public REPORTER
{
public:
    REPORTER& Report( const wxString& aText, SEVERITY aSeverity ) override
    {
        m_lines.push_back( { aText, aSeverity } );
        return *this;
    }

    bool HoldsMessage() const override { return !m_lines.empty(); }

    std::vector<std::pair<wxString, SEVERITY>> m_lines;
};


// An empty description makes the folder without a plugin.json, which is how a folder that is no
// plug-in is set up.
void addPlugin( const TEMP_DIR& aRoot, const wxString& aFolder, const std::string& aDescription )
{
    wxFileName::Mkdir( aRoot.File( aFolder ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    if( !aDescription.empty() )
    {
        ASSERT_TRUE( WriteTextFile( aRoot.File( aFolder + wxS( "/plugin.json" ) ), aDescription ) );
    }
}


std::vector<std::string> identifiers( const API_PLUGIN_MANAGER& aManager )
{
    std::vector<std::string> ids;

    for( const API_PLUGIN_INFO& plugin : aManager.GetPlugins() )
        ids.push_back( plugin.identifier.ToStdString() );

    return ids;
}
} // namespace


// The folder "f-no-name" is made first but expected last, so plug-ins must be read in order of
// folder name and not of creation. That order also settles the repeat: "a-good" comes before
// "d-repeat" and keeps the identifier "org.a".
TEST( ApiPluginManager, ReadsUsablePluginsAndWarnsAboutTheOthers )
{
    TEMP_DIR root;
    addPlugin( root, wxS( "f-no-name" ), R"({ "identifier": "org.f" })" );
    addPlugin( root, wxS( "a-good" ), R"({ "identifier": "org.a", "name": "Ä plug-in" })" );
    addPlugin( root, wxS( "b-broken" ), "{ not json" );
    addPlugin( root, wxS( "c-no-identifier" ), R"({ "name": "C" })" );
    addPlugin( root, wxS( "d-repeat" ), R"({ "identifier": "org.a", "name": "D" })" );
    addPlugin( root, wxS( "e-not-a-plugin" ), "" );

    API_PLUGIN_MANAGER                  manager;
    std::shared_ptr<RECORDING_REPORTER> reporter = std::make_shared<RECORDING_REPORTER>();

    manager.ReloadPlugins( root.Path(), reporter );

    // Stops the test on a mismatch, because the lines below index both plug-ins.
    ASSERT_EQ( identifiers( manager ), ( std::vector<std::string>{ "org.a", "org.f" } ) );
    EXPECT_EQ( manager.GetPlugins()[0].name, wxString::FromUTF8( "Ä plug-in" ) );
    EXPECT_EQ( manager.GetPlugins()[0].path, root.File( wxS( "a-good" ) ) );
    EXPECT_EQ( manager.GetPlugins()[1].name, wxS( "org.f" ) ) << "a plug-in without a name shows its identifier";

    // One warning each for the broken file, the missing identifier and the repeat. A missing name
    // and a folder without a description are not worth one.
    ASSERT_EQ( reporter->m_lines.size(), 3u );

    for( const auto& [text, severity] : reporter->m_lines )
        EXPECT_EQ( severity, RPT_SEVERITY_WARNING ) << text;

    EXPECT_TRUE( reporter->m_lines[0].first.Contains( wxS( "b-broken" ) ) );
    EXPECT_TRUE( reporter->m_lines[1].first.Contains( wxS( "c-no-identifier" ) ) );
    EXPECT_TRUE( reporter->m_lines[2].first.Contains( wxS( "d-repeat" ) ) );
}


TEST( ApiPluginManager, AReloadForgetsWhatIsGoneAndReadsTheUsersFolderByDefault )
{
    TEMP_DIR   documents;
    // Redirects the documents folder for this test, so the default plug-in path falls inside the
    // temporary directory.
    SCOPED_ENV docs( wxS( "XDG_DOCUMENTS_DIR" ), documents.Path() );
    TEMP_DIR   other;
    addPlugin( other, wxS( "x" ), R"({ "identifier": "org.x" })" );

    API_PLUGIN_MANAGER manager;
    manager.ReloadPlugins( other.Path() );
    ASSERT_EQ( identifiers( manager ), std::vector<std::string>{ "org.x" } );

    // Without a path the user's folder is read. The list is replaced, not extended, so "org.x"
    // must be gone even though the new folder is missing.
    manager.ReloadPlugins();
    EXPECT_TRUE( manager.GetPlugins().empty() ) << "the user's folder does not exist yet";

    wxString user = API_PLUGIN_MANAGER::UserPluginsPath();
    // The lines below write under this path, so the test stops here if the redirection did not
    // take effect.
    ASSERT_TRUE( user.StartsWith( documents.Path() ) );
    wxFileName::Mkdir( user + wxS( "/y" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    ASSERT_TRUE( WriteTextFile( user + wxS( "/y/plugin.json" ), R"({ "identifier": "org.y" })" ) );

    // An explicit empty path means the same as leaving it out, and a null reporter is accepted.
    manager.ReloadPlugins( std::nullopt, nullptr );
    EXPECT_EQ( identifiers( manager ), std::vector<std::string>{ "org.y" } );
}


TEST( GuiStatusbarWarningReporter, ShowsWarningsAfterTheSourceAndOutlivesTheStatusBar )
{
    wxFrame*     frame = new wxFrame( nullptr, wxID_ANY, wxS( "reporter" ) );
    // The bar is a child of the frame, so deleting the frame below destroys it too.
    QOSTATUSBAR* bar = new QOSTATUSBAR( 3, frame, wxID_ANY, 0 );
    frame->SetStatusBar( bar );

    STATUSBAR_WARNING_REPORTER reporter( bar, wxS( "plugin" ) );

    // Information is below the reporter's threshold: it is neither stored nor shown.
    reporter.Report( wxS( "just so you know" ), RPT_SEVERITY_INFO );
    EXPECT_FALSE( reporter.HoldsMessage() );
    EXPECT_EQ( bar->GetFullFieldText( 2 ), wxString() );

    reporter.Report( wxS( "first" ), RPT_SEVERITY_WARNING );
    reporter.Report( wxS( "second" ), RPT_SEVERITY_ERROR );
    // The field holds only the latest message, with the source in front; the stored list keeps
    // both, without the prefix.
    EXPECT_EQ( bar->GetFullFieldText( 2 ), wxS( "plugin: second" ) );
    EXPECT_EQ( reporter.GetMessages(), ( std::vector<wxString>{ wxS( "first" ), wxS( "second" ) } ) );

    delete frame;

    // The bar no longer exists, so the reporter must notice that and only store the message.
    reporter.Report( wxS( "late" ), RPT_SEVERITY_WARNING );
    EXPECT_EQ( reporter.GetMessages().back(), wxS( "late" ) );
}
