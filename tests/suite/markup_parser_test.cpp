/*
 * Checks the markup parser by turning its tree into a short string, so that one table row shows
 * both grouping and address detection. Further tests cover the byte offsets that nodes keep into
 * the source, and input nested far deeper than the parser's limit.
 */
#include <gtest/gtest.h>

#include <functional>

#include <markup_parser.h>

using MARKUP::NODE;
using MARKUP::NODE_KIND;


namespace
{
/// The tree in a compact form: text as is, groups as ~[..] _[..] ^[..], addresses as <..>.
std::string markupShape( const NODE& aNode )
{
    // Built for each node, but text and address nodes return their own m_text and leave it unused.
    // The root adds no marks of its own and falls to the default.
    std::string inner;

    for( const auto& child : aNode.m_children )
        inner += markupShape( *child );

    switch( aNode.m_kind )
    {
    case NODE_KIND::TEXT: return aNode.m_text;
    case NODE_KIND::URL: return "<" + aNode.m_text + ">";
    case NODE_KIND::OVERBAR: return "~[" + inner + "]";
    case NODE_KIND::SUBSCRIPT: return "_[" + inner + "]";
    case NODE_KIND::SUPERSCRIPT: return "^[" + inner + "]";
    default: return inner;
    }
}
} // namespace


TEST( MarkupParser, GroupsAndAddressesByRule )
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "plain text", "plain text" },
        { "~{RESET}", "~[RESET]" },
        { "V_{CC} x^{2}", "V_[CC] x^[2]" },
        { "~{a_{b}c}d", "~[a_[b]c]d" },
        { "~{open", "~[open]" },
        { "a}b ~ _ ^x", "a}b ~ _ ^x" },
        { "see https://example.org/a?b=1.", "see <https://example.org/a?b=1>." },
        { "(at http://x.io/p)", "(at <http://x.io/p>)" },
        { "http://w.org/a_(b)", "<http://w.org/a_(b)>" },
        { "mailto:someone@example.org, now", "<mailto:someone@example.org>, now" },
        { "~{ftp://host/f} tail", "~[<ftp://host/f>] tail" },
        { "2http://no.org", "2http://no.org" },
        { "https:// nothing", "https:// nothing" },
        { "file:///tmp/a.txt!", "<file:///tmp/a.txt>!" },
    };

    for( const auto& [text, shape] : cases )
    {
        SCOPED_TRACE( text );
        std::unique_ptr<NODE> root = MARKUP::MARKUP_PARSER( text ).Parse();
        ASSERT_TRUE( root );
        EXPECT_EQ( root->m_kind, NODE_KIND::ROOT );
        EXPECT_EQ( markupShape( *root ), shape );
    }
}


TEST( MarkupParser, ShownTextAndSourceOffsets )
{
    const std::string text = "R~{ST}, \xC2\xB5V https://a.b/c";
    std::unique_ptr<NODE> root = MARKUP::MARKUP_PARSER( text ).Parse();

    EXPECT_EQ( root->asString(), "RST, \xC2\xB5V https://a.b/c" );
    // The children are "R", the overbar, the text up to the address, and the address. Offsets
    // count bytes, so the two-byte \xC2\xB5 moves later ones by two.
    ASSERT_EQ( root->m_children.size(), 4u );

    const NODE& overbar = *root->m_children[1];
    EXPECT_TRUE( overbar.isOverbar() );
    EXPECT_EQ( text.substr( overbar.m_begin, overbar.m_end - overbar.m_begin ), "~{ST}" );

    const NODE& url = *root->m_children[3];
    EXPECT_TRUE( url.isURL() );
    EXPECT_EQ( text.substr( url.m_begin, url.m_end - url.m_begin ), url.m_text );
    EXPECT_EQ( url.m_end, text.size() );
}


TEST( MarkupParser, DeepGroupsStopNestingAtTheLimit )
{
    std::string text;

    for( int i = 0; i < 100000; ++i )
        text += "~{";

    text += "x";
    std::unique_ptr<NODE> root = MARKUP::MARKUP_PARSER( text ).Parse();

    int         depth = 0;
    const NODE* node = root.get();

    while( !node->m_children.empty() && node->m_children[0]->isOverbar() )
    {
        node = node->m_children[0].get();
        ++depth;
    }

    EXPECT_EQ( depth, MARKUP::MARKUP_PARSER::MAX_GROUP_DEPTH );
    ASSERT_EQ( node->m_children.size(), 1u );
    // The first 64 openings became groups. The other 99936, two characters each, and the final "x"
    // stay together as one text of 199873 characters.
    EXPECT_EQ( node->m_children[0]->m_text.size(), ( 100000 - 64 ) * 2 + 1 );
}
