#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <git_test_repo.h>
#include <log_capture.h>
#include <trace_helpers.h>

#include "git_dialogs_test_access.h"

using SWITCH_ACCESS = GIT_DIALOGS_TEST_ACCESS;

namespace
{
/// Column aColumn of every row of the branch list.
std::vector<wxString> switchColumn( DIALOG_GIT_SWITCH& aDialog, int aColumn )
{
    wxListCtrl*           list = SWITCH_ACCESS::BranchList( aDialog );
    std::vector<wxString> texts;

    for( long row = 0; row < list->GetItemCount(); ++row )
        texts.push_back( list->GetItemText( row, aColumn ) );

    return texts;
}


/// Sends the list event aType for the row named aName, as a click or a double click would.
void switchRowEvent( DIALOG_GIT_SWITCH& aDialog, wxEventType aType, const wxString& aName )
{
    wxListCtrl* list = SWITCH_ACCESS::BranchList( aDialog );
    long        row = list->FindItem( -1, aName );
    ASSERT_NE( row, -1 ) << aName;

    wxListEvent event( aType, list->GetId() );
    event.SetEventObject( list );
    event.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent( event );
}


/// Types aText into the name entry; the lookup waits for the timer.
void switchType( DIALOG_GIT_SWITCH& aDialog, const wxString& aText )
{
    SWITCH_ACCESS::BranchName( aDialog )->SetValue( aText );
}


/// The lookup timer fires.
void switchLookup( DIALOG_GIT_SWITCH& aDialog )
{
    SWITCH_ACCESS::LookupTimer( aDialog ).Stop();
    SWITCH_ACCESS::LookupTimer( aDialog ).Notify();
}


/// A repository on "main" with branches "Zeta" and "alpha", and "origin/feature" fetched from a
/// bare remote.
class GuiGitSwitchDialog : public GIT_TEST
{
protected:
    void SetUp() override
    {
        GIT_TEST::SetUp();
        m_work = std::make_unique<TEST_REPO>();
        m_origin = std::make_unique<TEST_REPO>( true );

        m_work->Write( "a.txt", "a" );
        std::string first = m_work->CommitAll( "First\n\nbody", 1000000000 );
        m_work->CreateBranch( "Zeta", first );
        m_work->CreateBranch( "alpha", first );
        m_work->CreateBranch( "feature", first );
        m_work->PushAndFetch( "origin", m_origin->PathUtf8(), { "feature" } );
        m_work->DeleteBranch( "feature" );
    }

    void TearDown() override
    {
        m_work.reset();
        m_origin.reset();
        GIT_TEST::TearDown();
    }

    std::unique_ptr<TEST_REPO> m_work;
    std::unique_ptr<TEST_REPO> m_origin;
};
} // namespace


TEST_F( GuiGitSwitchDialog, ListsLocalAndRemoteBranchesInCodePointOrder )
{
    DIALOG_GIT_SWITCH dialog( nullptr, m_work->Repo() );

    EXPECT_EQ( switchColumn( dialog, 0 ),
               ( std::vector<wxString>{ wxS( "Zeta" ), wxS( "alpha" ), wxS( "main" ), wxS( "origin/feature" ) } ) );
    EXPECT_EQ( switchColumn( dialog, 1 )[0], wxS( "First\n\nbody" ) ) << "the whole message";
    EXPECT_FALSE( switchColumn( dialog, 2 )[0].IsEmpty() );
    EXPECT_EQ( SWITCH_ACCESS::CurrentBranch( dialog ), wxS( "main" ) );

    wxButton* button = SWITCH_ACCESS::SwitchButton( dialog );
    EXPECT_EQ( button->GetLabel(), wxS( "Switch" ) );
    EXPECT_FALSE( button->IsEnabled() );
    EXPECT_EQ( dialog.GetBranchName(), wxString() );
}


TEST_F( GuiGitSwitchDialog, RowsSelectAndActivate )
{
    DIALOG_GIT_SWITCH dialog( nullptr, m_work->Repo() );
    wxButton*         button = SWITCH_ACCESS::SwitchButton( dialog );

    switchRowEvent( dialog, wxEVT_LIST_ITEM_SELECTED, wxS( "alpha" ) );
    EXPECT_EQ( dialog.GetBranchName(), wxS( "alpha" ) );
    EXPECT_TRUE( button->IsEnabled() );

    switchRowEvent( dialog, wxEVT_LIST_ITEM_SELECTED, wxS( "main" ) );
    EXPECT_FALSE( button->IsEnabled() ) << "the current branch";
    EXPECT_EQ( button->GetLabel(), wxS( "Switch" ) );

    dialog.SetReturnCode( 0 );
    switchRowEvent( dialog, wxEVT_LIST_ITEM_ACTIVATED, wxS( "main" ) );
    EXPECT_EQ( dialog.GetReturnCode(), 0 ) << "activating the current branch keeps the dialog";

    switchRowEvent( dialog, wxEVT_LIST_ITEM_ACTIVATED, wxS( "origin/feature" ) );
    EXPECT_EQ( dialog.GetReturnCode(), wxID_OK );
    EXPECT_EQ( dialog.GetBranchName(), wxS( "origin/feature" ) );
}


TEST_F( GuiGitSwitchDialog, TypedNamesAreLookedUpOnceAfterTheTyping )
{
    DIALOG_GIT_SWITCH dialog( nullptr, m_work->Repo() );
    wxButton*         button = SWITCH_ACCESS::SwitchButton( dialog );
    wxTimer&          timer = SWITCH_ACCESS::LookupTimer( dialog );

    // A burst of keys restarts the one-shot timer; nothing is looked up meanwhile.
    for( const wxChar* text : { wxS( "a" ), wxS( "al" ), wxS( "alp" ) } )
    {
        switchType( dialog, text );
        EXPECT_TRUE( timer.IsRunning() );
        EXPECT_TRUE( timer.IsOneShot() );
        EXPECT_EQ( timer.GetInterval(), 500 );
        EXPECT_EQ( button->GetLabel(), wxS( "Switch" ) );
        EXPECT_FALSE( button->IsEnabled() );
    }

    switchLookup( dialog );
    EXPECT_EQ( button->GetLabel(), wxS( "Add" ) );
    EXPECT_TRUE( button->IsEnabled() );

    struct CASE
    {
        const char* text;
        const char* label;
        bool        enabled;
    };

    const CASE cases[] = {
        { "alpha", "Switch", true },
        { "main", "Switch", false },          // the current branch
        { "Alpha", "Add", true },             // letter case counts
        { "origin/feature", "Switch", true },
        { "", "Add", true },
        { "zeta", "Add", true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        switchType( dialog, wxString::FromUTF8( c.text ) );
        switchLookup( dialog );
        EXPECT_EQ( button->GetLabel(), wxString::FromUTF8( c.label ) );
        EXPECT_EQ( button->IsEnabled(), c.enabled );
    }
}


TEST_F( GuiGitSwitchDialog, TheButtonAsksTheTableNotItsLabel )
{
    struct CASE
    {
        const char* text;
        int         result;
    };

    const CASE cases[] = {
        { "alpha", wxID_OK },
        { "origin/feature", wxID_OK },
        { "Alpha", wxID_ADD },
        { "new-work", wxID_ADD },
        { "", wxID_ADD },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        DIALOG_GIT_SWITCH dialog( nullptr, m_work->Repo() );

        // Enabled by a selection; the new name is pressed before its lookup ran.
        switchRowEvent( dialog, wxEVT_LIST_ITEM_SELECTED, wxS( "Zeta" ) );
        switchType( dialog, wxString::FromUTF8( c.text ) );
        EXPECT_EQ( SWITCH_ACCESS::SwitchButton( dialog )->GetLabel(), wxS( "Switch" ) );

        SWITCH_ACCESS::Press( SWITCH_ACCESS::SwitchButton( dialog ) );
        EXPECT_EQ( dialog.GetReturnCode(), c.result );
        EXPECT_EQ( dialog.GetBranchName(), wxString::FromUTF8( c.text ) );
    }
}


TEST_F( GuiGitSwitchDialog, ARepositoryWithoutCommitsListsNothing )
{
    TEST_REPO   empty;
    LOG_CAPTURE log( traceGit );

    DIALOG_GIT_SWITCH dialog( nullptr, empty.Repo() );
    EXPECT_EQ( SWITCH_ACCESS::BranchList( dialog )->GetItemCount(), 0 );
    EXPECT_TRUE( log.Has( wxS( "Failed to get current branch" ) ) );

    switchType( dialog, wxS( "main" ) );
    switchLookup( dialog );
    EXPECT_EQ( SWITCH_ACCESS::SwitchButton( dialog )->GetLabel(), wxS( "Add" ) );
}


TEST_F( GuiGitSwitchDialog, NamesAndMessagesAreUtf8WhateverTheLocale )
{
    std::string tip = m_work->CommitAll( "\xc3\x84nderung \xe2\x9c\x93", 1000000100 );
    m_work->CreateBranch( "gr\xc3\xb6\xc3\x9f" "e", tip );

    SCOPED_C_LOCALE   c;
    DIALOG_GIT_SWITCH dialog( nullptr, m_work->Repo() );

    std::vector<wxString> names = switchColumn( dialog, 0 );
    ASSERT_EQ( names.size(), 5u );
    EXPECT_EQ( names[2], wxString::FromUTF8( "gr\xc3\xb6\xc3\x9f" "e" ) );
    EXPECT_EQ( switchColumn( dialog, 1 )[2], wxString::FromUTF8( "\xc3\x84nderung \xe2\x9c\x93" ) );

    switchType( dialog, wxString::FromUTF8( "gr\xc3\xb6\xc3\x9f" "e" ) );
    switchLookup( dialog );
    EXPECT_EQ( SWITCH_ACCESS::SwitchButton( dialog )->GetLabel(), wxS( "Switch" ) );
}
