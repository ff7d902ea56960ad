#ifndef VCS_COMMIT_GRAPH_FILE_H
#define VCS_COMMIT_GRAPH_FILE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <git2/oid.h>

/// The commit-graph data git writes beside a repository's objects: the file
/// objects/info/commit-graph, or a chain of such files that objects/info/commit-graphs lists, the
/// oldest first. Each file is mapped and checked when read (chunks it does not know are passed
/// over, as git does); positions count the commits of all files in the chain's order.
class VCS_COMMIT_GRAPH_FILE
{
public:
    static constexpr uint32_t NO_PARENT = 0x70000000;
    static constexpr uint32_t EDGE_FLAG = 0x80000000;

    /// One commit as the file has it. second with EDGE_FLAG is an index into edges, where the
    /// parents from the second on are listed, the last one with EDGE_FLAG.
    struct ENTRY
    {
        uint32_t             first = NO_PARENT;
        uint32_t             second = NO_PARENT;
        uint64_t             date = 0;
        const unsigned char* edges = nullptr;
        size_t               edgeCount = 0;
        uint32_t             limit = 0; ///< parents lie below: in the commit's own file or below it
    };

    /// The single file (aChain false) or the chain of files of aInfoFolder (objects/info/ with its
    /// separator); null when one is missing or not as expected.
    static std::unique_ptr<VCS_COMMIT_GRAPH_FILE> Read( const std::string& aInfoFolder, bool aChain );

    ~VCS_COMMIT_GRAPH_FILE();

    VCS_COMMIT_GRAPH_FILE( const VCS_COMMIT_GRAPH_FILE& ) = delete;
    VCS_COMMIT_GRAPH_FILE& operator=( const VCS_COMMIT_GRAPH_FILE& ) = delete;

    uint32_t Count() const { return m_count; }

    /// The position of aOid, or UINT32_MAX.
    uint32_t Find( const git_oid& aOid ) const;

    /// The raw id at aPosition (below Count()).
    const unsigned char* Id( uint32_t aPosition ) const;

    ENTRY Entry( uint32_t aPosition ) const;

    /// Asks the processor for the id and entry at aPosition ahead of reading them.
    void Prefetch( uint32_t aPosition ) const;

    /// The topological level git wrote for the commit at aPosition: one above the highest of its
    /// parents', 1 for a root; 0 where the writer computed none.
    uint32_t Level( uint32_t aPosition ) const;

    static uint32_t Be32( const unsigned char* aData )
    {
        uint32_t value;
        std::memcpy( &value, aData, sizeof( value ) );
        return __builtin_bswap32( value );
    }

private:
    struct LAYER;

    VCS_COMMIT_GRAPH_FILE();

    const LAYER& layerOf( uint32_t aPosition ) const;

    std::vector<std::unique_ptr<LAYER>> m_layers;
    uint32_t                            m_count = 0;
};

#endif
