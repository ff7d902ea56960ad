/*
 * Checks the list of recent files, first as plain data and then as shown in menus. Files come in
 * through AddFileToHistory or one of two Load forms, which differ in order, and go out through
 * Save; the tests read the list back most recent first. The menu tests register a menu with
 * UseMenu so that later changes reach it, and fill it with AddFilesToMenu. Item ids follow the
 * position in the list, from 6001 for the newest, with 6100 for the \"No Files\" item and 6101 for
 * the clear item.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <app_settings.h>
#include <file_history.h>
#include <selection/selection.h>

#include "assert_recorder.h"

namespace
{
/// The list as text, most recent first.
std::vector<wxString> entries( const FILE_HISTORY& aHistory )
{
    std::vector<wxString> list;

    for( size_t i = 0; i < aHistory.GetCount(); ++i )
        list.push_back( aHistory.GetHistoryFile( i ) );

    return list;
}

const wxString PROJECT_A = wxS( "/projects/a.orvil_pro" );
const wxString B = wxS( "/projects/b.orvil_pro" );
const wxString C = wxS( "/projects/c.orvil_pro" );
const wxString D = wxS( "/projects/d.orvil_pro" );

// Gives Load and Save a settings object whose m_System.files the tests fill and read directly.
class SETTINGS_WITH_HISTORY : public APP_SETTINGS_BASE
{
public:
    SETTINGS_WITH_HISTORY() : APP_SETTINGS_BASE( wxS( "history_test" ), 1 ) {}
};


TEST( FileHistory, MaximumIsCappedAt99 )
{
    // The limit keeps the ids apart: 99 files from 6001 on end at 6099, just below 6100 of the
    // \"No Files\" item and 6101 of the clear item.
    const std::pair<size_t, int> cases[] = { { 150, 99 }, { 100, 99 }, { 99, 99 }, { 5, 5 }, { 0, 0 } };

    for( auto [requested, kept] : cases )
    {
        FILE_HISTORY history( requested, 6001, 6101, wxS( "Clear" ) );
        EXPECT_EQ( history.GetMaxFiles(), kept ) << requested;

        // The cap must hold when the maximum is changed later as well as in the constructor.
        FILE_HISTORY grown( 1, 6001, 6101, wxS( "Clear" ) );
        grown.SetMaxFiles( requested );
        EXPECT_EQ( grown.GetMaxFiles(), kept ) << requested;
    }
}


// Settings hold the most recent file first and are taken in that order. A plain list is taken as
// if its files were added one after another, so its last file ends up on top. Both forms discard
// what the history held before, here D.
TEST( FileHistory, LoadOrderOfSettingsAndOfLists )
{
    SETTINGS_WITH_HISTORY settings;
    settings.m_System.files = { PROJECT_A, B, C };

    FILE_HISTORY fromSettings( 9, 6001, 6101, wxS( "Clear" ) );
    fromSettings.AddFileToHistory( D );
    fromSettings.Load( settings );
    EXPECT_EQ( entries( fromSettings ), ( std::vector<wxString>{ PROJECT_A, B, C } ) );

    FILE_HISTORY fromList( 9, 6001, 6101, wxS( "Clear" ) );
    fromList.AddFileToHistory( D );
    fromList.Load( std::vector<wxString>{ PROJECT_A, B, C } );
    EXPECT_EQ( entries( fromList ), ( std::vector<wxString>{ C, B, PROJECT_A } ) );

    // Starts with an entry to show that Save replaces the contents of the vector rather than
    // appending to them.
    std::vector<wxString> saved{ D };
    fromList.Save( &saved );
    EXPECT_EQ( saved, ( std::vector<wxString>{ C, B, PROJECT_A } ) );
}


TEST( FileHistory, SettingsRoundTripKeepsTheMostRecent )
{
    SETTINGS_WITH_HISTORY settings;
    settings.m_System.files = { PROJECT_A, B, C, D };

    FILE_HISTORY history( 4, 6001, 6101, wxS( "Clear" ) );
    history.Load( settings );
    settings.m_System.files.clear();
    history.Save( &settings );
    EXPECT_EQ( settings.m_System.files, ( std::vector<wxString>{ PROJECT_A, B, C, D } ) );

    // With room for two, the front of the settings list is kept, which is its most recent part.
    FILE_HISTORY shorter( 2, 6001, 6101, wxS( "Clear" ) );
    settings.m_System.files = { PROJECT_A, B, C, D };
    shorter.Load( settings );
    EXPECT_EQ( entries( shorter ), ( std::vector<wxString>{ PROJECT_A, B } ) );
}


TEST( FileHistory, AddingMovesAnEntryToTheTopAndDropsTheOldest )
{
    FILE_HISTORY history( 3, 6001, 6101, wxS( "Clear" ) );
    // A, B, C load as C, B, A. Adding A again moves it up, giving A, C, B without a duplicate;
    // adding D to the full list then pushes out B, the oldest.
    history.Load( std::vector<wxString>{ PROJECT_A, B, C } );

    history.AddFileToHistory( PROJECT_A );
    EXPECT_EQ( entries( history ), ( std::vector<wxString>{ PROJECT_A, C, B } ) );

    history.AddFileToHistory( D );
    EXPECT_EQ( entries( history ), ( std::vector<wxString>{ D, PROJECT_A, C } ) );
}


TEST( FileHistory, SetMaxFilesTrimsTheOldest )
{
    FILE_HISTORY history( 9, 6001, 6101, wxS( "Clear" ) );
    // The list becomes D, C, B, A, so a maximum of 2 leaves D and C.
    history.Load( std::vector<wxString>{ PROJECT_A, B, C, D } );

    history.SetMaxFiles( 2 );
    EXPECT_EQ( entries( history ), ( std::vector<wxString>{ D, C } ) );

    history.SetMaxFiles( 0 );
    EXPECT_TRUE( entries( history ).empty() );

    // PROJECT_A list with no room takes nothing (and raises no toolkit assertion).
    history.AddFileToHistory( PROJECT_A );
    EXPECT_TRUE( entries( history ).empty() );
}


TEST( FileHistory, NotEmptyConditionFollowsTheList )
{
    FILE_HISTORY        history( 9, 6001, 6101, wxS( "Clear" ) );
    // The condition is taken once, while the list is empty, and must look at the list anew on each
    // call. It therefore needs the history to stay alive.
    SELECTION_CONDITION notEmpty = history.NotEmptyCondition();
    SELECTION           anySelection;

    EXPECT_FALSE( notEmpty( anySelection ) );
    history.AddFileToHistory( PROJECT_A );
    EXPECT_TRUE( notEmpty( anySelection ) );
    history.ClearFileHistory();
    EXPECT_FALSE( notEmpty( anySelection ) );
}
} // namespace


namespace
{
/// The menu's items: "-" for a separator, else the id, with " off" for a disabled item.
std::vector<wxString> layout( wxMenu& aMenu )
{
    std::vector<wxString> items;

    for( wxMenuItem* item : aMenu.GetMenuItems() )
    {
        if( item->IsSeparator() )
            items.push_back( wxS( "-" ) );
        else
            items.push_back( wxString::Format( wxS( "%d%s" ), item->GetId(), item->IsEnabled() ? "" : " off" ) );
    }

    return items;
}


TEST( GuiFileHistory, MenuShowsFilesOrNoFilesThenTheClearItem )
{
    FILE_HISTORY history( 9, 6001, 6101, wxS( "Clear Recent Files" ) );
    wxMenu       menu;
    // Registering comes before filling: it is what lets the AddFileToHistory calls below update
    // this menu without another AddFilesToMenu.
    history.UseMenu( &menu );
    history.AddFilesToMenu( &menu );

    // An empty list still shows a disabled placeholder, which the first added file replaces.
    EXPECT_EQ( layout( menu ), ( std::vector<wxString>{ wxS( "6100 off" ), wxS( "-" ), wxS( "6101" ) } ) );
    EXPECT_EQ( menu.FindItem( 6100 )->GetItemLabelText(), wxS( "No Files" ) );
    EXPECT_EQ( menu.FindItem( 6101 )->GetItemLabelText(), wxS( "Clear Recent Files" ) );

    history.AddFileToHistory( PROJECT_A );
    EXPECT_EQ( layout( menu ), ( std::vector<wxString>{ wxS( "6001" ), wxS( "-" ), wxS( "6101" ) } ) );

    history.AddFileToHistory( B );
    EXPECT_EQ( layout( menu ),
               ( std::vector<wxString>{ wxS( "6001" ), wxS( "6002" ), wxS( "-" ), wxS( "6101" ) } ) );
    // Ids belong to positions, not to files: b.orvil_pro is newer and takes 6001, while
    // a.orvil_pro moves on to 6002.
    EXPECT_TRUE( menu.FindItem( 6001 )->GetItemLabelText().Contains( wxS( "b.orvil_pro" ) ) );

    // PROJECT_A menu built later lists the files and takes the clear text set since.
    history.SetClearText( wxS( "Forget" ) );
    wxMenu later;
    history.AddFilesToMenu( &later );
    EXPECT_EQ( layout( later ),
               ( std::vector<wxString>{ wxS( "6001" ), wxS( "6002" ), wxS( "-" ), wxS( "6101" ) } ) );
    EXPECT_EQ( later.FindItem( 6101 )->GetItemLabelText(), wxS( "Forget" ) );

    // The menu is declared after the history and so is destroyed first; it is taken out before
    // that, so the history keeps no pointer to it.
    history.RemoveMenu( &menu );
}


TEST( GuiFileHistory, ClearItemNearTheTopKeepsTheItemsBeforeIt )
{
    FILE_HISTORY history( 9, 6001, 6101, wxS( "Clear" ) );

    // Clear item at position 1: the item before it is not a separator of the list.
    wxMenu menu;
    menu.Append( 7000, wxS( "Other" ) );
    menu.Append( 6101, wxS( "Clear" ) );

    history.UpdateClearText( &menu, wxS( "Relabelled" ) );
    // With the clear item at position 1 the label is left alone; two more items in front of it are
    // needed before it is changed.
    EXPECT_EQ( menu.FindItem( 6101 )->GetItemLabelText(), wxS( "Clear" ) );

    history.AddFilesToMenu( &menu );
    // The placeholder and the separator go in directly before the clear item that is already
    // there, so 7000 keeps its place and no second clear item appears.
    EXPECT_EQ( layout( menu ), ( std::vector<wxString>{ wxS( "7000" ), wxS( "6100 off" ), wxS( "-" ), wxS( "6101" ) } ) );

    // Now at position 3, the clear item takes the new label.
    history.UpdateClearText( &menu, wxS( "Relabelled" ) );
    EXPECT_EQ( menu.FindItem( 6101 )->GetItemLabelText(), wxS( "Relabelled" ) );

    // Here the clear item is at position 0, with nothing before it, and must still be reused.
    wxMenu alone;
    alone.Append( 6101, wxS( "Clear" ) );
    history.AddFilesToMenu( &alone );
    EXPECT_EQ( layout( alone ), ( std::vector<wxString>{ wxS( "6100 off" ), wxS( "-" ), wxS( "6101" ) } ) );
}

TEST( GuiFileHistory, EveryEntryShowsItsNameWithTheFullPathAsHelp )
{
    // Files of different folders: the toolkit's default would show some with their folder.
    const wxString elsewhere = wxS( "/elsewhere/deep/e.orvil_pro" );
    const wxString other = wxS( "/other/f.orvil_pro" );

    FILE_HISTORY history( 9, 6001, 6101, wxS( "Clear" ) );
    wxMenu       menu;
    history.UseMenu( &menu );
    history.AddFilesToMenu( &menu );

    // Compares each entry of the history with the item at the same position: the first reads \"1
    // a.orvil_pro\" when that file is on top, with its full path as help. A failing ASSERT leaves
    // just this lambda, not the test around it.
    auto check = [&]( wxMenu& aMenu, const char* aWhen )
    {
        for( size_t i = 0; i < history.GetCount(); ++i )
        {
            wxMenuItem* item = aMenu.FindItem( 6001 + static_cast<int>( i ) );
            ASSERT_NE( item, nullptr ) << aWhen;

            const wxFileName file( history.GetHistoryFile( i ) );
            EXPECT_EQ( item->GetItemLabelText(), wxString::Format( wxS( "%d %s" ), int( i + 1 ), file.GetFullName() ) )
                    << aWhen;
            EXPECT_EQ( item->GetHelp(), file.GetFullPath() ) << aWhen;
        }
    };

    history.AddFileToHistory( PROJECT_A );
    history.AddFileToHistory( elsewhere );
    history.AddFileToHistory( other );
    check( menu, "after adding" );

    // The order goes from f, e, a to a, f, e, so all three items need a new label and help text.
    history.AddFileToHistory( PROJECT_A );
    check( menu, "after moving an entry up" );

    // Index 1 is f.orvil_pro; e.orvil_pro moves up to id 6002 and must be renumbered in its label.
    history.RemoveFileFromHistory( 1 );
    check( menu, "after removing one" );

    wxMenu later;
    history.AddFilesToMenu( &later );
    check( later, "in a menu built later" );

    history.RemoveMenu( &menu );
}
} // namespace
