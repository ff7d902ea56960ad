#ifndef VCS_SEXPR_H
#define VCS_SEXPR_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

/// The kind of an s-expression node.
enum SEXPR_NODE_TYPE : uint8_t
{
    SEXPR_NODE_LIST = 0,
    SEXPR_NODE_INTEGER = 1,
    SEXPR_NODE_DOUBLE = 2,
    SEXPR_NODE_STRING = 3,
    SEXPR_NODE_SYMBOL = 4
};

/**
 * A small s-expression tree read from design-file text, walked with typed accessors and written
 * back as canonical text: two nodes are equal when their canonical texts are.
 */
namespace SEXPR
{

/// An accessor used on a node of another kind.
class INVALID_TYPE_EXCEPTION : public std::exception
{
public:
    explicit INVALID_TYPE_EXCEPTION( std::string aMessage ) : m_message( std::move( aMessage ) ) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};


/// A text that cannot be read.
class PARSE_EXCEPTION : public std::exception
{
public:
    explicit PARSE_EXCEPTION( std::string aMessage ) : m_message( std::move( aMessage ) ) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};


class SEXPR;
using SEXPR_VECTOR = std::vector<std::unique_ptr<SEXPR>>;

/// Base of every node. The typed accessors check the kind first and throw
/// INVALID_TYPE_EXCEPTION on a node of another kind.
class SEXPR
{
public:
    virtual ~SEXPR() = default;

    SEXPR( const SEXPR& ) = delete;
    SEXPR& operator=( const SEXPR& ) = delete;

    SEXPR_NODE_TYPE GetType() const { return m_type; }
    uint64_t        GetLineNumber() const { return m_lineNumber; }

    bool IsList() const { return m_type == SEXPR_NODE_LIST; }
    bool IsSymbol() const { return m_type == SEXPR_NODE_SYMBOL; }
    bool IsString() const { return m_type == SEXPR_NODE_STRING; }
    bool IsInteger() const { return m_type == SEXPR_NODE_INTEGER; }
    bool IsDouble() const { return m_type == SEXPR_NODE_DOUBLE; }

    const SEXPR_VECTOR& GetChildren() const;
    size_t              GetChildCount() const;

    /// Throws std::out_of_range for an index at or past GetChildCount.
    SEXPR* GetChild( size_t aIndex ) const;

    /// Appends aChild; the list owns it from now on.
    void AddChild( std::unique_ptr<SEXPR> aChild );

    const std::string& GetString() const;
    const std::string& GetSymbol() const;
    int32_t            GetInt() const;
    int64_t            GetInt64() const;

    /// A double, or an integer converted to one.
    double GetDouble() const;

    /// The canonical text; aLevel is the nesting level, 0 for a top-level call.
    std::string Format( unsigned aLevel = 0 ) const;

protected:
    SEXPR( SEXPR_NODE_TYPE aType, uint64_t aLineNumber ) : m_type( aType ), m_lineNumber( aLineNumber ) {}

private:
    void format( std::string& aOut, unsigned aLevel ) const;

    SEXPR_NODE_TYPE m_type;
    uint64_t        m_lineNumber;
};


class SEXPR_LIST : public SEXPR
{
public:
    explicit SEXPR_LIST( uint64_t aLineNumber ) : SEXPR( SEXPR_NODE_LIST, aLineNumber ) {}

    /// Children go first, in order.
    ~SEXPR_LIST() override;

    SEXPR_VECTOR m_children;
};


class SEXPR_SYMBOL : public SEXPR
{
public:
    SEXPR_SYMBOL( std::string aText, uint64_t aLineNumber ) :
            SEXPR( SEXPR_NODE_SYMBOL, aLineNumber ), m_value( std::move( aText ) ) {}

    std::string m_value;
};


/// The bytes between the quotes, escapes kept as they stood.
class SEXPR_STRING : public SEXPR
{
public:
    SEXPR_STRING( std::string aText, uint64_t aLineNumber ) :
            SEXPR( SEXPR_NODE_STRING, aLineNumber ), m_value( std::move( aText ) ) {}

    std::string m_value;
};


class SEXPR_INTEGER : public SEXPR
{
public:
    SEXPR_INTEGER( int64_t aValue, uint64_t aLineNumber ) :
            SEXPR( SEXPR_NODE_INTEGER, aLineNumber ), m_value( aValue ) {}

    int64_t m_value;
};


class SEXPR_DOUBLE : public SEXPR
{
public:
    SEXPR_DOUBLE( double aValue, uint64_t aLineNumber ) :
            SEXPR( SEXPR_NODE_DOUBLE, aLineNumber ), m_value( aValue ) {}

    double m_value;
};

} // namespace SEXPR

#endif
