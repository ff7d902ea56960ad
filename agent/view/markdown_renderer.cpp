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


// A protected address stands in the line as these two around its number while the other inline
// stages run. They are Unicode noncharacters, which text from outside does not carry.
const wchar_t ADDRESS_MARK_OPEN = 0xFDD0;
const wchar_t ADDRESS_MARK_CLOSE = 0xFDD1;


bool isWebAddress( VIEW aTarget )
{
    return startsWithNoCase( aTarget, L"http://" ) || startsWithNoCase( aTarget, L"https://" );
}


/// One "[label](target)" found from aFrom: the "[", the "](" and the ")" that ends the target,
/// the one that balances the parentheses inside it (or the first one when none does).
struct LINK_AT
{
    size_t open = STR::npos;
    size_t middle = STR::npos;
    size_t close = STR::npos;
};


bool findLink( const STR& aText, size_t aFrom, LINK_AT& aLink )
{
    aLink.open = aText.find( L'[', aFrom );

    if( aLink.open == STR::npos )
        return false;

    aLink.middle = aText.find( L"](", aFrom );

    if( aLink.middle == STR::npos || aLink.middle < aLink.open )
        return false;

    int depth = 0;
    aLink.close = STR::npos;

    for( size_t i = aLink.middle + 2; i < aText.size() && aLink.close == STR::npos; ++i )
    {
        if( aText[i] == L'(' )
            ++depth;
        else if( aText[i] == L')' && depth-- == 0 )
            aLink.close = i;
    }

    if( aLink.close == STR::npos )
        aLink.close = aText.find( L')', aLink.middle + 2 );

    return aLink.close != STR::npos;
}


/// Web addresses of links are taken out of aText before the other inline stages, so that their
/// stars and backticks stay characters of the address; each is replaced by a numbered mark.
void protectAddresses( STR& aText, std::vector<STR>& aAddresses )
{
    if( aText.find_first_of( STR{ ADDRESS_MARK_OPEN, ADDRESS_MARK_CLOSE } ) != STR::npos )
        return;

    size_t  from = 0;
    LINK_AT link;

    for( int i = 0; i < MAX_REWRITES && findLink( aText, from, link ); ++i )
    {
        size_t start = link.middle + 2;
        VIEW   target = VIEW( aText ).substr( start, link.close - start );

        if( !isWebAddress( target ) )
        {
            from = link.close + 1;
            continue;
        }

        STR mark = ADDRESS_MARK_OPEN + std::to_wstring( aAddresses.size() ) + ADDRESS_MARK_CLOSE;
        aAddresses.emplace_back( target );
        aText.replace( start, link.close - start, mark );
        from = start + mark.size() + 1;
    }
}


/// aText with every address mark replaced by its address.
STR restoreAddresses( const STR& aText, const std::vector<STR>& aAddresses )
{
    if( aAddresses.empty() )
        return aText;

    STR out;

    for( size_t i = 0; i < aText.size(); ++i )
    {
        size_t end = aText[i] == ADDRESS_MARK_OPEN ? aText.find( ADDRESS_MARK_CLOSE, i ) : STR::npos;

        if( end == STR::npos )
        {
            out += aText[i];
            continue;
        }

        size_t index = std::stoul( aText.substr( i + 1, end - i - 1 ) );
        out += index < aAddresses.size() ? aAddresses[index] : STR();
        i = end;
    }

    return out;
}


/// Links to web addresses only: "agent:" and every other scheme belong to the program's own
/// cards, so a model's link to them stays visible text.
STR links( STR aText, const std::vector<STR>& aAddresses )
{
    size_t  from = 0;
    LINK_AT link;

    for( int i = 0; i < MAX_REWRITES && findLink( aText, from, link ); ++i )
    {
        STR target = restoreAddresses( aText.substr( link.middle + 2, link.close - link.middle - 2 ), aAddresses );

        if( !isWebAddress( target ) )
        {
            from = link.close + 1;
            continue;
        }

        STR anchor = L"<a href=\"";

        for( wchar_t c : target )
            anchor += c == L'"' ? STR( L"&quot;" ) : STR( 1, c );

        anchor += L"\">" + aText.substr( link.open + 1, link.middle - link.open - 1 ) + L"</a>";
        aText = aText.substr( 0, link.open ) + anchor + aText.substr( link.close + 1 );
        from = link.open + anchor.size();
    }

    return restoreAddresses( aText, aAddresses );
}


STR inlineMarkdown( VIEW aLine )
{
    STR escaped;
    appendEscaped( escaped, aLine, false );

    std::vector<STR> addresses;
    protectAddresses( escaped, addresses );
    return links( emphasis( strong( codeSpans( escaped ) ) ), addresses );
}


/// What the walk over the lines carries from one line to the next.
struct MARKDOWN_STATE
{
    STR  code;
    STR  language;
    bool inCode = false;
    bool inList = false;
    bool ordered = false;
    bool inTable = false;

    /// No block is open: what was written so far stays as it is, whatever follows.
    bool Closed() const { return !inCode && !inList && !inTable; }
};


/// The lines of aText: every line feed ends one; text after the last one is a line when not empty.
std::vector<VIEW> splitLines( VIEW aText )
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


/// The walk of MarkdownToHtml over the lines: each line's HTML goes to the output, the state
/// carries over to the next line.
class RENDERER
{
public:
    RENDERER( MARKDOWN_STATE& aState, STR& aOut ) :
            m_state( aState ),
            m_out( aOut )
    {
    }

    /// The lines of aText, then the end of the text.
    void Render( VIEW aText )
    {
        std::vector<VIEW> lines = splitLines( aText );

        for( size_t i = 0; i < lines.size(); ++i )
            Line( lines[i], i + 1 < lines.size() ? &lines[i + 1] : nullptr );

        Finish();
    }

    /// The end of the text: whatever is open is closed.
    void Finish()
    {
        closeList();

        if( m_state.inTable )
            m_out += L"</table></div>";

        m_state.inTable = false;

        if( m_state.inCode )
            writeCodeBlock();
    }

    /// One line; aNext is the line after it, null for the last line.
    void Line( VIEW aLine, const VIEW* aNext )
    {
        VIEW t = trim( aLine );

        if( startsWith( t, L"```" ) )
        {
            if( m_state.inCode )
            {
                writeCodeBlock();
            }
            else
            {
                m_state.code.clear();
                m_state.language = STR( trim( t.substr( 3 ) ) );
                closeTable();
                closeList();
                m_state.inCode = true;
            }

            return;
        }

        if( m_state.inCode )
        {
            if( !m_state.code.empty() )
                m_state.code += L'\n';

            m_state.code += aLine;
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

private:
    void tableRow( VIEW aRow, const VIEW* aNext )
    {
        if( isSeparatorRow( aRow ) )
            return;

        if( !m_state.inTable )
        {
            closeList();
            m_out += L"<div class=\"table-scroll-wrapper\"><table>";
            m_state.inTable = true;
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

        if( !m_state.language.empty() )
        {
            m_out += L" class=\"language-";
            appendEscaped( m_out, m_state.language, true );
            m_out += L"\"";
        }

        m_out += L">";
        appendEscaped( m_out, m_state.code, false );
        m_out += L"</code></pre>";
        m_state.language.clear();
        m_state.inCode = false;
    }

    void openList( bool aOrdered )
    {
        if( m_state.inList && m_state.ordered != aOrdered )
            m_out += m_state.ordered ? L"</ol>" : L"</ul>";

        if( !m_state.inList || m_state.ordered != aOrdered )
            m_out += aOrdered ? L"<ol>" : L"<ul>";

        m_state.inList = true;
        m_state.ordered = aOrdered;
    }

    void closeList()
    {
        if( m_state.inList )
            m_out += m_state.ordered ? L"</ol>" : L"</ul>";

        m_state.inList = false;
        m_state.ordered = false;
    }

    void closeTable()
    {
        if( m_state.inTable )
            m_out += L"</table></div><br>";

        m_state.inTable = false;
    }

    MARKDOWN_STATE& m_state;
    STR&            m_out;
};
} // namespace


wxString MarkdownToHtml( const wxString& aMarkdown )
{
    std::wstring   text = aMarkdown.ToStdWstring();
    MARKDOWN_STATE state;
    STR            out;
    RENDERER( state, out ).Render( text );
    return wxString( out );
}


struct MARKDOWN_STREAM::WALK
{
    MARKDOWN_STATE state;
};


MARKDOWN_STREAM::MARKDOWN_STREAM() :
        m_walk( std::make_unique<WALK>() )
{
}


MARKDOWN_STREAM::~MARKDOWN_STREAM() = default;


void MARKDOWN_STREAM::Reset()
{
    m_utf8.clear();
    m_text.clear();
    m_finished.clear();
    m_closedLength = 0;
    m_walkedTo = 0;
    *m_walk = WALK();
}


bool MARKDOWN_STREAM::Update( const std::string& aText )
{
    bool continues = aText.size() >= m_utf8.size() && aText.compare( 0, m_utf8.size(), m_utf8 ) == 0
                     && ( aText.size() == m_utf8.size()
                          || ( static_cast<unsigned char>( aText[m_utf8.size()] ) & 0xC0 ) != 0x80 );

    if( !continues )
        Reset();

    if( aText.size() == m_utf8.size() )
        return continues;

    wxString more = wxString::FromUTF8( aText.data() + m_utf8.size(), aText.size() - m_utf8.size() );
    m_utf8.append( aText, m_utf8.size(), std::string::npos );
    m_text += more.ToStdWstring();

    // A line is walked once the line after it is complete too: a table row looks at its next
    // line, and a line still growing may yet turn into anything.
    for( ;; )
    {
        size_t end = m_text.find( L'\n', m_walkedTo );
        size_t nextEnd = end == STR::npos ? STR::npos : m_text.find( L'\n', end + 1 );

        if( nextEnd == STR::npos )
            break;

        VIEW text( m_text );
        VIEW next = text.substr( end + 1, nextEnd - end - 1 );
        RENDERER( m_walk->state, m_finished ).Line( text.substr( m_walkedTo, end - m_walkedTo ), &next );
        m_walkedTo = end + 1;

        if( m_walk->state.Closed() )
            m_closedLength = m_finished.size();
    }

    return continues;
}


wxString MARKDOWN_STREAM::FinishedHtml( size_t aFrom ) const
{
    return aFrom < m_closedLength ? wxString( m_finished.substr( aFrom, m_closedLength - aFrom ) ) : wxString();
}


wxString MARKDOWN_STREAM::OpenHtml() const
{
    MARKDOWN_STATE state = m_walk->state;
    STR            out = m_finished.substr( m_closedLength );
    RENDERER( state, out ).Render( VIEW( m_text ).substr( m_walkedTo ) );
    return wxString( out );
}


wxString MARKDOWN_STREAM::Html() const
{
    return wxString( m_finished.substr( 0, m_closedLength ) ) + OpenHtml();
}


wxString RenderInlineMarkdown( const wxString& aLine )
{
    std::wstring line = aLine.ToStdWstring();
    return wxString( inlineMarkdown( line ) );
}
