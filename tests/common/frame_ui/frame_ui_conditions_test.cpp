/*
 * Checks how the frame answers update-UI events from registered conditions, and the menu services
 * around it: descriptions of run commands, the help menu, deferred menu rebuilds and the about
 * command. The fixture puts a text field, a grid and a button in the frame so that the focus can
 * steer copy, cut and paste, and gives undo and redo a command each. Its update() helper sends one
 * event through the frame and returns it, and the tests read from it which answers were set and
 * whether it was skipped.
 */
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <languages_list.h>
#include <control/common_control.h>
#include <tool/action_manager.h>
#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/tool_action.h>
#include <wx_grid.h>

#include "../toolbars/toolbar_test_actions.h"
#include "ui_test_frame.h"

namespace
{
// Builds a condition with a fixed answer that ignores the selection; the value is captured by
// copy, so the condition stays valid after this call.
SELECTION_CONDITION always( bool aValue )
{
    return [aValue]( const SELECTION& ) { return aValue; };
}


ACTION_CONDITIONS conditions( bool aCheck, bool aEnable, bool aShow )
{
    ACTION_CONDITIONS c;
    c.checkCondition = always( aCheck );
    c.enableCondition = always( aEnable );
    c.showCondition = always( aShow );
    return c;
}


UNDO_COMMAND* described( const wxString& aText )
{
    UNDO_COMMAND* command = new UNDO_COMMAND();
    command->SetDescription( aText );
    return command;
}


/// A text field that can always take a paste, whatever the clipboard holds.
class PASTE_FIELD : public wxTextCtrl
{
public:
    // The initial text gives SelectAll() something to select, which the copy case with a selection
    // depends on.
    PASTE_FIELD( wxWindow* aParent ) : wxTextCtrl( aParent, wxID_ANY, wxS( "some text" ) ) {}

    bool CanPaste() const override { return true; }
};


/// A shown frame holding a text field, a grid and a button to put the focus in, with one undo
/// and one redo command in its histories.
class GuiFrameUiConditions : public ::testing::Test, protected UI_FRAME_SETUP
{
protected:
    GuiFrameUiConditions()
    {
        wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
        m_text = new PASTE_FIELD( frame );
        m_grid = new WX_GRID( frame, wxID_ANY );
        m_grid->CreateGrid( 2, 2 );
        m_button = new wxButton( frame, wxID_ANY, wxS( "button" ) );
        sizer->Add( m_text );
        sizer->Add( m_grid );
        sizer->Add( m_button );
        frame->SetSizer( sizer );
        frame->Layout();

        // These descriptions reappear in the expected texts, such as "Undo Move Item"; the
        // ampersand in the second one checks that it is passed on unchanged.
        frame->AppendUndoCommand( described( wxS( "Move Item" ) ) );
        frame->AppendRedoCommand( described( wxS( "Rotate & Flip" ) ) );
    }

    /// Sends an update-UI event for aId as a menu item (checkable or not) sends it to the frame.
    wxUpdateUIEvent update( int aId, bool aCheckable )
    {
        wxUpdateUIEvent event( aId );
        event.SetEventObject( frame );

        // An update event is checkable by default; a plain menu item forbids it, and the frame
        // must then leave the check state unset.
        if( !aCheckable )
            event.DisallowCheck();

        frame->ProcessWindowEvent( event );
        // The copy returned carries the answers the handlers set, including whether the event was
        // skipped.
        return event;
    }

    wxTextCtrl* m_text;
    WX_GRID*    m_grid;
    wxButton*   m_button;
};


TOOL_ACTION s_listed( TOOL_ACTION_ARGS().Name( "frameui.Test.listed" ).FriendlyName( "Copy & Paste" ) );
TOOL_ACTION s_inSubmenu( TOOL_ACTION_ARGS().Name( "frameui.Test.inSubmenu" ).FriendlyName( "Deep Item" ) );
TOOL_ACTION s_unlisted( TOOL_ACTION_ARGS().Name( "frameui.Test.unlisted" ).FriendlyName( "Nowhere" ) );
// Menu text and friendly name differ, so the run text shows which of them is looked up: the menu
// holds "Second Item".
TOOL_ACTION s_second( TOOL_ACTION_ARGS()
                              .Name( "frameui.Test.second" )
                              .FriendlyName( "Second Menu Item" )
                              .MenuText( "Second Item" ) );
} // namespace


TEST_F( GuiFrameUiConditions, EventsAreAnsweredFromTheRegisteredConditions )
{
    enum class FOCUS
    {
        BUTTON,
        TEXT,          ///< a text field, nothing selected
        TEXT_SELECTED, ///< a text field, all selected
        GRID
    };

    struct CASE
    {
        const char*             name;
        int                     id;
        ACTION_CONDITIONS       conditions;
        FOCUS                   focus;
        bool                    checkable;
        // True if the frame must pass the event on with nothing set; enabled and shown are then
        // not compared.
        bool                    skipped;
        bool                    enabled;
        bool                    shown;
        std::optional<bool>     checked; ///< none: no check state set
        std::optional<wxString> text;    ///< none: no text set
    };

    const int undo = ACTIONS::undo.GetUIId();
    const int redo = ACTIONS::redo.GetUIId();
    const int paste = ACTIONS::paste.GetUIId();
    const int copy = ACTIONS::copy.GetUIId();
    const int cut = ACTIONS::cut.GetUIId();
    const int plain = 20999;

    ACTION_CONDITIONS throwing = conditions( false, true, true );
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a condition.
    throwing.enableCondition = []( const SELECTION& ) -> bool { throw std::runtime_error( "no selection" ); };

    // For undo the text depends on the state: enabled gives "Undo Move Item", disabled gives plain
    // "Undo", hidden sets no text. For copy, cut and paste the focus overrules the enable
    // condition: paste is enabled in the text field although its condition is false, and disabled
    // in the grid although its condition is true. The last case sets check to true but enable and
    // show to false, so mixing up the conditions would be noticed.
    const CASE cases[] = {
        { "undo with its description", undo, conditions( false, true, true ), FOCUS::BUTTON, false, false, true,
          true, std::nullopt, wxString( wxS( "Undo Move Item" ) ) },
        { "undo disabled: bare text", undo, conditions( false, false, true ), FOCUS::BUTTON, false, false, false,
          true, std::nullopt, wxString( wxS( "Undo" ) ) },
        { "undo hidden: text kept", undo, conditions( false, true, false ), FOCUS::BUTTON, false, false, true,
          false, std::nullopt, std::nullopt },
        { "redo with its description", redo, conditions( false, true, true ), FOCUS::BUTTON, false, false, true,
          true, std::nullopt, wxString( wxS( "Redo Rotate & Flip" ) ) },
        { "paste into a text field", paste, conditions( false, false, true ), FOCUS::TEXT, false, false, true, true,
          std::nullopt, std::nullopt },
        { "paste while a grid has the focus", paste, conditions( false, true, true ), FOCUS::GRID, false, false,
          false, true, std::nullopt, std::nullopt },
        { "paste with the focus elsewhere", paste, conditions( false, false, true ), FOCUS::BUTTON, false, false,
          false, true, std::nullopt, std::nullopt },
        { "copy from a field without selection", copy, conditions( false, false, true ), FOCUS::TEXT, false, false,
          false, true, std::nullopt, std::nullopt },
        { "copy from a field with a selection", copy, conditions( false, false, true ), FOCUS::TEXT_SELECTED, false,
          false, true, true, std::nullopt, std::nullopt },
        { "cut while a grid has the focus", cut, conditions( false, true, true ), FOCUS::GRID, false, false, false,
          true, std::nullopt, std::nullopt },
        { "a condition that throws", plain, throwing, FOCUS::BUTTON, true, true, false, false, std::nullopt,
          std::nullopt },
        { "plain item: no check state", plain, conditions( true, true, true ), FOCUS::BUTTON, false, false, true,
          true, std::nullopt, std::nullopt },
        { "check item", plain, conditions( true, false, false ), FOCUS::BUTTON, true, false, false, false, true,
          std::nullopt },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        bool      inText = c.focus == FOCUS::TEXT || c.focus == FOCUS::TEXT_SELECTED;
        wxWindow* target = inText                   ? static_cast<wxWindow*>( m_text )
                           : c.focus == FOCUS::GRID ? static_cast<wxWindow*>( m_grid )
                                                    : m_button;
        // The answer for copy, cut and paste depends on the focused window, so a case means
        // nothing unless the focus really moved.
        ASSERT_TRUE( FocusInside( target ) );

        // The toolkit may select a field's text when it takes the focus.
        if( c.focus == FOCUS::TEXT )
            m_text->SelectNone();
        else if( c.focus == FOCUS::TEXT_SELECTED )
            m_text->SelectAll();

        // Each case registers anew for its id, replacing the case before.
        frame->RegisterUIUpdateHandler( c.id, c.conditions );
        wxUpdateUIEvent event = update( c.id, c.checkable );

        EXPECT_EQ( event.GetSkipped(), c.skipped );
        // A skipped event must carry no half-made answer: enable and show are set together or not
        // at all.
        EXPECT_EQ( event.GetSetEnabled(), !c.skipped );
        EXPECT_EQ( event.GetSetShown(), !c.skipped );

        if( !c.skipped )
        {
            EXPECT_EQ( event.GetEnabled(), c.enabled );
            EXPECT_EQ( event.GetShown(), c.shown );
        }

        EXPECT_EQ( event.GetSetChecked(), c.checked.has_value() );

        if( c.checked )
        {
            EXPECT_EQ( event.GetChecked(), *c.checked );
        }

        EXPECT_EQ( event.GetSetText(), c.text.has_value() );

        if( c.text )
        {
            EXPECT_EQ( event.GetText(), *c.text );
        }
    }

    // Without a handler, or after it is dropped, the event goes on to whoever else answers it.
    frame->UnregisterUIUpdateHandler( plain );
    frame->UnregisterUIUpdateHandler( plain );
    EXPECT_TRUE( update( plain, true ).GetSkipped() );
    // This is id 21000, which the test never registers, unlike 20999, whose handler was removed.
    EXPECT_TRUE( update( plain + 1, true ).GetSkipped() );
}


TEST_F( GuiFrameUiConditions, LanguageItemsAreCheckedByTheSelectedLanguage )
{
    frame->setupUIConditions();

    int selected = Pgm().GetSelectedLanguageIdentifier();
    int entries = 0;

    // The list ends at an entry with identifier 0. Each entry has two ids: one names the menu
    // item, the other is the wx language compared with the selected one.
    for( const LANGUAGE_DESCR* entry = LanguagesList; entry->m_QoLang_identifier != 0; ++entry, ++entries )
    {
        wxUpdateUIEvent event = update( entry->m_QoLang_identifier, true );
        EXPECT_FALSE( event.GetSkipped() );
        EXPECT_EQ( event.GetChecked(), entry->m_WX_Lang_Identifier == selected ) << entry->m_Lang_Label;
    }

    // An empty list would let the loop pass without checking anything.
    EXPECT_GT( entries, 0 );
}


TEST_F( GuiFrameUiConditions, ToolbarGroupButtonFollowsItsActionsConditions )
{
    // A real frame answers the toolbar's update events from the conditions of the action the
    // group shows, also after the group switches to another action.
    manager->GetActionManager()->SetConditions( TOOLBAR_TEST_ACTIONS::beta, conditions( false, false, true ) );
    manager->GetActionManager()->SetConditions( TOOLBAR_TEST_ACTIONS::gamma, conditions( false, true, true ) );

    ACTION_TOOLBAR* toolbar = new ACTION_TOOLBAR( frame, wxID_ANY );
    auto            group = std::make_unique<ACTION_GROUP>(
            "frameui.group", std::vector<const TOOL_ACTION*>{ &TOOLBAR_TEST_ACTIONS::beta, &TOOLBAR_TEST_ACTIONS::gamma } );
    // Taken before the move, after which group is empty; the toolbar then owns the object.
    ACTION_GROUP* added = group.get();
    int           groupId = added->GetUIId();
    toolbar->AddGroup( std::move( group ) );
    toolbar->RealizeLayout();

    // Sends the update event at once instead of waiting for idle time. The group shows beta, whose
    // enable condition is false, so the button is disabled; after the switch to gamma it must
    // become enabled.
    toolbar->UpdateWindowUI( wxUPDATE_UI_FROMIDLE );
    EXPECT_FALSE( toolbar->GetToolEnabled( groupId ) );

    toolbar->SelectAction( added, TOOLBAR_TEST_ACTIONS::gamma );
    toolbar->UpdateWindowUI( wxUPDATE_UI_FROMIDLE );
    EXPECT_TRUE( toolbar->GetToolEnabled( groupId ) );
}


TEST_F( GuiFrameUiConditions, RunTextsNameTheMenuAndItem )
{
    wxMenuBar* menuBar = new wxMenuBar();

    // The item ids are plain numbers and are not taken from the actions, so the lookup has to go
    // by the labels.
    wxMenu* first = new wxMenu();
    first->Append( 21001, wxS( "Other" ) );
    wxMenu* sub = new wxMenu();
    sub->Append( 21002, wxS( "Deep Item" ) );
    first->AppendSubMenu( sub, wxS( "More" ) );
    // The doubled ampersand is a literal one, the single one marks the mnemonic, and the part
    // after the tab is the accelerator; the lookup has to see through this to match "Copy &
    // Paste".
    first->Append( 21003, wxS( "Copy && &Paste\tCtrl+P" ) );
    menuBar->Append( first, wxS( "&Tools && More" ) );

    wxMenu* second = new wxMenu();
    second->Append( 21004, wxS( "Second Item" ) );
    menuBar->Append( second, wxS( "&View" ) );

    frame->SetMenuBar( menuBar );

    EXPECT_EQ( frame->RunCommandDescription( s_listed ), wxS( "Run: Tools && More > Copy && Paste" ) );
    EXPECT_EQ( frame->RunCommandDescription( s_second ), wxS( "Run: View > Second Item" ) );
    // An item inside a submenu gets the same bare form as an action missing from the menus.
    EXPECT_EQ( frame->RunCommandDescription( s_inSubmenu ), wxS( "Run: Deep Item" ) );
    EXPECT_EQ( frame->RunCommandDescription( s_unlisted ), wxS( "Run: Nowhere" ) );
}


TEST_F( GuiFrameUiConditions, HelpMenuHoldsTheHelpActions )
{
    wxMenuBar* menuBar = new wxMenuBar();
    frame->AppendHelpMenu( menuBar );
    frame->SetMenuBar( menuBar );

    ASSERT_EQ( menuBar->GetMenuCount(), 1u );
    EXPECT_EQ( menuBar->GetMenuLabel( 0 ), wxS( "&Help" ) );

    std::vector<int> ids;

    // A separator is noted as -1 so that its position is checked along with the order of the
    // commands.
    for( wxMenuItem* item : menuBar->GetMenu( 0 )->GetMenuItems() )
        ids.push_back( item->IsSeparator() ? -1 : item->GetId() );

    EXPECT_EQ( ids, ( std::vector<int>{ ACTIONS::help.GetUIId(), ACTIONS::listHotKeys.GetUIId(),
                                        ACTIONS::getInvolved.GetUIId(), ACTIONS::reportBug.GetUIId(), -1,
                                        ACTIONS::about.GetUIId() } ) );
}


TEST_F( GuiFrameUiConditions, MenuRebuildsRunLaterAndNotOnceTheFrameCloses )
{
    frame->ReCreateMenuBar();
    // The two requests are not merged: both run once the pending events are processed.
    frame->ReCreateMenuBar();
    EXPECT_TRUE( frame->m_log.empty() );

    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( frame->m_log, ( std::vector<std::string>{ "rebuild menus", "rebuild menus" } ) );

    // A rebuild asked for before the close comes due after it: dropped.
    frame->m_log.clear();
    frame->ReCreateMenuBar();
    frame->m_modal = true;
    frame->Close();
    ASSERT_TRUE( frame->m_closing );

    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( frame->m_log, std::vector<std::string>{} );
}


TEST_F( GuiFrameUiConditions, AboutCommandShowsTheAboutDialogForTheFrame )
{
    // The dialog hook is shared beyond this test, so it is put back at the end; the replacement
    // refers to the local shownFor and must not outlive it.
    auto                         saved = COMMON_CONTROL::Dialogs().about;
    std::vector<EDA_BASE_FRAME*> shownFor;
    COMMON_CONTROL::Dialogs().about = [&]( EDA_BASE_FRAME* aParent ) { shownFor.push_back( aParent ); };

    wxCommandEvent event( wxEVT_MENU, wxID_ABOUT );
    frame->ProcessWindowEvent( event );

    // Without a dialog to show, the command does nothing.
    COMMON_CONTROL::Dialogs().about = nullptr;
    frame->ProcessWindowEvent( event );

    COMMON_CONTROL::Dialogs().about = saved;
    // One entry for two commands: the second ran with no hook set.
    EXPECT_EQ( shownFor, std::vector<EDA_BASE_FRAME*>{ frame } );
}
