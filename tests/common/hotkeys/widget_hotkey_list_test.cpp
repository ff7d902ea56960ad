#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <hotkeys/hotkey_store.h>
#include <hotkeys/widget_hotkey_list.h>
#include <hotkeys_basic.h>
#include <tool/tool_event.h>

#include "assert_recorder.h"
#include "hotkey_test_actions.h"

namespace
{
using LIST = WIDGET_HOTKEY_LIST;

wxKeyEvent keyEvent( wxEventType aType, int aCode, int aModifiers = 0 )
{
    wxKeyEvent event( aType );
    event.m_keyCode = aCode;
    event.SetControlDown( ( aModifiers & MD_CTRL ) != 0 );
    event.SetShiftDown( ( aModifiers & MD_SHIFT ) != 0 );
    event.SetAltDown( ( aModifiers & MD_ALT ) != 0 );
    event.SetMetaDown( ( aModifiers & MD_META ) != 0 );
    return event;
}


/// The prompt answered OK after aCode was pressed (a key-down event).
HK_PROMPT_RESULT pressed( int aCode, int aModifiers = 0 )
{
    HK_PROMPT_RESULT result;
    result.m_result = wxID_OK;
    result.m_event = keyEvent( wxEVT_CHAR_HOOK, aCode, aModifiers );
    return result;
}


/// The prompt answered OK after a character event.
HK_PROMPT_RESULT typed( int aCode, int aModifiers = 0 )
{
    HK_PROMPT_RESULT result = pressed( aCode, aModifiers );
    result.m_event = keyEvent( wxEVT_CHAR, aCode, aModifiers );
    return result;
}


HK_PROMPT_RESULT cleared()
{
    HK_PROMPT_RESULT result;
    result.m_result = wxID_OK;
    result.m_clearRequested = true;
    return result;
}


HK_PROMPT_RESULT nothingCaptured()
{
    HK_PROMPT_RESULT result;
    result.m_result = wxID_OK;
    return result;
}


HK_PROMPT_RESULT cancelled()
{
    return HK_PROMPT_RESULT();
}


wxString conflictQuestion( const wxString& aKey, const wxString& aCommand, const wxString& aSection )
{
    return wxString::Format( wxS( "'%s' is already assigned to '%s' in section '%s'. Are you sure you "
                                  "want to change its assignment?" ),
                             aKey, aCommand, aSection );
}


struct QUESTION
{
    wxWindow* parent;
    wxString  message;
    wxString  title;
};


struct MENU_ITEM
{
    int      id;
    wxString label; ///< "-" for a separator
};


/// The tree of the test actions with the keys they start with.
const std::vector<std::string> INITIAL_TREE = {
    "[PCB Editor]",
    "Grid|G||",
    "Mirror|M|D|",
    "Drag|D|F5|",
    "Flip|F||",
    "[Common]",
    "Save|Ctrl+S||Save the board",
    "Zoom In|F1||Zoom  in",
};
} // namespace


TEST( WidgetHotkeyListKeyCode, MapsKeyEventsToHotkeyCodes )
{
    struct CASE
    {
        wxEventType type;
        int         code;
        int         modifiers;
        long        hotkey;
    };

    const CASE cases[] = {
        { wxEVT_CHAR, 'a', 0, 'A' },
        { wxEVT_CHAR, 'A', MD_SHIFT, MD_SHIFT + 'A' },
        { wxEVT_CHAR, 'a', MD_CTRL + MD_SHIFT, MD_CTRL + MD_SHIFT + 'A' },
        { wxEVT_CHAR, '1', 0, '1' },
        { wxEVT_CHAR, '!', MD_SHIFT, '!' },         // the shifted character carries Shift
        { wxEVT_CHAR, 1, MD_CTRL, MD_CTRL + 'A' },  // Ctrl+A as a control character
        { wxEVT_CHAR, 26, MD_CTRL, MD_CTRL + 'Z' },
        { wxEVT_CHAR, 1, 0, 1 },                    // without Ctrl it stays what it is
        { wxEVT_CHAR_HOOK, 'A', MD_CTRL, MD_CTRL + 'A' },
        { wxEVT_CHAR_HOOK, WXK_TAB, MD_SHIFT, MD_SHIFT + WXK_TAB },
        { wxEVT_CHAR_HOOK, WXK_TAB, MD_CTRL, MD_CTRL + WXK_TAB },
        { wxEVT_CHAR_HOOK, WXK_SPACE, MD_SHIFT, MD_SHIFT + WXK_SPACE },
        { wxEVT_CHAR_HOOK, WXK_F1, MD_SHIFT, MD_SHIFT + WXK_F1 },
        { wxEVT_CHAR_HOOK, WXK_DELETE, MD_SHIFT, WXK_DELETE },
        { wxEVT_CHAR_HOOK, WXK_RETURN, 0, WXK_RETURN },
        { wxEVT_CHAR, 'x', MD_ALT, MD_ALT + 'X' },
        { wxEVT_CHAR, 'q', MD_META, 'Q' },          // Meta adds nothing
        { wxEVT_CHAR_HOOK, WXK_ESCAPE, 0, 0 },
        { wxEVT_CHAR_HOOK, WXK_ESCAPE, MD_CTRL + MD_SHIFT, 0 },
        { wxEVT_NULL, 0, 0, 0 },                    // nothing captured
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( testing::Message() << "code " << c.code << " modifiers " << c.modifiers );
        EXPECT_EQ( LIST::KeyEventToHotkeyCode( keyEvent( c.type, c.code, c.modifiers ) ), c.hotkey );
    }
}


class GuiWidgetHotkeyList : public ::testing::Test
{
protected:
    GuiWidgetHotkeyList() :
            m_actions( {
                    { "common.Control.save", "Save", GLOBAL, MD_CTRL + 'S', 0, MD_CTRL + 'S', 0,
                      "Save the\nboard" },
                    { "common.Control.zoomIn", "Zoom In...", GLOBAL, WXK_F1, 0, WXK_F1, 'Z', "Zoom\r\nin" },
                    { "brayce.Tool.drag", "Drag", CONTEXT, 'D', WXK_F5, 'D', 0 },
                    { "brayce.Tool.flip", "Flip", CONTEXT, 'F', 0, 'F', 0 },
                    { "brayce.Other.mirror", "Mirror", CONTEXT, 'M', 'D', 'G', 0 },
                    { "brayce.Control.grid", "Grid", GLOBAL, 'G', 0, 'N', 0 },
                    { "brayce.Control.hidden", "", GLOBAL, 'H' },
            } ),
            m_frame( new wxFrame( nullptr, wxID_ANY, wxS( "Hotkeys" ) ) )
    {
        m_store.Init( m_actions.All(), false );
    }

    ~GuiWidgetHotkeyList() override { delete m_frame; }

    LIST* MakeList( bool aReadOnly = false )
    {
        HOTKEY_LIST_DIALOGS dialogs;

        dialogs.m_promptKey = [this]( wxWindow* aParent, const wxString& aCommand, const wxString& aCurrentKey )
        {
            EXPECT_EQ( aParent, m_list );
            m_prompts.push_back( aCommand + wxS( "|" ) + aCurrentKey );

            if( m_promptAnswers.empty() )
            {
                ADD_FAILURE() << "unexpected key prompt";
                return cancelled();
            }

            HK_PROMPT_RESULT answer = m_promptAnswers.front();
            m_promptAnswers.pop_front();
            return answer;
        };

        dialogs.m_showError = [this]( wxWindow* aParent, const wxString& aMessage )
        {
            EXPECT_EQ( aParent, m_list );
            m_errors.push_back( aMessage );
        };

        dialogs.m_confirm = [this]( wxWindow* aParent, const wxString& aMessage, const wxString& aTitle )
        {
            m_questions.push_back( { aParent, aMessage, aTitle } );

            if( m_answers.empty() )
            {
                ADD_FAILURE() << "unexpected question " << aMessage;
                return false;
            }

            bool answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        };

        dialogs.m_popupMenu = [this]( wxWindow* aWindow, wxMenu& aMenu )
        {
            EXPECT_EQ( aWindow, m_list );
            m_menus.emplace_back();

            for( wxMenuItem* item : aMenu.GetMenuItems() )
                m_menus.back().push_back( { item->GetId(), item->IsSeparator() ? wxS( "-" ) : item->GetItemLabel() } );

            if( m_menuChoice )
            {
                wxCommandEvent choice( wxEVT_MENU, m_menuChoice );
                aWindow->GetEventHandler()->ProcessEvent( choice );
            }
        };

        m_list = new LIST( m_frame, m_store, aReadOnly, dialogs );
        m_list->LoadHotkeysIntoTree();
        return m_list;
    }

    /// Fills the store afresh from the actions and forgets what the user was asked.
    void Restart()
    {
        m_store.Init( m_actions.All(), false );
        m_list->LoadHotkeysIntoTree();
        m_prompts.clear();
        m_errors.clear();
        m_questions.clear();
        m_menus.clear();
        m_promptAnswers.clear();
        m_answers.clear();
        m_menuChoice = 0;
    }

    /// The command row whose name (change mark aside) is aName.
    wxTreeListItem Row( const wxString& aName )
    {
        for( wxTreeListItem item = m_list->GetFirstItem(); item.IsOk(); item = m_list->GetNextItem( item ) )
        {
            wxString text = m_list->GetItemText( item, 0 );

            if( m_list->GetItemParent( item ) != m_list->GetRootItem()
                && ( text == aName || text == aName + wxS( " *" ) ) )
            {
                return item;
            }
        }

        ADD_FAILURE() << "no row " << aName;
        return wxTreeListItem();
    }

    /// "primary/alternate" as the row shows them.
    std::string Keys( const wxString& aName )
    {
        wxTreeListItem item = Row( aName );
        return ( m_list->GetItemText( item, 1 ) + wxS( "/" ) + m_list->GetItemText( item, 2 ) ).ToStdString();
    }

    /// Sections as "[title]", command rows as "name|key|alternate|description".
    std::vector<std::string> Tree()
    {
        std::vector<std::string> lines;

        for( wxTreeListItem item = m_list->GetFirstItem(); item.IsOk(); item = m_list->GetNextItem( item ) )
        {
            if( m_list->GetItemParent( item ) == m_list->GetRootItem() )
            {
                lines.push_back( "[" + m_list->GetItemText( item, 0 ).ToStdString() + "]" );
                continue;
            }

            wxString line;

            for( unsigned col = 0; col < 4; ++col )
                line += ( col ? wxS( "|" ) : wxS( "" ) ) + m_list->GetItemText( item, col );

            lines.push_back( line.ToStdString() );
        }

        return lines;
    }

    void Activate( const wxTreeListItem& aItem )
    {
        wxDataViewCtrl* view = m_list->GetDataView();
        wxDataViewEvent event( wxEVT_DATAVIEW_ITEM_ACTIVATED, view, wxDataViewItem( aItem.GetID() ) );
        view->ProcessWindowEvent( event );
    }

    void ContextMenu( const wxTreeListItem& aItem, int aChoice = 0 )
    {
        m_menuChoice = aChoice;
        wxDataViewCtrl* view = m_list->GetDataView();
        wxDataViewEvent event( wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, view, wxDataViewItem( aItem.GetID() ) );
        view->ProcessWindowEvent( event );
    }

    TEST_ACTIONS m_actions;
    HOTKEY_STORE m_store;
    wxFrame*     m_frame;
    LIST*        m_list = nullptr;

    std::deque<HK_PROMPT_RESULT>        m_promptAnswers;
    std::deque<bool>                    m_answers;
    int                                 m_menuChoice = 0;
    std::vector<wxString>               m_prompts;
    std::vector<wxString>               m_errors;
    std::vector<QUESTION>               m_questions;
    std::vector<std::vector<MENU_ITEM>> m_menus;
};


TEST_F( GuiWidgetHotkeyList, ShowsSectionsAndCommands )
{
    MakeList();

    wxDataViewCtrl* view = m_list->GetDataView();
    ASSERT_EQ( view->GetColumnCount(), 4u );
    EXPECT_EQ( view->GetColumn( 0 )->GetTitle(), "Command (double-click to edit)" );
    EXPECT_EQ( view->GetColumn( 1 )->GetTitle(), "Hotkey" );
    EXPECT_EQ( view->GetColumn( 2 )->GetTitle(), "Alternate" );
    EXPECT_EQ( view->GetColumn( 3 )->GetTitle(), "Description" );

    int keyWidth = m_frame->GetTextExtent( wxS( "Ctrl+Alt+Shift+X" ) ).x;
    EXPECT_EQ( view->GetColumn( 1 )->GetMinWidth(), keyWidth + 20 );
    EXPECT_EQ( view->GetColumn( 2 )->GetMinWidth(), keyWidth + 20 );

    // Dots after a name go, line breaks in a description become blanks, and actions without a
    // friendly name have no row.
    EXPECT_EQ( Tree(), INITIAL_TREE );

    for( wxTreeListItem section = m_list->GetFirstChild( m_list->GetRootItem() ); section.IsOk();
         section = m_list->GetNextSibling( section ) )
    {
        EXPECT_TRUE( m_list->IsExpanded( section ) );
    }
}


TEST_F( GuiWidgetHotkeyList, FilterMatchesNamesAndPrimaryKeys )
{
    MakeList();

    struct CASE
    {
        const char*              filter;
        std::vector<std::string> rows; ///< section titles and command names shown
    };

    const CASE cases[] = {
        { "zoom", { "[PCB Editor]", "[Common]", "Zoom In" } },
        { "ctrl+s", { "[PCB Editor]", "[Common]", "Save" } },    // key text, any case
        { "g", { "[PCB Editor]", "Grid", "Drag", "[Common]" } }, // key 'G' or a 'g' in the name
        { "F5", { "[PCB Editor]", "[Common]" } },                // alternates are not searched
        { "board", { "[PCB Editor]", "[Common]" } },             // nor descriptions
        { "pcb", { "[PCB Editor]", "[Common]" } },               // nor section titles
        { "brayce", { "[PCB Editor]", "[Common]" } },            // nor internal names
        { "", { "[PCB Editor]", "Grid", "Mirror", "Drag", "Flip", "[Common]", "Save", "Zoom In" } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.filter );
        m_list->FilterCommands( c.filter );

        std::vector<std::string> rows;

        for( const std::string& line : Tree() )
            rows.push_back( line.substr( 0, line.find( '|' ) ) );

        EXPECT_EQ( rows, c.rows );
    }
}


TEST_F( GuiWidgetHotkeyList, EditingAPrimaryKey )
{
    MakeList();

    // What the prompt reports, and the keys of "Zoom In" (primary F1) afterwards.
    struct CASE
    {
        const char*      what;
        HK_PROMPT_RESULT prompt;
        std::string      keys;
    };

    const CASE cases[] = {
        { "Ctrl+A", typed( 1, MD_CTRL ), "Ctrl+A/" },
        { "key of another section", typed( 'g' ), "G/" },
        { "clear", cleared(), "/" },
        { "Escape", pressed( WXK_ESCAPE ), "F1/" },
        { "cancelled", cancelled(), "F1/" },
        { "nothing captured", nothingCaptured(), "F1/" },
        { "same key", pressed( WXK_F1 ), "F1/" },
        { "key without a name", pressed( WXK_START ), "F1/" },
        { "modifier alone", pressed( WXK_SHIFT, MD_SHIFT ), "F1/" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        Restart();

        m_promptAnswers.push_back( c.prompt );
        Activate( Row( "Zoom In" ) );

        EXPECT_EQ( m_prompts, std::vector<wxString>{ "Zoom In|F1" } );
        EXPECT_EQ( Keys( "Zoom In" ), c.keys );
        EXPECT_EQ( m_list->GetItemText( Row( "Zoom In" ), 0 ),
                   c.keys == "F1/" ? "Zoom In" : "Zoom In *" );
        EXPECT_TRUE( m_questions.empty() );
        EXPECT_TRUE( m_errors.empty() );
    }

    // Section rows are not edited.
    Restart();
    Activate( m_list->GetFirstChild( m_list->GetRootItem() ) );
    EXPECT_TRUE( m_prompts.empty() );
}


TEST_F( GuiWidgetHotkeyList, ReservedKeysAreRefused )
{
    MakeList();

    struct CASE
    {
        HK_PROMPT_RESULT prompt;
        const char*      message;
    };

    const CASE cases[] = {
        { pressed( WXK_TAB, MD_CTRL ), "'Ctrl+Tab' is a reserved hotkey in Nuv and cannot be assigned." },
        { pressed( WXK_TAB, MD_CTRL + MD_SHIFT ),
          "'Ctrl+Shift+Tab' is a reserved hotkey in Nuv and cannot be assigned." },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.message );
        Restart();

        m_promptAnswers.push_back( c.prompt );
        Activate( Row( "Grid" ) );

        EXPECT_EQ( m_errors, std::vector<wxString>{ c.message } );
        EXPECT_EQ( Keys( "Grid" ), "G/" );
        EXPECT_TRUE( m_questions.empty() );
    }

    // Shift+Tab is an ordinary key.
    Restart();
    m_promptAnswers.push_back( pressed( WXK_TAB, MD_SHIFT ) );
    Activate( Row( "Grid" ) );
    EXPECT_TRUE( m_errors.empty() );
    EXPECT_EQ( Keys( "Grid" ), "Shift+Tab/" );
}


TEST_F( GuiWidgetHotkeyList, ConflictsAreConfirmed )
{
    MakeList();

    // The row and slot edited, the key given, the answers to the questions in turn, the commands
    // named in the questions, and the keys of the rows concerned afterwards. A Yes takes the key
    // from every command that holds it, in either slot, and leaves their other key alone.
    struct CASE
    {
        const char*                        row;
        int                                menuId;
        HK_PROMPT_RESULT                   prompt;
        std::vector<bool>                  answers;
        std::vector<const char*>           askedAbout;
        std::map<std::string, std::string> keys;
    };

    const CASE cases[] = {
        { "Flip", LIST::HK_MENU_EDIT, typed( 'd' ), { true }, { "Drag" },
          { { "Flip", "D/" }, { "Drag", "/F5" }, { "Mirror", "M/D" } } },
        { "Flip", LIST::HK_MENU_EDIT, typed( 'd' ), { false }, { "Drag" },
          { { "Flip", "F/" }, { "Drag", "D/F5" } } },
        { "Grid", LIST::HK_MENU_EDIT, pressed( WXK_F5 ), { true }, { "Drag" },
          { { "Grid", "F5/" }, { "Drag", "D/" } } },
        { "Grid", LIST::HK_MENU_EDIT, pressed( WXK_F5 ), { false }, { "Drag" },
          { { "Grid", "G/" }, { "Drag", "D/F5" } } },
        { "Grid", LIST::HK_MENU_EDIT, typed( 'd' ), { true, true }, { "Mirror", "Drag" },
          { { "Grid", "D/" }, { "Mirror", "M/" }, { "Drag", "/F5" } } },
        { "Grid", LIST::HK_MENU_EDIT, typed( 'd' ), { true, false }, { "Mirror", "Drag" },
          { { "Grid", "G/" }, { "Mirror", "M/D" }, { "Drag", "D/F5" } } },
        { "Flip", LIST::HK_MENU_EDIT_ALT, typed( 19, MD_CTRL ), { true }, { "Save" },
          { { "Flip", "F/Ctrl+S" }, { "Save", "/" } } },
        { "Mirror", LIST::HK_MENU_EDIT, typed( 'd' ), {}, {}, { { "Mirror", "D/D" }, { "Drag", "D/F5" } } },
        { "Zoom In", LIST::HK_MENU_EDIT, typed( 'g' ), {}, {}, { { "Zoom In", "G/" }, { "Grid", "G/" } } },
    };

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        SCOPED_TRACE( i );
        const CASE& c = cases[i];
        Restart();

        m_promptAnswers.push_back( c.prompt );
        m_answers.assign( c.answers.begin(), c.answers.end() );
        ContextMenu( Row( c.row ), c.menuId );

        ASSERT_EQ( m_questions.size(), c.askedAbout.size() );
        wxString key = KeyCodeToText( LIST::KeyEventToHotkeyCode( c.prompt.m_event ) );

        for( size_t q = 0; q < m_questions.size(); ++q )
        {
            wxString section = c.askedAbout[q] == std::string( "Save" ) ? "Common" : "PCB Editor";

            EXPECT_EQ( m_questions[q].message, conflictQuestion( key, c.askedAbout[q], section ) );
            EXPECT_EQ( m_questions[q].title, "Confirm change" );
            EXPECT_EQ( m_questions[q].parent, m_frame );
        }

        for( const auto& [row, keys] : c.keys )
            EXPECT_EQ( Keys( row ), keys ) << row;
    }
}


TEST_F( GuiWidgetHotkeyList, ContextMenu )
{
    MakeList();

    ContextMenu( Row( "Drag" ) );

    const std::vector<std::pair<int, wxString>> expected = {
        { LIST::HK_MENU_EDIT, "Edit..." },
        { LIST::HK_MENU_EDIT_ALT, "Edit Alternate..." },
        { LIST::HK_MENU_UNDO, "Undo Changes" },
        { LIST::HK_MENU_CLEAR, "Clear Assigned Hotkey" },
        { LIST::HK_MENU_CLEAR_ALT, "Clear Assigned Alternate" },
        { LIST::HK_MENU_DEFAULT, "Restore Defaults" },
    };

    ASSERT_EQ( m_menus.size(), 1u );
    ASSERT_EQ( m_menus[0].size(), expected.size() + 1 );

    for( size_t i = 0; i < expected.size(); ++i )
    {
        EXPECT_EQ( m_menus[0][i].id, expected[i].first );
        EXPECT_EQ( m_menus[0][i].label, expected[i].second );
    }

    EXPECT_EQ( m_menus[0].back().label, "-" );

    // No menu on a section row.
    ContextMenu( m_list->GetFirstChild( m_list->GetRootItem() ) );
    EXPECT_EQ( m_menus.size(), 1u );
}


TEST_F( GuiWidgetHotkeyList, MenuCommands )
{
    MakeList();

    // One or more menu commands on a row (with the prompt's answers for the edits, and Yes to any
    // question), the prompts shown, and the row's keys afterwards.
    struct CASE
    {
        const char*                   row;
        std::vector<int>              commands;
        std::vector<HK_PROMPT_RESULT> prompts;
        std::vector<wxString>         promptTexts;
        std::string                   keys;
        std::string                   mark;
    };

    const CASE cases[] = {
        { "Drag", { LIST::HK_MENU_EDIT }, { typed( 'e' ) }, { "Drag|D" }, "E/F5", " *" },
        { "Drag", { LIST::HK_MENU_EDIT_ALT }, { typed( 'e' ) }, { "Drag|F5" }, "D/E", "" },
        { "Drag", { LIST::HK_MENU_EDIT_ALT }, { cleared() }, { "Drag|F5" }, "D/", "" },
        { "Drag", { LIST::HK_MENU_EDIT_ALT }, { typed( 'd' ) }, { "Drag|F5" }, "D/F5", "" },
        { "Drag", { LIST::HK_MENU_CLEAR }, {}, {}, "/F5", " *" },
        { "Drag", { LIST::HK_MENU_CLEAR_ALT }, {}, {}, "D/", "" },
        { "Drag", { LIST::HK_MENU_CLEAR, LIST::HK_MENU_CLEAR_ALT }, {}, {}, "/F5", " *" },
        { "Drag", { LIST::HK_MENU_EDIT_ALT, LIST::HK_MENU_UNDO }, { typed( 'e' ) }, { "Drag|F5" }, "D/F5", "" },
        { "Drag", { LIST::HK_MENU_EDIT, LIST::HK_MENU_EDIT_ALT, LIST::HK_MENU_UNDO },
          { typed( 'e' ), typed( 'w' ) }, { "Drag|D", "Drag *|F5" }, "D/F5", "" },
        { "Drag", { LIST::HK_MENU_DEFAULT }, {}, {}, "D/", "" },
        { "Zoom In", { LIST::HK_MENU_DEFAULT }, {}, {}, "F1/Z", "" },
        { "Grid", { LIST::HK_MENU_DEFAULT }, {}, {}, "N/", " *" },
    };

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        SCOPED_TRACE( i );
        const CASE& c = cases[i];
        Restart();

        m_promptAnswers.assign( c.prompts.begin(), c.prompts.end() );

        for( int command : c.commands )
            ContextMenu( Row( c.row ), command );

        EXPECT_EQ( m_prompts, c.promptTexts );
        EXPECT_EQ( Keys( c.row ), c.keys );
        EXPECT_EQ( m_list->GetItemText( Row( c.row ), 0 ), c.row + c.mark );
        EXPECT_TRUE( m_questions.empty() );
    }

    // A restored key that another command holds is asked about like a typed one.
    Restart();
    m_answers.push_back( true );
    ContextMenu( Row( "Mirror" ), LIST::HK_MENU_DEFAULT );
    ASSERT_EQ( m_questions.size(), 1u );
    EXPECT_EQ( m_questions[0].message, conflictQuestion( "G", "Grid", "PCB Editor" ) );
    EXPECT_EQ( Keys( "Mirror" ), "G/" );
    EXPECT_EQ( Keys( "Grid" ), "/" );
}


TEST_F( GuiWidgetHotkeyList, UnknownMenuCommand )
{
    MakeList();
    ContextMenu( Row( "Drag" ) );

    ASSERT_RECORDER recorder;
    wxCommandEvent  unknown( wxEVT_MENU, LIST::HK_MENU_CLEAR_ALT + 1 );
    m_list->GetEventHandler()->ProcessEvent( unknown );

    EXPECT_TRUE( recorder.Has( wxS( "onMenu" ), wxEmptyString, wxS( "Unknown ID in context menu event" ) ) )
            << recorder.Describe();
    EXPECT_EQ( Keys( "Drag" ), "D/F5" );
}


TEST_F( GuiWidgetHotkeyList, ReadOnlyListOffersNoEditing )
{
    MakeList( true );

    EXPECT_EQ( m_list->GetDataView()->GetColumn( 0 )->GetTitle(), "Command" );

    Activate( Row( "Drag" ) );
    ContextMenu( Row( "Drag" ) );

    ASSERT_RECORDER recorder;
    wxCommandEvent  edit( wxEVT_MENU, LIST::HK_MENU_CLEAR );
    m_list->GetEventHandler()->ProcessEvent( edit );

    EXPECT_TRUE( m_prompts.empty() );
    EXPECT_TRUE( m_menus.empty() );
    EXPECT_EQ( recorder.Count(), 0u );
    EXPECT_EQ( Keys( "Drag" ), "D/F5" );
}


TEST_F( GuiWidgetHotkeyList, ResetAndStore )
{
    MakeList();

    m_promptAnswers = { typed( 1, MD_CTRL ), typed( 'e' ) };
    Activate( Row( "Zoom In" ) );
    ContextMenu( Row( "Drag" ), LIST::HK_MENU_EDIT_ALT );
    ASSERT_EQ( Keys( "Zoom In" ), "Ctrl+A/" );
    ASSERT_EQ( Keys( "Drag" ), "D/E" );

    // Back to the keys in force when the store was filled.
    m_list->ResetHotkeys( false );
    EXPECT_EQ( Tree(), INITIAL_TREE );

    // The built-in defaults; the actions keep their keys until stored.
    m_list->ResetHotkeys( true );
    EXPECT_EQ( Tree(), ( std::vector<std::string>{
                               "[PCB Editor]",
                               "Grid *|N||",
                               "Mirror *|G||",
                               "Drag|D||",
                               "Flip|F||",
                               "[Common]",
                               "Save|Ctrl+S||Save the board",
                               "Zoom In|F1|Z|Zoom  in",
                       } ) );
    EXPECT_EQ( m_actions.Get( "brayce.Control.grid" )->GetHotKey(), 'G' );

    EXPECT_TRUE( m_list->StoreEditedHotkeys() );
    EXPECT_EQ( m_actions.Get( "brayce.Control.grid" )->GetHotKey(), 'N' );
    EXPECT_EQ( m_actions.Get( "brayce.Other.mirror" )->GetHotKey(), 'G' );
    EXPECT_EQ( m_actions.Get( "brayce.Other.mirror" )->GetHotKeyAlt(), 0 );
    EXPECT_EQ( m_actions.Get( "common.Control.zoomIn" )->GetHotKeyAlt(), 'Z' );
}


TEST_F( GuiWidgetHotkeyList, KeysWithoutCodeOrCharacterStop )
{
    MakeList( true );

    struct CASE
    {
        int     code;
        wxChar  unicode;
        bool    passes;
    };

    const CASE cases[] = { { 'A', 'A', true }, { WXK_F1, 0, true }, { 0, 0x00e9, true }, { 0, 0, false } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.code );
        wxKeyEvent event = keyEvent( wxEVT_CHAR_HOOK, c.code );
        event.m_uniChar = c.unicode;
        event.SetEventObject( m_list );
        m_list->GetEventHandler()->ProcessEvent( event );
        EXPECT_EQ( event.GetSkipped(), c.passes );
    }
}
