// The "Hotkeys" preference page: button row, filter, import, undo, the table dump and the write
// of the user's hotkey file.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/srchctrl.h>

#include <advanced_config.h>
#include <dialogs/paged_dialog.h>
#include <dialogs/wx_treebook.h>
#include <eda_base_frame.h>
#include <file_ext.h>
#include <hotkeys/widget_hotkey_list.h>
#include <origin_transforms.h>
#include <paths.h>
#include <preferences/panel_hotkeys_editor.h>
#include <widgets/button_row_panel.h>
#include <widgets/wx_infobar.h>

#include "../hotkeys/hotkey_test_actions.h"
#include "test_env.h"

namespace
{
const EDA_IU_SCALE hotkeysPageScale( 1.0 );


/// A frame whose last folder the tests can see and set.
class HOTKEYS_HOST_FRAME : public EDA_BASE_FRAME
{
public:
    HOTKEYS_HOST_FRAME() :
            EDA_BASE_FRAME( nullptr, FRAME_SCH, wxS( "hotkeys host" ), wxDefaultPosition, wxSize( 400, 300 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "hotkeysHost" ), nullptr, hotkeysPageScale )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    // Returned by reference, so SetUp() can plant a known folder and a test can read later whether
    // the page moved it.
    wxString& LastFolder() { return m_lastFolder; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// The page with its parts in reach.
class OPEN_HOTKEYS_PAGE : public PANEL_HOTKEYS_EDITOR
{
public:
    using PANEL_HOTKEYS_EDITOR::PANEL_HOTKEYS_EDITOR;

    // The page's working store itself, not a snapshot: the dump test changes sections through this
    // reference and the page then dumps them as changed.
    HOTKEY_STORE&       Store() { return m_hotkeyStore; }
    WIDGET_HOTKEY_LIST* Tree() { return m_hotkeyListCtrl; }
    wxSearchCtrl*       Filter() { return m_filterSearch; }

    // Finds the row by its type among the direct children, so child order does not matter.
    // RowLabels() and Button() use the result unchecked and need a page that has a row.
    BUTTON_ROW_PANEL* Row()
    {
        for( wxWindow* child : GetChildren() )
        {
            if( BUTTON_ROW_PANEL* row = dynamic_cast<BUTTON_ROW_PANEL*>( child ) )
                return row;
        }

        return nullptr;
    }

    /// Labels of the row, left to right, with "|" where the stretch between the groups is.
    std::vector<std::string> RowLabels()
    {
        std::vector<std::string> labels;

        // Walks the sizer rather than the child windows, because a stretch spacer is not a window
        // and would be missed there. Items that are neither spacer nor button add nothing.
        for( wxSizerItem* item : Row()->GetSizer()->GetChildren() )
        {
            if( item->IsSpacer() )
                labels.push_back( "|" );
            else if( wxButton* button = dynamic_cast<wxButton*>( item->GetWindow() ) )
                labels.push_back( button->GetLabel().ToStdString() );
        }

        return labels;
    }

    wxButton* Button( const wxString& aLabel )
    {
        for( wxWindow* child : Row()->GetChildren() )
        {
            wxButton* button = dynamic_cast<wxButton*>( child );

            if( button && button->GetLabel() == aLabel )
                return button;
        }

        return nullptr;
    }

    // Sends the click straight to the button's handlers, so what the page does at once is done on
    // return. A missing button ends this helper alone: ASSERT_TRUE returns from Press(), and the
    // calling test runs on with the failure recorded.
    void Press( const wxString& aLabel )
    {
        wxButton* button = Button( aLabel );
        ASSERT_TRUE( button ) << aLabel;
        wxCommandEvent event( wxEVT_BUTTON, button->GetId() );
        event.SetEventObject( button );
        button->ProcessWindowEvent( event );
    }

    /// Command rows shown in the tree.
    std::vector<std::string> ShownCommands()
    {
        std::vector<std::string> shown;

        // The tree has two levels, sections under the root and commands under a section. Section
        // titles are walked through but not listed; with a filter set, the result is the rows that
        // are left.
        for( wxTreeListItem section = Tree()->GetFirstChild( Tree()->GetRootItem() ); section.IsOk();
             section = Tree()->GetNextSibling( section ) )
        {
            for( wxTreeListItem row = Tree()->GetFirstChild( section ); row.IsOk(); row = Tree()->GetNextSibling( row ) )
                shown.push_back( Tree()->GetItemText( row ).ToStdString() );
        }

        return shown;
    }
};


wxString pageUserHotkeyFile()
{
    return wxFileName( PATHS::GetUserSettingsPath(), wxS( "user" ), wxString::FromUTF8( FILEEXT::HotkeyFileExtension ) )
            .GetFullPath();
}


class GuiHotkeysPage : public ::testing::Test
{
protected:
    // First and Second have a main key each (Ctrl+F and Ctrl+S), while Third has an alternate key
    // alone (Alt+T), so entries with an empty main key are covered too. The dump test relies on
    // the "|" characters in Third's description.
    GuiHotkeysPage() :
            m_actions( { { "common.Page.first", "First", GLOBAL, 'F' + MD_CTRL, 0, 'F', 0, "Does the first thing" },
                         { "common.Page.second", "Second", GLOBAL, 'S' + MD_CTRL, 0, 'S', 0, "" },
                         { "brayce.Page.third", "Third", GLOBAL, 0, 'T' + MD_ALT, 0, 0, "Pipes | are | kept" } } )
    {
    }

    void SetUp() override
    {
        // wxWidgets may end the application once its last top-level window is deleted. These tests
        // delete frames, so the flag is off while they run and is restored at the end of
        // TearDown().
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_dump = ADVANCED_CFG::GetCfg().m_EnableHotkeyDump;
        m_frame = new HOTKEYS_HOST_FRAME;
        m_host = new wxFrame( nullptr, wxID_ANY, wxS( "hotkeys dialog host" ) );
        m_frame->LastFolder() = wxS( "/nowhere/before" );
    }

    void TearDown() override
    {
        // The dialog is a child of m_host, which would delete it too, so it goes first; the page
        // in it was given m_frame, so that frame goes last. A test that deletes the dialog itself
        // must set m_dialog to nullptr, as deleting a null pointer does nothing.
        delete m_dialog;
        delete m_host;
        delete m_frame;
        ADVANCED_CFG::GetCfg().m_EnableHotkeyDump = m_dump;

        // One test puts a folder at the file's path, so both kinds are handled. A leftover would
        // still be there for the pages of later tests.
        if( wxDirExists( pageUserHotkeyFile() ) )
            RemoveTree( pageUserHotkeyFile() );
        else if( wxFileExists( pageUserHotkeyFile() ) )
            wxRemoveFile( pageUserHotkeyFile() );

        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// The page in a preferences dialog, filled from the test's actions; file choosers answer
    /// m_answer and record the folder they start in.
    OPEN_HOTKEYS_PAGE* makePage( bool aReadOnly = false )
    {
        static int runs = 0;
        // Overwrites m_dialog without deleting the old dialog: a test that calls makePage() again
        // must first delete it and clear the pointer.
        m_dialog = new PAGED_DIALOG( m_host, wxString::Format( wxS( "hotkeys page #%d" ), ++runs ), true, false,
                                     wxEmptyString, wxSize( 700, 500 ) );
        OPEN_HOTKEYS_PAGE* page = new OPEN_HOTKEYS_PAGE( m_frame, m_dialog->GetTreebook(), aReadOnly );
        // The page's parent is the treebook, so the dialog owns it and the returned pointer is
        // dead once m_dialog is deleted.
        m_dialog->GetTreebook()->AddPage( page, wxS( "Hotkeys" ) );
        page->GetActionList() = m_actions.All();
        // Reads m_answer at each call, so a test can change the answer between presses without a
        // new page. The question is recorded before it is answered, so a cancelled one counts as
        // well.
        page->SetFileChooser(
                [this]( const wxString& aCaption, const wxString& aFolder, const wxString&, const wxString&, int,
                        wxWindow* )
                {
                    m_asked.emplace_back( aCaption, aFolder );
                    return m_answer;
                } );
        EXPECT_TRUE( page->TransferDataToWindow() );
        return page;
    }

    TEST_ACTIONS                               m_actions;
    HOTKEYS_HOST_FRAME*                        m_frame = nullptr;
    wxFrame*                                   m_host = nullptr;
    PAGED_DIALOG*                              m_dialog = nullptr;
    TEMP_DIR                                   m_temp;
    wxString                                   m_answer;
    std::vector<std::pair<wxString, wxString>> m_asked; // caption, folder
    bool                                       m_dump = false;
    bool                                       m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiHotkeysPage, ButtonRowFollowsTheDumpSwitchAlsoWhenReadOnly )
{
    struct CASE
    {
        bool                     dump;
        bool                     readOnly;
        std::vector<std::string> labels;
    };

    const std::vector<CASE> cases = {
        { false, false, { "Undo All Changes", "Import Hotkeys...", "|" } },
        { true, false, { "Undo All Changes", "Import Hotkeys...", "|", "Dump Hotkeys" } },
        { false, true, { "Undo All Changes", "Import Hotkeys...", "|" } },
        { true, true, { "Undo All Changes", "Import Hotkeys...", "|", "Dump Hotkeys" } },
    };

    for( const CASE& c : cases )
    {
        ADVANCED_CFG::GetCfg().m_EnableHotkeyDump = c.dump;
        OPEN_HOTKEYS_PAGE* page = makePage( c.readOnly );

        EXPECT_EQ( page->RowLabels(), c.labels ) << c.dump << c.readOnly;
        ASSERT_TRUE( page->Button( wxS( "Undo All Changes" ) ) );
        EXPECT_EQ( page->Button( wxS( "Undo All Changes" ) )->GetId(), 5111 );
        EXPECT_EQ( page->Button( wxS( "Import Hotkeys..." ) )->GetToolTipText(),
                   wxS( "Import hotkey definitions from an external file, replacing the current values" ) );
        EXPECT_EQ( page->GetResetTooltip(), wxS( "Reset all hotkeys to the built-in Orvil defaults" ) );

        // Needed in this loop: makePage() overwrites the pointer for the next case, and after the
        // last case TearDown() deletes whatever it still points to.
        delete m_dialog;
        m_dialog = nullptr;
    }
}


TEST_F( GuiHotkeysPage, FilterTypedBeforeARefreshStaysApplied )
{
    OPEN_HOTKEYS_PAGE* page = makePage();
    const std::vector<std::string> all = page->ShownCommands();
    ASSERT_GT( all.size(), 3u );

    // SetValue() sends a text event just as typing does, so the filter has run when the next line
    // looks. Lower-case "thir" finds "Third", so case does not matter.
    page->Filter()->SetValue( wxS( "thir" ) );
    EXPECT_EQ( page->ShownCommands(), std::vector<std::string>{ "Third" } );

    // Loads the page again; if the filter text were not applied to the new rows, all of them would
    // be back while the field still said "thir".
    ASSERT_TRUE( page->TransferDataToWindow() );
    EXPECT_EQ( page->ShownCommands(), std::vector<std::string>{ "Third" } );

    page->Filter()->SetValue( wxEmptyString );
    EXPECT_EQ( page->ShownCommands(), all );
}


TEST_F( GuiHotkeysPage, ImportEditsMatchingEntriesUntilUndoneOrAccepted )
{
    // The user's file holds a key of an action that is not on the page.
    ASSERT_TRUE( WriteTextFile( pageUserHotkeyFile(), "other.Action.kept\tCtrl+K\t\n" ) );
    const std::string userBefore = ReadTextFile( pageUserHotkeyFile() );

    const wxString imported = m_temp.Path() + wxS( "/mine.hotkeys" );
    // The file mixes CRLF endings, an action that is not on the page, a line without an action
    // name, and common.Page.first twice. The later line wins: Ctrl+G gives way to Ctrl+H with
    // Alt+H. Third gets an alternate key while its main key stays empty.
    ASSERT_TRUE( WriteTextFile( imported, "common.Page.first\tCtrl+G\t\r\n"
                                          "brayce.Page.third\t\tShift+T\r\n"
                                          "unknown.Action.x\tCtrl+U\t\r\n"
                                          "\tCtrl+E\t\r\n"
                                          "common.Page.first\tCtrl+H\tAlt+H\r\n" ) );

    OPEN_HOTKEYS_PAGE*             page = makePage();
    const std::vector<std::string> before = DescribeSections( page->Store() );

    // A cancelled chooser changes nothing, not even the folder.
    m_answer = wxEmptyString;
    page->Press( wxS( "Import Hotkeys..." ) );
    EXPECT_EQ( DescribeSections( page->Store() ), before );
    EXPECT_EQ( m_frame->LastFolder(), wxS( "/nowhere/before" ) );

    m_answer = imported;
    page->Press( wxS( "Import Hotkeys..." ) );
    ASSERT_EQ( m_asked.size(), 2u );
    EXPECT_EQ( m_asked.back(), std::make_pair( wxString( wxS( "Import Hotkeys File:" ) ), wxString( wxS( "/nowhere/before" ) ) ) );
    EXPECT_EQ( m_frame->LastFolder(), m_temp.Path() );

    // Built from the earlier state with just two fragments exchanged, so comparing the full list
    // also proves that the import touched no other entry.
    std::vector<std::string> expected = before;

    for( std::string& line : expected )
    {
        auto replace = [&line]( const std::string& aFrom, const std::string& aTo )
        {
            size_t at = line.find( aFrom );

            if( at != std::string::npos )
                line.replace( at, aFrom.size(), aTo );
        };

        // The line for First has nothing after the slash, so replacing "First Ctrl+F/" fills in
        // both keys: "First Ctrl+H/Alt+H". For Third the empty main key stays in front of the
        // slash.
        replace( "First Ctrl+F/", "First Ctrl+H/Alt+H" );
        replace( "Third /Alt+T", "Third /Shift+T" );
    }

    EXPECT_EQ( DescribeSections( page->Store() ), expected );
    // Until TransferDataFromWindow() the import lives in the page's store alone, so the file and
    // the actions must still be as they were.
    EXPECT_EQ( ReadTextFile( pageUserHotkeyFile() ), userBefore );
    EXPECT_EQ( m_actions.Get( "common.Page.first" )->GetHotKey(), 'F' + MD_CTRL );

    // Undo takes the import back; the page goes away (Cancel) leaving actions and file alone.
    page->Press( wxS( "Undo All Changes" ) );
    EXPECT_EQ( DescribeSections( page->Store() ), before );

    // Imported once more after the undo, so that there are pending edits to lose when the dialog
    // is destroyed.
    page->Press( wxS( "Import Hotkeys..." ) );
    delete m_dialog;
    m_dialog = nullptr;
    EXPECT_EQ( m_actions.Get( "common.Page.first" )->GetHotKey(), 'F' + MD_CTRL );
    EXPECT_EQ( m_actions.Get( "brayce.Page.third" )->GetHotKeyAlt(), 'T' + MD_ALT );
    EXPECT_EQ( ReadTextFile( pageUserHotkeyFile() ), userBefore );

    // A missing file changes no entry.
    page = makePage();
    // The new page starts from the actions, which the discarded import left alone, so it can be
    // compared with the same snapshot.
    m_answer = m_temp.Path() + wxS( "/missing.hotkeys" );
    page->Press( wxS( "Import Hotkeys..." ) );
    EXPECT_EQ( DescribeSections( page->Store() ), before );

    // Accepting sets the actions and rewrites the file, keeping the other action's line.
    m_answer = imported;
    page->Press( wxS( "Import Hotkeys..." ) );
    ASSERT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( m_actions.Get( "common.Page.first" )->GetHotKey(), 'H' + MD_CTRL );
    EXPECT_EQ( m_actions.Get( "common.Page.first" )->GetHotKeyAlt(), 'H' + MD_ALT );
    EXPECT_EQ( m_actions.Get( "common.Page.second" )->GetHotKey(), 'S' + MD_CTRL );

    std::map<std::string, std::pair<int, int>> written;
    ReadHotkeyFile( wxEmptyString, written );
    // Names that are not on the page are treated by where they come from: one already in the
    // user's file survives the rewrite, one that came in with the import is dropped.
    EXPECT_EQ( written["other.Action.kept"], std::make_pair( 'K' + MD_CTRL, 0 ) );
    EXPECT_EQ( written["common.Page.first"], std::make_pair( 'H' + MD_CTRL, 'H' + MD_ALT ) );
    EXPECT_EQ( written.count( "unknown.Action.x" ), 0u );
}


TEST_F( GuiHotkeysPage, AcceptingReportsAUserFileThatCannotBeWritten )
{
    // A folder where the file should be.
    ASSERT_TRUE( wxFileName::Mkdir( pageUserHotkeyFile(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    OPEN_HOTKEYS_PAGE* page = makePage();
    EXPECT_FALSE( page->TransferDataFromWindow() );
    EXPECT_EQ( m_dialog->GetInfoBar()->GetMessage(),
               wxString::Format( wxS( "Could not write the hotkey file '%s'." ), pageUserHotkeyFile() ) );

    // The same page is accepted a second time: a failed write leaves it usable, and it succeeds
    // once the obstacle is gone.
    RemoveTree( pageUserHotkeyFile() );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_TRUE( wxFileExists( pageUserHotkeyFile() ) );
}


TEST_F( GuiHotkeysPage, DumpWritesTheTableAsEditedAndLeavesReadOnlyTargetsAlone )
{
    ADVANCED_CFG::GetCfg().m_EnableHotkeyDump = true;
    OPEN_HOTKEYS_PAGE* page = makePage();

    // A keyless entry with a "|" in its description, a keyed one shown as edited (its default
    // is another key), and a section without entries.
    std::vector<HOTKEY_SECTION>& sections = page->Store().GetSections();
    ASSERT_GE( sections.size(), 2u );
    ASSERT_EQ( sections[0].m_entries.size(), 1u );

    HOTKEY_SECTION common = sections[1];
    std::erase_if( common.m_entries,
                   []( const HOTKEY_ENTRY& aEntry ) { return aEntry.m_actions.front()->GetFriendlyName() != wxS( "First" ); } );
    ASSERT_EQ( common.m_entries.size(), 1u );

    // The braced list copies its elements before the assignment replaces the vector, so
    // sections[0] may be read on the right side. The golden file matches these three sections in
    // this order.
    sections = { sections[0], common, HOTKEY_SECTION{ wxS( "Empty" ), {} } };

    m_answer = m_temp.Path() + wxS( "/table.txt" );
    page->Press( wxS( "Dump Hotkeys" ) );
    EXPECT_EQ( m_asked.back(), std::make_pair( wxString( wxS( "Hotkeys File" ) ), wxString( wxS( "/nowhere/before" ) ) ) );
    // Unlike the import, the dump starts in the last folder but does not change it.
    EXPECT_EQ( m_frame->LastFolder(), wxS( "/nowhere/before" ) );
    EXPECT_EQ( ReadTextFile( m_answer ), ReadTextFile( wxString::FromUTF8( HOTKEY_TABLE_GOLDEN ) ) );

    // A read-only file stays as it is; so does a target whose folder cannot take files.
    const wxString readOnly = m_temp.Path() + wxS( "/readonly.txt" );
    ASSERT_TRUE( WriteTextFile( readOnly, "keep me\n" ) );
    // Mode bits do not hold back the superuser, so this case and the next count on the tests
    // running as an ordinary user.
    ASSERT_EQ( ::chmod( readOnly.fn_str(), 0444 ), 0 );
    m_answer = readOnly;
    page->Press( wxS( "Dump Hotkeys" ) );
    EXPECT_EQ( ReadTextFile( readOnly ), "keep me\n" );

    const wxString lockedFolder = m_temp.Path() + wxS( "/locked" );
    ASSERT_TRUE( wxFileName::Mkdir( lockedFolder ) );
    // Mode 0555 lets the folder be entered and listed but takes no new files, so here it is the
    // creation of the target that fails.
    ASSERT_EQ( ::chmod( lockedFolder.fn_str(), 0555 ), 0 );
    m_answer = lockedFolder + wxS( "/table.txt" );
    page->Press( wxS( "Dump Hotkeys" ) );
    EXPECT_FALSE( wxFileExists( m_answer ) );
    ::chmod( lockedFolder.fn_str(), 0755 );
}
