/*
 * Checks how the git preferences panel moves data between COMMON_SETTINGS, libgit2's configuration
 * and its own controls. The tests put known values in the shared settings and, where needed, write
 * a .gitconfig in a temporary folder. They then open the real panel under a hidden frame, drive it
 * through TransferDataToWindow, simulated clicks or ResetPanel, and compare controls, settings,
 * trace output and file text. The settings object and libgit2's search paths are process-wide, so
 * the fixture and SCOPED_GIT_CONFIG save them first and put them back afterwards.
 */
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <preferences/panel_git_repos.h>
#include <trace_helpers.h>

#include "../widgets/widget_test_utils.h"
#include "log_capture.h"
#include "test_env.h"

namespace
{
// The real panel with its base class's controls made public, so a test can read and set them
// directly; no panel behaviour is overridden.
class OPEN_GIT_PAGE : public PANEL_GIT_REPOS
{
public:
    using PANEL_GIT_REPOS::PANEL_GIT_REPOS;
    using PANEL_GIT_REPOS_BASE::m_author;
    using PANEL_GIT_REPOS_BASE::m_authorEmail;
    using PANEL_GIT_REPOS_BASE::m_authorEmailLabel;
    using PANEL_GIT_REPOS_BASE::m_authorNameLabel;
    using PANEL_GIT_REPOS_BASE::m_enableGit;
    using PANEL_GIT_REPOS_BASE::m_updateInterval;
    using PANEL_GIT_REPOS_BASE::m_updateIntervalLabel;
    using PANEL_GIT_REPOS_BASE::m_updateIntervalUnits;
    using PANEL_GIT_REPOS_BASE::m_useDefaultAuthor;

    // SetValue() changes a wxCheckBox without emitting an event, so the click event is built and
    // sent by hand. ProcessEvent() is synchronous: the panel's handlers have already run when this
    // returns.
    void Tick( wxCheckBox* aBox, bool aOn )
    {
        aBox->SetValue( aOn );
        wxCommandEvent event( wxEVT_CHECKBOX, aBox->GetId() );
        event.SetEventObject( aBox );
        event.SetInt( aOn ? 1 : 0 );
        aBox->GetEventHandler()->ProcessEvent( event );
    }
};


/// Points libgit2's global configuration at a folder of the test's own (and its system and XDG
/// levels at an empty one) for the life of the object.
class SCOPED_GIT_CONFIG
{
public:
    SCOPED_GIT_CONFIG()
    {
        // libgit2 counts its initialisations, so this call pairs with the shutdown in the
        // destructor and does not disturb an initialisation made elsewhere. The search path
        // options need the library initialised.
        git_libgit2_init();

        for( int level : LEVELS )
        {
            // libgit2 allocates the text of this buffer, so it is copied into a std::string and
            // then released with git_buf_dispose().
            git_buf old = {};
            git_libgit2_opts( GIT_OPT_GET_SEARCH_PATH, level, &old );
            m_saved.push_back( old.ptr ? std::string( old.ptr ) : std::string() );
            git_buf_dispose( &old );
        }

        git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL, m_global.PathUtf8().c_str() );
        git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_XDG, m_empty.PathUtf8().c_str() );
        git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_SYSTEM, m_empty.PathUtf8().c_str() );
    }

    // The old paths go back before the shutdown, while the library is still initialised. The
    // members are destroyed after this body, so the temporary folders outlive their use as search
    // paths.
    ~SCOPED_GIT_CONFIG()
    {
        for( size_t i = 0; i < LEVELS.size(); ++i )
            git_libgit2_opts( GIT_OPT_SET_SEARCH_PATH, LEVELS[i], m_saved[i].c_str() );

        git_libgit2_shutdown();
    }

    // Gives only the path. The file exists once a test writes it, which the "no file" case depends
    // on.
    wxString File() const { return m_global.File( wxS( ".gitconfig" ) ); }

private:
    static constexpr std::array<int, 3> LEVELS = { GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG,
                                                   GIT_CONFIG_LEVEL_SYSTEM };

    TEMP_DIR                 m_global;
    TEMP_DIR                 m_empty;
    // Holds one entry per level in the order of LEVELS; the destructor pairs the two by index.
    std::vector<std::string> m_saved;
};


// Snapshot of the git-related common settings. It is filled by position from brace lists, so the
// field order must match those in current() and in the tests.
struct GIT_SETTINGS
{
    bool     tracking;
    int      minutes;
    bool     useDefaults;
    wxString name;
    wxString email;
};


class GuiGitPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        // Otherwise deleting the test frame, possibly the last top-level window, could make
        // wxWidgets end the application's main loop.
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "git" ) );
        m_common = Pgm().GetCommonSettings();
        ASSERT_TRUE( m_common );
        m_saved = current();
    }

    void TearDown() override
    {
        // Deleting the frame also destroys any child page left behind when an ASSERT ended a test
        // early, before its own delete.
        delete m_frame;
        set( m_saved );
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    GIT_SETTINGS current() const
    {
        return { m_common->m_GitTrackingEnabled, m_common->m_GitRemoteUpdateMinutes, m_common->m_GitUseDefaultValues,
                 m_common->m_GitAuthorName, m_common->m_GitAuthorEmail };
    }

    // Writes straight to the shared settings object; an open page shows the values only after its
    // next TransferDataToWindow().
    void set( const GIT_SETTINGS& aSettings )
    {
        m_common->m_GitTrackingEnabled = aSettings.tracking;
        m_common->m_GitRemoteUpdateMinutes = aSettings.minutes;
        m_common->m_GitUseDefaultValues = aSettings.useDefaults;
        m_common->m_GitAuthorName = aSettings.name;
        m_common->m_GitAuthorEmail = aSettings.email;
    }

    LOG_RECORDER     m_log; ///< nothing logged may open a message box
    wxFrame*         m_frame = nullptr;
    COMMON_SETTINGS* m_common = nullptr;
    GIT_SETTINGS     m_saved;
    bool             m_exitOnFrameDelete = true;
};

const std::string GIT_NAME_AND_EMAIL = "[user]\n\tname = Ada Lovelace\n\temail = ada@example.org\n";
} // namespace


TEST_F( GuiGitPage, TheAuthorComesFromTheGitConfigurationOrTheStoredTexts )
{
    struct CASE
    {
        const char*                scenario;
        std::optional<std::string> gitconfig; ///< none: no file
        bool                       useDefaults;
        wxString                   storedName;
        wxString                   storedEmail;
        wxString                   shownName;
        wxString                   shownEmail;
        wxString                   trace; ///< start of the one expected trace line; empty for none
    };

    const CASE cases[] = {
        { "name and e-mail set", GIT_NAME_AND_EMAIL, true, wxS( "Old" ), wxS( "old@example.org" ), wxS( "Ada Lovelace" ),
          wxS( "ada@example.org" ), wxString() },
        { "name without e-mail", std::string( "[user]\n\tname = Ada Lovelace\n" ), true, wxS( "Old" ), wxString(),
          wxString(), wxString(), wxS( "Failed to get user.email from Git config: " ) },
        { "no file", std::nullopt, true, wxString(), wxString(), wxString(), wxString(),
          wxS( "Failed to get user.name from Git config: " ) },
        { "own e-mail, git's name", GIT_NAME_AND_EMAIL, false, wxString(), wxS( "me@example.org" ), wxS( "Ada Lovelace" ),
          wxS( "me@example.org" ), wxString() },
        { "own author", GIT_NAME_AND_EMAIL, false, wxS( "Me" ), wxS( "me@example.org" ), wxS( "Me" ), wxS( "me@example.org" ),
          wxString() },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.scenario );
        // Built anew for each case, so a .gitconfig written for one case cannot be found by the
        // next.
        SCOPED_GIT_CONFIG git;

        if( c.gitconfig )
        {
            ASSERT_TRUE( WriteTextFile( git.File(), *c.gitconfig ) );
        }

        set( { true, 5, c.useDefaults, c.storedName, c.storedEmail } );

        LOG_CAPTURE    trace( traceGit );
        OPEN_GIT_PAGE* page = new OPEN_GIT_PAGE( m_frame );
        EXPECT_TRUE( page->TransferDataToWindow() );

        EXPECT_EQ( page->m_author->GetValue(), c.shownName );
        EXPECT_EQ( page->m_authorEmail->GetValue(), c.shownEmail );
        EXPECT_EQ( page->m_useDefaultAuthor->GetValue(), c.useDefaults );

        if( c.trace.IsEmpty() )
        {
            // The streamed message is evaluated only on failure, that is when there is at least
            // one line, so front() is never called on an empty list.
            EXPECT_TRUE( trace.Lines().empty() ) << trace.Lines().front();
        }
        else
        {
            // An ASSERT rather than an EXPECT, because the next line reads front(). With no file,
            // both values are missing, yet one line about user.name is expected: the lookup stops
            // at the first failure.
            ASSERT_EQ( trace.Lines().size(), 1u );
            EXPECT_TRUE( trace.Lines().front().StartsWith( c.trace ) ) << trace.Lines().front();
        }

        // What is shown is stored, defaults included; the git configuration is only read.
        EXPECT_TRUE( page->TransferDataFromWindow() );
        // In the first case this means the stored "Old" is replaced by "Ada Lovelace".
        EXPECT_EQ( m_common->m_GitAuthorName, c.shownName );
        EXPECT_EQ( m_common->m_GitAuthorEmail, c.shownEmail );
        EXPECT_EQ( m_common->m_GitUseDefaultValues, c.useDefaults );

        if( c.gitconfig )
        {
            EXPECT_EQ( ReadTextFile( git.File() ), *c.gitconfig );
        }
        else
        {
            EXPECT_FALSE( wxFileExists( git.File() ) );
        }

        delete page;
    }
}


TEST_F( GuiGitPage, TrackingAndDefaultsDecideWhatCanBeEdited )
{
    struct CASE
    {
        bool tracking;
        bool useDefaults;
        bool interval;   ///< interval and "Use default values"
        bool author;     ///< the two author fields and their labels
    };

    // The interval follows tracking alone; the author fields need tracking on and defaults off,
    // which only the second row meets.
    const CASE cases[] = {
        { true, true, true, false },
        { true, false, true, true },
        { false, true, false, false },
        { false, false, false, false },
    };

    SCOPED_GIT_CONFIG git;
    OPEN_GIT_PAGE*    page = new OPEN_GIT_PAGE( m_frame );

    auto expectStates = [&]( const CASE& c )
    {
        EXPECT_EQ( page->m_updateInterval->IsEnabled(), c.interval );
        EXPECT_EQ( page->m_useDefaultAuthor->IsEnabled(), c.interval );

        for( wxWindow* window : std::initializer_list<wxWindow*>{ page->m_author, page->m_authorEmail,
                                                                  page->m_authorNameLabel,
                                                                  page->m_authorEmailLabel } )
        {
            EXPECT_EQ( window->IsEnabled(), c.author );
        }

        // The interval's label and units text stay enabled in all four states, unlike the author
        // labels.
        EXPECT_TRUE( page->m_updateIntervalLabel->IsEnabled() );
        EXPECT_TRUE( page->m_updateIntervalUnits->IsEnabled() );
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( ::testing::Message() << "tracking " << c.tracking << ", defaults " << c.useDefaults );

        // Filled from the settings ...
        set( { c.tracking, 5, c.useDefaults, wxS( "Me" ), wxS( "me@example.org" ) } );
        page->TransferDataToWindow();
        expectStates( c );
        wxString shown = page->m_author->GetValue();

        // ... and reached by clicking, from the opposite states.
        page->Tick( page->m_enableGit, !c.tracking );
        // The defaults box is switched both ways while tracking is in the opposite state, and
        // tracking is restored last. For the second row, the author fields must therefore become
        // editable through the tracking click alone.
        page->Tick( page->m_useDefaultAuthor, !c.useDefaults );
        page->Tick( page->m_useDefaultAuthor, c.useDefaults );
        page->Tick( page->m_enableGit, c.tracking );
        expectStates( c );

        // The rules change no value.
        EXPECT_EQ( page->m_author->GetValue(), shown );
    }

    delete page;
}


TEST_F( GuiGitPage, IntervalRangeAndResetOfTheCommitData )
{
    SCOPED_GIT_CONFIG git;
    ASSERT_TRUE( WriteTextFile( git.File(), GIT_NAME_AND_EMAIL ) );

    OPEN_GIT_PAGE* page = new OPEN_GIT_PAGE( m_frame );
    // These are the panel's values straight after construction, before any settings are
    // transferred.
    EXPECT_EQ( page->m_updateInterval->GetMin(), 0 );
    EXPECT_EQ( page->m_updateInterval->GetMax(), 60 );
    EXPECT_EQ( page->m_updateInterval->GetValue(), 5 );
    EXPECT_FALSE( page->m_enableGit->GetValue() );
    EXPECT_TRUE( page->m_useDefaultAuthor->GetValue() );

    set( { false, 17, false, wxS( "Me" ), wxS( "me@example.org" ) } );
    page->TransferDataToWindow();
    // Zero differs from both the stored 17 and the initial 5, so the check after the reset shows
    // that the interval was neither reloaded nor set back.
    page->m_updateInterval->SetValue( 0 );

    // The reset touches only the commit data and writes nothing.
    page->ResetPanel();
    EXPECT_TRUE( page->m_useDefaultAuthor->GetValue() );
    // The fields are blank although the .gitconfig names an author, so the reset does not look the
    // author up.
    EXPECT_EQ( page->m_author->GetValue(), wxString() );
    EXPECT_EQ( page->m_authorEmail->GetValue(), wxString() );
    EXPECT_FALSE( page->m_enableGit->GetValue() );
    EXPECT_EQ( page->m_updateInterval->GetValue(), 0 );
    EXPECT_EQ( m_common->m_GitAuthorName, wxS( "Me" ) );

    // Only this transfer brings the reset into the settings: "Me" becomes empty and 17 becomes 0.
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_TRUE( m_common->m_GitUseDefaultValues );
    EXPECT_EQ( m_common->m_GitAuthorName, wxString() );
    EXPECT_EQ( m_common->m_GitAuthorEmail, wxString() );
    EXPECT_EQ( m_common->m_GitRemoteUpdateMinutes, 0 );
    EXPECT_FALSE( m_common->m_GitTrackingEnabled );
    EXPECT_EQ( ReadTextFile( git.File() ), GIT_NAME_AND_EMAIL );
    delete page;
}
