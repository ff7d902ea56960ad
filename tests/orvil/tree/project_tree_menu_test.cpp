/*
 * Pins down the project tree's context menu as plain data, without a window or menu events.
 * BuildProjectTreeMenu turns a selection, a git state and a multi-board flag into nested entries;
 * treeMenuLines calls it and flattenTreeMenu writes the result as indented text, so a whole menu
 * compares as one list of strings. What the text leaves out, such as ids and help texts, is
 * checked on the entries themselves. Default archive names are checked apart from this, with a
 * fixed time.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tree/project_tree_menu.h>
#include <tree/project_tree_pane.h>

namespace
{
using LINES = std::vector<std::string>;
using T = TREE_FILE_TYPE;

/// The menu as lines: "-" for a separator, "label" for a command (with " (off)" when disabled),
/// "label >" for a submenu followed by its entries indented by two blanks.
void flattenTreeMenu( const std::vector<TREE_MENU_ENTRY>& aEntries, const std::string& aIndent, LINES& aLines )
{
    for( const TREE_MENU_ENTRY& entry : aEntries )
    {
        // A submenu heading gets no " (off)" mark, so the lines cannot show whether a submenu
        // itself is enabled; look at the entry for that.
        if( entry.IsSeparator() )
            aLines.push_back( aIndent + "-" );
        else if( entry.submenu )
            aLines.push_back( aIndent + entry.label.utf8_string() + " >" );
        else
            aLines.push_back( aIndent + entry.label.utf8_string() + ( entry.enabled ? "" : " (off)" ) );

        // Depth first, so children follow their heading directly, two blanks deeper per level: a
        // branch name, two levels down, starts after four blanks. An entry without children ends
        // the recursion.
        flattenTreeMenu( entry.children, aIndent + "  ", aLines );
    }
}


LINES treeMenuLines( const std::vector<TREE_MENU_ITEM>& aSelection, const TREE_MENU_GIT& aGit = {},
                     bool aMultiBoard = false )
{
    LINES lines;
    flattenTreeMenu( BuildProjectTreeMenu( aSelection, aGit, aMultiBoard ), "", lines );
    return lines;
}


const LINES NEW_MENU{ "New >", "  Schematic...", "  PCB...", "  -", "  Directory..." };

// aFirst is taken by value, so the shared NEW_MENU stays unchanged while aSecond is appended to
// the copy.
LINES with( LINES aFirst, const LINES& aSecond )
{
    aFirst.insert( aFirst.end(), aSecond.begin(), aSecond.end() );
    return aFirst;
}


TEST( ProjectTreeMenu, EntriesFollowTheSelection )
{
    // The second value marks the project root. The third is on for the items whose menus offer
    // Rename and Move to Trash.
    const TREE_MENU_ITEM root{ T::PROJECT, true, false };
    const TREE_MENU_ITEM otherProject{ T::PROJECT, false, false };
    const TREE_MENU_ITEM folder{ T::DIRECTORY, false, false };
    const TREE_MENU_ITEM zip{ T::ARCHIVE, false, true };
    const TREE_MENU_ITEM jobset{ T::JOBSET, false, true };
    const TREE_MENU_ITEM text{ T::TEXT, false, true };
    const TREE_MENU_ITEM schematic{ T::SCHEMATIC, false, false };
    const TREE_MENU_ITEM pdf{ T::PDF, false, true };

    struct CASE
    {
        const char*                 name;
        std::vector<TREE_MENU_ITEM> selection;
        LINES                       lines;
    };

    // With several items the last one decides on Rename and Move to Trash: { text, schematic } has
    // neither, { schematic, text } has both. The text editor command depends on more than the last
    // item: { folder, text } lacks it although it ends in a text file.
    const CASE cases[] = {
        { "nothing selected", {}, {} },
        { "the root",
          { root },
          with( NEW_MENU, { "Open Directory in File Explorer", "Edit in a Text Editor", "Archive..." } ) },
        { "another project file", { otherProject }, { "Switch to this Project", "-", "Open", "Edit in a Text Editor" } },
        { "a folder", { folder }, with( NEW_MENU, { "Open Directory in File Explorer", "Archive..." } ) },
        { "a zip archive", { zip }, { "Open", "Unarchive...", "Rename File...", "-", "Move to Trash" } },
        { "a pdf", { pdf }, { "Open", "Rename File...", "-", "Move to Trash" } },
        { "a job set", { jobset }, { "Open", "Run Jobs", "Rename File...", "-", "Move to Trash" } },
        { "two text files",
          { text, text },
          { "Open", "Edit in a Text Editor", "Rename Files...", "-", "Move to Trash" } },
        { "a folder and a file: no archive", { folder, text }, { "Open", "Rename Files...", "-", "Move to Trash" } },
        { "last a schematic", { text, schematic }, { "Open", "Edit in a Text Editor" } },
        { "last a text file",
          { schematic, text },
          { "Open", "Edit in a Text Editor", "Rename Files...", "-", "Move to Trash" } },
        { "two archives: no unarchive", { zip, zip }, { "Open", "Rename Files...", "-", "Move to Trash" } },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( treeMenuLines( c.selection ), c.lines ) << c.name;

    // Texts for one and for several; the board entry only in a multi-board project.
    std::vector<TREE_MENU_ENTRY> two = BuildProjectTreeMenu( { text, text }, {}, false );
    EXPECT_EQ( two[0].help, wxS( "Open each file in its default editor" ) );
    EXPECT_EQ( two[1].help, wxS( "Open files in a Text Editor" ) );
    EXPECT_EQ( two.back().help, wxS( "Delete the files and their contents" ) );
    EXPECT_EQ( two.back().id, PTP_MOVE_TO_TRASH );

    EXPECT_EQ( treeMenuLines( { folder }, {}, true ),
               ( LINES{ "New >", "  Schematic...", "  PCB...", "  -", "  Board...", "  -", "  Directory...",
                        "Open Directory in File Explorer", "Archive..." } ) );
}


TEST( ProjectTreeMenu, VersionControlSubmenu )
{
    const TREE_MENU_ITEM text{ T::TEXT, false, true };
    const LINES          base{ "Open", "Edit in a Text Editor", "Rename File...", "-", "Move to Trash" };

    auto gitLines = [&]( const TREE_MENU_GIT& aGit )
    {
        LINES lines = treeMenuLines( { text }, aGit );
        // Cuts off the five file commands, which are not compared here. The min keeps the offset
        // inside the vector: a menu shorter than base gives an empty result and a failed
        // comparison, not an iterator past the end.
        return LINES( lines.begin() + std::min( lines.size(), base.size() ), lines.end() );
    };

    // Git off, or no backend: no submenu at all.
    EXPECT_EQ( treeMenuLines( { text }, TREE_MENU_GIT() ), base );

    TREE_MENU_GIT noRepo;
    noRepo.gitMenu = true;
    // Without a repository, adding the project is the one command left enabled, and the branch
    // list shrinks to a disabled "Other...".
    EXPECT_EQ( gitLines( noRepo ),
               ( LINES{ "-", "Version Control >", "  Add Project to Version Control...", "  Commit Project... (off)",
                        "  Push (off)", "  Pull (off)", "  -", "  Commit File... (off)", "  -",
                        "  Switch to Branch >", "    Other... (off)", "  -", "  Disable Git Integration (off)" } ) );

    // Eight branches: positions 1 to 5, then "Other...".
    TREE_MENU_GIT repo = noRepo;
    repo.hasRepo = true;
    repo.changed = true;
    repo.canToggle = true;
    repo.canPull = true;
    repo.canPush = true;

    // "main" at position 0 gets no entry, b1 to b5 are listed, and b6 and b7 lie beyond the cut.
    for( const char* name : { "main", "b1", "b2", "b3", "b4", "b5", "b6", "b7" } )
        repo.branches.push_back( wxString::FromUTF8( name ) );

    EXPECT_EQ( gitLines( repo ),
               ( LINES{ "-", "Version Control >", "  Add Project to Version Control... (off)", "  Commit Project...",
                        "  Push", "  Pull", "  -", "  Commit File...", "  -", "  Switch to Branch >", "    b1",
                        "    b2", "    b3", "    b4", "    b5", "    Other...", "  -",
                        "  Disable Git Integration" } ) );

    std::vector<TREE_MENU_ENTRY> menu = BuildProjectTreeMenu( { text }, repo, false );
    // The index counts separators too: Add, Commit Project, Push, Pull, separator, Commit File,
    // separator, then the branch submenu at 7. The reference points into menu, which must stay
    // alive and unmodified while branches is used.
    const TREE_MENU_ENTRY&       branches = menu.back().children[7];
    EXPECT_EQ( branches.id, PTP_GIT_SWITCH_BRANCH );
    // Ids follow the position in the submenu: b1 has 8727 and b5, four places on, has 8731.
    EXPECT_EQ( branches.children[0].id, 8727 );
    EXPECT_EQ( branches.children[0].help, wxS( "Switch to branch b1" ) );
    EXPECT_EQ( branches.children[4].id, 8731 );

    // A repository whose root is above the project: no toggle; disabled: "Enable", always on.
    TREE_MENU_GIT above = repo;
    above.canToggle = false;
    EXPECT_EQ( gitLines( above ).back(), "  Disable Git Integration (off)" );

    // Copied from noRepo, so hasRepo stays unset and the last entry is offered without a
    // repository.
    TREE_MENU_GIT disabled = noRepo;
    disabled.disabled = true;
    disabled.canToggle = true;
    std::vector<TREE_MENU_ENTRY> off = BuildProjectTreeMenu( { text }, disabled, false );
    EXPECT_EQ( off.back().children.back().label, wxS( "Enable Git Integration" ) );
    EXPECT_EQ( off.back().children.back().help, wxS( "Re-enable Git integration for this project" ) );
    EXPECT_TRUE( off.back().children.back().enabled );
}


TEST( ProjectTreeMenu, ArchiveName )
{
    // wxDateTime takes the day before the month, so this is 2 March. Swapping them would give
    // 2025-02-03, and the one-digit values show that the name is padded with zeros.
    wxDateTime when( 2, wxDateTime::Mar, 2025, 14, 5, 9 );

    EXPECT_EQ( DefaultArchiveName( wxS( "/home/u/proj" ), when ), wxS( "proj-2025-03-02_140509.zip" ) );
    // A trailing slash must not hide the folder name; a bare "/" has no name to use, hence the
    // fallback "archive".
    EXPECT_EQ( DefaultArchiveName( wxS( "/home/u/proj/" ), when ), wxS( "proj-2025-03-02_140509.zip" ) );
    EXPECT_EQ( DefaultArchiveName( wxS( "/" ), when ), wxS( "archive-2025-03-02_140509.zip" ) );
}
} // namespace
