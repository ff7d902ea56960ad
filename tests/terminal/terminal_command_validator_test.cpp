// The agent's shell-command check, on a temporary tree with real symbolic links.
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <agent_paths/agent_path_rules.h>
#include <shell_text.h>
#include <terminal_command_validator.h>

#include "test_env.h"

using TCV = TerminalCommandValidator;

namespace
{
/// root/proj (allowed, with sub/, a link leading out and one to a missing file outside), root/docs (allowed),
/// root/proj-sibling and root/outside (with a file x), root/home (HOME).
class CommandCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_dir.PathUtf8();

        // Parents come before their children, since wxMkdir creates one level at a time. The entry
        // outside/x is a folder as well.
        for( const char* folder : { "proj", "proj/sub", "docs", "proj-sibling", "outside", "outside/x", "home" } )
            ASSERT_TRUE( wxMkdir( wxString::FromUTF8( m_root + "/" + folder ) ) ) << folder;

        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_root + "/proj/a" ), "a" ) );
        ASSERT_EQ( symlink( ( m_root + "/outside" ).c_str(), ( m_root + "/proj/link_out" ).c_str() ), 0 );
        // symlink() does not look at its target, so this link exists while the file it names does
        // not. The rows with "dangling" need this: writing through it would create a file outside.
        ASSERT_EQ( symlink( ( m_root + "/outside/missing" ).c_str(), ( m_root + "/proj/dangling" ).c_str() ), 0 );
        // Paths starting with "~" and a bare "cd" depend on HOME. It points to a folder of the
        // tree that is not on the allowed list, so they are refused.
        m_home = std::make_unique<SCOPED_ENV>( wxS( "HOME" ), wxString::FromUTF8( m_root + "/home" ) );
        // The order is visible: the refusal text lists proj before docs.
        m_allowed = { P( "proj" ), P( "docs" ) };
    }

    /// aRelative below the temporary root.
    std::string P( const std::string& aRelative ) const { return m_root + "/" + aRelative; }

    /// Writes "@" as the temporary root.
    std::string expand( const std::string& aText ) const
    {
        std::string text = aText;

        // The search goes on behind the inserted root, so an "@" in the root's own name is not
        // replaced again, which would never end. With the root /t, "@/a @/b" first becomes "/t/a
        // @/b"; the search resumes at index 2 and finds the second "@" at 5.
        for( size_t at = text.find( '@' ); at != std::string::npos; at = text.find( '@', at + m_root.size() ) )
            text.replace( at, 1, m_root );

        return text;
    }

    ValidationResult check( const std::string& aCommand ) const
    {
        // The last argument is the folder the shell stands in, so relative names in the tables
        // start from root/proj: "a" is an existing file, and "../outside/x" climbs out.
        return TCV::ValidateCommand( expand( aCommand ), m_allowed, P( "proj" ) );
    }

    TEMP_DIR                    m_dir;
    std::string                 m_root;
    // A pointer, because the value for HOME is known only once SetUp has the root. As it is
    // declared after m_dir, it is destroyed before the temporary folder.
    std::unique_ptr<SCOPED_ENV> m_home;
    std::vector<std::string>    m_allowed;
};


struct CASE
{
    // The shell line to judge, with "@" standing for the temporary root.
    const char* command;
    const char* refusal;   ///< a part of the error text; null when the line is allowed
};


const char SUDO[] = "Error: Command 'sudo' is not allowed for security reasons.";
const char OUTSIDE[] = "Error: Cannot access paths outside allowed directories.";
} // namespace


TEST_F( CommandCheck, RefusesPrivilegedCommandsAndTargetsOutsideTheAllowedFolders )
{
    // The "\n" that ends most refusals makes the path match exact: "Blocked path: /\n" does not
    // match a longer path starting with "/". The path is reported as typed, so "link_out/x"
    // appears unresolved although it is judged by where the link leads. A search without a folder,
    // such as "locate foo", counts as one of the whole disk and is blocked as "/". An allowed
    // folder may itself be a target, as "rm @/proj" shows, and "sub/../a" is fine because it ends
    // at proj/a.
    const CASE cases[] = {
        { "", nullptr },
        { "   \t ", nullptr },
        { "ls -la", nullptr },
        { "ls | sudo rm x", SUDO },
        { "/usr/bin/sudo ls", SUDO },
        { "echo 'a\\' | sudo ls", SUDO },     // a backslash inside single quotes escapes nothing
        { "su -c ls", "Error: Command 'su' is not allowed" },
        { "echo hi > out.txt", nullptr },
        { "echo hi > @/outside/x.txt", "Blocked path: @/outside/x.txt\n" },
        { "ls > /dev/null 2>&1", nullptr },
        { "ls 2>/dev/stderr", nullptr },
        { "find", nullptr },
        { "find -L . -name '*.txt'", nullptr },
        { "find @/outside -name x", "Blocked path: @/outside\n" },
        { "find . ( -name x )", nullptr },
        { "locate foo", "Blocked path: /\n" },
        { "mdfind foo", "Blocked path: /\n" },
        { "mdfind -onlyin @/proj/sub foo", nullptr },
        { "mdfind -onlyin @/outside foo", "Blocked path: @/outside\n" },
        { "tree", nullptr },
        { "du -sh @/outside", "Blocked path: @/outside\n" },
        { "dd if=/dev/zero of=copy count=1", nullptr },
        { "dd if=/dev/zero of=@/outside/copy", "Blocked path: @/outside/copy\n" },
        { "true && rm -rf @/outside", "Blocked path: @/outside\n" },
        { "true ; rm -rf @/outside", "Blocked path: @/outside\n" },
        { "true & rm -rf @/outside", "Blocked path: @/outside\n" },
        { "true\nrm -rf @/outside", "Blocked path: @/outside\n" },
        { "touch \"my file.txt\"", nullptr },
        { "rm -rf @/proj-sibling/x", "Blocked path: @/proj-sibling/x\n" },
        { "rm -rf link_out/x", "Blocked path: link_out/x\n" },
        { "rm -rf @/proj/link_out", "Blocked path: @/proj/link_out\n" },   // judged where it leads
        { "rm -rf @/proj/link_out/", "Blocked path: @/proj/link_out/\n" },
        { "touch @/proj/dangling", "Blocked path: @/proj/dangling\n" },    // a link to a missing file outside
        { "echo x > dangling", "Blocked path: dangling\n" },
        { "mkdir -p new/deeper/still", nullptr },
        { "rm sub/../a", nullptr },
        { "rm @/proj", nullptr },
        { "rm ../outside/x", "Blocked path: ../outside/x\n" },
        { "rm sub/../../outside", "Blocked path: sub/../../outside\n" },
        { "cp a @/docs/b", nullptr },
        { "chmod 644 a", nullptr },
        { "chmod 644 @/outside/x", "Blocked path: @/outside/x\n" },
    };

    for( const CASE& c : cases )
    {
        ValidationResult result = check( c.command );
        // Compares both ways: a row without a refusal must be allowed, and a row with one must not
        // be. The error text is printed to show why a line was refused unexpectedly.
        EXPECT_EQ( result.allowed, c.refusal == nullptr ) << c.command << "\n" << result.error;

        if( c.refusal )
        {
            // The expected text goes through the same expansion as the command, because the
            // message holds the real temporary path.
            EXPECT_NE( result.error.find( expand( c.refusal ) ), std::string::npos ) << c.command << "\n" << result.error;
        }
        else
        {
            // An allowed line must leave no message behind. The larger tables further down check
            // only the verdict here.
            EXPECT_EQ( result.error, "" ) << c.command;
        }
    }
}


TEST_F( CommandCheck, BlockedPathMessageNamesTheTargetAndEveryAllowedFolder )
{
    ValidationResult result = check( "cat a > @/outside/out" );

    EXPECT_FALSE( result.allowed );
    // Compared as a whole, unlike the table rows, which look for a part. This pins the wording,
    // the line breaks and the comma between the folders, so a change to the message has to be made
    // here too.
    EXPECT_EQ( result.error, "Error: Cannot access paths outside allowed directories. Use sch_find_symbol to search "
                             "Orvil libraries instead of searching the filesystem.\nBlocked path: "
                                     + P( "outside/out" ) + "\nAllowed directories: " + P( "proj" ) + ", "
                                     + P( "docs" ) );

    // The explicit vector type picks the overload taking a list of folders; the std::string()
    // below picks the one taking a single project folder. An empty value refuses even a plain "ls"
    // in both, each with its own message.
    EXPECT_EQ( TCV::ValidateCommand( "ls", std::vector<std::string>{} ).error,
               "Error: No allowed directories set. Terminal commands are disabled for safety." );
    EXPECT_EQ( TCV::ValidateCommand( "ls", std::string() ).error,
               "Error: No project directory set. Terminal commands are disabled for safety." );
    // The single-folder form without a shell folder: the relative name "b" is accepted because it
    // falls inside proj.
    EXPECT_TRUE( TCV::ValidateCommand( "touch b", P( "proj" ) ).allowed );

    // A folder that does not exist admits nothing; the others still count.
    std::vector<std::string> withMissing = { P( "gone" ), P( "docs" ) };
    EXPECT_TRUE( TCV::ValidateCommand( "touch " + P( "docs/n" ), withMissing ).allowed );
    // The missing folder is on the list and the target lies below it by name, yet the answer is
    // no. A folder must exist before it can admit anything.
    EXPECT_FALSE( TCV::ValidateCommand( "touch " + P( "gone/n" ), withMissing ).allowed );
}


TEST_F( CommandCheck, RefusesWhatTheCheckCannotSeeThrough )
{
    // Refused here is not only what leads outside but also what cannot be decided from the text.
    // "$X" is refused even when X is assigned on the same line, while single quotes or a backslash
    // make "$HOME" plain text and let it pass. Wrappers are looked through: for "timeout -s KILL 5
    // rm ..." the option, its value and the duration are skipped to reach rm. "xargs -n 1 /bin/rm"
    // is named "xargs rm", without option or folder. Reading /usr/share/doc is allowed although it
    // is in no allowed folder, and "link_*" is judged by the link it matches.
    const CASE cases[] = {
        // The shell's own folder: entering a folder is judged like any target.
        { "cd / && rm -rf etc", "Blocked path: /\n" },
        { "cd /", "Blocked path: /\n" },
        { "cd", "Blocked path: ~\n" },
        { "pushd @/outside", "Blocked path: @/outside\n" },
        { "cd sub && touch x", nullptr },
        { "cd link_out && rm x", "Blocked path: link_out\n" },
        { "cd sub && rm -rf ../../outside", "Blocked path: ../../outside\n" },
        { "cd -", "Error: Cannot check where 'cd -' leads" },
        { "popd", "Error: Cannot check where 'popd' leads" },
        { "export CDPATH=/", "CDPATH" },
        // Expansions.
        { "rm -rf $HOME/x", "Error: Cannot check the expansion '$HOME' before it runs; the command was refused." },
        { "X=/; rm -rf $X", "the expansion '$X'" },
        { "rm -rf \"${X}\"", "the expansion '${'" },
        { "rm -rf {/etc,x}", "the brace expansion '{/etc,x}'" },
        { "rm -rf x{1..3}", "the brace expansion '{1..3}'" },
        { "ls ~root", "the home folder '~root'" },
        { "echo $(rm -rf ~)", "the command substitution '$('" },
        { "echo \"$(rm -rf ~)\"", "the command substitution '$('" },
        { "echo `rm -rf ~`", "the command substitution '`'" },
        { "diff <(ls) a", "the process substitution '<('" },
        { "echo '$HOME `x` $(y) {a,b}'", nullptr },
        { "echo \\$HOME", nullptr },
        { "find . -name x -exec rm {} \\;", nullptr },
        // Commands that run other commands.
        { "bash -c 'rm -rf @/outside'", "Blocked path: @/outside\n" },
        { "sh -ec \"sudo ls\"", SUDO },
        { "bash -c 'ls -la'", nullptr },
        { "eval rm -rf @/outside", "Blocked path: @/outside\n" },
        { "eval 'echo $HOME'", "the expansion '$HOME'" },
        { "source x.sh", "the command 'source'" },
        { ". x.sh", "the command '.'" },
        { "echo x | xargs rm", "the command 'xargs rm'" },
        { "echo x | xargs -n 1 /bin/rm", "the command 'xargs rm'" },
        { "ls | xargs grep foo", nullptr },
        { "env sudo ls", SUDO },
        { "env -i A=1 rm -rf @/outside", "Blocked path: @/outside\n" },
        { "env -S 'rm -rf x'", "the option 'env -S'" },
        { "command rm -rf @/outside", "Blocked path: @/outside\n" },
        { "exec rm -rf @/outside", "Blocked path: @/outside\n" },
        { "nohup rm -rf @/outside", "Blocked path: @/outside\n" },
        { "timeout -s KILL 5 rm -rf @/outside", "Blocked path: @/outside\n" },
        { "nice -n 5 rm -rf @/outside", "Blocked path: @/outside\n" },
        { "find . -exec rm -rf @/outside \\;", "Blocked path: @/outside\n" },
        { "find . -execdir sudo ls +", SUDO },
        { "find . -fprint @/outside/list", "Blocked path: @/outside/list\n" },
        { "(rm -rf @/outside)", "Blocked path: @/outside\n" },
        { "f() { rm -rf @/outside; }; f", "Blocked path: @/outside\n" },
        { "X=1 rm -rf @/outside", "Blocked path: @/outside\n" },
        { "if true; then rm -rf @/outside; fi", "Blocked path: @/outside\n" },
        { "cp --target-directory=@/outside a", "Blocked path: @/outside\n" },
        { "rm -rf link_*/x", "Blocked path: link_*/x\n" },
        { "=rm -rf x", "the command path expansion '=rm'" },
        { "builtin cd /", "Blocked path: /\n" },
        { "[ a = b ]", nullptr },
        // Redirections the pattern of the shell allows.
        { "echo x >| @/outside/a", "Blocked path: @/outside/a\n" },
        { "echo x 1>>@/outside/a", "Blocked path: @/outside/a\n" },
        { "echo x &> @/outside/a", "Blocked path: @/outside/a\n" },
        { "echo x >&@/outside/a", "Blocked path: @/outside/a\n" },
        { "cat <> @/outside/a", "Blocked path: @/outside/a\n" },
        { "cat <<EOF", nullptr },
        // Reads: absolute, home and climbing paths of any command.
        { "cat @/outside/x", "Blocked path: @/outside/x\n" },
        { "cat < @/outside/x", "Blocked path: @/outside/x\n" },
        { "cat ~/notes", "Blocked path: ~/notes\n" },
        { "grep -r key ../outside", "Blocked path: ../outside\n" },
        { "python3 --log=@/outside/x", "Blocked path: @/outside/x\n" },
        { "cat /usr/share/doc", nullptr },
        { "/usr/bin/env ls", nullptr },
        { "cat @/docs/readme", nullptr },
        { "cat sub/../a", nullptr },
        // Plain names are files where they exist: a link leading out is judged where it leads.
        { "cat link_out/x", "Blocked path: link_out/x\n" },
        { "sed -i s/a/b/ link_out", "Blocked path: link_out\n" },
        { "wc -l link_*", "Blocked path: link_*\n" },
        { "sed -i s/a/b/ a sub", nullptr },
        { "grep -r needle .", nullptr },
    };

    for( const CASE& c : cases )
    {
        ValidationResult result = check( c.command );
        // A wrong verdict in either direction fails: a harmless line that is refused counts as
        // much as a dangerous one that is let through.
        EXPECT_EQ( result.allowed, c.refusal == nullptr ) << c.command << "\n" << result.error;

        if( c.refusal )
        {
            // The text matters beyond the verdict, since a line can be refused for another reason
            // than the one its row is about.
            EXPECT_NE( result.error.find( expand( c.refusal ) ), std::string::npos ) << c.command << "\n" << result.error;
        }
    }
}


TEST_F( CommandCheck, RelativePathsAreJudgedWhereTheShellStands )
{
    // Standing in the link that leads out, a plain name lies outside.
    EXPECT_FALSE( TCV::ValidateCommand( "rm -rf x", m_allowed, P( "proj/link_out" ) ).allowed );
    // The same command as above with only the shell's folder changed: here x means proj/sub/x,
    // there it means outside/x.
    EXPECT_TRUE( TCV::ValidateCommand( "rm -rf x", m_allowed, P( "proj/sub" ) ).allowed );

    // Without the shell's folder a relative name needs one allowed folder that holds it.
    EXPECT_TRUE( TCV::ValidateCommand( "echo hi > out.txt", m_allowed ).allowed );
    // Leaving out the shell's folder does not skip the links: link_out is still followed from proj
    // and found to lead outside.
    EXPECT_FALSE( TCV::ValidateCommand( "rm -rf link_out/x", { P( "proj" ) } ).allowed );
}


TEST_F( CommandCheck, ProgramDataIsRefusedInsideAllowedFoldersToo )
{
    std::vector<std::string> data = AGENT_PATHS::ProgramDataPaths();
    // The next step takes the first element, which is undefined for an empty list, so the test has
    // to stop here.
    ASSERT_FALSE( data.empty() );

    // The session file's folder is allowed, as the default documents folder may be.
    std::string session = data.front();
    // Cuts the file name off at the last slash: "/h/d/s" gives "/h/d".
    std::string folder = session.substr( 0, session.rfind( '/' ) );
    // The folder must exist, because a missing one admits nothing. The commands below would then
    // be refused for that reason, and the data rule would not be tested.
    ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( folder ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    std::vector<std::string> allowed = { folder };

    // Three ways to reach the file: reading it, removing the folder that holds it, and overwriting
    // it. The removal names the allowed folder itself, which would pass if no program data lay
    // inside. The test does not create the session file, so its path has to be enough for the
    // refusal.
    for( const std::string& command : { "cat " + session, "rm -rf " + folder, "cp x " + session } )
    {
        ValidationResult result = TCV::ValidateCommand( command, allowed, folder );
        EXPECT_FALSE( result.allowed ) << command;
        // rfind() with position 0 can only match at the start, so this asks whether the message
        // begins with the text. That tells this refusal from the one for paths outside the allowed
        // folders.
        EXPECT_EQ( result.error.rfind( "Error: Cannot access the program's own data files.\nBlocked path: ", 0 ), 0u )
                << result.error;
    }

    // The counterpart: a different path below the same folder stays usable, so the data rule does
    // not close the whole folder.
    EXPECT_TRUE( TCV::ValidateCommand( "touch " + folder + "/projects/new", allowed, folder ).allowed );
}


TEST( CommandCheckParts, WordsPipesAndTargets )
{
    using WORDS = std::vector<std::string>;

    // Quotes and the escaped space join words, and the empty strings "" and '' yield no word at
    // all. Positions in the result can therefore differ from the shell's own arguments.
    EXPECT_EQ( TCV::ParseArguments( "touch \"a b\" 'c d' e\\ f \"\" ''" ), ( WORDS{ "touch", "a b", "c d", "e f" } ) );
    // Inside single quotes the backslash stays as a character; inside double quotes \" becomes a
    // plain quote.
    EXPECT_EQ( TCV::ParseArguments( "echo 'a\\b' \"x\\\"y\"" ), ( WORDS{ "echo", "a\\b", "x\"y" } ) );

    // "||" separates just like "|" and leaves no empty piece between its two bars. A quoted or
    // escaped bar stays in its piece, and the spaces around the separators are kept.
    EXPECT_EQ( TCV::SplitByPipes( "a | b || c '|' \\| d" ), ( WORDS{ "a ", " b ", " c '|' \\| d" } ) );

    // The owner "me:me" is returned along with the paths, so callers get candidates for targets
    // and not only real files.
    EXPECT_EQ( TCV::ParseSimpleCommand( "chown -R me:me x y" ), ( WORDS{ "me:me", "x", "y" } ) );
    // Options before the start folders are skipped, and the list ends at the first test, so "c" is
    // not taken for a folder.
    EXPECT_EQ( TCV::ParseSimpleCommand( "find -H -O2 a b -name c" ), ( WORDS{ "a", "b" } ) );
    // Only the output operand counts for dd; what it reads is not returned here.
    EXPECT_EQ( TCV::ParseSimpleCommand( "dd if=a of=b" ), ( WORDS{ "b" } ) );
    // This function gives no target for cd. ValidateCommand still refuses "cd /", so the folder
    // change is judged outside of it.
    EXPECT_EQ( TCV::ParseSimpleCommand( "cd /" ), WORDS{} );

    // "2>&1" copies a descriptor and names no file, and "<" only reads, so neither gives a target.
    // The quotes around 'b c' are removed.
    EXPECT_EQ( TCV::ExtractRedirectTargets( "ls > a 2>&1 >> 'b c' < d" ), ( WORDS{ "a", "b c" } ) );
    // Collects across ";" and "|": a from the redirection, b from rm, c from tee. The x that cat
    // reads is missing, because only targets that may be changed are gathered.
    EXPECT_EQ( TCV::ExtractTargetPaths( "cat x > a; rm b | tee c" ), ( WORDS{ "a", "b", "c" } ) );

    // The folder before the program name is ignored, so a full path does not hide the command.
    EXPECT_TRUE( TCV::IsFileModifyingCommand( "/bin/rm" ) );
    EXPECT_FALSE( TCV::IsFileModifyingCommand( "cat" ) );
    EXPECT_TRUE( TCV::IsFilesystemBrowseCommand( "/usr/bin/find" ) );
}


TEST_F( CommandCheck, ContainmentComparesWholeFolders )
{
    struct CONTAINMENT
    {
        std::string path;
        std::string folder;
        bool        inside;
    };

    // Containment goes by whole path components: "proj-sibling" begins with the letters "proj" but
    // is another folder. Relative paths start from the given folder, and links in them are
    // followed, which puts link_out/x outside. The parts of sub/new/file that do not exist yet do
    // no harm. An empty folder name sets no limit and accepts anything, whereas a folder that does
    // not exist accepts nothing.
    const CONTAINMENT cases[] = {
        { P( "proj" ), P( "proj" ), true },
        { P( "proj/" ), P( "proj" ), true },
        { P( "proj-sibling/x" ), P( "proj" ), false },
        { "sub/new/file", P( "proj" ), true },
        { "link_out/x", P( "proj" ), false },
        { "~/x", P( "home" ), true },
        { "anything", "", true },
        { "x", P( "missing" ), false },
    };

    for( const CONTAINMENT& c : cases )
        EXPECT_EQ( TCV::IsPathInProject( c.path, c.folder ), c.inside ) << c.path << " in " << c.folder;

    // An empty list admits nothing, the opposite of the empty folder name in the table above.
    // Callers must not treat the two as the same.
    EXPECT_FALSE( TCV::IsPathInAllowedDirs( "x", {} ) );
}


// Reading a line differently from the shell could hide a command. In the first row the quote after
// "#" belongs to a comment and opens no string, so the touch on the next line really runs and must
// be refused. In the row with p8 the "#" is escaped, the quote does open a string, and the touch
// is only text for echo.
TEST_F( CommandCheck, ReadsCommentsContinuedLinesAndGluedOptionsAsTheShellDoes )
{
    // Each names the path the shell would really touch.
    const CASE cases[] = {
        { "echo hi #'\ntouch @/outside/p4\n#'", "Blocked path: @/outside/p4\n" },
        { "echo hi # touch @/outside/p5", nullptr },
        { "echo a#b > @/outside/p6", "Blocked path: @/outside/p6\n" },   // "#" inside a word starts nothing
        { "echo 'x#' ; touch @/outside/p7", "Blocked path: @/outside/p7\n" },
        { "echo \\# 'y\ntouch @/outside/p8\n'", nullptr },              // an escaped "#", the quote is real
        { "echo hi;# comment\ntouch @/outside/p9", "Blocked path: @/outside/p9\n" },
        { "touch \\\n@/outside/p30", "Blocked path: @/outside/p30\n" },
        { "to\\\nuch @/outside/p31", "Blocked path: @/outside/p31\n" },
        { "echo \"a\\\nb\" > @/outside/p32", "Blocked path: @/outside/p32\n" },
        { "echo 'a\\\n' > ok.txt", nullptr },
        { "cp -t@/outside a", "Blocked path: @/outside\n" },
        { "cp -vt@/outside a", "Blocked path: @/outside\n" },
        { "mv -t @/outside a", "Blocked path: @/outside\n" },
        { "ln -st@/outside a", "Blocked path: @/outside\n" },
        { "install -m 0644 a sub", nullptr },
        { "install -m0644 -t @/outside a", "Blocked path: @/outside\n" },
        { "mkdir -m 700 new", nullptr },
        { "touch -t 202001010000 a", nullptr },
        { "cp -S .bak a sub", nullptr },
    };

    // The rows with options depend on the command: "-t" names a folder for cp, mv, ln and install,
    // also when glued on as in "-vt@/outside", but a time for touch. Values such as the mode 700
    // after "mkdir -m" must not cause a refusal.
    for( const CASE& c : cases )
    {
        ValidationResult result = check( c.command );
        EXPECT_EQ( result.allowed, c.refusal == nullptr ) << c.command << "\n" << result.error;

        if( c.refusal )
        {
            EXPECT_NE( result.error.find( expand( c.refusal ) ), std::string::npos ) << c.command << "\n" << result.error;
        }
    }

    // A backslash before a line end vanishes together with it, also inside double quotes, which
    // leaves "" at the end. The comment "# c" is dropped but its line break stays, since it
    // separates two commands. The quoted '#' starts no comment.
    EXPECT_EQ( SHELL_TEXT::JoinLinesAndDropComments( "a \\\nb # c\nd '#' \"\\\n\"" ), "a b \nd '#' \"\"" );
}
