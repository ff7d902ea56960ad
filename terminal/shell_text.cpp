#include "shell_text.h"

#include <cctype>

namespace
{
/**
 * Cuts aText where aCut says, at bytes outside quotes and not escaped; every byte is kept and
 * empty pieces are dropped. A backslash escapes outside single quotes only: inside them it is an
 * ordinary byte, as in the shell.
 */
template <typename CUT>
std::vector<std::string> cutUnquoted( const std::string& aText, CUT aCut )
{
    std::vector<std::string> pieces;
    std::string              current;
    bool                     escaped = false;
    bool                     single = false;
    bool                     dbl = false;

    for( size_t i = 0; i < aText.size(); ++i )
    {
        char c = aText[i];

        if( escaped )
        {
            current += c;
            escaped = false;
            continue;
        }

        if( c == '\\' && !single )
            escaped = true;
        else if( c == '\'' && !dbl )
            single = !single;
        else if( c == '"' && !single )
            dbl = !dbl;
        else if( !single && !dbl && aCut( aText, i ) )
        {
            if( !current.empty() )
                pieces.push_back( current );

            current.clear();
            continue;
        }

        current += c;
    }

    if( !current.empty() )
        pieces.push_back( current );

    return pieces;
}


/// A "|" that is a pipe, not part of the ">|" redirection.
bool isPipe( const std::string& aText, size_t aAt )
{
    return aText[aAt] == '|' && !( aAt > 0 && aText[aAt - 1] == '>' );
}


} // namespace


std::string SHELL_TEXT::JoinLinesAndDropComments( const std::string& aText )
{
    std::string out;
    bool        single = false;
    bool        dbl = false;
    bool        wordStart = true;

    for( size_t i = 0; i < aText.size(); ++i )
    {
        char c = aText[i];

        if( single )
        {
            out += c;
            single = c != '\'';
            continue;
        }

        if( c == '\\' && i + 1 < aText.size() && aText[i + 1] == '\n' )
        {
            ++i;
            continue;
        }

        if( c == '\\' )
        {
            out += c;

            if( i + 1 < aText.size() )
                out += aText[++i];

            wordStart = false;
            continue;
        }

        if( dbl )
        {
            out += c;
            dbl = c != '"';
            continue;
        }

        if( c == '#' && wordStart )
        {
            while( i < aText.size() && aText[i] != '\n' )
                ++i;

            if( i < aText.size() )
                out += '\n';

            continue;
        }

        single = c == '\'';
        dbl = c == '"';
        out += c;
        wordStart = IsBlank( c ) || std::string( ";&|()<>" ).find( c ) != std::string::npos;
    }

    return out;
}


std::vector<std::string> SHELL_TEXT::SplitSimpleCommands( const std::string& aText )
{
    return cutUnquoted( aText,
                        []( const std::string& aLine, size_t aAt )
                        {
                            char c = aLine[aAt];

                            if( c == '&' )
                            {
                                bool afterRedirect = aAt > 0 && ( aLine[aAt - 1] == '>' || aLine[aAt - 1] == '<' );
                                bool beforeRedirect = aAt + 1 < aLine.size() && aLine[aAt + 1] == '>';
                                return !afterRedirect && !beforeRedirect;
                            }

                            return c == ';' || c == '\n' || c == '(' || c == ')' || isPipe( aLine, aAt );
                        } );
}


SHELL_TEXT::SIMPLE_COMMAND SHELL_TEXT::LexSimpleCommand( const std::string& aText )
{
    SIMPLE_COMMAND command;
    std::string    current;
    bool           started = false;    // a word is under way (it may be empty but quoted)
    bool           quoted = false;     // the current word holds quoted bytes
    std::string    pendingOp;          // a redirection waiting for its target
    bool           escaped = false;
    bool           single = false;
    bool           dbl = false;

    auto finishWord = [&]()
    {
        if( !started )
            return;

        if( !pendingOp.empty() )
        {
            const std::string& op = pendingOp;

            if( op.find( "<<" ) == std::string::npos )
            {
                bool duplicate = op.back() == '&' && ( AllDigits( current ) || current == "-" );

                if( !duplicate )
                    command.redirects.push_back( { current, !( op[0] == '<' && op != "<>" ) } );
            }

            pendingOp.clear();
        }
        else if( !current.empty() )
        {
            command.words.push_back( current );
        }

        current.clear();
        started = false;
        quoted = false;
    };

    for( size_t i = 0; i < aText.size(); ++i )
    {
        char c = aText[i];

        if( escaped )
        {
            current += c;
            started = true;
            escaped = false;
            continue;
        }

        if( single )
        {
            if( c == '\'' )
                single = false;
            else
                current += c;

            continue;
        }

        if( dbl )
        {
            if( c == '"' )
                dbl = false;
            else if( c == '\\' )
                escaped = true;
            else
                current += c;

            continue;
        }

        if( c == '\\' )
        {
            escaped = true;
            started = true;
        }
        else if( c == '\'' || c == '"' )
        {
            ( c == '\'' ? single : dbl ) = true;
            started = true;
            quoted = true;
        }
        else if( IsBlank( c ) )
        {
            finishWord();
        }
        else if( c == '<' || c == '>' || ( c == '&' && i + 1 < aText.size() && aText[i + 1] == '>' ) )
        {
            // A file-descriptor number written right before the operator belongs to it.
            if( started && !quoted && AllDigits( current ) && pendingOp.empty() )
            {
                current.clear();
                started = false;
            }
            else
            {
                finishWord();
            }

            std::string op;

            while( i < aText.size() && std::string( "<>&|" ).find( aText[i] ) != std::string::npos )
                op += aText[i++];

            --i;
            pendingOp = op;
        }
        else
        {
            current += c;
            started = true;
        }
    }

    finishWord();

    // An operator without a target is a syntax error of the shell: nothing runs.
    return command;
}


std::string SHELL_TEXT::FindUncheckable( const std::string& aText )
{
    bool escaped = false;
    bool single = false;
    bool dbl = false;

    for( size_t i = 0; i < aText.size(); ++i )
    {
        char c = aText[i];
        char next = i + 1 < aText.size() ? aText[i + 1] : '\0';

        if( escaped )
        {
            escaped = false;
            continue;
        }

        if( single )
        {
            if( c == '\'' )
                single = false;

            continue;
        }

        if( c == '\\' )
        {
            escaped = true;
            continue;
        }

        if( c == '"' )
        {
            dbl = !dbl;
            continue;
        }

        if( c == '`' )
            return "the command substitution '`'";

        if( c == '$' && next != '\0' && !IsBlank( next ) && !( dbl && next == '"' ) )
        {
            if( next == '(' )
                return "the command substitution '$('";

            std::string token = "$";
            size_t      j = i + 1;

            if( std::isalnum( static_cast<unsigned char>( next ) ) || next == '_' )
            {
                while( j < aText.size() && ( std::isalnum( static_cast<unsigned char>( aText[j] ) ) || aText[j] == '_' ) )
                    token += aText[j++];
            }
            else
            {
                token += next;
            }

            return "the expansion '" + token + "'";
        }

        if( dbl )
            continue;

        if( c == '\'' )
        {
            single = true;
            continue;
        }

        if( ( c == '<' || c == '>' ) && next == '(' )
            return std::string( "the process substitution '" ) + c + "('";

        bool commandStart = i == 0 || IsBlank( aText[i - 1] ) || std::string( ";|&()" ).find( aText[i - 1] ) != std::string::npos;

        if( c == '=' && commandStart && std::isalpha( static_cast<unsigned char>( next ) ) )
        {
            size_t end = i + 1;

            while( end < aText.size() && !IsBlank( aText[end] ) && std::string( ";|&()<>" ).find( aText[end] ) == std::string::npos )
                ++end;

            return "the command path expansion '" + aText.substr( i, end - i ) + "'";
        }

        bool wordStart = i == 0 || IsBlank( aText[i - 1] ) || std::string( ";|&()<>=:" ).find( aText[i - 1] ) != std::string::npos;

        if( c == '~' && wordStart && next != '\0' && next != '/' && !IsBlank( next )
            && std::string( ";|&()<>" ).find( next ) == std::string::npos )
        {
            size_t end = i + 1;

            while( end < aText.size() && !IsBlank( aText[end] ) && aText[end] != '/' )
                ++end;

            return "the home folder '" + aText.substr( i, end - i ) + "'";
        }

        if( c == '{' )
        {
            // A brace expansion holds an unquoted "," or ".." before its closing brace.
            bool   inSingle = false;
            bool   inDouble = false;
            size_t j = i + 1;

            for( ; j < aText.size(); ++j )
            {
                char d = aText[j];

                if( d == '\\' && !inSingle )
                {
                    ++j;
                    continue;
                }

                if( d == '\'' && !inDouble )
                    inSingle = !inSingle;
                else if( d == '"' && !inSingle )
                    inDouble = !inDouble;
                else if( !inSingle && !inDouble )
                {
                    if( d == '}' || IsBlank( d ) )
                        break;

                    if( d == ',' || ( d == '.' && j + 1 < aText.size() && aText[j + 1] == '.' ) )
                    {
                        size_t close = aText.find( '}', j );
                        size_t end = close == std::string::npos ? aText.size() : close + 1;
                        return "the brace expansion '" + aText.substr( i, end - i ) + "'";
                    }
                }
            }
        }
    }

    return std::string();
}


std::vector<std::string> SHELL_TEXT::SplitPipes( const std::string& aText )
{
    return cutUnquoted( aText, isPipe );
}


bool SHELL_TEXT::IsBlank( char aChar )
{
    return std::isspace( static_cast<unsigned char>( aChar ) ) != 0;
}


bool SHELL_TEXT::AllDigits( const std::string& aText )
{
    if( aText.empty() )
        return false;

    for( char c : aText )
    {
        if( !std::isdigit( static_cast<unsigned char>( c ) ) )
            return false;
    }

    return true;
}
