#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "git_dialogs_test_access.h"

using COMMIT_ACCESS = GIT_DIALOGS_TEST_ACCESS;

namespace
{
/// The status cell, icon and tick of every row of the commit dialog's list.
struct COMMIT_ROW
{
    wxString name;
    wxString status;
    int      icon;
    bool     ticked;
};


std::vector<COMMIT_ROW> commitRows( DIALOG_GIT_COMMIT& aDialog )
{
    wxListCtrl*             list = COMMIT_ACCESS::Files( aDialog );
    std::vector<COMMIT_ROW> rows;

    for( long row = 0; row < list->GetItemCount(); ++row )
    {
        wxListItem item;
        item.SetId( row );
        item.SetMask( wxLIST_MASK_IMAGE );
        list->GetItem( item );
        rows.push_back( { list->GetItemText( row, 0 ), list->GetItemText( row, 1 ), item.GetImage(),
                          list->IsItemChecked( row ) } );
    }

    return rows;
}
} // namespace


TEST( GuiGitCommitDialog, StatusDecidesTextIconAndTick )
{
    struct CASE
    {
        int         status;
        const char* text;
        int         icon;
        bool        ticked;
    };

    const CASE cases[] = {
        { 0x80, "New", 3, false },        // only in the work folder
        { 0x1, "New", 3, true },          // staged
        { 0x101, "New", 3, true },        // staged new, changed again
        { 0x100, "Modified", 2, false },
        { 0x2, "Modified", 2, true },
        { 0x202, "Modified", 2, true },   // the modified test comes first
        { 0x200, "Deleted", 4, false },
        { 0x4, "Deleted", 4, true },
        { 0x8, "", -1, false },           // a staged rename
        { 0x1000, "", -1, false },        // a conflict
    };

    std::map<wxString, int> files;

    for( size_t i = 0; i < std::size( cases ); ++i )
        files[wxString::Format( wxS( "f%02zu.txt" ), i )] = cases[i].status;

    testing::internal::CaptureStdout();
    DIALOG_GIT_COMMIT dialog( nullptr, nullptr, wxS( "Ada" ), wxS( "ada@example.org" ), files );
    std::string out = testing::internal::GetCapturedStdout();

    std::vector<COMMIT_ROW> rows = commitRows( dialog );
    ASSERT_EQ( rows.size(), std::size( cases ) );

    std::vector<wxString> ticked;

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        SCOPED_TRACE( cases[i].status );
        EXPECT_EQ( rows[i].name, wxString::Format( wxS( "f%02zu.txt" ), i ) ) << "rows in key order";
        EXPECT_EQ( rows[i].status, wxString::FromUTF8( cases[i].text ) );
        EXPECT_EQ( rows[i].icon, cases[i].icon );
        EXPECT_EQ( rows[i].ticked, cases[i].ticked );

        if( cases[i].ticked )
            ticked.push_back( rows[i].name );
    }

    EXPECT_EQ( dialog.GetSelectedFiles(), ticked );
    EXPECT_EQ( out, " Unknown status: 8\n Unknown status: 4096\n" );
}


TEST( GuiGitCommitDialog, AuthorIsSplitAtItsAngleBrackets )
{
    struct CASE
    {
        const char* text;
        const char* name;
        const char* email;
    };

    const CASE cases[] = {
        { "Ada Lovelace <ada@example.org>", "Ada Lovelace", "ada@example.org" },
        { "  Ada   <ada@example.org  > trailing", "  Ada", "ada@example.org" },
        { " <>", "", "" },                                // empty defaults
        { "Ada Lovelace", "", "" },                       // no '<'
        { "Ada > x <ada@example.org", "Ada > x", "" },    // '>' before '<'
        { "Ada <ada@example.org", "Ada", "" },            // no '>'
        { "", "", "" },
    };

    DIALOG_GIT_COMMIT dialog( nullptr, nullptr, wxEmptyString, wxEmptyString, {} );
    EXPECT_EQ( COMMIT_ACCESS::Author( dialog )->GetValue(), wxS( " <>" ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        COMMIT_ACCESS::Author( dialog )->SetValue( wxString::FromUTF8( c.text ) );
        EXPECT_EQ( dialog.GetAuthorName(), wxString::FromUTF8( c.name ) );
        EXPECT_EQ( dialog.GetAuthorEmail(), wxString::FromUTF8( c.email ) );
    }

    DIALOG_GIT_COMMIT named( nullptr, nullptr, wxS( "Ada Lovelace" ), wxS( "ada@example.org" ), {} );
    EXPECT_EQ( COMMIT_ACCESS::Author( named )->GetValue(), wxS( "Ada Lovelace <ada@example.org>" ) );
}


TEST( GuiGitCommitDialog, CommitIsDisabledOnlyWhileAnEditLeftTheMessageEmpty )
{
    DIALOG_GIT_COMMIT dialog( nullptr, nullptr, wxS( "Ada" ), wxS( "a@b" ), {} );
    wxButton*         commit = COMMIT_ACCESS::CommitButton( dialog );

    EXPECT_EQ( commit->GetLabel(), wxS( "C&ommit" ) );
    EXPECT_TRUE( commit->IsEnabled() ) << "enabled before any edit, empty list included";
    EXPECT_TRUE( dialog.GetSelectedFiles().empty() );

    COMMIT_ACCESS::Message( dialog )->SetValue( wxS( "Fix" ) );
    COMMIT_ACCESS::Message( dialog )->SetValue( wxEmptyString );
    EXPECT_FALSE( commit->IsEnabled() );
    EXPECT_EQ( commit->GetToolTipText(), wxS( "Commit message cannot be empty" ) );

    COMMIT_ACCESS::Message( dialog )->SetValue( wxS( "   " ) );
    EXPECT_TRUE( commit->IsEnabled() ) << "blanks are a message";
    EXPECT_EQ( commit->GetToolTipText(), wxString() );
    EXPECT_EQ( dialog.GetCommitMessage(), wxS( "   " ) ) << "returned as typed";
}


TEST( GuiGitCommitDialog, ATickSpreadsOverTheSelectedRows )
{
    DIALOG_GIT_COMMIT dialog( nullptr, nullptr, wxS( "Ada" ), wxS( "a@b" ),
                              { { wxS( "a" ), 0x80 }, { wxS( "b" ), 0x80 }, { wxS( "c" ), 0x80 }, { wxS( "d" ), 0x80 },
                                { wxS( "e" ), 0x80 } } );
    wxListCtrl* list = COMMIT_ACCESS::Files( dialog );

    for( long row : { 0, 1, 3 } )
        list->SetItemState( row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );

    // The user's click on a box sends the list's check event.
    auto click = [&]( long aRow, bool aTick )
    {
        list->CheckItem( aRow, aTick );
        wxListEvent event( aTick ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, list->GetId() );
        event.SetEventObject( list );
        event.m_itemIndex = aRow;
        list->GetEventHandler()->ProcessEvent( event );
    };

    click( 1, true );
    EXPECT_EQ( dialog.GetSelectedFiles(), ( std::vector<wxString>{ wxS( "a" ), wxS( "b" ), wxS( "d" ) } ) );

    click( 4, true );
    EXPECT_EQ( dialog.GetSelectedFiles(), ( std::vector<wxString>{ wxS( "a" ), wxS( "b" ), wxS( "d" ), wxS( "e" ) } ) )
            << "an unselected row changes alone";

    click( 3, false );
    EXPECT_EQ( dialog.GetSelectedFiles(), std::vector<wxString>{ wxS( "e" ) } );
}
