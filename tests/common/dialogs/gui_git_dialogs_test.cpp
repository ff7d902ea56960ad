#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/textctrl.h>

#include <dialogs/git/dialog_git_commit.h>
#include <dialogs/git/dialog_git_repository.h>
#include <dialogs/git/dialog_git_switch.h>

namespace
{
/// The text controls of aDialog, in creation order.
std::vector<wxTextCtrl*> gitDialogTexts( wxWindow* aDialog )
{
    std::vector<wxTextCtrl*> texts;

    for( wxWindow* child : aDialog->GetChildren() )
    {
        if( auto* text = dynamic_cast<wxTextCtrl*>( child ) )
            texts.push_back( text );
    }

    return texts;
}
} // namespace


TEST( GuiGitDialogs, CommitDialogSplitsTheAuthorAndListsTheFiles )
{
    DIALOG_GIT_COMMIT dialog( nullptr, nullptr, wxS( "Ada Lovelace" ), wxS( "ada@example.org" ),
                              { { wxS( "b.txt" ), 1 }, { wxS( "a/c.txt" ), 256 } } );

    EXPECT_EQ( dialog.GetSelectedFiles(), ( std::vector<wxString>{ wxS( "a/c.txt" ), wxS( "b.txt" ) } ) )
            << "every file starts ticked";
    EXPECT_EQ( dialog.GetAuthorName(), wxS( "Ada Lovelace" ) );
    EXPECT_EQ( dialog.GetAuthorEmail(), wxS( "ada@example.org" ) );
    EXPECT_EQ( dialog.GetCommitMessage(), wxString() );

    std::vector<wxTextCtrl*> texts = gitDialogTexts( &dialog );
    ASSERT_EQ( texts.size(), 2u );
    texts[0]->SetValue( wxS( "Message" ) );
    texts[1]->SetValue( wxS( "  Bob   <bob@example.org> trailing" ) );
    EXPECT_EQ( dialog.GetCommitMessage(), wxS( "Message" ) );
    EXPECT_EQ( dialog.GetAuthorName(), wxS( "Bob" ) );
    EXPECT_EQ( dialog.GetAuthorEmail(), wxS( "bob@example.org" ) );

    for( wxWindow* child : dialog.GetChildren() )
    {
        if( auto* list = dynamic_cast<wxCheckListBox*>( child ) )
            list->Check( 0, false );
    }

    EXPECT_EQ( dialog.GetSelectedFiles(), std::vector<wxString>{ wxS( "b.txt" ) } );
}


TEST( GuiGitDialogs, RepositoryAndSwitchDialogs )
{
    DIALOG_GIT_REPOSITORY preset( nullptr, nullptr, wxS( "https://git.example.org/p.git" ) );
    EXPECT_EQ( preset.GetRepoURL(), wxS( "https://git.example.org/p.git" ) );
    EXPECT_EQ( preset.GetRepoType(), 0 );
    EXPECT_EQ( preset.GetUsername(), wxString() );
    ASSERT_NE( preset.GetCancelButton(), nullptr );
    preset.GetCancelButton()->SetLabel( wxS( "Skip" ) );
    EXPECT_EQ( preset.GetCancelButton()->GetLabel(), wxS( "Skip" ) );

    DIALOG_GIT_SWITCH noRepository( nullptr, nullptr );
    EXPECT_EQ( noRepository.GetBranchName(), wxString() );
}
