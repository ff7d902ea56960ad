/*
 * Checks which entries of a folder the tree shows, in what order, and which git state each folder
 * takes from the files below it. The inputs are made up in memory below "/p". For the entry tests,
 * shown builds a listing, passes it through the name filter and the folder rules, and flattens
 * each result into one string, so that a whole folder is compared at once.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <qogit_utils.h>

#include <tree/tree_folder_states.h>
#include <tree/tree_shown_entries.h>

namespace
{
/// The tree's own patterns, as the pane has them.
std::vector<wxString> treePatterns()
{
    // The patterns are in lower case, yet "Alpha.TXT" has to pass, so matching must ignore case.
    // The board pattern refuses a leading dollar sign, which drops "$temp.orvil_pcb", and the
    // numbered one takes "a.g12" but not "a.g123".
    std::vector<wxString> patterns;

    for( const char* pattern : { "^.*\\.pro$", "^.*\\.orvil_pro$", "^.*\\.sch$", "^.*\\.orvil_sch$", "^[^$].*\\.orvil_pcb$",
                                 "^.*\\.txt$", "^.*\\.g[0-9]{1,2}$", "^no Orvil files found" } )
    {
        patterns.push_back( wxString::FromUTF8( pattern ) );
    }

    return patterns;
}


std::vector<std::string> shown( const std::vector<std::pair<const char*, bool>>& aEntries, bool aInRepository )
{
    std::vector<TREE_FOLDER_ENTRY> listing;

    for( const auto& [name, isDir] : aEntries )
        listing.push_back( { wxS( "/p/" ) + wxString::FromUTF8( name ), isDir } );

    TREE_NAME_FILTER  filter( treePatterns() );
    // The open project is called "board" in each call; only the repository flag changes.
    TREE_FOLDER_RULES rules{ wxS( "board" ), aInRepository };
    std::vector<std::string> out;

    for( const TREE_SHOWN_ENTRY& entry : ShownTreeEntries( listing, filter, rules ) )
    {
        // Gives lines such as "board.orvil_sch 4 root". The number is the enumerator's value, so
        // reordering TREE_FILE_TYPE changes the expected strings.
        out.push_back( entry.name.utf8_string() + " " + std::to_string( static_cast<int>( entry.type ) )
                       + ( entry.projectRoot ? " root" : "" ) );
        EXPECT_EQ( entry.path, wxS( "/p/" ) + entry.name );
    }

    return out;
}


// Folders need no matching pattern, and "x.orvil_sch" is typed as a folder despite its ending.
// Names with a leading dot are dropped even when a pattern fits, as with ".hidden.txt".
TEST( TreeShownEntriesTest, FiltersRulesAndSiblingOrder )
{
    // Listed in the file system's order; shown folders first, then the project's files, then by
    // path without regard to case.
    const std::vector<std::pair<const char*, bool>> entries = {
        { "zeta.txt", false },       { "Alpha.TXT", false },      { "board.orvil_pcb", false },
        { "lib", true },             { ".git", true },            { ".hidden.txt", false },
        { "notes.xyz", false },      { "$temp.orvil_pcb", false }, { "board-io.orvil_sch", false },
        { "board.orvil_sch", false }, { "board.sch", false },     { "other.sch", false },
        { "other.orvil_sch", false }, { "solo.sch", false },     { "board.pro", false },
        { "Docs", true },            { "a.g12", false },          { "a.g123", false },
        { "no Orvil files found", false }, { "board.orvil_pro", false }, { "x.orvil_sch", true } };

    // In a repository every schematic is shown, a legacy one beside its current twin is not, and
    // the legacy project file of the open project never is.
    EXPECT_EQ( shown( entries, true ),
               ( std::vector<std::string>{ "Docs 16", "lib 16", "x.orvil_sch 16", "board-io.orvil_sch 4 root",
                                           "board.orvil_pcb 6 root", "board.orvil_pro 2 root",
                                           "board.orvil_sch 4 root", "a.g12 7", "Alpha.TXT 11",
                                           "no Orvil files found 15", "other.orvil_sch 4", "solo.sch 3",
                                           "zeta.txt 11" } ) );

    // Outside git only schematics named after a project file of the folder are shown.
    EXPECT_EQ( shown( entries, false ),
               ( std::vector<std::string>{ "Docs 16", "lib 16", "board.orvil_pcb 6 root", "board.orvil_pro 2 root",
                                           "board.orvil_sch 4 root", "a.g12 7", "Alpha.TXT 11",
                                           "no Orvil files found 15", "zeta.txt 11" } ) );
}


TEST( TreeShownEntriesTest, PatternsThatDoNotCompileAdmitNothing )
{
    // The broken pattern is reported through Invalid and the good one beside it keeps working.
    TREE_NAME_FILTER filter( { wxS( "^.*\\.txt$" ), wxS( "^(unclosed" ) } );
    ASSERT_EQ( filter.Invalid(), std::vector<wxString>{ wxS( "^(unclosed" ) } );
    EXPECT_TRUE( filter.Admits( wxS( "A.TXT" ) ) );
    // A pattern that fails to compile must not fall back to matching as literal text.
    EXPECT_FALSE( filter.Admits( wxS( "(unclosed" ) ) );

    // An empty pattern list admits nothing, rather than everything.
    TREE_NAME_FILTER none( {} );
    EXPECT_FALSE( none.Admits( wxS( "a.txt" ) ) );
}


TEST( TreeFolderStatesTest, AFolderShowsTheMostPressingStateBelowIt )
{
    // Conflict outranks the other states below "b", behind outranks ahead in "b/y", and deleted
    // outranks added in "d". The modified file three levels down colours "a", "deep" and "deeper"
    // alike, over the untracked one.
    const std::map<wxString, int> files = {
        { wxS( "/p/a/current.txt" ), GIT_FILE_STATE_CURRENT },
        { wxS( "/p/a/deep/deeper/changed.txt" ), GIT_FILE_STATE_MODIFIED },
        { wxS( "/p/a/deep/new.txt" ), GIT_FILE_STATE_UNTRACKED },
        { wxS( "/p/b/new.txt" ), GIT_FILE_STATE_UNTRACKED },
        { wxS( "/p/b/x/conflict.txt" ), GIT_FILE_STATE_CONFLICT },
        { wxS( "/p/b/y/ahead.txt" ), GIT_FILE_STATE_AHEAD },
        { wxS( "/p/b/y/behind.txt" ), GIT_FILE_STATE_BEHIND },
        { wxS( "/p/c/build" ), GIT_FILE_STATE_IGNORED },
        { wxS( "/p/d/gone.txt" ), GIT_FILE_STATE_DELETED },
        { wxS( "/p/d/added.txt" ), GIT_FILE_STATE_ADDED },
        { wxS( "/p/top.txt" ), GIT_FILE_STATE_MODIFIED },
        { wxS( "/elsewhere/x.txt" ), GIT_FILE_STATE_MODIFIED } };

    // The whole map is compared, so an extra folder fails as much as a missing one. The root gets
    // no entry although "top.txt" lies directly in it, and files outside the root add nothing.
    const std::map<wxString, int> folders = {
        { wxS( "/p/a" ), GIT_FILE_STATE_MODIFIED },    { wxS( "/p/a/deep" ), GIT_FILE_STATE_MODIFIED },
        { wxS( "/p/a/deep/deeper" ), GIT_FILE_STATE_MODIFIED },
        { wxS( "/p/b" ), GIT_FILE_STATE_CONFLICT },    { wxS( "/p/b/x" ), GIT_FILE_STATE_CONFLICT },
        { wxS( "/p/b/y" ), GIT_FILE_STATE_BEHIND },    { wxS( "/p/c" ), GIT_FILE_STATE_IGNORED },
        { wxS( "/p/d" ), GIT_FILE_STATE_DELETED } };

    EXPECT_EQ( RollUpFolderStates( files, wxS( "/p/" ) ), folders );
}
} // namespace
