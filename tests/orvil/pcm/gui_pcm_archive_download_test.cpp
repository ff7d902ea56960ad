/*
 * Clicks the download button of a packages view against a test server and checks the questions
 * asked, the file written, the message boxes and the remembered folder. The fixture swaps the
 * view's bell and save path question for lambdas, so a click runs through without a user: each
 * question is recorded and the next queued answer returned. A test serves an archive, wraps its
 * address and digest in a version, shows that in a view and clicks. The swapped functions belong
 * to the view class and not to one view, so TearDown has to put them back.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>
#include <modal_capture.h>

#include <pcm/pcm_sha256.h>

#include "../log_capture.h"
#include "pcm_view_fixture.h"

using namespace pcm_test;

namespace
{
/// The save dialog's questions and the answers given.
struct SAVE_QUESTIONS
{
    std::vector<std::pair<wxString, wxString>> asked; ///< folder and proposed name
    // Used up from the front, one per question. Once empty, a question gets an empty path, as from
    // a cancelled dialog.
    std::vector<wxString>                      answers;
};


class GuiPcmArchiveDownload : public VIEW_FIXTURE
{
protected:
    void SetUp() override
    {
        VIEW_FIXTURE::SetUp();
        // The first question is expected to propose an empty folder, so nothing may be remembered
        // from before.
        settings().m_PcmLastDownloadDir = wxEmptyString;
        // The setter returns the function it replaces, which is kept for TearDown.
        m_oldBell = PANEL_PACKAGES_VIEW::SetBell( [this]() { ++m_bells; } );
        m_oldQuestion = PANEL_PACKAGES_VIEW::SetSavePathQuestion(
                [this]( wxWindow*, const wxString& aFolder, const wxString& aName )
                {
                    m_questions.asked.emplace_back( aFolder, aName );
                    wxString answer;

                    if( !m_questions.answers.empty() )
                    {
                        answer = m_questions.answers.front();
                        m_questions.answers.erase( m_questions.answers.begin() );
                    }

                    return answer;
                } );
    }

    void TearDown() override
    {
        // The lambdas capture this fixture, so they must be gone before it is destroyed.
        PANEL_PACKAGES_VIEW::SetBell( m_oldBell );
        PANEL_PACKAGES_VIEW::SetSavePathQuestion( m_oldQuestion );
        VIEW_FIXTURE::TearDown();
    }

    static ORVIL_SETTINGS& settings()
    {
        // A reference to the shared settings object, so a test sees what the view stores there.
        return *Pgm().GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>( "orvil" );
    }

    /// A version served at /pkg/<aVersion>.zip with aBody; the digest of aDigestOf unless empty.
    PCM_PACKAGE_VERSION served( const wxString& aVersion, const std::string& aBody, bool aUrl = true,
                                std::optional<std::string> aDigestOf = std::string( "body" ) )
    {
        std::string path = "/pkg/" + aVersion.utf8_string() + ".zip";
        m_server.ServeFile( path, aBody );

        PCM_PACKAGE_VERSION version = MakeVersion( aVersion, true );

        if( aUrl )
            version.download_url = wxString::FromUTF8( m_server.Url( path ) );

        // The default "body" is a marker for the digest of the served bytes, and nullopt leaves
        // the digest unset. Other text is hashed in place of the body: "tampered" with "original"
        // serves the one and announces the digest of the other.
        if( aDigestOf )
            version.download_sha256 = wxString( PCM_SHA256::Of( *aDigestOf == "body" ? aBody : *aDigestOf ) );

        return version;
    }

    PANEL_PACKAGES_VIEW* viewOf( std::vector<PCM_PACKAGE_VERSION> aVersions )
    {
        PANEL_PACKAGES_VIEW* view = MakeView();
        // The versions go into a single package, so each becomes a row of the same grid.
        view->SetData( { Data( MakePackage( wxS( "com.example.tool" ), std::move( aVersions ) ) ) } );
        return view;
    }

    REPOSITORY_SERVER     m_server;
    TEMP_DIR              m_out;
    SAVE_QUESTIONS        m_questions;
    int                   m_bells = 0;
    std::function<void()> m_oldBell;
    PANEL_PACKAGES_VIEW::SAVE_PATH_QUESTION m_oldQuestion;
};
} // namespace


TEST_F( GuiPcmArchiveDownload, OneRowNeedsNoSelectionAndTheFolderIsRemembered )
{
    wxString first = m_out.File( wxS( "a/first.zip" ) );
    ASSERT_TRUE( wxFileName::Mkdir( m_out.File( wxS( "a" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    m_questions.answers = { first };

    {
        PANEL_PACKAGES_VIEW*            view = viewOf( { served( wxS( "1.5" ), "archive bytes" ) } );
        PANEL_PACKAGES_VIEW_TEST_ACCESS access( *view );
        // Cleared on purpose: a single row is downloaded without being selected, while several
        // rows need a choice.
        access.Grid()->ClearSelection();

        MODAL_CAPTURE modal;
        PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );
        EXPECT_TRUE( modal.Messages().empty() );
        // With this view gone, the folder proposed later has to come from the settings.
        view->Destroy();
    }

    ASSERT_EQ( m_questions.asked.size(), 1u );
    EXPECT_EQ( m_questions.asked[0].first, wxString() );
    EXPECT_EQ( m_questions.asked[0].second, wxS( "com.example.tool_v1.5.zip" ) );
    EXPECT_EQ( ReadTextFile( first ), "archive bytes" );
    EXPECT_EQ( settings().m_PcmLastDownloadDir, m_out.File( wxS( "a" ) ) );

    // A later view, as after reopening the dialog, proposes the same folder; a cancel writes nothing.
    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *viewOf( { served( wxS( "2.0" ), "x" ) } ) );
    // No answer is left in the queue, so this question comes back empty.
    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );

    ASSERT_EQ( m_questions.asked.size(), 2u );
    EXPECT_EQ( m_questions.asked[1].first, m_out.File( wxS( "a" ) ) );
    EXPECT_EQ( settings().m_PcmLastDownloadDir, m_out.File( wxS( "a" ) ) );
    // The question comes before the fetch, so a cancel leaves the server without a request.
    EXPECT_EQ( m_server.RequestCount( "/pkg/2.0.zip" ), 0 );
}


TEST_F( GuiPcmArchiveDownload, SeveralRowsWithoutSelectionOnlyRing )
{
    PANEL_PACKAGES_VIEW_TEST_ACCESS access(
            *viewOf( { served( wxS( "2.0" ), "two" ), served( wxS( "1.0" ), "one" ) } ) );
    access.Grid()->ClearSelection();

    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );

    EXPECT_EQ( m_bells, 1 );
    EXPECT_TRUE( m_questions.asked.empty() );
}


TEST_F( GuiPcmArchiveDownload, MissingAddressOrDigestWritesNothing )
{
    struct CASE
    {
        const char*         name;
        PCM_PACKAGE_VERSION version;
        const char*         message;
    };

    // Each case lacks just one of the two values, so its message can be tied to that value.
    const CASE cases[] = {
        { "no address", served( wxS( "1.0" ), "one", false ), "Package download url is not specified" },
        { "no digest", served( wxS( "2.0" ), "two", true, std::nullopt ), "Package download checksum is not specified" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        PANEL_PACKAGES_VIEW_TEST_ACCESS access( *viewOf( { c.version } ) );
        MODAL_CAPTURE                   modal;

        PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );

        ASSERT_EQ( modal.Messages().size(), 1u );
        EXPECT_EQ( modal.Messages()[0].message, wxString( c.message ) );
        EXPECT_EQ( modal.Messages()[0].caption, wxS( "Error downloading package" ) );
        EXPECT_TRUE( modal.Messages()[0].style & wxICON_INFORMATION );
        // Both values are checked before the question, so no path is asked for.
        EXPECT_TRUE( m_questions.asked.empty() );
    }
}


TEST_F( GuiPcmArchiveDownload, DigestMismatchAsksWhetherToKeep )
{
    for( int answer : { wxID_YES, wxID_NO } )
    {
        SCOPED_TRACE( answer == wxID_YES ? "yes" : "no" );
        // Each answer gets its own file name, so the kept file cannot affect the check for the
        // dropped one.
        wxString path = m_out.File( answer == wxID_YES ? wxS( "kept.zip" ) : wxS( "dropped.zip" ) );
        m_questions.answers = { path };

        PANEL_PACKAGES_VIEW_TEST_ACCESS access( *viewOf( { served( wxS( "1.0" ), "tampered", true, "original" ) } ) );
        MODAL_CAPTURE                   modal( answer );

        PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );

        ASSERT_EQ( modal.Messages().size(), 1u );
        EXPECT_EQ( modal.Messages()[0].caption, wxS( "Keep downloaded file" ) );
        EXPECT_EQ( wxFileExists( path ), answer == wxID_YES );
    }
}


TEST_F( GuiPcmArchiveDownload, FailedDownloadLeavesNoFile )
{
    struct CASE
    {
        const char* name;
        // A function, so that each version is built just before its own click: both cases serve
        // /pkg/1.0.zip, with different bodies.
        std::function<PCM_PACKAGE_VERSION()> make;
    };

    const CASE cases[] = {
        { "missing on the server",
          [this]()
          {
              PCM_PACKAGE_VERSION version = served( wxS( "1.0" ), "x" );
              // The digest still fits the served archive; only the address leads nowhere.
              version.download_url = wxString::FromUTF8( m_server.Url( "/nowhere.zip" ) );
              return version;
          } },
        { "larger than announced",
          [this]()
          {
              PCM_PACKAGE_VERSION version = served( wxS( "1.0" ), std::string( 5000, 'b' ) );
              // 5000 bytes arrive where 100 were announced. The digest matches, so the size alone
              // makes this case fail.
              version.download_size = 100;
              return version;
          } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        // The chosen file existed before: it is truncated, then removed.
        wxString path = m_out.File( wxS( "old.zip" ) );
        ASSERT_TRUE( WriteTextFile( path, "older file" ) );
        m_questions.answers = { path };

        PANEL_PACKAGES_VIEW_TEST_ACCESS access( *viewOf( { c.make() } ) );
        MODAL_CAPTURE                   modal;
        LOG_CAPTURE                     log;

        PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );

        EXPECT_FALSE( wxFileExists( path ) );
    }
}
