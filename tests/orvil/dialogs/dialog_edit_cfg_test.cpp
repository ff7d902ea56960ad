/*
 * Checks a dialog that edits configuration parameters in a grid, first through its text conversion
 * functions and then through the live window. The fixture swaps the shared configuration's entries
 * for five that point at its own members, so a test can compare the grid, the live variables and
 * the count of saves after each action. Tests call open() after any change to the entries, then
 * drive the filter, cell editors and synthetic mouse events. A hidden third column holds "1" for
 * changed rows, and that flag decides the bold font and which shown rows are written back.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>

#include <advanced_config.h>
#include <dialogs/dialog_edit_cfg.h>
#include <wx_grid.h>

#include "../log_capture.h"
#include "assert_recorder.h"
#include "test_env.h"

TEST( DialogEditCfgText, ValueAndDefaultTexts )
{
    // The parameters below hold pointers to these locals and read them when converted, so they
    // have to outlive the table.
    int      number = -42;
    double   ratio = 0.1;
    bool     flag = true;
    wxString text = wxS( "live text" );

    struct CASE
    {
        const char* name;
        PARAM_CFG   param;
        wxString    value;
        wxString    defaultText;
        wxString    error; // part of the one error logged, empty for none
    };

    // The last three rows each fail differently. Type 7 gives two empty texts but a single error
    // across both calls; a null pointer loses the value but keeps the default "3"; a double
    // default on an int parameter loses the default but keeps the value "-42".
    const CASE cases[] = {
        { "int", PARAM_CFG::Make( wxS( "n" ), PARAM_CFG_INT, &number, 7 ), wxS( "-42" ), wxS( "7" ), wxEmptyString },
        { "double", PARAM_CFG::Make( wxS( "d" ), PARAM_CFG_DOUBLE, &ratio, 2.5 ), wxS( "0.1" ), wxS( "2.5" ), wxEmptyString },
        { "bool", PARAM_CFG::Make( wxS( "b" ), PARAM_CFG_BOOL, &flag, false ), wxS( "true" ), wxS( "false" ), wxEmptyString },
        { "text", PARAM_CFG::Make( wxS( "s" ), PARAM_CFG_WXSTRING, &text, wxString( wxS( "dflt" ) ) ), wxS( "live text" ),
          wxS( "dflt" ), wxEmptyString },
        { "unsupported type", PARAM_CFG::Make( wxS( "u" ), 7, &number, 0 ), wxEmptyString, wxEmptyString,
          wxS( "Unsupported PARAM_CFG variant: 7" ) },
        { "no live value", PARAM_CFG::Make( wxS( "z" ), PARAM_CFG_INT, nullptr, 3 ), wxEmptyString, wxS( "3" ),
          wxS( "Error converting parameter value to string." ) },
        { "default of another type", PARAM_CFG::Make( wxS( "w" ), PARAM_CFG_INT, &number, 1.5 ), wxS( "-42" ), wxEmptyString,
          wxS( "Error converting parameter default value to string." ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new capture for each case, so an error from one row is not counted in the next.
        LOG_CAPTURE log;

        EXPECT_EQ( paramValueString( c.param ), c.value );
        EXPECT_EQ( paramDefaultString( c.param ), c.defaultText );

        std::vector<wxString> errors = log.Errors();

        if( c.error.IsEmpty() )
        {
            EXPECT_TRUE( errors.empty() );
        }
        else
        {
            ASSERT_EQ( errors.size(), 1u );
            EXPECT_EQ( errors[0], c.error );
        }
    }
}


namespace
{
/// The dialog with its context menu intercepted: the pop-up records its items and runs m_onMenu,
/// which may choose one.
class TEST_DIALOG : public DIALOG_EDIT_CFG
{
public:
    using DIALOG_EDIT_CFG::DIALOG_EDIT_CFG;

    // Grows with each pop-up and is not cleared between them, so a second right-click in one test
    // appends its labels again.
    std::vector<wxString>                m_menuLabels;
    std::function<void( wxMenu& aMenu )> m_onMenu;

protected:
    bool DoPopupMenu( wxMenu* aMenu, int, int ) override
    {
        // The labels are copied before the callback runs, so they are recorded even when it
        // chooses an item.
        for( wxMenuItem* item : aMenu->GetMenuItems() )
            m_menuLabels.push_back( item->GetItemLabelText() );

        if( m_onMenu )
            m_onMenu( *aMenu );

        // Tells the caller the menu was shown. With no callback set, this is the same as a user
        // closing the menu without choosing.
        return true;
    }
};


// The texts of one grid row, in column order; extant is the hidden changed flag, "1" or "0".
// Comparing whole rows catches a wrong flag together with a wrong value.
struct ROW
{
    wxString key;
    wxString value;
    wxString extant;

    bool operator==( const ROW& aOther ) const
    {
        return key == aOther.key && value == aOther.value && extant == aOther.extant;
    }
};


// GoogleTest finds this by argument lookup, so it must stay in ROW's namespace; failed comparisons
// then print the three texts and not raw bytes.
void PrintTo( const ROW& aRow, std::ostream* aOut )
{
    *aOut << "{" << aRow.key.utf8_string() << ", " << aRow.value.utf8_string() << ", "
          << aRow.extant.utf8_string() << "}";
}


/// The advanced configuration replaced by five small parameters of every type, in an order that
/// is not the sorted one, for the life of each test.
class GuiDialogEditCfg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ADVANCED_CFG& cfg = ADVANCED_CFG::GetCfg();
        // The real entries wait in m_saved, leaving the list empty for the assignment below.
        // TearDown swaps them back, which also takes the pointers to this fixture's members out of
        // the shared configuration.
        m_saved.swap( cfg.GetEntries() );
        // Where a range is given it follows the default: zeta accepts -10 to 100 and beta 0 to 10.
        // delta has none, so the limits of int are what bound it.
        cfg.GetEntries() = {
            PARAM_CFG::Make( wxS( "zeta" ), PARAM_CFG_INT, &m_zeta, 5, -10, 100 ),
            PARAM_CFG::Make( wxS( "Alpha" ), PARAM_CFG_BOOL, &m_alpha, false ),
            PARAM_CFG::Make( wxS( "beta" ), PARAM_CFG_DOUBLE, &m_beta, 1.5, 0.0, 10.0 ),
            PARAM_CFG::Make( wxS( "Gamma" ), PARAM_CFG_WXSTRING, &m_gamma, wxString( wxS( "abc" ) ) ),
            PARAM_CFG::Make( wxS( "delta" ), PARAM_CFG_INT, &m_delta, 3 ),
        };
        // The counter lives in the shared configuration and goes on from test to test, so each
        // test measures from this baseline.
        m_saves = cfg.SaveCount();
    }

    void TearDown() override
    {
        // Null when a test ends before open(). The window is ended through Destroy and not delete,
        // as wxWidgets requires for top-level windows that may still have events pending.
        if( m_dialog )
            m_dialog->Destroy();

        ADVANCED_CFG::GetCfg().GetEntries().swap( m_saved );
    }

    // Call this after changing the configuration entries, because the rows are loaded when the
    // dialog is shown. The grid and the filter are found by type among the dialog's direct
    // children, taking the first of each, so the dialog needs no accessors for them.
    void open()
    {
        m_dialog = new TEST_DIALOG( nullptr );
        m_dialog->Show(); // shown dialogs load their rows

        for( wxWindow* child : m_dialog->GetChildren() )
        {
            if( !m_grid )
                m_grid = dynamic_cast<WX_GRID*>( child );

            if( !m_filter )
                m_filter = dynamic_cast<wxSearchCtrl*>( child );
        }

        ASSERT_NE( m_grid, nullptr );
        ASSERT_NE( m_filter, nullptr );
    }

    unsigned newSaves() const { return ADVANCED_CFG::GetCfg().SaveCount() - m_saves; }

    // Reads the rows now in the grid, so the result follows the current filter and sort order.
    std::vector<ROW> rows() const
    {
        std::vector<ROW> out;

        for( int r = 0; r < m_grid->GetNumberRows(); ++r )
            out.push_back( { m_grid->GetCellValue( r, 0 ), m_grid->GetCellValue( r, 1 ), m_grid->GetCellValue( r, 2 ) } );

        return out;
    }

    std::vector<wxString> keys() const
    {
        std::vector<wxString> out;

        for( const ROW& r : rows() )
            out.push_back( r.key );

        return out;
    }

    // Compares the key exactly, including case. The number is good until the rows are rebuilt, for
    // example by a filter change, so look it up again after that. A missing key records a failure
    // and returns -1.
    int rowOf( const wxString& aKey ) const
    {
        for( int r = 0; r < m_grid->GetNumberRows(); ++r )
        {
            if( m_grid->GetCellValue( r, 0 ) == aKey )
                return r;
        }

        ADD_FAILURE() << "no row " << aKey.utf8_string();
        return -1;
    }

    /// Key and value cells both bold (true), both normal (false); anything else fails.
    bool bold( int aRow ) const
    {
        // Column 2 is left out because it has no width and its font is never seen.
        int keyWeight = m_grid->GetCellFont( aRow, 0 ).GetWeight();
        int valueWeight = m_grid->GetCellFont( aRow, 1 ).GetWeight();
        EXPECT_EQ( keyWeight, valueWeight );
        return keyWeight == wxFONTWEIGHT_BOLD;
    }

    /// Opens the value editor of aKey's row and types aText into it, leaving it open.
    void typeValue( const wxString& aKey, const wxString& aText )
    {
        int row = rowOf( aKey );
        m_grid->SetGridCursor( row, 1 );
        m_grid->MakeCellVisible( row, 1 );
        // The editor makes its text control when it is first shown, so editing has to be enabled
        // before GetControl is asked for it.
        m_grid->EnableCellEditControl();
        ASSERT_TRUE( m_grid->IsCellEditControlEnabled() );

        wxGridCellEditor* editor = m_grid->GetCellEditor( row, 1 );
        wxTextCtrl*       text = dynamic_cast<wxTextCtrl*>( editor->GetControl() );
        // GetCellEditor hands out a counted reference that must be released. The grid keeps its
        // own, so the text control stays alive for the lines below.
        editor->DecRef();
        ASSERT_NE( text, nullptr );
        // Changes the editor's control and not the cell: the value reaches the dialog when the
        // edit is committed.
        text->SetValue( aText );
    }

    /// Types aText into aKey's value and ends the edit as the user would; false when refused.
    bool editValue( const wxString& aKey, const wxString& aText )
    {
        typeValue( aKey, aText );
        return m_grid->CommitPendingChanges( false );
    }

    /// Sends a double-click on a cell; true when the dialog consumed it.
    bool doubleClick( int aRow, int aCol )
    {
        wxGridEvent event( m_grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, m_grid, aRow, aCol );
        // An event that its handler skips counts as not processed, so false means that the dialog
        // left the click to the grid's own behaviour.
        return m_grid->ProcessWindowEvent( event );
    }

    void rightClick( int aRow, int aCol )
    {
        wxGridEvent event( m_grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, m_grid, aRow, aCol );
        m_grid->ProcessWindowEvent( event );
    }

    void chooseFirstItem()
    {
        // Stays set for later pop-ups in the same test. The item is chosen by position, so the
        // test does not depend on the menu's ids.
        m_dialog->m_onMenu = []( wxMenu& aMenu ) { aMenu.SendEvent( aMenu.FindItemByPosition( 0 )->GetId() ); };
    }

    // Against the defaults in SetUp, Alpha (true, default false), Gamma ("xyz", default "abc") and
    // delta (7, default 3) start as changed, while zeta and beta start at their defaults.
    int      m_zeta = 5;
    bool     m_alpha = true;
    double   m_beta = 1.5;
    wxString m_gamma = wxS( "xyz" );
    int      m_delta = 7;

    std::vector<PARAM_CFG> m_saved;
    unsigned               m_saves = 0;
    // Owned by wxWidgets once created; TearDown ends it with Destroy.
    TEST_DIALOG*           m_dialog = nullptr;
    WX_GRID*               m_grid = nullptr;
    wxSearchCtrl*          m_filter = nullptr;
};
} // namespace


TEST_F( GuiDialogEditCfg, ListsParametersByKeyWithChangedOnesBold )
{
    open();

    // The order ignores case: a plain character sort would put "Gamma" before "beta". The flag
    // comes from comparing live value and default, so delta at 7 against 3 gives "1".
    std::vector<ROW> expected = {
        { wxS( "Alpha" ), wxS( "true" ), wxS( "1" ) },
        { wxS( "beta" ), wxS( "1.5" ), wxS( "0" ) },
        { wxS( "delta" ), wxS( "7" ), wxS( "1" ) },
        { wxS( "Gamma" ), wxS( "xyz" ), wxS( "1" ) },
        { wxS( "zeta" ), wxS( "5" ), wxS( "0" ) },
    };

    ASSERT_EQ( rows(), expected );

    for( int r = 0; r < m_grid->GetNumberRows(); ++r )
    {
        EXPECT_EQ( bold( r ), expected[r].extant == wxS( "1" ) ) << expected[r].key.utf8_string();
        EXPECT_TRUE( m_grid->IsReadOnly( r, 0 ) );
        EXPECT_FALSE( m_grid->IsReadOnly( r, 1 ) );
        EXPECT_TRUE( m_grid->IsReadOnly( r, 2 ) );
    }

    // The flag column is hidden by zero width and not removed, so its cells can still be read and
    // set.
    EXPECT_EQ( m_grid->GetColSize( 2 ), 0 );
    EXPECT_EQ( newSaves(), 0u );
}


TEST_F( GuiDialogEditCfg, FilterMatchesKeysAnywhereInAnyCase )
{
    open();

    struct CASE
    {
        wxString              filter;
        std::vector<wxString> keys;
    };

    const std::vector<wxString> all = { wxS( "Alpha" ), wxS( "beta" ), wxS( "delta" ), wxS( "Gamma" ), wxS( "zeta" ) };

    // "ET" finds b-et-a and z-et-a but not "delta", where "l" stands between the two letters. An
    // empty filter matches every key.
    const CASE cases[] = {
        { wxS( "ET" ), { wxS( "beta" ), wxS( "zeta" ) } },
        { wxS( "lPh" ), { wxS( "Alpha" ) } },
        { wxS( "mm" ), { wxS( "Gamma" ) } },
        { wxS( "ta" ), { wxS( "beta" ), wxS( "delta" ), wxS( "zeta" ) } },
        { wxS( "nothing" ), {} },
        { wxEmptyString, all },
    };

    for( const CASE& c : cases )
    {
        m_filter->SetValue( c.filter );
        EXPECT_EQ( keys(), c.keys ) << "filter '" << c.filter.utf8_string() << "'";
    }

    // The cancel button shows every parameter again.
    m_filter->SetValue( wxS( "alp" ) );
    // ChangeValue sends no text event, so the rows stay filtered on "alp" until the cancel event
    // arrives. This proves that the cancel handler itself rebuilds the list.
    m_filter->ChangeValue( wxEmptyString );
    wxCommandEvent cancel( wxEVT_SEARCHCTRL_CANCEL_BTN, m_filter->GetId() );
    cancel.SetEventObject( m_filter );
    m_filter->ProcessWindowEvent( cancel );
    EXPECT_EQ( keys(), all );
    EXPECT_EQ( newSaves(), 0u );
}


TEST_F( GuiDialogEditCfg, EditedValuesGoLiveAndAreSaved )
{
    open();

    struct CASE
    {
        wxString                   key;
        wxString                   typed;
        std::function<bool( void )> live;
    };

    // Cases run in order on the same live values, so the last one for each key decides what the
    // file must hold. Whole numbers are read from the front of the text, after any spaces: "12abc"
    // gives 12, and "abc" gives 0, which zeta's range allows.
    const CASE cases[] = {
        { wxS( "zeta" ), wxS( "12abc" ), [this] { return m_zeta == 12; } },
        { wxS( "zeta" ), wxS( "abc" ), [this] { return m_zeta == 0; } },
        { wxS( "zeta" ), wxS( "  -4" ), [this] { return m_zeta == -4; } },
        { wxS( "delta" ), wxS( "3" ), [this] { return m_delta == 3; } },
        { wxS( "beta" ), wxS( "2.25" ), [this] { return m_beta == 2.25; } },
        { wxS( "Gamma" ), wxS( "abc" ), [this] { return m_gamma == wxS( "abc" ); } },
        { wxS( "Alpha" ), wxS( "YES" ), [this] { return m_alpha; } },
        { wxS( "Alpha" ), wxS( "no" ), [this] { return !m_alpha; } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( ( c.key + wxS( " <- " ) + c.typed ).utf8_string() );
        // Read again for each case, because every accepted edit adds one save.
        unsigned before = newSaves();

        EXPECT_TRUE( editValue( c.key, c.typed ) );
        EXPECT_TRUE( c.live() );
        EXPECT_EQ( newSaves(), before + 1 );

        // Marked as changed even when the text equals the default, and kept through a rebuild.
        int row = rowOf( c.key );
        // The cell keeps the text as typed, so after "12abc" it still shows that while m_zeta is
        // 12.
        EXPECT_EQ( m_grid->GetCellValue( row, 1 ), c.typed );
        EXPECT_EQ( m_grid->GetCellValue( row, 2 ), wxS( "1" ) );
        EXPECT_TRUE( bold( row ) );

        // Two filter changes rebuild the rows twice, first to the matches and then to the full
        // list. The typed text has to survive both, so it cannot be regenerated from the live
        // value.
        m_filter->SetValue( c.key );
        m_filter->SetValue( wxEmptyString );
        EXPECT_EQ( m_grid->GetCellValue( rowOf( c.key ), 1 ), c.typed );
        EXPECT_TRUE( bold( rowOf( c.key ) ) );
    }

    // The file holds the live values.
    nlohmann::json saved = nlohmann::json::parse( ReadTextFile( ADVANCED_CFG::GetFilePath() ), nullptr, false );
    ASSERT_TRUE( saved.is_object() );
    EXPECT_EQ( saved.value( "zeta", 999 ), -4 );
    EXPECT_EQ( saved.value( "beta", 0.0 ), 2.25 );
    EXPECT_EQ( saved.value( "Gamma", std::string() ), "abc" );
    EXPECT_EQ( saved.value( "Alpha", true ), false );
}


TEST_F( GuiDialogEditCfg, ValuesOutsideTheRangeAreRefused )
{
    open();

    // 101 and -11 lie one step outside zeta's range of -10 to 100. delta has no range, but
    // 2147483648 is one more than a 32-bit int can hold. The 23-digit number does not fit in 64
    // bits either.
    struct CASE
    {
        wxString key;
        wxString typed;
    };

    // 4294967297 would wrap to 1, inside zeta's range, if kept as its low 32 bits.
    const CASE cases[] = {
        { wxS( "zeta" ), wxS( "4294967297" ) },
        { wxS( "zeta" ), wxS( "101" ) },
        { wxS( "zeta" ), wxS( "-11" ) },
        { wxS( "zeta" ), wxS( "99999999999999999999999" ) },
        { wxS( "delta" ), wxS( "2147483648" ) },
        { wxS( "beta" ), wxS( "10.5" ) },
        { wxS( "beta" ), wxS( "-0.5" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( ( c.key + wxS( " <- " ) + c.typed ).utf8_string() );
        LOG_CAPTURE log;
        ROW         before = rows()[rowOf( c.key )];

        EXPECT_FALSE( editValue( c.key, c.typed ) );

        // A refused edit must restore both the cell text and the changed flag, so the row is
        // compared whole with its state before the edit.
        EXPECT_EQ( rows()[rowOf( c.key )], before );
        EXPECT_EQ( m_zeta, 5 );
        EXPECT_EQ( m_delta, 7 );
        EXPECT_EQ( m_beta, 1.5 );
        // Stays at zero through the whole loop, since no case is accepted.
        EXPECT_EQ( newSaves(), 0u );

        std::vector<wxString> errors = log.Errors();
        ASSERT_EQ( errors.size(), 1u );
        EXPECT_TRUE( errors[0].Contains( wxS( "out of range" ) ) ) << errors[0].utf8_string();
        EXPECT_TRUE( errors[0].Contains( c.key ) ) << errors[0].utf8_string();
    }
}


TEST_F( GuiDialogEditCfg, OkCommitsAnOpenEditOrStaysOpenWhenRefused )
{
    open();

    {
        // The block ends the capture before the accepted edit, so the error count covers the
        // refused one alone.
        LOG_CAPTURE log;
        typeValue( wxS( "zeta" ), wxS( "4294967297" ) );
        EXPECT_FALSE( m_dialog->TransferDataFromWindow() );
        EXPECT_EQ( m_zeta, 5 );
        EXPECT_EQ( newSaves(), 0u );
        EXPECT_EQ( log.Errors().size(), 1u );
    }

    // The refused attempt must leave the dialog usable: the same row can be edited again, and the
    // open edit is committed by OK itself.
    typeValue( wxS( "zeta" ), wxS( "42" ) );
    EXPECT_TRUE( m_dialog->TransferDataFromWindow() );
    EXPECT_EQ( m_zeta, 42 );
    EXPECT_EQ( newSaves(), 2u ); // once for the edit, once for OK
}


TEST_F( GuiDialogEditCfg, KeyCellsCannotBeEdited )
{
    open();

    for( int row = 0; row < m_grid->GetNumberRows(); ++row )
    {
        // CanEnableCellControl answers for the cell under the grid cursor, so the cursor has to
        // move first.
        m_grid->SetGridCursor( row, 0 );
        EXPECT_FALSE( m_grid->CanEnableCellControl() ) << "row " << row;
    }

    // A double-click on a key is left to the grid, which opens no editor on it.
    EXPECT_FALSE( doubleClick( rowOf( wxS( "Alpha" ) ), 0 ) );
    EXPECT_FALSE( m_grid->IsCellEditControlEnabled() );
    EXPECT_EQ( m_zeta, 5 );
    EXPECT_EQ( m_delta, 7 );
    EXPECT_EQ( newSaves(), 0u );
}


TEST_F( GuiDialogEditCfg, DoubleClickTogglesBooleans )
{
    open();
    int row = rowOf( wxS( "Alpha" ) );

    struct CASE
    {
        wxString shown;
        wxString after;
    };

    // "true", "yes" and "1" count as true in any letter case and toggle to "false"; the other
    // texts here, the empty one included, toggle to "true". The result is written as "true" or
    // "false" whatever spelling was shown before.
    const CASE cases[] = {
        { wxS( "true" ), wxS( "false" ) }, { wxS( "TRUE" ), wxS( "false" ) }, { wxS( "Yes" ), wxS( "false" ) },
        { wxS( "1" ), wxS( "false" ) },    { wxS( "false" ), wxS( "true" ) }, { wxS( "no" ), wxS( "true" ) },
        { wxS( "0" ), wxS( "true" ) },     { wxEmptyString, wxS( "true" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.shown.utf8_string() );
        // Setting a cell from code sends no change event, so this alters the shown text without
        // writing the parameter or saving. The toggle therefore has to work from the text, even
        // where m_alpha disagrees with it.
        m_grid->SetCellValue( row, 1, c.shown );
        // Cleared so that the toggle itself has to set the flag and the bold font again.
        m_grid->SetCellValue( row, 2, wxS( "0" ) );
        unsigned before = newSaves();

        EXPECT_TRUE( doubleClick( row, 1 ) );
        EXPECT_EQ( m_grid->GetCellValue( row, 1 ), c.after );
        EXPECT_EQ( m_grid->GetCellValue( row, 2 ), wxS( "1" ) );
        EXPECT_TRUE( bold( row ) );
        EXPECT_EQ( m_alpha, c.after == wxS( "true" ) );
        EXPECT_EQ( newSaves(), before + 1 );
    }

    // Other values are left to the grid's editor.
    for( const char* key : { "zeta", "beta", "Gamma" } )
        EXPECT_FALSE( doubleClick( rowOf( key ), 1 ) ) << key;

    EXPECT_EQ( m_grid->GetCellValue( rowOf( wxS( "zeta" ) ), 1 ), wxS( "5" ) );
}


TEST_F( GuiDialogEditCfg, ResetReturnsTheDefault )
{
    open();
    int row = rowOf( wxS( "delta" ) );
    ASSERT_TRUE( bold( row ) );

    // A menu closed without a choice changes nothing.
    rightClick( row, 1 );
    EXPECT_EQ( m_dialog->m_menuLabels, std::vector<wxString>{ wxS( "Reset to default" ) } );
    EXPECT_EQ( m_grid->GetCellValue( row, 1 ), wxS( "7" ) );
    EXPECT_EQ( newSaves(), 0u );

    chooseFirstItem();
    // Clicks the key column this time; the first click was on the value, so the menu must work
    // from both.
    rightClick( row, 0 );

    // Reset restores the default text and also clears the flag, unlike typing the same "3", which
    // leaves the row marked as changed.
    EXPECT_EQ( rows()[row], ( ROW{ wxS( "delta" ), wxS( "3" ), wxS( "0" ) } ) );
    EXPECT_FALSE( bold( row ) );
    EXPECT_EQ( m_delta, 3 );
    EXPECT_EQ( newSaves(), 1u );

    // Still the default after a rebuild and after reloading.
    m_filter->SetValue( wxS( "del" ) );
    EXPECT_EQ( rows(), std::vector<ROW>{ ( ROW{ wxS( "delta" ), wxS( "3" ), wxS( "0" ) } ) } );
    m_filter->SetValue( wxEmptyString );
    // Reloads the rows from the live parameters, so the flag is worked out anew: 3 equals the
    // default and delta stays normal.
    m_dialog->TransferDataToWindow();
    EXPECT_FALSE( bold( rowOf( wxS( "delta" ) ) ) );

    // An unchanged row is not written back: a later change elsewhere leaves delta as it is now.
    m_delta = 9;
    EXPECT_TRUE( editValue( wxS( "zeta" ), wxS( "6" ) ) );
    EXPECT_EQ( m_delta, 9 );
}


TEST_F( GuiDialogEditCfg, WritesOnlyShownChangedRows )
{
    open();

    // Gamma and delta are changed rows; with the filter on "ta" only delta (and beta, zeta) show.
    m_filter->SetValue( wxS( "ta" ) );
    // Both variables are moved away from what their rows hold, so a write from the dialog can be
    // seen: Gamma would return to "xyz" and delta to 7.
    m_gamma = wxS( "changed elsewhere" );
    m_delta = 50;

    EXPECT_TRUE( editValue( wxS( "zeta" ), wxS( "8" ) ) );

    EXPECT_EQ( m_gamma, wxS( "changed elsewhere" ) ); // hidden: not re-applied
    EXPECT_EQ( m_delta, 7 );                          // shown and changed: re-applied
    EXPECT_EQ( m_beta, 1.5 );
    EXPECT_EQ( m_zeta, 8 );
}


TEST_F( GuiDialogEditCfg, UnsupportedParameterIsListedEmptyAndNotWritten )
{
    int odd = 77;
    // Added before open(), because the rows are loaded when the dialog is shown.
    ADVANCED_CFG::GetCfg().GetEntries().push_back( PARAM_CFG::Make( wxS( "odd" ), 7, &odd, 0 ) );

    {
        LOG_CAPTURE log;
        open();
        EXPECT_EQ( rows()[rowOf( wxS( "odd" ) )], ( ROW{ wxS( "odd" ), wxEmptyString, wxS( "0" ) } ) );
        EXPECT_EQ( log.Errors(), std::vector<wxString>{ wxS( "Unsupported PARAM_CFG variant: 7" ) } );
    }

    ASSERT_RECORDER recorder;
    // The edit is accepted and the save still happens, but writing the unknown type raises the
    // recorded assertion and leaves the variable alone.
    EXPECT_TRUE( editValue( wxS( "odd" ), wxS( "5" ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "writeParam" ), wxEmptyString, wxS( "Unsupported PARAM_CFG variant: 7" ) ) )
            << recorder.Describe();
    EXPECT_EQ( odd, 77 );
    EXPECT_EQ( newSaves(), 1u );
}


TEST_F( GuiDialogEditCfg, EmptyConfigurationStillSavesOnOk )
{
    // Clears the fixture's five entries; the real ones are held in m_saved until TearDown.
    ADVANCED_CFG::GetCfg().GetEntries().clear();
    open();

    EXPECT_EQ( m_grid->GetNumberRows(), 0 );
    EXPECT_TRUE( m_dialog->TransferDataFromWindow() );
    // OK saves without an edit and without a single row, so the save does not depend on something
    // having changed.
    EXPECT_EQ( newSaves(), 1u );
}

