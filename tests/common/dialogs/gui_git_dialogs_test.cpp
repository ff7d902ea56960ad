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


TEST( GitRepositoryName, FromTheLocationsLastComponent )
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://git.example.org/group/motor.git", "motor" },
        { "https://git.example.org/group/motor/", "motor" },
        { "git@git.example.org:group/amp.git", "amp" },
        { "host:amp", "amp" },
        { "/srv/git/filter.git", "filter" },
        { "https://", "" },
        { "/srv/git/..", "" },
        { "/srv/git/.", "" },
    };

    for( const auto& [location, name] : cases )
    {
        SCOPED_TRACE( location );
        EXPECT_EQ( DIALOG_GIT_REPOSITORY::NameFromLocation( wxString::FromUTF8( location ) ),
                   wxString::FromUTF8( name ) );
    }
}


TEST( GuiGitDialogs, RepositoryNameFollowsTheLocationUntilTyped )
{
    DIALOG_GIT_REPOSITORY dialog( nullptr, nullptr, wxEmptyString );
    std::vector<wxTextCtrl*> texts = gitDialogTexts( &dialog );
    ASSERT_GE( texts.size(), 2u );
    wxTextCtrl* name = texts[0];
    wxTextCtrl* location = texts[1];

    location->SetValue( wxS( "https://git.example.org/g/motor.git" ) );
    EXPECT_EQ( dialog.GetRepoName(), wxS( "motor" ) );
    EXPECT_EQ( dialog.GetLocation(), wxS( "https://git.example.org/g/motor.git" ) );

    name->SetValue( wxS( "mine" ) );
    location->SetValue( wxS( "https://git.example.org/g/amp.git" ) );
    EXPECT_EQ( dialog.GetRepoName(), wxS( "mine" ) );
    EXPECT_EQ( dialog.GetRepoURL(), wxS( "https://git.example.org/g/amp.git" ) );
}
