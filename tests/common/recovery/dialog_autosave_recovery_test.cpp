/*
 * Drives the auto-save recovery dialog without a user and checks what it shows and what it reports
 * back. The fixture writes real files with known modification times and builds the entries from
 * them; each test then constructs the dialog on the stack and finds its controls by walking the
 * child windows. Ticks, clicks, Escape and closing are delivered synchronously, so the outcome can
 * be read on the next line, with no modal loop running.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include <recovery/dialog_autosave_recovery.h>

#include "test_env.h"

namespace
{
// Looks at direct children and takes the first whose label matches exactly, so a button nested in
// a panel or a label with a mnemonic "&" would not be found and null comes back.
wxButton* findButton( wxWindow* aDialog, const wxString& aLabel )
{
    for( wxWindow* child : aDialog->GetChildren() )
    {
        if( wxButton* button = dynamic_cast<wxButton*>( child ); button && button->GetLabel() == aLabel )
            return button;
    }

    return nullptr;
}

wxListCtrl* findList( wxWindow* aDialog )
{
    for( wxWindow* child : aDialog->GetChildren() )
    {
        if( wxListCtrl* list = dynamic_cast<wxListCtrl*>( child ) )
            return list;
    }

    return nullptr;
}

// Sends the event straight to the button's handler chain. As a command event it travels up to the
// dialog if the button doesn't handle it, and the id and event object let handlers there tell
// which button it was.
void click( wxButton* aButton )
{
    wxCommandEvent event( wxEVT_BUTTON, aButton->GetId() );
    event.SetEventObject( aButton );
    aButton->GetEventHandler()->ProcessEvent( event );
}

// The buttons that need at least one ticked row. "Cancel open" is left out because it stays
// enabled with no row ticked.
const wxString FILE_BUTTONS[] = { wxS( "Restore auto-saved" ), wxS( "Keep current" ), wxS( "Keep both" ) };


/// Three entries in a temporary folder: two documents of the same name in different folders, and
/// one whose saved file is gone.
class GuiAutosaveRecoveryDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders must exist before the files are written into them.
        wxFileName::Mkdir( m_dir.File( wxS( "a" ) ) );
        wxFileName::Mkdir( m_dir.File( wxS( "b" ) ) );

        // "sheet.ext" is left out on purpose, which makes the third entry the one with a missing
        // saved file.
        for( const wxChar* name : { wxS( "a/board.ext" ), wxS( "a/board.auto" ), wxS( "b/board.ext" ),
                                      wxS( "b/board.auto" ), wxS( "sheet.auto" ) } )
        {
            ASSERT_TRUE( WriteTextFile( m_dir.File( name ), "x" ) );
        }

        wxDateTime saved( 1, wxDateTime::Feb, 2026, 9, 30, 0 );
        wxDateTime autoSaved( 1, wxDateTime::Feb, 2026, 9, 45, 5 );
        // The second argument is the modification time. It is set after writing, since writing
        // would replace it with the current time.
        ASSERT_TRUE( wxFileName( m_dir.File( wxS( "a/board.ext" ) ) ).SetTimes( nullptr, &saved, nullptr ) );
        ASSERT_TRUE( wxFileName( m_dir.File( wxS( "a/board.auto" ) ) ).SetTimes( nullptr, &autoSaved, nullptr ) );

        // Each entry names the auto-saved copy first and the saved document second.
        m_entries = { { m_dir.File( wxS( "a/board.auto" ) ), m_dir.File( wxS( "a/board.ext" ) ) },
                      { m_dir.File( wxS( "b/board.auto" ) ), m_dir.File( wxS( "b/board.ext" ) ) },
                      { m_dir.File( wxS( "sheet.auto" ) ), m_dir.File( wxS( "sheet.ext" ) ) } };
    }

    // True when all the file buttons are in the given state. A mixture fails for both values of
    // aEnabled, so asking for false checks that every one is disabled, which is more than negating
    // the call for true.
    bool fileButtonsEnabled( wxWindow* aDialog, bool aEnabled )
    {
        for( const wxString& label : FILE_BUTTONS )
        {
            if( findButton( aDialog, label )->IsEnabled() != aEnabled )
                return false;
        }

        return true;
    }

    TEMP_DIR                    m_dir;
    std::vector<AUTOSAVE_ENTRY> m_entries;
};


TEST_F( GuiAutosaveRecoveryDialog, OneTickedRowPerEntryWithItsTimes )
{
    DIALOG_AUTOSAVE_RECOVERY dialog( nullptr, m_entries );
    wxListCtrl*              list = findList( &dialog );
    ASSERT_NE( list, nullptr );

    EXPECT_EQ( dialog.GetTitle(), wxS( "Auto-Save Recovery" ) );
    ASSERT_EQ( list->GetColumnCount(), 3 );

    const std::pair<const char*, int> columns[] = { { "File", 260 }, { "Saved version", 150 },
                                                    { "Auto-saved copy", 150 } };

    for( int col = 0; col < 3; ++col )
    {
        wxListItem column;
        // The mask selects what GetColumn fills in; without it the text and width would not be
        // fetched.
        column.SetMask( wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH );
        list->GetColumn( col, column );
        EXPECT_EQ( column.GetText(), wxString( columns[col].first ) );
        EXPECT_EQ( column.GetWidth(), columns[col].second );
    }

    ASSERT_EQ( list->GetItemCount(), 3 );

    // A null cell is not compared: those files keep the time at which the fixture wrote them,
    // which can't be known here.
    const char* rows[][3] = { { "board.ext", "2026-02-01 09:30:00", "2026-02-01 09:45:05" },
                              { "board.ext", nullptr, nullptr },
                              { "sheet.ext", "(missing)", nullptr } };

    for( long row = 0; row < 3; ++row )
    {
        SCOPED_TRACE( row );
        EXPECT_TRUE( list->IsItemChecked( row ) );

        for( int col = 0; col < 3; ++col )
        {
            if( rows[row][col] )
            {
                EXPECT_EQ( list->GetItemText( row, col ), wxString( rows[row][col] ) );
            }
        }
    }

    EXPECT_TRUE( fileButtonsEnabled( &dialog, true ) );
    EXPECT_EQ( dialog.GetAction(), AUTOSAVE_CANCEL_OPEN );
    // All rows start ticked, so the selection equals the entries, in the same order.
    EXPECT_EQ( dialog.GetSelectedFiles(), m_entries );

    wxButton* cancel = findButton( &dialog, wxS( "Cancel open" ) );
    ASSERT_NE( cancel, nullptr );
    // The standard id is what lets wxWidgets route Escape and the close box to this button.
    EXPECT_EQ( cancel->GetId(), wxID_CANCEL );
    EXPECT_TRUE( cancel->IsEnabled() );
}


TEST_F( GuiAutosaveRecoveryDialog, TicksDecideTheButtonsAndTheSelection )
{
    DIALOG_AUTOSAVE_RECOVERY dialog( nullptr, m_entries );
    wxListCtrl*              list = findList( &dialog );

    // Unticking the middle row must drop that entry alone and keep the order of the others.
    list->CheckItem( 1, false );
    EXPECT_EQ( dialog.GetSelectedFiles(), ( std::vector<AUTOSAVE_ENTRY>{ m_entries[0], m_entries[2] } ) );
    EXPECT_TRUE( fileButtonsEnabled( &dialog, true ) );

    list->CheckItem( 0, false );
    list->CheckItem( 2, false );
    EXPECT_TRUE( dialog.GetSelectedFiles().empty() );
    EXPECT_TRUE( fileButtonsEnabled( &dialog, false ) );
    EXPECT_TRUE( findButton( &dialog, wxS( "Cancel open" ) )->IsEnabled() );

    // One ticked row is enough to enable the file buttons again.
    list->CheckItem( 2, true );
    EXPECT_TRUE( fileButtonsEnabled( &dialog, true ) );
    EXPECT_EQ( dialog.GetSelectedFiles(), ( std::vector<AUTOSAVE_ENTRY>{ m_entries[2] } ) );
}


TEST_F( GuiAutosaveRecoveryDialog, NoEntriesNoFileButtons )
{
    DIALOG_AUTOSAVE_RECOVERY dialog( nullptr, {} );

    // An empty list has no ticked row, so it behaves like a list with all rows unticked.
    EXPECT_EQ( findList( &dialog )->GetItemCount(), 0 );
    EXPECT_TRUE( fileButtonsEnabled( &dialog, false ) );
    EXPECT_TRUE( findButton( &dialog, wxS( "Cancel open" ) )->IsEnabled() );
}


TEST_F( GuiAutosaveRecoveryDialog, EachButtonEndsWithItsAction )
{
    const std::tuple<const char*, int, int> cases[] = {
        { "Restore auto-saved", AUTOSAVE_RESTORE, wxID_OK },
        { "Keep current", AUTOSAVE_KEEP_CURRENT, wxID_OK },
        { "Keep both", AUTOSAVE_KEEP_BOTH, wxID_OK },
        { "Cancel open", AUTOSAVE_CANCEL_OPEN, wxID_CANCEL },
    };

    for( auto [label, action, returnCode] : cases )
    {
        SCOPED_TRACE( label );
        // A fresh dialog for each case, since a click ends it.
        DIALOG_AUTOSAVE_RECOVERY dialog( nullptr, m_entries );
        // It has to be visible first, or the IsShown check below would pass without the click
        // doing anything.
        dialog.Show();

        click( findButton( &dialog, wxString( label ) ) );

        // For "Cancel open" this equals the action the dialog starts with, so there the return
        // code and the hiding are what show that the click worked.
        EXPECT_EQ( dialog.GetAction(), action );
        EXPECT_EQ( dialog.GetReturnCode(), returnCode );
        EXPECT_FALSE( dialog.IsShown() );
    }
}


TEST_F( GuiAutosaveRecoveryDialog, EscapeAndCloseCountAsCancel )
{
    {
        DIALOG_AUTOSAVE_RECOVERY dialog( nullptr, m_entries );
        dialog.Show();

        // Dialogs handle Escape in the char hook event, which precedes normal key handling.
        wxKeyEvent escape( wxEVT_CHAR_HOOK );
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject( &dialog );
        dialog.GetEventHandler()->ProcessEvent( escape );

        EXPECT_EQ( dialog.GetAction(), AUTOSAVE_CANCEL_OPEN );
        EXPECT_EQ( dialog.GetReturnCode(), wxID_CANCEL );
        EXPECT_FALSE( dialog.IsShown() );
    }

    {
        DIALOG_AUTOSAVE_RECOVERY dialog( nullptr, m_entries );
        dialog.Show();
        // Closing must hide the dialog and leave the object alive, as it lives on the stack and is
        // queried afterwards.
        dialog.Close();

        EXPECT_EQ( dialog.GetAction(), AUTOSAVE_CANCEL_OPEN );
        EXPECT_EQ( dialog.GetReturnCode(), wxID_CANCEL );
        EXPECT_FALSE( dialog.IsShown() );
    }
}
} // namespace
