#ifndef MARKUP_PARSER_H
#define MARKUP_PARSER_H

#include <memory>
#include <string>
#include <vector>

namespace MARKUP
{
enum class NODE_KIND
{
    ROOT,
    TEXT,        ///< plain characters
    OVERBAR,     ///< "~{...}"
    SUBSCRIPT,   ///< "_{...}"
    SUPERSCRIPT, ///< "^{...}"
    URL          ///< a web or mail address in the text
};


/// One node of a parsed text. Text and address nodes hold their characters; group nodes hold
/// their children.
struct NODE
{
    NODE_KIND                          m_kind = NODE_KIND::ROOT;
    std::string                        m_text;
    size_t                             m_begin = 0; ///< byte offset of the node in the source
    size_t                             m_end = 0;   ///< byte offset just past it
    std::vector<std::unique_ptr<NODE>> m_children;

    bool isURL() const { return m_kind == NODE_KIND::URL; }
    bool isOverbar() const { return m_kind == NODE_KIND::OVERBAR; }
    bool isSubscript() const { return m_kind == NODE_KIND::SUBSCRIPT; }
    bool isSuperscript() const { return m_kind == NODE_KIND::SUPERSCRIPT; }

    /// The characters that show, without the markup.
    std::string asString() const;
};


/**
 * Splits a UTF-8 text into plain runs, "~{}", "_{}" and "^{}" groups (which nest) and addresses.
 * A group that is never closed runs to the end of the text; a "}" that closes nothing is plain.
 * An address starts at a word boundary with a scheme and "://" ("https://example.org"), or with
 * "mailto:", and runs to a blank; a "." "," ";" ":" "!" "?" or an unpaired ")" at its end is left
 * to the text. Groups nest at most `MAX_GROUP_DEPTH` deep; an opener below that is plain text.
 */
class MARKUP_PARSER
{
public:
    explicit MARKUP_PARSER( std::string aSource ) : m_source( std::move( aSource ) ) {}

    static constexpr int MAX_GROUP_DEPTH = 64;

    std::unique_ptr<NODE> Parse();

private:
    void   parseRun( NODE& aParent, bool aInGroup );
    size_t urlLength( size_t aPos, bool aInGroup ) const;

    std::string m_source;
    size_t      m_pos = 0;
    int         m_depth = 0;
};
} // namespace MARKUP

#endif
