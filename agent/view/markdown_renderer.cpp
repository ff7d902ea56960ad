#include "markdown_renderer.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using STR = std::wstring;
using VIEW = std::wstring_view;

// Both rewriting stages stop after this many replacements on one line.
const int MAX_REWRITES = 100;

bool isSpace( wchar_t aChar )
{
    return aChar == L' ' || aChar == L'\t' || aChar == L'\n' || aChar == L'\r' || aChar == L'\v' || aChar == L'\f';
}


VIEW trimLeft( VIEW aText )
{
    size_t start = 0;

    while( start < aText.size() && isSpace( aText[start] ) )
        ++start;

    return aText.substr( start );
}


VIEW trim( VIEW aText )
{
    aText = trimLeft( aText );
    size_t end = aText.size();

    while( end > 0 && isSpace( aText[end - 1] ) )
        --end;

    return aText.substr( 0, end );
}


bool startsWith( VIEW aText, VIEW aPrefix )
{
    return aText.substr( 0, aPrefix.size() ) == aPrefix;
}


bool startsWithNoCase( VIEW aText, VIEW aPrefix )
{
    if( aText.size() < aPrefix.size() )
        return false;

    for( size_t i = 0; i < aPrefix.size(); ++i )
    {
        if( static_cast<wchar_t>( std::towlower( aText[i] ) ) != aPrefix[i] )
            return false;
    }

    return true;
}


void appendEscaped( STR& aOut, VIEW aText, bool aAttribute )
{
    for( wchar_t c : aText )
    {
        switch( c )
        {
        case L'&': aOut += L"&amp;"; break;
        case L'<': aOut += L"&lt;"; break;
        case L'>': aOut += L"&gt;"; break;
        case L'"':
            if( aAttribute )
                aOut += L"&quot;";
            else
                aOut += c;

            break;
        default: aOut += c; break;
        }
    }
}


/// Only the bar, dash, colon and space: the row under a table's header.
bool isSeparatorRow( VIEW aText )
{
    return aText.find_first_not_of( L"|-: " ) == VIEW::npos;
}


/// "N. text" with one to nine digits before the first full stop and a space after it.
bool isNumberedItem( VIEW aText )
{
    size_t dot = aText.find( L'.' );

    if( dot == VIEW::npos || dot < 1 || dot > 9 || dot + 1 >= aText.size() || aText[dot + 1] != L' ' )
        return false;

    for( size_t i = 0; i < dot; ++i )
    {
        if( aText[i] < L'0' || aText[i] > L'9' )
            return false;
    }

    return true;
}


STR codeSpans( const STR& aText )
{
    STR  out;
    STR  span;
    bool inSpan = false;

    for( wchar_t c : aText )
    {
        if( c == L'`' )
        {
            if( inSpan )
                out += L"<code>" + span + L"</code>";
            else
                span.clear();

            inSpan = !inSpan;
        }
        else if( inSpan )
        {
            span += c;
        }
        else
        {
            out += c;
        }
    }

    if( inSpan )
        out += L"`" + span;

    return out;
}


STR strong( STR aText )
{
    for( int i = 0; i < MAX_REWRITES; ++i )
    {
        size_t open = aText.find( L"**" );

        if( open == STR::npos )
            break;

        size_t close = aText.find( L"**", open + 2 );

        if( close == STR::npos )
            break;

        aText = aText.substr( 0, open ) + L"<strong>" + aText.substr( open + 2, close - open - 2 ) + L"</strong>"
                + aText.substr( close + 2 );
    }

    return aText;
}


STR emphasis( const STR& aText )
{
    STR  out;
    bool open = false;

    for( size_t i = 0; i < aText.size(); ++i )
    {
        bool lone = aText[i] == L'*' && ( i == 0 || aText[i - 1] != L'*' )
                    && ( i + 1 == aText.size() || aText[i + 1] != L'*' );

        if( lone )
        {
            out += open ? L"</em>" : L"<em>";
            open = !open;
        }
        else
        {
            out += aText[i];
        }
    }

    if( open )
        out += L"</em>";

    return out;
}


/// Links to web addresses only: "agent:" and every other scheme belong to the program's own
/// cards, so a model's link to them stays visible text.
STR links( STR aText )
{
    size_t from = 0;

    for( int i = 0; i < MAX_REWRITES; ++i )
    {
        size_t open = aText.find( L'[', from );

        if( open == STR::npos )
            break;

        size_t middle = aText.find( L"](", from );

        if( middle == STR::npos || middle < open )
            break;

        size_t close = aText.find( L')', middle + 2 );

        if( close == STR::npos )
            break;

        VIEW target = VIEW( aText ).substr( middle + 2, close - middle - 2 );

        if( !startsWithNoCase( target, L"http://" ) && !startsWithNoCase( target, L"https://" ) )
        {
            from = close + 1;
            continue;
        }

        STR anchor = L"<a href=\"";

        for( wchar_t c : target )
            anchor += c == L'"' ? STR( L"&quot;" ) : STR( 1, c );

        anchor += L"\">" + aText.substr( open + 1, middle - open - 1 ) + L"</a>";
        aText = aText.substr( 0, open ) + anchor + aText.substr( close + 1 );
        from = open + anchor.size();
    }

    return aText;
}


STR inlineMarkdown( VIEW aLine )
{
    STR escaped;
    appendEscaped( escaped, aLine, false );
    return links( emphasis( strong( codeSpans( escaped ) ) ) );
}


/// The walk of MarkdownToHtml over the lines, with its state.
class RENDERER
{
public:
    STR Render( VIEW aText )
    {
        std::vector<VIEW> lines = splitLines( aText );

        for( size_t i = 0; i < lines.size(); ++i )
            line( lines[i], i + 1 < lines.size() ? &lines[i + 1] : nullptr );

        closeList();

        if( m_inTable )
            m_out += L"</table></div>";

        if( m_inCode )
            writeCodeBlock();

        return m_out;
    }

private:
    static std::vector<VIEW> splitLines( VIEW aText )
    {
        std::vector<VIEW> lines;
        size_t            start = 0;

        for( size_t lf = aText.find( L'\n' ); lf != VIEW::npos; lf = aText.find( L'\n', start ) )
        {
            lines.push_back( aText.substr( start, lf - start ) );
            start = lf + 1;
        }

        if( start < aText.size() )
            lines.push_back( aText.substr( start ) );

        return lines;
    }

    void line( VIEW aLine, const VIEW* aNext )
    {
        VIEW t = trim( aLine );

        if( startsWith( t, L"```" ) )
        {
            if( m_inCode )
            {
                writeCodeBlock();
            }
            else
            {
                m_code.clear();
                m_language = STR( trim( t.substr( 3 ) ) );
                closeTable();
                closeList();
                m_inCode = true;
            }

            return;
        }

        if( m_inCode )
        {
            if( !m_code.empty() )
                m_code += L'\n';

            m_code += aLine;
            return;
        }

        if( !t.empty() && t.front() == L'|' && t.back() == L'|' )
        {
            tableRow( t, aNext );
            return;
        }

        closeTable();

        bool bullet = startsWith( t, L"- " ) || startsWith( t, L"* " );
        bool numbered = !bullet && isNumberedItem( t );

        if( !bullet && !numbered )
            closeList();

        if( t.empty() )
        {
            m_out += L"<br>";
        }
        else if( t.front() == L'#' )
        {
            size_t level = std::min<size_t>( std::min( t.find_first_not_of( L'#' ), t.size() ), 6 );
            STR    tag = std::to_wstring( level );
            m_out += L"<h" + tag + L">" + inlineMarkdown( trimLeft( t.substr( level ) ) ) + L"</h" + tag + L">";
        }
        else if( t.front() == L'>' )
        {
            m_out += L"<blockquote>" + inlineMarkdown( trimLeft( t.substr( 1 ) ) ) + L"</blockquote>";
        }
        else if( bullet )
        {
            openList( false );
            m_out += L"<li>" + inlineMarkdown( t.substr( 2 ) ) + L"</li>";
        }
        else if( numbered )
        {
            openList( true );
            m_out += L"<li>" + inlineMarkdown( trimLeft( t.substr( t.find( L'.' ) + 1 ) ) ) + L"</li>";
        }
        else if( t == L"---" || t == L"***" || t == L"___" )
        {
            m_out += L"<hr>";
        }
        else
        {
            m_out += inlineMarkdown( t ) + L"<br>";
        }
    }

    void tableRow( VIEW aRow, const VIEW* aNext )
    {
        if( isSeparatorRow( aRow ) )
            return;

        if( !m_inTable )
        {
            closeList();
            m_out += L"<div class=\"table-scroll-wrapper\"><table>";
            m_inTable = true;
        }

        std::vector<VIEW> cells;
        size_t            cellStart = 1; // just after the opening bar

        for( size_t i = 1; i < aRow.size(); ++i )
        {
            if( aRow[i] == L'|' )
            {
                cells.push_back( trim( aRow.substr( cellStart, i - cellStart ) ) );
                cellStart = i + 1;
            }
        }

        bool header = false;

        if( aNext )
        {
            VIEW next = trim( *aNext );
            header = startsWith( next, L"|" ) && isSeparatorRow( next );
        }

        const wchar_t* open = header ? L"<th>" : L"<td>";
        const wchar_t* close = header ? L"</th>" : L"</td>";

        m_out += L"<tr>";

        for( VIEW cell : cells )
            m_out += open + inlineMarkdown( cell ) + close;

        m_out += L"</tr>";
    }

    void writeCodeBlock()
    {
        m_out += L"<pre class=\"code-block\"><code";

        if( !m_language.empty() )
        {
            m_out += L" class=\"language-";
            appendEscaped( m_out, m_language, true );
            m_out += L"\"";
        }

        m_out += L">";
        appendEscaped( m_out, m_code, false );
        m_out += L"</code></pre>";
        m_language.clear();
        m_inCode = false;
    }

    void openList( bool aOrdered )
    {
        if( m_inList && m_ordered != aOrdered )
            m_out += m_ordered ? L"</ol>" : L"</ul>";

        if( !m_inList || m_ordered != aOrdered )
            m_out += aOrdered ? L"<ol>" : L"<ul>";

        m_inList = true;
        m_ordered = aOrdered;
    }

    void closeList()
    {
        if( m_inList )
            m_out += m_ordered ? L"</ol>" : L"</ul>";

        m_inList = false;
        m_ordered = false;
    }

    void closeTable()
    {
        if( m_inTable )
            m_out += L"</table></div><br>";

        m_inTable = false;
    }

    STR  m_out;
    STR  m_code;
    STR  m_language;
    bool m_inCode = false;
    bool m_inList = false;
    bool m_ordered = false;
    bool m_inTable = false;
};
} // namespace


wxString MarkdownToHtml( const wxString& aMarkdown )
{
    std::wstring text = aMarkdown.ToStdWstring();
    return wxString( RENDERER().Render( text ) );
}


wxString RenderInlineMarkdown( const wxString& aLine )
{
    std::wstring line = aLine.ToStdWstring();
    return wxString( inlineMarkdown( line ) );
}
