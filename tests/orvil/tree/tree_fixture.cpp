/*
 * Turns everything a test provokes on the manager frame into text lines of one journal, so that
 * effects can be compared with plain strings. SetUp puts a recording tool manager into the frame
 * and installs two launcher callbacks, and TearDown takes both out again before the base fixture's
 * own teardown. A test triggers something and then calls takeJournal, which adds the switchboard
 * mails that came in since the last call and empties the journal. The git variant wraps the same
 * steps in the library's start and stop and switches tracking on meanwhile.
 */
#include "tree_fixture.h"

#include <git2.h>
#include <wx/filename.h>

#include <common_settings.h>
#include <pgm_base.h>

#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>

#include <tools/orvil_manager_actions.h>

namespace
{
/// Takes the place of the manager's control tool: records each action with its file parameter.
class TREE_ACTION_RECORDER : public TOOL_INTERACTIVE
{
public:
    // Keeps a reference to the journal, not a copy, so the journal must outlive this tool.
    explicit TREE_ACTION_RECORDER( std::vector<std::string>& aJournal, std::function<std::string( const wxString& )> aRelative ) :
            TOOL_INTERACTIVE( "test.TreeActions" ),
            m_journal( aJournal ),
            m_relative( std::move( aRelative ) )
    {
    }

    void Reset( RESET_REASON aReason ) override {}

private:
    void setTransitions() override
    {
        // Only the actions listed here get a handler; running another one leaves no line in the
        // journal.
        for( const TOOL_ACTION* action :
             { &ORVIL_MANAGER_ACTIONS::editSchematic, &ORVIL_MANAGER_ACTIONS::editPCB,
               &ORVIL_MANAGER_ACTIONS::editSymbols, &ORVIL_MANAGER_ACTIONS::editFootprints,
               &ORVIL_MANAGER_ACTIONS::viewGerbers, &ORVIL_MANAGER_ACTIONS::editDrawingSheet,
               &ORVIL_MANAGER_ACTIONS::openTextEditor, &ORVIL_MANAGER_ACTIONS::editOtherSch,
               &ORVIL_MANAGER_ACTIONS::editOtherPCB, &ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic,
               &ORVIL_MANAGER_ACTIONS::newProject, &ORVIL_MANAGER_ACTIONS::openProject } )
        {
            Go( &TREE_ACTION_RECORDER::record, action->MakeEvent() );
        }
    }

    int record( const TOOL_EVENT& aEvent )
    {
        std::string line = "action " + aEvent.getCommandStr();

        // Actions of the frame kind carry their frame as built-in parameter: only files count.
        if( aEvent.Param().has_value() && aEvent.Param().type() == typeid( wxString* ) )
        {
            // The type test above comes first, so the parameter is only read as the type it holds.
            // A null path is still recorded, as " (null)", while a file in the test folder adds
            // its relative path, such as " sub/a.txt".
            wxString* path = aEvent.Parameter<wxString*>();
            line += path ? " " + m_relative( *path ) : std::string( " (null)" );
        }

        m_journal.push_back( line );
        return 0;
    }

    std::vector<std::string>&                       m_journal;
    std::function<std::string( const wxString& )> m_relative;
};


/// Reaches the frame's tool manager, which only frames may touch.
class TOOLS_ACCESS : public ORVIL_MANAGER_FRAME
{
public:
    static TOOL_MANAGER* Swap( ORVIL_MANAGER_FRAME* aFrame, TOOL_MANAGER* aTools )
    {
        // The member pointer is formed through the derived class, which is what protected access
        // demands, yet its type belongs to TOOLS_HOLDER and so it can be applied to a plain frame.
        // The previous manager is returned for the caller to put back later.
        TOOL_MANAGER* TOOLS_HOLDER::*member = &TOOLS_ACCESS::m_toolManager;
        TOOL_MANAGER* old = aFrame->*member;
        aFrame->*member = aTools;
        return old;
    }
};
} // namespace


void GuiTreeFixture::SetUp()
{
    GuiControlFixture::SetUp();

    m_recording = new TOOL_MANAGER;
    m_recording->SetEnvironment( nullptr, nullptr, nullptr, nullptr, m_frame.get() );
    // Registered before InitTools, so that the recorder is among the tools initialised there.
    m_recording->RegisterTool( new TREE_ACTION_RECORDER( m_journal,
                                                         [this]( const wxString& aPath )
                                                         {
                                                             return relative( aPath );
                                                         } ) );
    m_recording->InitTools();
    m_frameTools = TOOLS_ACCESS::Swap( m_frame.get(), m_recording );

    // Returning true reports a successful launch although no program starts. The callback captures
    // this, so TearDown must put the old one back before the fixture goes away.
    m_oldLauncher = SetExternalLauncher(
            [this]( const wxString& aPath )
            {
                m_journal.push_back( "external " + relative( aPath ) );
                return true;
            } );
    m_oldBrowser = SetBrowserLauncher(
            [this]( const wxString& aUrl )
            {
                m_journal.push_back( "browser " + relative( aUrl ) );
                return true;
            } );
}


void GuiTreeFixture::TearDown()
{
    SetExternalLauncher( m_oldLauncher );
    SetBrowserLauncher( m_oldBrowser );

    // The frame gets its own manager back before the recording one is deleted; otherwise it would
    // be left with a dangling pointer during the base teardown.
    TOOLS_ACCESS::Swap( m_frame.get(), m_frameTools );
    delete m_recording;

    GuiControlFixture::TearDown();
}


void GuiGitTreeFixture::SetUp()
{
    GuiTreeFixture::SetUp();
    git_libgit2_init();
    m_common = Pgm().GetCommonSettings();
    m_oldGit = m_common->m_GitTrackingEnabled;
    m_common->m_GitTrackingEnabled = true;
}


void GuiGitTreeFixture::TearDown()
{
    // Undone in reverse order of SetUp: the setting first, then the frame, and the library last,
    // so that it is still running while the frame is torn down. Each init call needs its matching
    // shutdown, because the library counts them.
    m_common->m_GitTrackingEnabled = m_oldGit;
    GuiTreeFixture::TearDown();
    git_libgit2_shutdown();
}


PROJECT_TREE_ITEM* GuiTreeFixture::addItem( int aType, const wxString& aPath )
{
    wxTreeItemId root = tree()->GetRootItem();

    if( !root.IsOk() )
        root = tree()->AddRoot( wxS( "root" ) );

    // The item shows the bare file name while its data keeps the full path. It hangs directly
    // below the root, whatever folders the path names.
    wxTreeItemId item = tree()->AppendItem( root, wxFileName( aPath ).GetFullName() );
    auto*        data = new PROJECT_TREE_ITEM( static_cast<TREE_FILE_TYPE>( aType ), aPath, tree() );
    // The tree owns the data from here on, so the returned pointer is valid only as long as the
    // item is.
    tree()->SetItemData( item, data );
    return data;
}


std::string GuiTreeFixture::relative( const wxString& aPath ) const
{
    wxString prefix = m_dir.Path() + wxS( "/" );
    wxString path = aPath;
    // The rest is written only when the prefix matches, so a web address or a path outside the
    // test folder is recorded in full.
    path.StartsWith( prefix, &path );
    return path.utf8_string();
}


std::vector<std::string> GuiTreeFixture::takeJournal()
{
    // Mails are collected only now and so follow all other lines: an action, a mail and another
    // action come out as action, action, mail.
    for( ; m_mailsSeen < m_board.m_mails.size(); ++m_mailsSeen )
    {
        const CONTROL_SWITCHBOARD::MAIL& mail = m_board.m_mails[m_mailsSeen];
        m_journal.push_back( "mail " + std::to_string( mail.destination ) + " " + std::to_string( mail.command ) + " "
                             + relative( wxString( mail.payload ) ) );
    }

    std::vector<std::string> out;
    out.swap( m_journal );
    return out;
}


void GuiTreeFixture::write( const wxString& aRelative, const std::string& aText )
{
    wxFileName::Mkdir( wxFileName( file( aRelative ) ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    // A failed assertion here leaves only this helper; the calling test runs on, marked as failed.
    ASSERT_TRUE( WriteTextFile( file( aRelative ), aText ) );
}
