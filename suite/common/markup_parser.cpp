/*
 * Turns a markup string into a tree of text, URL, overbar, subscript and superscript nodes. Parse
 * resets the cursor and depth, then parseRun walks the source once, calling itself for each group;
 * m_pos is shared by all levels, so an inner call leaves it where the outer one must go on. Nodes
 * record begin and end as byte offsets into the source.
 */
#include <markup_parser.h>

#include <cctype>
#include <cstring>


namespace MARKUP
{
// Only text and URL nodes carry characters of their own; other kinds join their children in order,
// so "a~{b}c" reads back as "abc" without the markers.
std::string NODE::asString() const
{
    if( m_kind == NODE_KIND::TEXT || m_kind == NODE_KIND::URL )
        return m_text;

    std::string text;

    for( const std::unique_ptr<NODE>& child : m_children )
        text += child->asString();

    return text;
}


std::unique_ptr<NODE> MARKUP_PARSER::Parse()
{
    auto root = std::make_unique<NODE>();
    m_pos = 0;
    m_depth = 0;
    parseRun( *root, false );
    root->m_end = m_source.size();
    return root;
}


// Returns the byte length of the URL that starts at aPos, or 0 when none does. Nothing is
// consumed; parseRun moves the cursor itself.
size_t MARKUP_PARSER::urlLength( size_t aPos, bool aInGroup ) const
{
    const std::string& s = m_source;
    auto isAlpha = []( char c ) { return std::isalpha( static_cast<unsigned char>( c ) ) != 0; };
    auto isAlnum = []( char c ) { return std::isalnum( static_cast<unsigned char>( c ) ) != 0; };

    if( !isAlpha( s[aPos] ) || ( aPos > 0 && isAlnum( s[aPos - 1] ) ) )
        return 0;

    size_t body = 0;

    if( s.compare( aPos, 7, "mailto:" ) == 0 )
    {
        body = aPos + 7;
    }
    else
    {
        size_t i = aPos;

        while( i < s.size() && ( isAlnum( s[i] ) || s[i] == '+' || s[i] == '.' || s[i] == '-' ) )
            ++i;

        if( s.compare( i, 3, "://" ) != 0 )
            return 0;

        body = i + 3;
    }

    size_t end = body;
    int    parens = 0;

    // Inside a group a '}' ends the URL, since it has to close the group; outside one it is part
    // of the address.
    while( end < s.size() && !std::isspace( static_cast<unsigned char>( s[end] ) ) && s[end] != '"'
           && s[end] != '<' && s[end] != '>' && !( aInGroup && s[end] == '}' ) )
    {
        parens += s[end] == '(' ? 1 : s[end] == ')' ? -1 : 0;
        ++end;
    }

    while( end > body )
    {
        char last = s[end - 1];

        if( std::strchr( ".,;:!?", last ) )
        {
            --end;
        }
        else if( last == ')' && parens < 0 )
        {
            --end;
            ++parens;
        }
        else
        {
            break;
        }
    }

    return end > body ? end - aPos : 0;
}


void MARKUP_PARSER::parseRun( NODE& aParent, bool aInGroup )
{
    // The text node still being extended. It is reset after a group or URL, so later characters
    // open a new node and the children keep source order.
    NODE* text = nullptr;

    auto addNode = [&]( NODE_KIND aKind, size_t aBegin )
    {
        auto node = std::make_unique<NODE>();
        node->m_kind = aKind;
        node->m_begin = aBegin;
        NODE* raw = node.get();
        aParent.m_children.push_back( std::move( node ) );
        // The raw pointer stays valid when m_children grows, because the vector moves the owning
        // pointers and not the nodes.
        return raw;
    };

    while( m_pos < m_source.size() )
    {
        const char c = m_source[m_pos];

        // Groups nest up to a depth that keeps the stack safe; deeper openers are plain text.
        if( ( c == '~' || c == '_' || c == '^' ) && m_pos + 1 < m_source.size() && m_source[m_pos + 1] == '{'
            && m_depth < MAX_GROUP_DEPTH )
        {
            NODE_KIND kind = c == '~' ? NODE_KIND::OVERBAR : c == '_' ? NODE_KIND::SUBSCRIPT : NODE_KIND::SUPERSCRIPT;
            NODE*     group = addNode( kind, m_pos );
            text = nullptr;
            m_pos += 2;
            ++m_depth;
            parseRun( *group, true );
            --m_depth;
            // The inner call has stepped over the '}' by now, so the group's range includes both
            // markers. An unclosed group simply runs to the end of the source.
            group->m_end = m_pos;
            continue;
        }

        // Outside a group a '}' falls through and is kept as ordinary text.
        if( c == '}' && aInGroup )
        {
            ++m_pos;
            return;
        }

        if( size_t length = urlLength( m_pos, aInGroup ) )
        {
            NODE* url = addNode( NODE_KIND::URL, m_pos );
            url->m_text = m_source.substr( m_pos, length );
            m_pos += length;
            url->m_end = m_pos;
            text = nullptr;
            continue;
        }

        if( !text )
            text = addNode( NODE_KIND::TEXT, m_pos );

        text->m_text += c;
        ++m_pos;
        text->m_end = m_pos;
    }
}
} // namespace MARKUP
