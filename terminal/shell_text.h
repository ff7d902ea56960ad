#ifndef SHELL_TEXT_H
#define SHELL_TEXT_H

#include <string>
#include <vector>

/**
 * A command line read the way a shell quotes it, as far as the command check needs: simple
 * commands, their words and redirections, and the constructs whose effect the text does not show.
 * A backslash escapes outside single quotes only; inside them it is an ordinary byte.
 */
namespace SHELL_TEXT
{
struct REDIRECT
{
    std::string target;
    bool        write;   ///< output (">", ">>", ">|", "&>", "<>"); false for input ("<")
};

struct SIMPLE_COMMAND
{
    std::vector<std::string> words;       ///< quotes and escapes removed, no empty word
    std::vector<REDIRECT>    redirects;   ///< file targets only: no here-documents or descriptor copies
};

/// aText as the shell reads it before cutting it: continued lines joined (a backslash before a
/// line feed, outside single quotes, is dropped with it) and comments dropped (a "#" that starts
/// a word outside quotes, up to the line feed).
std::string JoinLinesAndDropComments( const std::string& aText );

/// Pipe segments, raw, none empty; the "|" of ">|" does not cut.
std::vector<std::string> SplitPipes( const std::string& aText );

/// The simple commands of a line, raw: cut at ";", "&", "|", line feeds and parentheses, but not
/// at the "&" and "|" of redirections ("2>&1", "&>", ">|").
std::vector<std::string> SplitSimpleCommands( const std::string& aText );

/// Words and redirections of one simple command.
SIMPLE_COMMAND LexSimpleCommand( const std::string& aText );

/// The first construct whose effect the text does not show (expansions, command and process
/// substitution, brace expansion, another user's home folder, command path expansion), described
/// for an error text; empty when there is none.
std::string FindUncheckable( const std::string& aText );

bool IsBlank( char aChar );
bool AllDigits( const std::string& aText );
} // namespace SHELL_TEXT

#endif
