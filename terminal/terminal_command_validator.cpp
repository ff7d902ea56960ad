#include "terminal_command_validator.h"

#include "shell_text.h"

#include <glob.h>
#include <sys/stat.h>

#include <cctype>
#include <map>
#include <set>

#include <agent_paths/agent_path_rules.h>

namespace
{
const std::set<std::string> FILE_MODIFYING_COMMANDS = { "rm",    "rmdir", "mv",      "cp", "touch", "mkdir", "chmod",
                                                        "chown", "chgrp", "ln",      "install", "dd", "tee", "truncate" };

/// The short options of the file commands that take a value ("t": the target folder; the others
/// a mode, suffix, owner, size, time or reference file, none of them written).
const std::map<std::string, std::string> SHORT_OPTIONS_WITH_VALUE = {
    { "cp", "tS" }, { "mv", "tS" }, { "ln", "tS" }, { "install", "tSmog" },
    { "mkdir", "m" }, { "touch", "rdt" }, { "truncate", "sr" }
};

const std::set<std::string> BLOCKED_COMMANDS = { "sudo", "su", "doas" };

const std::set<std::string> FILESYSTEM_BROWSE_COMMANDS = { "find", "locate", "mdfind", "tree", "du" };

const std::set<std::string> ALLOWED_REDIRECT_TARGETS = { "/dev/null", "/dev/stdout", "/dev/stderr" };

const std::set<std::string>& findGlobalOptions()
{
    static const std::set<std::string> options = { "-H", "-L", "-P", "-O0", "-O1", "-O2", "-O3" };
    return options;
}

/// Shells whose "-c" runs the text that follows.
const std::set<std::string> SHELLS = { "sh", "bash", "zsh", "dash", "ksh", "mksh", "fish", "csh", "tcsh" };

/// Words that may stand before a command without being it.
const std::set<std::string> RESERVED_WORDS = { "!", "{", "}", "if", "then", "else", "elif", "fi",
                                               "do", "done", "while", "until", "time", "coproc" };

/// Words that start a list rather than a command.
const std::set<std::string> LIST_WORDS = { "for", "case", "select", "in", "esac" };

/// Commands that run other commands, which xargs must not be given.
const std::set<std::string> COMMAND_RUNNERS = { "env",  "command", "exec",  "nohup", "timeout", "nice", "time", "eval",
                                                "source", ".",     "xargs", "cd",    "pushd",   "popd", "find" };

const std::set<std::string> XARGS_OPTIONS_WITH_VALUE = { "-a", "-d", "-E", "-I", "-L", "-n", "-P", "-s",
                                                         "--arg-file", "--delimiter", "--max-args",
                                                         "--max-procs", "--max-chars", "--max-lines",
                                                         "--process-slot-var" };

const int MAX_NESTING = 8;
const size_t MAX_GLOB_MATCHES = 10000;

const char BLOCKED_PATH_TEXT[] = "Error: Cannot access paths outside allowed directories. Use sch_find_symbol to "
                                 "search Orvil libraries instead of searching the filesystem.";

enum class ACCESS
{
    WRITE,   ///< created, changed, removed or searched: allowed folders only
    READ,       ///< read: allowed folders and the system folders
    EXISTING,   ///< any other word: read when it names something that exists where the shell stands
    ENTER       ///< becomes the shell's working folder: allowed folders only
};

struct TARGET
{
    std::string path;
    ACCESS      access;
};

/// What a line does, as far as the text shows it.
struct ANALYSIS
{
    std::string         refusal;   ///< the first construct that cannot be checked
    std::string         blocked;   ///< the first privileged command
    std::vector<TARGET> targets;

    void Refuse( const std::string& aWhat )
    {
        if( refusal.empty() )
            refusal = "Error: Cannot check " + aWhat + " before it runs; the command was refused.";
    }
};


bool startsWith( const std::string& aText, const std::string& aPrefix )
{
    return aText.rfind( aPrefix, 0 ) == 0;
}


bool isAssignment( const std::string& aWord )
{
    size_t eq = aWord.find( '=' );

    if( eq == std::string::npos || eq == 0 )
        return false;

    if( std::isdigit( static_cast<unsigned char>( aWord[0] ) ) )
        return false;

    for( size_t i = 0; i < eq; ++i )
    {
        char c = aWord[i];

        if( !std::isalnum( static_cast<unsigned char>( c ) ) && c != '_' )
            return false;
    }

    return true;
}


/// A word that names a file by itself: absolute, from a home folder, or climbing with "..".
bool looksLikePath( const std::string& aWord )
{
    if( aWord.empty() )
        return false;

    if( aWord[0] == '/' || aWord[0] == '~' )
        return true;

    size_t start = 0;

    while( start <= aWord.size() )
    {
        size_t end = aWord.find( '/', start );

        if( end == std::string::npos )
            end = aWord.size();

        if( aWord.compare( start, end - start, ".." ) == 0 && end - start == 2 )
            return true;

        start = end + 1;
    }

    return false;
}


/// The targets the well-known file commands name, for the command word at aAt.
std::vector<std::string> commandTargets( const std::vector<std::string>& aWords, size_t aAt )
{
    std::vector<std::string> targets;

    if( aAt >= aWords.size() )
        return targets;

    std::string name = TerminalCommandValidator::CommandName( aWords[aAt] );

    if( name == "dd" )
    {
        for( size_t i = aAt + 1; i < aWords.size(); ++i )
        {
            if( startsWith( aWords[i], "of=" ) )
                targets.push_back( aWords[i].substr( 3 ) );
        }
    }
    else if( name == "find" )
    {
        size_t i = aAt + 1;

        while( i < aWords.size() && findGlobalOptions().count( aWords[i] ) )
            ++i;

        for( ; i < aWords.size(); ++i )
        {
            char first = aWords[i][0];

            if( std::string( "-!(),;" ).find( first ) != std::string::npos )
                break;

            targets.push_back( aWords[i] );
        }

        if( targets.empty() )
            targets.push_back( "." );
    }
    else if( name == "mdfind" )
    {
        for( size_t i = aAt + 1; i + 1 < aWords.size(); ++i )
        {
            if( aWords[i] == "-onlyin" )
                targets.push_back( aWords[i + 1] );
        }

        if( targets.empty() )
            targets.push_back( "/" );
    }
    else if( name == "locate" )
    {
        targets.push_back( "/" );
    }
    else if( FILE_MODIFYING_COMMANDS.count( name ) || name == "tree" || name == "du" )
    {
        auto        valued = SHORT_OPTIONS_WITH_VALUE.find( name );
        std::string letters = valued == SHORT_OPTIONS_WITH_VALUE.end() ? std::string() : valued->second;

        for( size_t i = aAt + 1; i < aWords.size(); ++i )
        {
            const std::string& word = aWords[i];

            if( word[0] != '-' )
            {
                targets.push_back( word );
                continue;
            }

            if( word.size() < 2 || word[1] == '-' )
                continue;

            // A cluster of short options: the first that takes a value takes the rest of the
            // word ("-t/x", "-vt/x"), or the next word when nothing follows it.
            for( size_t at = 1; at < word.size(); ++at )
            {
                if( letters.find( word[at] ) == std::string::npos )
                    continue;

                bool        glued = at + 1 < word.size();
                std::string value = glued ? word.substr( at + 1 ) : ( i + 1 < aWords.size() ? aWords[i + 1] : "" );

                if( !glued )
                    ++i;

                if( word[at] == 't' && !value.empty() && name != "touch" )
                    targets.push_back( value );

                break;
            }
        }

        if( targets.empty() && ( name == "tree" || name == "du" ) )
            targets.push_back( "." );
    }

    return targets;
}


void analyseLine( const std::string& aText, int aDepth, ANALYSIS& aAnalysis );


void addReads( const std::vector<std::string>& aWords, size_t aFrom, size_t aTo, ANALYSIS& aAnalysis )
{
    for( size_t i = aFrom; i < aTo && i < aWords.size(); ++i )
    {
        const std::string& word = aWords[i];

        size_t             eq = word.find( '=' );
        std::string        value = eq == std::string::npos ? std::string() : word.substr( eq + 1 );

        if( looksLikePath( word ) )
            aAnalysis.targets.push_back( { word, ACCESS::READ } );
        else if( looksLikePath( value ) )
            aAnalysis.targets.push_back( { value, ACCESS::READ } );
        else if( word[0] != '-' )
            aAnalysis.targets.push_back( { word, ACCESS::EXISTING } );
        else if( !value.empty() )
            aAnalysis.targets.push_back( { value, ACCESS::EXISTING } );
    }
}


/// The command that starts at word aAt or later, after what may stand before it.
void analyseWords( const std::vector<std::string>& aWords, size_t aAt, int aDepth, ANALYSIS& aAnalysis )
{
    for( size_t i = aAt; i < aWords.size(); ++i )
    {
        if( aWords[i].find( "CDPATH" ) != std::string::npos || aWords[i].find( "cdpath" ) != std::string::npos )
        {
            aAnalysis.Refuse( "a change of the folder search path '" + aWords[i] + "'" );
            return;
        }
    }

    size_t c = aAt;

    while( c < aWords.size() )
    {
        if( RESERVED_WORDS.count( aWords[c] ) || isAssignment( aWords[c] ) )
            ++c;
        else if( aWords[c] == "function" )
            c += 2;
        else
            break;
    }

    addReads( aWords, aAt, c, aAnalysis );

    if( c >= aWords.size() )
        return;

    if( LIST_WORDS.count( aWords[c] ) )
    {
        addReads( aWords, c, aWords.size(), aAnalysis );
        return;
    }

    const size_t       n = aWords.size();
    const std::string  name = TerminalCommandValidator::CommandName( aWords[c] );
    auto               word = [&]( size_t i ) -> const std::string& { return aWords[i]; };
    auto               runsFrom = [&]( size_t i )
    {
        addReads( aWords, c, i, aAnalysis );
        analyseWords( aWords, i, aDepth, aAnalysis );
    };

    if( BLOCKED_COMMANDS.count( name ) )
    {
        if( aAnalysis.blocked.empty() )
            aAnalysis.blocked = name;

        return;
    }

    if( name == "env" )
    {
        size_t i = c + 1;

        for( ; i < n && word( i )[0] == '-'; ++i )
        {
            const std::string& option = word( i );

            if( option == "--" )
            {
                ++i;
                break;
            }

            if( startsWith( option, "-C" ) || startsWith( option, "--chdir" ) || startsWith( option, "-S" )
                || startsWith( option, "--split-string" ) )
            {
                aAnalysis.Refuse( "the option 'env " + option + "'" );
                return;
            }

            if( option == "-u" )
                ++i;
        }

        while( i < n && isAssignment( word( i ) ) )
            ++i;

        runsFrom( i );
        return;
    }

    if( name == "command" || name == "builtin" || name == "exec" || name == "nohup" || name == "nice" || name == "timeout" || name == "time" )
    {
        size_t i = c + 1;
        bool   durationDone = name != "timeout";

        for( ; i < n; ++i )
        {
            const std::string& option = word( i );

            if( option == "--" )
            {
                ++i;
                break;
            }

            if( option[0] != '-' )
                break;

            if( ( name == "exec" && option == "-a" ) || ( name == "nice" && option == "-n" )
                || ( name == "timeout" && ( option == "-s" || option == "-k" ) ) || ( name == "time" && option == "-f" ) )
            {
                ++i;
            }
            else if( name == "time" && ( option == "-o" || startsWith( option, "--output=" ) ) )
            {
                std::string file = option == "-o" ? ( i + 1 < n ? word( ++i ) : std::string() ) : option.substr( 9 );

                if( !file.empty() )
                    aAnalysis.targets.push_back( { file, ACCESS::WRITE } );
            }
        }

        if( !durationDone && i < n )
            ++i;

        runsFrom( i );
        return;
    }

    if( SHELLS.count( name ) )
    {
        size_t i = c + 1;
        bool   runsText = false;

        for( ; i < n && ( word( i )[0] == '-' || word( i )[0] == '+' ); ++i )
        {
            const std::string& option = word( i );

            if( option == "--" )
            {
                ++i;
                break;
            }

            if( option == "-o" || option == "+o" || option == "-O" || option == "+O" )
                ++i;
            else if( option[0] == '-' && option[1] != '-' && option.find( 'c' ) != std::string::npos )
                runsText = true;
        }

        if( runsText )
        {
            if( i < n )
                analyseLine( word( i ), aDepth + 1, aAnalysis );

            return;
        }

        addReads( aWords, c, n, aAnalysis );
        return;
    }

    if( name == "eval" )
    {
        std::string text;

        for( size_t i = c + 1; i < n; ++i )
            text += ( text.empty() ? "" : " " ) + word( i );

        analyseLine( text, aDepth + 1, aAnalysis );
        return;
    }

    if( name == "source" || name == "." )
    {
        aAnalysis.Refuse( "the command '" + aWords[c] + "'" );
        return;
    }

    if( name == "xargs" )
    {
        size_t i = c + 1;

        for( ; i < n && word( i )[0] == '-'; ++i )
        {
            if( XARGS_OPTIONS_WITH_VALUE.count( word( i ) ) )
            {
                if( word( i ) == "-a" && i + 1 < n )
                    aAnalysis.targets.push_back( { word( i + 1 ), ACCESS::READ } );

                ++i;
            }
        }

        if( i < n )
        {
            std::string inner = TerminalCommandValidator::CommandName( word( i ) );

            if( FILE_MODIFYING_COMMANDS.count( inner ) || FILESYSTEM_BROWSE_COMMANDS.count( inner )
                || BLOCKED_COMMANDS.count( inner ) || SHELLS.count( inner ) || COMMAND_RUNNERS.count( inner ) )
            {
                aAnalysis.Refuse( "the command 'xargs " + inner + "'" );
                return;
            }
        }

        runsFrom( i );
        return;
    }

    if( name == "cd" || name == "pushd" || name == "popd" )
    {
        size_t i = c + 1;

        while( i < n && word( i ).size() > 1 && word( i )[0] == '-' && !SHELL_TEXT::AllDigits( word( i ).substr( 1 ) ) )
            ++i;

        if( name == "popd" || ( i < n && ( word( i ) == "-" || word( i )[0] == '+' || word( i )[0] == '-' ) )
            || ( i >= n && name == "pushd" ) )
        {
            aAnalysis.Refuse( "where '" + aWords[c] + ( i < n ? " " + word( i ) : std::string() ) + "' leads" );
            return;
        }

        aAnalysis.targets.push_back( { i < n ? word( i ) : std::string( "~" ), ACCESS::ENTER } );
        return;
    }

    for( const std::string& target : commandTargets( aWords, c ) )
        aAnalysis.targets.push_back( { target, ACCESS::WRITE } );

    bool writes = FILE_MODIFYING_COMMANDS.count( name ) || FILESYSTEM_BROWSE_COMMANDS.count( name );

    for( size_t i = c + 1; i < n; ++i )
    {
        const std::string& option = word( i );
        size_t             eq = option.find( '=' );

        // "--target-directory=/x" and the like.
        if( writes && option[0] == '-' && eq != std::string::npos )
            aAnalysis.targets.push_back( { option.substr( eq + 1 ), ACCESS::WRITE } );
    }

    if( name == "find" )
    {
        for( size_t i = c + 1; i < n; ++i )
        {
            const std::string& option = word( i );

            if( option == "-exec" || option == "-execdir" || option == "-ok" || option == "-okdir" )
            {
                std::vector<std::string> inner;
                size_t                   j = i + 1;

                for( ; j < n && word( j ) != ";" && word( j ) != "+"; ++j )
                    inner.push_back( word( j ) );

                analyseWords( inner, 0, aDepth, aAnalysis );
                i = j;
            }
            else if( ( option == "-fprint" || option == "-fprint0" || option == "-fprintf" || option == "-fls" )
                     && i + 1 < n )
            {
                aAnalysis.targets.push_back( { word( ++i ), ACCESS::WRITE } );
            }
        }
    }

    addReads( aWords, c, n, aAnalysis );
}


void analyseLine( const std::string& aRawText, int aDepth, ANALYSIS& aAnalysis )
{
    if( aDepth > MAX_NESTING )
    {
        aAnalysis.Refuse( "commands nested this deep" );
        return;
    }

    const std::string aText = SHELL_TEXT::JoinLinesAndDropComments( aRawText );
    std::string       uncheckable = SHELL_TEXT::FindUncheckable( aText );

    if( !uncheckable.empty() )
    {
        aAnalysis.Refuse( uncheckable );
        return;
    }

    for( const std::string& piece : SHELL_TEXT::SplitSimpleCommands( aText ) )
    {
        SHELL_TEXT::SIMPLE_COMMAND command = SHELL_TEXT::LexSimpleCommand( piece );

        for( const SHELL_TEXT::REDIRECT& redirect : command.redirects )
            aAnalysis.targets.push_back( { redirect.target, redirect.write ? ACCESS::WRITE : ACCESS::READ } );

        analyseWords( command.words, 0, aDepth, aAnalysis );
    }
}


bool hasGlob( const std::string& aPath )
{
    return aPath.find_first_of( "*?[" ) != std::string::npos;
}


std::string escapeGlob( const std::string& aText )
{
    std::string escaped;

    for( char c : aText )
    {
        if( c == '*' || c == '?' || c == '[' || c == ']' || c == '\\' )
            escaped += '\\';

        escaped += c;
    }

    return escaped;
}


/// The files a pattern names now, judged beside the pattern itself.
std::vector<std::string> globMatches( const std::string& aPath, const std::string& aBase )
{
    std::vector<std::string> matches;
    std::string              pattern = AGENT_PATHS::ExpandTilde( aPath );

    if( pattern.empty() || pattern[0] != '/' )
    {
        if( aBase.empty() )
            return matches;

        pattern = escapeGlob( aBase ) + "/" + pattern;
    }

    glob_t found = {};

    if( glob( pattern.c_str(), GLOB_NOSORT, nullptr, &found ) == 0 )
    {
        for( size_t i = 0; i < found.gl_pathc && i < MAX_GLOB_MATCHES; ++i )
            matches.push_back( found.gl_pathv[i] );
    }

    globfree( &found );
    return matches;
}


struct JUDGE
{
    std::vector<std::string> allowed;    ///< resolved allowed folders (empty entries for missing ones)
    std::vector<std::string> written;    ///< the allowed folders as given, for the message

    std::string Blocked( const std::string& aPath ) const
    {
        std::string list;

        for( const std::string& folder : written )
            list += ( list.empty() ? "" : ", " ) + folder;

        return std::string( BLOCKED_PATH_TEXT ) + "\nBlocked path: " + aPath + "\nAllowed directories: " + list;
    }

    /// The refusal of one resolved path, or empty.
    std::string Check( const std::string& aShown, const std::string& aResolved, ACCESS aAccess ) const
    {
        if( !AGENT_PATHS::IsAllowed( aResolved, allowed, aAccess != ACCESS::READ ) )
            return Blocked( aShown );

        if( AGENT_PATHS::TouchesProgramData( aResolved ) )
            return "Error: Cannot access the program's own data files.\nBlocked path: " + aShown;

        return std::string();
    }
};
} // namespace


std::string TerminalCommandValidator::CommandName( const std::string& aWord )
{
    size_t slash = aWord.rfind( '/' );
    return slash == std::string::npos ? aWord : aWord.substr( slash + 1 );
}


bool TerminalCommandValidator::IsFileModifyingCommand( const std::string& aWord )
{
    return FILE_MODIFYING_COMMANDS.count( CommandName( aWord ) ) > 0;
}


bool TerminalCommandValidator::IsFilesystemBrowseCommand( const std::string& aWord )
{
    return FILESYSTEM_BROWSE_COMMANDS.count( CommandName( aWord ) ) > 0;
}


std::vector<std::string> TerminalCommandValidator::ParseArguments( const std::string& aText )
{
    std::vector<std::string> words;
    std::string              current;
    bool                     escaped = false;
    bool                     single = false;
    bool                     dbl = false;

    for( char c : aText )
    {
        if( escaped )
        {
            current += c;
            escaped = false;
        }
        else if( c == '\\' && !single )
        {
            escaped = true;
        }
        else if( c == '\'' && !dbl )
        {
            single = !single;
        }
        else if( c == '"' && !single )
        {
            dbl = !dbl;
        }
        else if( SHELL_TEXT::IsBlank( c ) && !single && !dbl )
        {
            if( !current.empty() )
                words.push_back( current );

            current.clear();
        }
        else
        {
            current += c;
        }
    }

    if( !current.empty() )
        words.push_back( current );

    return words;
}


std::vector<std::string> TerminalCommandValidator::SplitByPipes( const std::string& aText )
{
    return SHELL_TEXT::SplitPipes( aText );
}


std::vector<std::string> TerminalCommandValidator::ParseSimpleCommand( const std::string& aCommand )
{
    return commandTargets( ParseArguments( aCommand ), 0 );
}


std::vector<std::string> TerminalCommandValidator::ExtractRedirectTargets( const std::string& aCommand )
{
    std::vector<std::string> targets;

    for( const SHELL_TEXT::REDIRECT& redirect : SHELL_TEXT::LexSimpleCommand( aCommand ).redirects )
    {
        if( redirect.write )
            targets.push_back( redirect.target );
    }

    return targets;
}


std::vector<std::string> TerminalCommandValidator::ExtractTargetPaths( const std::string& aCommand )
{
    std::vector<std::string> targets;

    for( const std::string& piece : SHELL_TEXT::SplitSimpleCommands( aCommand ) )
    {
        SHELL_TEXT::SIMPLE_COMMAND command = SHELL_TEXT::LexSimpleCommand( piece );

        for( const SHELL_TEXT::REDIRECT& redirect : command.redirects )
        {
            if( redirect.write )
                targets.push_back( redirect.target );
        }

        for( const std::string& target : commandTargets( command.words, 0 ) )
            targets.push_back( target );
    }

    return targets;
}


bool TerminalCommandValidator::IsPathInProject( const std::string& aPath, const std::string& aFolder )
{
    if( aFolder.empty() )
        return true;

    std::string folder = AGENT_PATHS::ResolveFolder( aFolder );

    if( folder.empty() )
        return false;

    return AGENT_PATHS::IsWithin( AGENT_PATHS::Resolve( aPath, folder ), folder );
}


bool TerminalCommandValidator::IsPathInAllowedDirs( const std::string& aPath, const std::vector<std::string>& aFolders )
{
    for( const std::string& folder : aFolders )
    {
        if( IsPathInProject( aPath, folder ) )
            return true;
    }

    return false;
}


ValidationResult TerminalCommandValidator::ValidateCommand( const std::string& aCommand, const std::string& aProjectDir )
{
    if( aProjectDir.empty() )
        return { false, "Error: No project directory set. Terminal commands are disabled for safety." };

    return ValidateCommand( aCommand, std::vector<std::string>{ aProjectDir } );
}


ValidationResult TerminalCommandValidator::ValidateCommand( const std::string& aCommand,
                                                            const std::vector<std::string>& aAllowedDirs,
                                                            const std::string& aWorkingFolder )
{
    if( aAllowedDirs.empty() )
        return { false, "Error: No allowed directories set. Terminal commands are disabled for safety." };

    ANALYSIS analysis;
    analyseLine( aCommand, 0, analysis );

    if( !analysis.refusal.empty() )
        return { false, analysis.refusal };

    if( !analysis.blocked.empty() )
        return { false, "Error: Command '" + analysis.blocked + "' is not allowed for security reasons." };

    JUDGE judge;
    judge.written = aAllowedDirs;

    for( const std::string& folder : aAllowedDirs )
        judge.allowed.push_back( AGENT_PATHS::ResolveFolder( folder ) );

    // Where relative paths start: the shell's folder, and every folder the line may enter.
    std::vector<std::string> bases;

    if( !aWorkingFolder.empty() )
        bases.push_back( AGENT_PATHS::ResolveFolder( aWorkingFolder ) );
    else
        bases = judge.allowed;

    for( const TARGET& target : analysis.targets )
    {
        if( ALLOWED_REDIRECT_TARGETS.count( target.path ) )
            continue;

        if( target.access == ACCESS::EXISTING )
        {
            // A plain word is a file only where something of its name exists, as a link may.
            for( const std::string& start : bases )
            {
                std::vector<std::string> names;
                struct stat              info;
                std::string              first = target.path.substr( 0, target.path.find( '/' ) );

                if( hasGlob( target.path ) )
                    names = globMatches( target.path, start );
                else if( !start.empty() && lstat( ( start + "/" + first ).c_str(), &info ) == 0 )
                    names.push_back( target.path );

                for( const std::string& name : names )
                {
                    std::string refusal = judge.Check( target.path, AGENT_PATHS::Resolve( name, start ), ACCESS::READ );

                    if( !refusal.empty() )
                        return { false, refusal };
                }
            }

            continue;
        }

        if( target.path.empty() || ( target.path[0] == '~' && AGENT_PATHS::ExpandTilde( target.path ) == target.path ) )
            return { false, judge.Blocked( target.path ) };

        bool relative = AGENT_PATHS::ExpandTilde( target.path )[0] != '/';

        // Without the shell's folder a relative path needs one allowed folder that holds it.
        std::vector<std::string> starts = relative ? bases : std::vector<std::string>{ std::string() };
        std::string              firstRefusal;
        bool                     anyAccepted = false;

        for( const std::string& start : starts )
        {
            std::string refusal = judge.Check( target.path, AGENT_PATHS::Resolve( target.path, start ), target.access );

            if( refusal.empty() && hasGlob( target.path ) )
            {
                for( const std::string& match : globMatches( target.path, start ) )
                {
                    refusal = judge.Check( target.path, AGENT_PATHS::Resolve( match, start ), target.access );

                    if( !refusal.empty() )
                        break;
                }
            }

            if( refusal.empty() )
                anyAccepted = true;
            else if( firstRefusal.empty() )
                firstRefusal = refusal;

            if( !aWorkingFolder.empty() && !refusal.empty() )
                break;
        }

        bool accepted = aWorkingFolder.empty() ? anyAccepted : firstRefusal.empty();

        if( !accepted )
            return { false, firstRefusal.empty() ? judge.Blocked( target.path ) : firstRefusal };

        if( target.access == ACCESS::ENTER && !aWorkingFolder.empty() )
        {
            std::vector<std::string> entered;

            for( const std::string& start : starts )
                entered.push_back( AGENT_PATHS::Resolve( target.path, start ) );

            bases.insert( bases.end(), entered.begin(), entered.end() );
        }
    }

    return { true, std::string() };
}
