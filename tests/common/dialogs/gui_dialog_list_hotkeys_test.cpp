#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>

#include <dialogs/dialog_list_hotkeys.h>
#include <eda_base_frame.h>
#include <file_ext.h>
#include <hotkeys/widget_hotkey_list.h>
#include <hotkeys_basic.h>
#include <preferences/panel_hotkeys_editor.h>
#include <origin_transforms.h>
#include <paths.h>
#include <qoface_base.h>
#include <qoway.h>
#include <tool/action_manager.h>
#include <tool/tool_action.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

namespace
{
// Defined at namespace scope, so it outlives every frame that is constructed with it.
const EDA_IU_SCALE listScale( 1.0 );


// Sets no default hotkey, so a key found on one of these actions was put there by a test or read
// from the user's file.
TOOL_ACTION_ARGS listed( const char* aName, const char* aFriendlyName )
{
    return TOOL_ACTION_ARGS().Name( aName ).FriendlyName( aFriendlyName ).Scope( TOOL_ACTION_SCOPE::GLOBAL );
}


/// A module that hands out the actions it was given.
class LISTING_QOFACE : public QOFACE_BASE
{
public:
    // Holds plain pointers and never deletes them, so the actions must outlive the module.
    explicit LISTING_QOFACE( std::vector<TOOL_ACTION*> aActions ) :
            QOFACE_BASE( "listing" ),
            m_actions( std::move( aActions ) )
    {
    }

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }

    // Appends without clearing, so several modules can fill one list in the order in which they
    // are asked.
    void GetActions( std::vector<TOOL_ACTION*>& aActions ) const override
    {
        aActions.insert( aActions.end(), m_actions.begin(), m_actions.end() );
    }

private:
    std::vector<TOOL_ACTION*> m_actions;
};


/// A switchboard that serves the modules it holds and records what it was asked.
class LISTING_QOWAY : public QOWAY
{
public:
    // The request is recorded before the lookup, so asking for a module that is not held leaves a
    // trace too. Such a request gets null, as happens for FACE_GERBER.
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        m_asked.emplace_back( aFace, aDoLoad );
        auto it = m_modules.find( aFace );
        return it == m_modules.end() ? nullptr : it->second.get();
    }

    // Owns the modules. QoFACE hands out bare pointers, which are valid only while the entry stays
    // in this map.
    std::map<FACE_T, std::unique_ptr<LISTING_QOFACE>> m_modules;
    std::vector<std::pair<FACE_T, bool>>              m_asked;
};


/// A frame with a tool manager.
class LIST_FRAME : public EDA_BASE_FRAME
{
public:
    LIST_FRAME( FRAME_T aType, QOWAY* aQoway, const wxString& aName ) :
            EDA_BASE_FRAME( nullptr, aType, wxS( "list" ), wxDefaultPosition, wxSize( 400, 300 ),
                            wxDEFAULT_FRAME_STYLE, aName, aQoway, listScale )
    {
        // The frame owns this manager and deletes it in its destructor. A fresh manager already
        // has some actions of its own, on which the test with the manager frame relies.
        m_toolManager = new TOOL_MANAGER;
    }

    ~LIST_FRAME() override { delete m_toolManager; }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


// Sets up three modules with four actions, and puts the application flag and the user's hotkey
// file back into their starting state when a test ends.
class GuiDialogListHotkeys : public ::testing::Test
{
protected:
    GuiDialogListHotkeys() :
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() ),
            m_schFirst( listed( "tesmor.Listed.first", "First" ) ),
            m_schSecond( listed( "common.Listed.shared", "Shared" ) ),
            m_pcb( listed( "brayce.Listed.board", "Board" ) ),
            m_sheet( listed( "pagrin.Listed.sheet", "Sheet" ) )
    {
        // The tests create and destroy top-level frames. Without this, deleting the last one could
        // make the application leave its main loop. The destructor puts the saved value back.
        wxTheApp->SetExitOnFrameDelete( false );

        // The Gerber viewer module is not available.
        m_qoway.m_modules[FACE_SCH] = std::make_unique<LISTING_QOFACE>(
                std::vector<TOOL_ACTION*>{ &m_schFirst, &m_schSecond } );
        m_qoway.m_modules[FACE_PCB] = std::make_unique<LISTING_QOFACE>( std::vector<TOOL_ACTION*>{ &m_pcb } );
        m_qoway.m_modules[FACE_DRAWING_SHEET] =
                std::make_unique<LISTING_QOFACE>( std::vector<TOOL_ACTION*>{ &m_sheet } );
    }

    ~GuiDialogListHotkeys() override
    {
        // Other tests of the run start without a user hotkey file.
        if( wxFileExists( userHotkeyFile() ) )
            wxRemoveFile( userHotkeyFile() );
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    // The existence checks and the removal mean something only if the hotkey writer uses this same
    // path: a file called "user" with the hotkey extension, in the user settings folder.
    static wxString userHotkeyFile()
    {
        return wxFileName( PATHS::GetUserSettingsPath(), wxS( "user" ),
                           wxString::FromUTF8( FILEEXT::HotkeyFileExtension ) )
                .GetFullPath();
    }

    // Follows the order in which the dialog asks the modules: schematic, board, then drawing
    // sheet. The Gerber request in between adds nothing.
    std::vector<TOOL_ACTION*> moduleActions() { return { &m_schFirst, &m_schSecond, &m_pcb, &m_sheet }; }

    bool          m_exitOnFrameDelete;
    LISTING_QOWAY m_qoway;
    TOOL_ACTION   m_schFirst;
    TOOL_ACTION   m_schSecond;
    TOOL_ACTION   m_pcb;
    TOOL_ACTION   m_sheet;
};


TEST_F( GuiDialogListHotkeys, CollectsTheManagerActionsThenTheEditorModules )
{
    // The second value is the aDoLoad argument, true for each face. The Gerber face belongs in
    // this list although it is answered with null, since the dialog has to ask before it can skip
    // it.
    const std::vector<std::pair<FACE_T, bool>> asked = {
        { FACE_SCH, true }, { FACE_PCB, true }, { FACE_GERBER, true }, { FACE_DRAWING_SHEET, true }
    };

    // Without a manager frame: only the four modules, in module order; the caller's own actions
    // are not listed.
    {
        LIST_FRAME          caller( FRAME_SCH, &m_qoway, wxS( "callerFrame" ) );
        DIALOG_LIST_HOTKEYS dialog( &caller );

        EXPECT_EQ( dialog.GetActionList(), moduleActions() );
        EXPECT_EQ( m_qoway.m_asked, asked );
        EXPECT_EQ( dialog.GetTitle(), wxS( "Hotkey List" ) );
    }

    // With the manager frame in the process: its actions in name order come first.
    {
        // Without this the record would hold eight requests, four from each block, and would not
        // equal the expected four.
        m_qoway.m_asked.clear();

        LIST_FRAME manager( FRAME_PROJECT_MANAGER, &m_qoway, wxS( "OrvilFrame" ) );
        LIST_FRAME caller( FRAME_SCH, &m_qoway, wxS( "callerFrame" ) );

        std::vector<TOOL_ACTION*> expected;

        // The expected names are taken from the live manager, not written out, so the test still
        // holds when the manager's own set of actions changes.
        for( const auto& [name, action] : manager.GetToolManager()->GetActionManager()->GetActions() )
            expected.push_back( action );

        // With no manager actions, the check that they come before the modules would prove
        // nothing.
        ASSERT_FALSE( expected.empty() );

        for( TOOL_ACTION* action : moduleActions() )
            expected.push_back( action );

        DIALOG_LIST_HOTKEYS dialog( &caller );

        EXPECT_EQ( dialog.GetActionList(), expected );
        EXPECT_EQ( m_qoway.m_asked, asked );
    }
}


TEST_F( GuiDialogListHotkeys, ShowsTheSavedKeysWithTheReadOnlyRowsAndWritesThemBackOnOk )
{
    // The user's file gives the board action a key.
    m_pcb.SetHotKey( MD_CTRL + 'B', 0 );
    ASSERT_EQ( WriteHotkeyFile( { &m_pcb } ), 1 );
    // The file now says Ctrl+B while the action in memory has no key, so a key seen later must
    // have come from the file.
    m_pcb.SetHotKey( 0, 0 );

    LIST_FRAME          caller( FRAME_SCH, &m_qoway, wxS( "callerFrame" ) );
    DIALOG_LIST_HOTKEYS dialog( &caller );

    // Checked before TransferDataToWindow, which shows that constructing the dialog already reads
    // the user's file into the actions.
    EXPECT_EQ( m_pcb.GetHotKey(), MD_CTRL + 'B' );

    ASSERT_TRUE( dialog.TransferDataToWindow() );

    std::vector<HOTKEY_SECTION>& sections = dialog.GetHotkeysPanel()->GetHotkeyStore().GetSections();
    auto common = std::find_if( sections.begin(), sections.end(),
                                []( const HOTKEY_SECTION& aSection ) { return aSection.m_title == wxS( "Common" ); } );
    ASSERT_NE( common, sections.end() );
    // Close and Quit are the two rows that no module supplied, and the shared action follows them
    // at index 2.
    ASSERT_EQ( common->m_entries.size(), 3u );
    EXPECT_EQ( common->m_entries[0].m_actions.front()->GetFriendlyName(), wxS( "Close" ) );
    EXPECT_EQ( common->m_entries[1].m_actions.front()->GetFriendlyName(), wxS( "Quit" ) );
    // The schematic module hands out this action, yet it is listed under Common: the section
    // follows the action and not the module that delivered it.
    EXPECT_EQ( common->m_entries[2].m_actions.front(), &m_schSecond );
    EXPECT_EQ( sections.back().m_title, wxS( "Gestures" ) );
    EXPECT_TRUE( dialog.GetHotkeysPanel()->GetHotkeyList()->GetFirstItem().IsOk() );

    // Keys changed behind the list are overwritten with the shown ones, in the actions and the file.
    m_schFirst.SetHotKey( 0, 0 );
    m_pcb.SetHotKey( MD_CTRL + 'X', 0 );

    ASSERT_TRUE( dialog.TransferDataFromWindow() );
    EXPECT_EQ( m_pcb.GetHotKey(), MD_CTRL + 'B' );

    std::map<std::string, std::pair<int, int>> written;
    ReadHotkeyFile( wxEmptyString, written );

    for( TOOL_ACTION* action : moduleActions() )
    {
        // The presence check has to come first. Indexing the map with a missing name would insert
        // the pair 0, 0, which would match an action without keys and hide the gap.
        ASSERT_TRUE( written.count( action->GetName() ) ) << action->GetName();
        EXPECT_EQ( written[action->GetName()], std::make_pair( action->GetHotKey(), action->GetHotKeyAlt() ) )
                << action->GetName();
    }

    EXPECT_EQ( written["brayce.Listed.board"].first, MD_CTRL + 'B' );
}


TEST_F( GuiDialogListHotkeys, LayoutIsAtLeastItsMinimumWithOkAndCancel )
{
    LIST_FRAME          caller( FRAME_SCH, &m_qoway, wxS( "callerFrame" ) );
    DIALOG_LIST_HOTKEYS dialog( &caller );

    wxSize size = dialog.GetClientSize();
    EXPECT_GE( size.x, 600 );
    EXPECT_GE( size.y, 400 );
    EXPECT_TRUE( dialog.HasFlag( wxRESIZE_BORDER ) );
    // The body is the hotkeys page, whose button row ends with OK and Cancel.
    PANEL_HOTKEYS_EDITOR* page = dialog.GetHotkeysPanel();
    ASSERT_TRUE( page );
    EXPECT_EQ( page->GetParent(), &dialog );
    EXPECT_EQ( page->GetHotkeyList()->GetParent(), page );

    for( int id : std::vector<int>{ wxID_OK, wxID_CANCEL, wxID_RESET } )
    {
        wxButton* button = dynamic_cast<wxButton*>( dialog.FindWindow( id ) );
        ASSERT_TRUE( button ) << id;
        // IsDescendant accepts a button at any depth below the page, so panels in between do not
        // matter. The streamed id tells which button failed.
        EXPECT_TRUE( page->IsDescendant( button ) ) << id;
    }

    wxSizerItemList& row = page->GetButtonRowSizer()->GetChildren();
    ASSERT_EQ( row.size(), 2u );
    EXPECT_TRUE( row.back()->IsSizer() );
}


TEST_F( GuiDialogListHotkeys, OkOnThePageWritesTheShownKeysAndCancelWritesNothing )
{
    // The cancel check below expects that no file exists, so one left by an earlier run has to go
    // first.
    if( wxFileExists( userHotkeyFile() ) )
    {
        ASSERT_TRUE( wxRemoveFile( userHotkeyFile() ) );
    }

    // Here the key is only in memory and not in any file, so building the dialogs must leave it as
    // it is.
    m_pcb.SetHotKey( MD_CTRL + 'B', 0 );
    LIST_FRAME caller( FRAME_SCH, &m_qoway, wxS( "callerFrame" ) );

    // The buttons sit on the page; their clicks travel up through it to the dialog.
    auto click = []( DIALOG_LIST_HOTKEYS& aDialog, int aId )
    {
        wxWindow* button = aDialog.FindWindow( aId );
        // A failed ASSERT returns from the lambda only, and the test body would go on after it.
        // The lambda must return void for the macro to compile.
        ASSERT_TRUE( button ) << aId;
        wxCommandEvent event( wxEVT_BUTTON, aId );
        event.SetEventObject( button );
        button->GetEventHandler()->ProcessEvent( event );
    };

    {
        DIALOG_LIST_HOTKEYS dialog( &caller );
        ASSERT_TRUE( dialog.TransferDataToWindow() );
        // Shown without a modal loop, so the call returns, the test can click, and IsShown tells
        // whether the handler closed the dialog.
        dialog.Show();

        click( dialog, wxID_CANCEL );
        EXPECT_FALSE( dialog.IsShown() );
        EXPECT_FALSE( wxFileExists( userHotkeyFile() ) );
    }

    DIALOG_LIST_HOTKEYS dialog( &caller );
    ASSERT_TRUE( dialog.TransferDataToWindow() );
    dialog.Show();

    // A key changed behind the list gives way to the shown one.
    m_pcb.SetHotKey( MD_CTRL + 'X', 0 );

    // TransferDataFromWindow is not called here: the click itself has to bring about the transfer
    // to the actions and the file.
    click( dialog, wxID_OK );
    EXPECT_FALSE( dialog.IsShown() );
    EXPECT_EQ( m_pcb.GetHotKey(), MD_CTRL + 'B' );

    std::map<std::string, std::pair<int, int>> written;
    ReadHotkeyFile( wxEmptyString, written );
    EXPECT_EQ( written["brayce.Listed.board"], std::make_pair( MD_CTRL + 'B', 0 ) );
}


/// Cancels every modal dialog and records its title.
class CANCEL_MODALS : public wxModalDialogHook
{
public:
    CANCEL_MODALS() { Register(); }
    ~CANCEL_MODALS() override { Unregister(); }

    std::vector<wxString> m_titles;

protected:
    // Returning wxID_CANCEL keeps the modal loop from starting, so a test that opens a modal
    // dialog does not block.
    int Enter( wxDialog* aDialog ) override
    {
        m_titles.push_back( aDialog->GetTitle() );
        return wxID_CANCEL;
    }

    void Exit( wxDialog* ) override {}
};


TEST_F( GuiDialogListHotkeys, ShowingTheListRunsItModallyForTheFrame )
{
    LIST_FRAME    caller( FRAME_SCH, &m_qoway, wxS( "callerFrame" ) );
    // Has to be registered before the dialog is opened, or ShowModal would wait for a user. The
    // comparison with a one-element list also rules out a second dialog.
    CANCEL_MODALS modals;

    ShowHotkeyListDialog( &caller );

    EXPECT_EQ( modals.m_titles, std::vector<wxString>{ wxS( "Hotkey List" ) } );
}
} // namespace
