/*
 * Runs the new project command with its dialogs answered by code, then checks the files, settings,
 * usage events and messages it leaves. A modal hook answers the template selector and the message
 * boxes, a callback on the control answers the question for the destination, and an event sink
 * records usage events. A test sets these answers first and runs the command second, since the
 * command takes them while it runs. The fixture puts its callbacks and the template folder
 * variable in place before each test and resets them afterwards.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <orvil_settings.h>
#include <pgm_base.h>
#include <usage_sync.h>

#include <tool/tool_manager.h>
#include <tools/orvil_manager_actions.h>

#include "control_fixture.h"

namespace
{
/// Answers the template selector with m_selectorAnswer and message boxes with m_boxAnswer,
/// recording each box's message and extended message.
class NEW_PROJECT_DIALOGS : public wxModalDialogHook
{
public:
    // The hook works from construction to destruction, so a test must declare it before running
    // the command.
    NEW_PROJECT_DIALOGS() { Register(); }
    ~NEW_PROJECT_DIALOGS() override { Unregister(); }

    int                   m_selectorAnswer = wxID_OK;
    int                   m_boxAnswer = wxID_OK;
    int                   m_selectors = 0;
    std::vector<wxString> m_messages;
    std::vector<wxString> m_extended;

protected:
    // A return value other than wxID_NONE makes wxWidgets skip the dialog and hand that value to
    // the caller of ShowModal, so no window opens here.
    int Enter( wxDialog* aDialog ) override
    {
        if( wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
        {
            m_messages.push_back( box->GetMessage() );
            m_extended.push_back( box->GetExtendedMessage() );
            return m_boxAnswer;
        }

        if( aDialog->GetTitle() == wxS( "Project Template Selector" ) )
        {
            ++m_selectors;
            return m_selectorAnswer;
        }

        // Dialogs that are not recognised are accepted, otherwise the test would wait for a user.
        return wxID_OK;
    }

    // wxWidgets calls this only after Enter returned wxID_NONE, so there is nothing to undo.
    void Exit( wxDialog* ) override {}
};


class GuiNewProject : public GuiControlFixture
{
protected:
    void SetUp() override
    {
        GuiControlFixture::SetUp();
        m_templates = m_dir.File( wxS( "templates" ) );
        // The variable belongs to the program object and outlasts the test, so its value is kept
        // for TearDown. An absent variable is kept as an empty string.
        m_oldUserDir = Pgm().GetLocalEnvVariables().count( wxS( "ORVIL_USER_TEMPLATE_DIR" ) )
                               ? Pgm().GetLocalEnvVariables().at( wxS( "ORVIL_USER_TEMPLATE_DIR" ) )
                               : wxString();
        Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), m_templates );

        // Event and application are joined with a space, as in "project.create orvil", so that
        // tests can compare plain strings.
        USAGE_SYNC::Instance().SetEventSink( [this]( const USAGE_SYNC::EVENT_RECORD& aEvent )
                                             { m_events.push_back( aEvent.event + " " + aEvent.application ); } );

        // The title is recorded because it tells which path asked: "New Project Folder" after a
        // template was chosen, "Create New Project" for an empty project. The other arguments are
        // ignored.
        control()->SetNewProjectQuestion(
                [this]( const wxString& aTitle, const wxString&, const wxString&, bool )
                {
                    m_asked.push_back( aTitle );
                    return m_answer;
                } );
    }

    void TearDown() override
    {
        // Both callbacks capture this fixture, and the event sink sits in a singleton that
        // outlives it, so they are removed before the fixture goes away.
        control()->SetNewProjectQuestion( nullptr );
        USAGE_SYNC::Instance().SetEventSink( nullptr );
        Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), m_oldUserDir );
        GuiControlFixture::TearDown();
    }

    /// Runs the action as a menu does: the selector needs the tool's own stack.
    void newProject() { EXPECT_TRUE( m_frame->GetToolManager()->RunAction( ORVIL_MANAGER_ACTIONS::newProject ) ); }

    wxString                                m_templates;
    wxString                                m_oldUserDir;
    std::vector<std::string>                m_events;
    std::vector<wxString>                   m_asked;
    ORVIL_MANAGER_CONTROL::NEW_PROJECT_ANSWER m_answer;
};
} // namespace


TEST_F( GuiNewProject, FromTheChosenTemplate )
{
    NEW_PROJECT_DIALOGS dialogs;
    const wxString      defaultTemplate = m_templates + wxS( "/default" );

    // The most recent template starts highlighted, so OK takes it.
    m_settings->m_RecentTemplates = { defaultTemplate };

    struct CASE
    {
        wxString chosen;
        bool     newFolder;
        wxString projectFile;
    };

    // In the first case the project file goes beside the chosen path, and ".rev2" must survive:
    // the extension is appended, not swapped in. In the second the chosen path becomes a folder
    // and its last part is used again as the file name, so work/amp gives work/amp/amp.orvil_pro.
    const CASE cases[] = {
        { m_dir.File( wxS( "work/motor.rev2" ) ), false, m_dir.File( wxS( "work/motor.rev2.orvil_pro" ) ) },
        { m_dir.File( wxS( "work/amp" ) ), true, m_dir.File( wxS( "work/amp/amp.orvil_pro" ) ) },
    };

    // Only the parent folder is made here; work/amp has to come from the command.
    wxFileName::Mkdir( m_dir.File( wxS( "work" ) ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.chosen );
        // Events are cleared for each case so that exactly one is expected per project. m_asked is
        // left to grow, which is why two titles are expected after the loop.
        m_events.clear();
        m_answer = { c.chosen, c.newFolder };

        newProject();
        EXPECT_EQ( m_frame->GetProjectFileName(), c.projectFile );
        EXPECT_TRUE( wxFileName::FileExists( c.projectFile ) );
        EXPECT_EQ( m_events, std::vector<std::string>{ "project.create orvil" } );
    }

    EXPECT_EQ( m_asked, ( std::vector<wxString>{ wxS( "New Project Folder" ), wxS( "New Project Folder" ) } ) );
    // Using the same template twice must leave one entry, not two.
    EXPECT_EQ( m_settings->m_RecentTemplates, std::vector<wxString>{ defaultTemplate } );
    EXPECT_EQ( m_settings->m_LastUsedTemplate, defaultTemplate );
    EXPECT_TRUE( dialogs.m_messages.empty() );
}


TEST_F( GuiNewProject, ExistingFilesAreNamedAndCancelCopiesNothing )
{
    NEW_PROJECT_DIALOGS dialogs;
    m_settings->m_RecentTemplates = { m_templates + wxS( "/default" ) };

    wxFileName::Mkdir( m_dir.File( wxS( "work" ) ) );
    // Of the files the template would write, only the schematic exists already, so it alone may
    // appear in the list of overwritten files.
    WriteTextFile( m_dir.File( wxS( "work/motor.orvil_sch" ) ), "mine" );
    m_answer = { m_dir.File( wxS( "work/motor" ) ), false };
    dialogs.m_boxAnswer = wxID_CANCEL;

    newProject();
    ASSERT_EQ( dialogs.m_messages.size(), 1u );
    EXPECT_EQ( dialogs.m_messages[0], wxS( "Similar files already exist in the destination folder." ) );
    EXPECT_EQ( dialogs.m_extended[0], wxS( "Overwriting files:\n\nmotor.orvil_sch" ) );
    // The missing project file shows that Cancel stops the whole copy and not just the file in
    // conflict.
    EXPECT_FALSE( wxFileName::FileExists( m_dir.File( wxS( "work/motor.orvil_pro" ) ) ) );
    EXPECT_EQ( ReadTextFile( m_dir.File( wxS( "work/motor.orvil_sch" ) ) ), "mine" );
    EXPECT_TRUE( m_settings->m_RecentTemplates.size() == 1 );
}


TEST_F( GuiNewProject, NoUsageEventForContainersNorEmptyProjects )
{
    NEW_PROJECT_DIALOGS dialogs;
    wxFileName::Mkdir( m_dir.File( wxS( "work" ) ) );

    // The built-in container template is written on the first run; its folder name decides.
    m_settings->m_RecentTemplates = { m_templates + wxS( "/multi_board" ) };
    m_answer = { m_dir.File( wxS( "work/boards" ) ), true };
    newProject();
    // Checked first, because a count of zero events would also result if no project had been
    // created.
    EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "work/boards/boards.orvil_pro" ) ) ) );
    EXPECT_EQ( std::count( m_events.begin(), m_events.end(), "project.create orvil" ), 0 );

    // Without a user template folder the project starts empty.
    Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), wxEmptyString );
    // Both records are emptied so that the second run is judged on its own.
    m_asked.clear();
    m_events.clear();
    m_answer = { m_dir.File( wxS( "work/bare" ) ), true };
    newProject();
    EXPECT_EQ( m_asked, std::vector<wxString>{ wxS( "Create New Project" ) } );
    EXPECT_EQ( m_frame->GetProjectFileName(), m_dir.File( wxS( "work/bare/bare.orvil_pro" ) ) );
    EXPECT_EQ( std::count( m_events.begin(), m_events.end(), "project.create orvil" ), 0 );
}


TEST_F( GuiNewProject, CancelKeepsTheSelectorGeometryOnly )
{
    NEW_PROJECT_DIALOGS dialogs;
    dialogs.m_selectorAnswer = wxID_CANCEL;
    // This entry is only a marker that must come through the cancelled run unchanged.
    m_settings->m_RecentTemplates = { wxS( "/somewhere" ) };

    newProject();
    EXPECT_EQ( dialogs.m_selectors, 1 );
    EXPECT_GT( m_settings->m_TemplateSelectorWidth, 0 );
    EXPECT_GT( m_settings->m_TemplateSelectorHeight, 0 );
    // The destination is asked for after the selector, so a cancelled selector must leave this
    // list empty.
    EXPECT_TRUE( m_asked.empty() );
    EXPECT_EQ( m_settings->m_RecentTemplates, std::vector<wxString>{ wxS( "/somewhere" ) } );

    // OK with nothing chosen explains.
    dialogs.m_selectorAnswer = wxID_OK;
    newProject();
    EXPECT_EQ( dialogs.m_messages, std::vector<wxString>{ wxS( "No project template was selected.  Cannot generate "
                                                               "new project." ) } );
}


TEST_F( GuiNewProject, CreateNewProjectAsksOnlyAboutFiles )
{
    NEW_PROJECT_DIALOGS dialogs;
    // This folder holds nothing but a sub-folder, which must not raise the question. The full flag
    // is needed because the parent does not exist yet.
    wxFileName::Mkdir( m_dir.File( wxS( "folders/sub" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    wxFileName::Mkdir( m_dir.File( wxS( "hidden" ) ) );
    // An empty file with a leading dot is enough to make the folder count as not empty.
    WriteTextFile( m_dir.File( wxS( "hidden/.keep" ) ), "" );

    m_answer = { m_dir.File( wxS( "folders/x" ) ), false };
    // The new folder flag is false, so the file goes straight into the chosen folder as
    // folders/x.orvil_pro.
    EXPECT_EQ( control()->CheckNewProjectFolder().GetFullPath(), m_dir.File( wxS( "folders/x.orvil_pro" ) ) );
    EXPECT_TRUE( dialogs.m_messages.empty() );

    dialogs.m_boxAnswer = wxID_NO;
    m_answer = { m_dir.File( wxS( "hidden/x" ) ), false };
    // Answering No is reported to the caller as an invalid file name.
    EXPECT_FALSE( control()->CheckNewProjectFolder().IsOk() );
    ASSERT_EQ( dialogs.m_messages.size(), 1u );
    EXPECT_TRUE( dialogs.m_messages[0].StartsWith( wxS( "The selected folder is not empty." ) ) );

    dialogs.m_boxAnswer = wxID_YES;
    // m_answer still holds hidden/x, so only the answer to the box differs from the refused call.
    EXPECT_EQ( control()->CheckNewProjectFolder().GetFullPath(), m_dir.File( wxS( "hidden/x.orvil_pro" ) ) );
}
