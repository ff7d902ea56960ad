// The history's order against libgit2's own walk on generated histories (ties, clock skew,
// octopus merges), with and without a commit-graph file, with the program's cache file of what
// earlier walks read, and the orders kept per head.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <git_vcs_bridge.h>
#include <vcs_history_cache.h>
#include <vcs_history_order.h>

#include "git_test_repo.h"

using json = nlohmann::json;

namespace
{
using VcsHistoryOrder = GIT_TEST;

std::string historyOid( const git_oid& aOid )
{
    // One byte more than the 40 digits, for the terminator git_oid_tostr writes. The text serves
    // as map key and file name below, and makes a failed comparison readable.
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr( text, sizeof( text ), &aOid );
    return text;
}


// Turns an order into text, so that EXPECT_EQ prints hashes when two orders differ.
std::vector<std::string> historyOids( const std::vector<git_oid>& aOids )
{
    std::vector<std::string> out;

    for( const git_oid& oid : aOids )
        out.push_back( historyOid( oid ) );

    return out;
}


/// Commits made straight with libgit2: any parents, any committer time.
class HISTORY_MAKER
{
public:
    explicit HISTORY_MAKER( git_repository* aRepo ) : m_repo( aRepo )
    {
        // Without a source tree the builder starts empty, and writing it stores git's empty tree.
        // All commits of this maker share that tree, so they differ only by parents, time and
        // message.
        git_treebuilder* builder = nullptr;
        git_treebuilder_new( &builder, aRepo, nullptr );
        git_treebuilder_write( &m_tree, builder );
        git_treebuilder_free( builder );
    }

    // The id follows from the content alone: the same parents, time and message give the same
    // commit again, in any repository. Tests that need equal histories in two repositories rely on
    // this.
    git_oid Commit( const std::vector<git_oid>& aParents, git_time_t aTime, const std::string& aMessage = "c" )
    {
        git_tree*                 tree = nullptr;
        git_signature*            sig = nullptr;
        std::vector<git_commit*>  parents;
        git_oid                   id{};

        git_tree_lookup( &tree, m_repo, &m_tree );
        git_signature_new( &sig, "Maker", "maker@example.com", aTime, 0 );

        for( const git_oid& parent : aParents )
        {
            git_commit* commit = nullptr;
            EXPECT_EQ( 0, git_commit_lookup( &commit, m_repo, &parent ) );
            parents.push_back( commit );
        }

        // No reference name is passed, so no branch moves and the commit stays unreachable until
        // SetHead or a walk names it. Parents are taken as given, repeated ones included.
        EXPECT_EQ( 0, git_commit_create( &id, m_repo, nullptr, sig, sig, nullptr, aMessage.c_str(), tree,
                                         parents.size(),
                                         const_cast<const git_commit**>( parents.data() ) ) );

        for( git_commit* commit : parents )
            git_commit_free( commit );

        git_signature_free( sig );
        git_tree_free( tree );
        return id;
    }

    /// Points refs/heads/aBranch at aId and HEAD at the branch.
    void SetHead( const std::string& aBranch, const git_oid& aId )
    {
        git_reference* ref = nullptr;
        std::string    name = "refs/heads/" + aBranch;
        // The 1 forces the update, which lets a test move a branch that already exists, as when
        // "main" is set a second time.
        EXPECT_EQ( 0, git_reference_create( &ref, m_repo, name.c_str(), &aId, 1, nullptr ) );
        git_reference_free( ref );
        EXPECT_EQ( 0, git_repository_set_head( m_repo, name.c_str() ) );
    }

    /// A history of aCount commits: mostly one parent, merges of two to four, a repeated
    /// parent, times from a narrow range (many ties) with some older than their parents.
    std::vector<git_oid> Random( std::mt19937& aRandom, int aCount, git_time_t aBase )
    {
        // Parents are picked from commits already made, so a parent stands before its children in
        // the result and the last commit is nobody's parent. Commits can stay unreachable from the
        // last one, which is why tests take their counts from a walk rather than from the size of
        // this list.
        std::vector<git_oid> made;

        for( int i = 0; i < aCount; ++i )
        {
            std::vector<git_oid> parents;

            if( !made.empty() )
            {
                // Out of a hundred rolls 70 give one parent, 20 two, 7 three and 3 four. The raw
                // generator output is used instead of a library distribution, so a seed gives the
                // same history with any standard library.
                int roll = static_cast<int>( aRandom() % 100 );
                int wanted = roll < 70 ? 1 : roll < 90 ? 2 : roll < 97 ? 3 : 4;

                for( int p = 0; p < wanted; ++p )
                {
                    // Mostly a recent commit, sometimes any.
                    size_t back = aRandom() % 4 == 0 ? aRandom() % made.size() : aRandom() % std::min<size_t>( 6, made.size() );
                    // Counts back from the newest: with ten commits made, 0 picks index 9 and 2
                    // picks index 7. The draw is below the size, so the index can't go under zero.
                    parents.push_back( made[made.size() - 1 - back] );
                }

                // A roll of 42 is in the one-parent range, so this makes a commit with the same
                // parent listed twice. A walk that counts children must count both entries or
                // neither.
                if( roll == 42 )
                    parents.push_back( parents.front() );
            }

            // Three commits in a row share a base second and get 0 to 3 on top, so equal times are
            // common: commits 30, 31 and 32 all fall between aBase + 10 and aBase + 13.
            git_time_t time = aBase + i / 3 + static_cast<git_time_t>( aRandom() % 4 );

            // Forty seconds are what about 120 commits advance, so such a commit is usually older
            // than its parents. An order by time alone would then put it after them.
            if( aRandom() % 10 == 0 )
                time -= 40;

            made.push_back( Commit( parents, time, "c" + std::to_string( i ) ) );
        }

        return made;
    }

private:
    git_repository* m_repo;
    git_oid         m_tree{};
};


// Most significant byte first, as the commit-graph format stores numbers, whatever the machine's
// own order: 0x01020304 is appended as 01 02 03 04.
void putBe32( std::string& aOut, uint32_t aValue )
{
    for( int shift = 24; shift >= 0; shift -= 8 )
        aOut.push_back( static_cast<char>( ( aValue >> shift ) & 0xff ) );
}


// The high half goes first, which keeps all eight bytes in big-endian order.
void putBe64( std::string& aOut, uint64_t aValue )
{
    putBe32( aOut, static_cast<uint32_t>( aValue >> 32 ) );
    putBe32( aOut, static_cast<uint32_t>( aValue ) );
}


using GRAPH_DATE = std::function<uint64_t( const git_oid&, uint64_t )>;

/// The level written for a commit, given the one git would write.
using GRAPH_LEVEL = std::function<uint32_t( const git_oid&, uint32_t )>;


// Order by unsigned bytes, the one the fan-out describes. The sorting and the binary searches in
// these helpers must all use it, or the searches miss ids that are there.
bool oidLess( const git_oid& a, const git_oid& b )
{
    return git_oid_cmp( &a, &b ) < 0;
}


/// Every commit reachable from aTips, sorted by id.
std::vector<git_oid> reachableCommits( git_repository* aRepo, const std::vector<git_oid>& aTips )
{
    // No sort mode is set, since the ids are sorted afterwards. The walk hands out a commit once
    // even if several tips reach it, so the list has no duplicates.
    std::vector<git_oid> all;
    git_revwalk*         walk = nullptr;
    git_oid              oid;

    git_revwalk_new( &walk, aRepo );

    for( const git_oid& tip : aTips )
        git_revwalk_push( walk, &tip );

    while( git_revwalk_next( &oid, walk ) == 0 )
        all.push_back( oid );

    git_revwalk_free( walk );
    std::sort( all.begin(), all.end(), oidLess );
    return all;
}


/// One commit-graph file of aCommits (sorted) as git lays it out, with a chunk this reader does
/// not know; aBelow: the commits of the files below it in a chain, one list per file, and
/// aBaseNames their names. aDate gives the date written for a commit (its own committer time by
/// default), aLevel its level (git's topological level by default).
std::string commitGraphLayer( git_repository* aRepo, const std::vector<git_oid>& aCommits,
                              const std::vector<std::vector<git_oid>>& aBelow,
                              const std::vector<std::string>& aBaseNames, GRAPH_DATE aDate,
                              GRAPH_LEVEL aLevel = nullptr )
{
    // One above the highest of the parents', 1 for a root.
    std::map<std::string, uint32_t>                 levels;
    // A named std::function because the lambda calls itself. Levels found are kept in the map, so
    // a commit reached over many paths is worked out once; without that, merges would multiply the
    // work.
    std::function<uint32_t( const git_oid& )> levelOf = [&]( const git_oid& aOid ) -> uint32_t
    {
        auto known = levels.find( historyOid( aOid ) );

        if( known != levels.end() )
            return known->second;

        git_commit* commit = nullptr;
        git_commit_lookup( &commit, aRepo, &aOid );
        uint32_t level = 1;

        // A root stays at 1, its child gets 2, and a merge of the two gets 3: the highest parent
        // decides.
        for( unsigned p = 0; p < git_commit_parentcount( commit ); ++p )
            level = std::max( level, levelOf( *git_commit_parent_id( commit, p ) ) + 1 );

        git_commit_free( commit );
        levels[historyOid( aOid )] = level;
        return level;
    };

    // A position counts through all files of a chain, the lowest first. With files of 5 and 3
    // commits below, the commit at index 2 of this one is at 5 + 3 + 2 = 10.
    auto position = [&]( const git_oid& aOid )
    {
        uint32_t first = 0;

        for( const std::vector<git_oid>& layer : aBelow )
        {
            auto it = std::lower_bound( layer.begin(), layer.end(), aOid, oidLess );

            if( it != layer.end() && git_oid_equal( &*it, &aOid ) )
                return first + static_cast<uint32_t>( it - layer.begin() );

            first += static_cast<uint32_t>( layer.size() );
        }

        // There is no test for equality here: a commit in none of the files below has to be in
        // aCommits. The callers keep to this by passing everything a tip reaches, less what the
        // files below hold.
        auto it = std::lower_bound( aCommits.begin(), aCommits.end(), aOid, oidLess );
        return first + static_cast<uint32_t>( it - aCommits.begin() );
    };

    std::string fanout, ids, data, edges, bases;
    uint32_t    counts[256] = {};

    for( const git_oid& id : aCommits )
    {
        // Counted per first byte here and turned into running totals after the loop. The ids are
        // appended in the order of aCommits, so that list must be sorted for the totals to fit
        // them.
        counts[id.id[0]]++;
        ids.append( reinterpret_cast<const char*>( id.id ), GIT_OID_RAWSZ );

        git_commit* commit = nullptr;
        git_commit_lookup( &commit, aRepo, &id );
        unsigned parents = git_commit_parentcount( commit );
        uint64_t date = static_cast<uint64_t>( git_commit_time( commit ) );

        // The hook gets the true time as well, so it can alter one commit and return the others
        // unchanged.
        if( aDate )
            date = aDate( id, date );

        data.append( reinterpret_cast<const char*>( git_commit_tree_id( commit )->id ), GIT_OID_RAWSZ );
        // 0x70000000 in place of a position means that there is no such parent; a root has it in
        // both parent fields.
        putBe32( data, parents > 0 ? position( *git_commit_parent_id( commit, 0 ) ) : 0x70000000 );

        if( parents <= 1 )
        {
            putBe32( data, 0x70000000 );
        }
        else if( parents == 2 )
        {
            putBe32( data, position( *git_commit_parent_id( commit, 1 ) ) );
        }
        else
        {
            // From three parents on, the second field holds an index into the edge list, marked by
            // the top bit. The first such commit writes 0x80000000; if it has three parents it
            // adds two edges, so the next one writes 0x80000002.
            putBe32( data, 0x80000000 | static_cast<uint32_t>( edges.size() / 4 ) );

            // The list holds the second parent onwards and has no length of its own; the top bit
            // on the last entry ends it. For three parents, p = 1 is written plain and p = 2 with
            // the bit.
            for( unsigned p = 1; p < parents; ++p )
                putBe32( edges, position( *git_commit_parent_id( commit, p ) ) | ( p + 1 == parents ? 0x80000000 : 0 ) );
        }

        // One word shares its bits: the level takes the upper 30, and bits 32 and 33 of the date
        // the lower two. The low 32 bits of the date follow in a word of their own, so dates below
        // 2^34 are kept whole.
        uint32_t level = aLevel ? aLevel( id, levelOf( id ) ) : levelOf( id );
        putBe32( data, ( level << 2 ) | static_cast<uint32_t>( ( date >> 32 ) & 3 ) );
        putBe32( data, static_cast<uint32_t>( date ) );
        git_commit_free( commit );
    }

    uint32_t running = 0;

    // Each entry is the number of ids whose first byte is at most its index, so the last of the
    // 256 equals the number of commits.
    for( uint32_t count : counts )
    {
        running += count;
        putBe32( fanout, running );
    }

    for( const std::string& name : aBaseNames )
    {
        // The chunk holds raw ids, not the hex text of the file names.
        git_oid id;
        git_oid_fromstr( &id, name.c_str() );
        bases.append( reinterpret_cast<const char*>( id.id ), GIT_OID_RAWSZ );
    }

    // GDA2 is the chunk the reader does not know, filled with four zero bytes per commit. It takes
    // up a table entry and space in the body, so a reader has to go by the table's offsets to find
    // what follows it.
    std::vector<std::pair<std::string, std::string>> chunks = {
        { "OIDF", fanout }, { "OIDL", ids }, { "CDAT", data }, { "GDA2", std::string( aCommits.size() * 4, '\0' ) }
    };

    // Written only when there is something in it: a history without a commit of three or more
    // parents has no edge list, a single file no base names.
    if( !edges.empty() )
        chunks.emplace_back( "EDGE", edges );

    if( !bases.empty() )
        chunks.emplace_back( "BASE", bases );

    std::string file = "CGPH";
    // The format's version, then its hash version, where 1 stands for SHA-1; after them come the
    // number of chunks and the number of files below in the chain.
    file.push_back( 1 );
    file.push_back( 1 );
    file.push_back( static_cast<char>( chunks.size() ) );
    file.push_back( static_cast<char>( aBelow.size() ) );

    // Offsets count from the start of the file: eight bytes of header, then twelve per table entry
    // including the closing one. With four chunks the first body starts at 8 + 5 * 12 = 68.
    uint64_t offset = 8 + ( chunks.size() + 1 ) * 12;

    for( const auto& [name, body] : chunks )
    {
        file += name;
        putBe64( file, offset );
        offset += body.size();
    }

    // The closing entry has a zero name and the offset at which the last body ends. A chunk's size
    // is the distance to the next entry's offset, so the last one needs this entry.
    putBe32( file, 0 );
    putBe64( file, offset );

    for( const auto& [name, body] : chunks )
        file += body;

    // Zero bytes fill the place of the trailing checksum; none is computed here.
    file.append( GIT_OID_RAWSZ, '\0' );
    return file;
}


void replaceFile( const std::string& aPath, const std::string& aBytes )
{
    // Written beside the target and renamed over it, so the path does not show half a file, and a
    // reader that still has the old file open keeps its old contents. The stream is closed before
    // the rename because it is a temporary.
    std::string temporary = aPath + ".new";
    std::ofstream( temporary, std::ios::binary ) << aBytes;
    std::rename( temporary.c_str(), aPath.c_str() );
}


/// Writes objects/info/commit-graph for every commit reachable from aTips.
void writeCommitGraph( git_repository* aRepo, const std::vector<git_oid>& aTips, GRAPH_DATE aDate = nullptr,
                       GRAPH_LEVEL aLevel = nullptr )
{
    // The path libgit2 returns ends in a slash, so none is added. As nothing lies below a single
    // file, the lists for lower files and their names are empty.
    replaceFile( std::string( git_repository_path( aRepo ) ) + "objects/info/commit-graph",
                 commitGraphLayer( aRepo, reachableCommits( aRepo, aTips ), {}, {}, aDate, aLevel ) );
}


/// Writes a chain of commit-graph files, one per tip: each of the commits reachable from its tip
/// and not in a file below. aBreakBase names a wrong file below the top one.
void writeCommitGraphChain( git_repository* aRepo, const std::vector<git_oid>& aTips, bool aBreakBase = false )
{
    std::string                       folder = std::string( git_repository_path( aRepo ) ) + "objects/info/commit-graphs";
    std::vector<std::vector<git_oid>> below;
    std::vector<std::string>          names;
    std::vector<git_oid>              done;

    std::filesystem::create_directories( folder );

    for( size_t i = 0; i < aTips.size(); ++i )
    {
        std::vector<git_oid> layer;

        // The reachable commits come sorted and are filtered in order, so the layer is sorted too,
        // as commitGraphLayer requires.
        for( const git_oid& oid : reachableCommits( aRepo, { aTips[i] } ) )
        {
            if( !std::binary_search( done.begin(), done.end(), oid, oidLess ) )
                layer.push_back( oid );
        }

        // Taken before this file's own name is added: the base names are those of the files below
        // it, and the lowest file has none.
        std::vector<std::string> baseNames = names;

        // Only the top file's own list is altered; the chain file written at the end still names
        // the real files. The two then contradict each other, which is what the reader has to
        // notice.
        if( aBreakBase && i + 1 == aTips.size() && !baseNames.empty() )
            baseNames.back() = std::string( GIT_OID_HEXSZ, 'a' );

        std::string bytes = commitGraphLayer( aRepo, layer, below, baseNames, nullptr );
        git_oid     name;
        // The zero trailer gives no name to use, so the hash of the whole content does: 40 hex
        // digits that differ between files with different content.
        git_odb_hash( &name, bytes.data(), bytes.size(), GIT_OBJECT_BLOB );
        names.push_back( historyOid( name ) );
        replaceFile( folder + "/graph-" + names.back() + ".graph", bytes );

        // Added only once the layer is written, since commitGraphLayer looks in the lower files
        // first and counts their sizes into every position.
        below.push_back( layer );
        done.insert( done.end(), layer.begin(), layer.end() );
        // The next round's binary_search needs the list sorted again after the new layer was
        // appended.
        std::sort( done.begin(), done.end(), oidLess );
    }

    std::string chain;

    // One name per line, the lowest file first, the same order in which the positions count.
    for( const std::string& name : names )
        chain += name + "\n";

    replaceFile( folder + "/commit-graph-chain", chain );
}


std::vector<std::string> libraryOrder( git_repository* aRepo, const git_oid& aHead )
{
    // The order the tests measure against: it comes from libgit2's walk and uses neither the
    // commit-graph reader nor the cache.
    std::vector<git_oid> order;
    EXPECT_TRUE( GitRevwalkOrder( aRepo, aHead, order ) );
    return historyOids( order );
}


/// Every file below aFolder, as paths relative to it.
std::set<std::string> filesBelow( const std::string& aFolder )
{
    // A set, so that two listings compare equal whatever order the file system returns. Tests take
    // one before and one after to show that no file was added.
    std::set<std::string> files;

    for( const auto& entry : std::filesystem::recursive_directory_iterator( aFolder ) )
    {
        if( entry.is_regular_file() )
            files.insert( std::filesystem::relative( entry.path(), aFolder ).string() );
    }

    return files;
}


std::string readBytes( const std::string& aPath )
{
    std::ifstream in( aPath, std::ios::binary );
    // Buffer iterators copy the bytes as they are, where formatted reading would drop those that
    // look like spaces or line ends.
    return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
}


/// A cache file of the commits reachable from aHead as libgit2 reads them; aChange may alter what
/// is written for a commit (its time and parents).
using CACHE_CHANGE = std::function<void( const git_oid&, int64_t&, std::vector<git_oid>& )>;

// Builds the file from libgit2's commits without a VCS_COMMIT_GRAPH. The change is applied before
// encoding, so an altered file is whole by its checksum and wrong only in what it says.
std::string cacheBytes( git_repository* aRepo, const git_oid& aHead, const CACHE_CHANGE& aChange = nullptr )
{
    std::vector<VCS_HISTORY_CACHE::COMMIT> commits;
    std::vector<git_oid>                   parents;

    for( const git_oid& oid : reachableCommits( aRepo, { aHead } ) )
    {
        git_commit* commit = nullptr;
        EXPECT_EQ( 0, git_commit_lookup( &commit, aRepo, &oid ) );

        int64_t              time = git_commit_time( commit );
        std::vector<git_oid> own;

        for( unsigned i = 0; i < git_commit_parentcount( commit ); ++i )
            own.push_back( *git_commit_parent_id( commit, i ) );

        git_commit_free( commit );

        if( aChange )
            aChange( oid, time, own );

        // The start index is the size of the flat list before this commit's own parents are
        // appended: after commits with one and two parents, the next one starts at 3. Swapping the
        // two lines would point it past its parents.
        commits.push_back( { oid, time, static_cast<uint32_t>( parents.size() ), static_cast<uint32_t>( own.size() ) } );
        parents.insert( parents.end(), own.begin(), own.end() );
    }

    // The common folder is what the file is bound to, so that it is accepted for this repository
    // only.
    return VCS_HISTORY_CACHE::Encode( git_repository_commondir( aRepo ), commits, parents );
}


/// A first graph walks aHead and writes its cache file; the order it gave.
std::vector<git_oid> walkAndSave( const std::string& aFolder, git_repository* aRepo, const git_oid& aHead )
{
    // Saving is expected to succeed, so the graph must learn something on its walk. With a file in
    // the folder that already holds the history there would be nothing to write and this would
    // fail.
    VCS_COMMIT_GRAPH     graph( aFolder );
    std::vector<git_oid> order;
    EXPECT_TRUE( graph.TopologicalOrder( aRepo, aHead, order ) );
    EXPECT_TRUE( graph.SaveCache() );
    return order;
}


/// What a new graph does with the cache file as it is: whether it used it and how many commits it
/// read; its order is checked against libgit2's.
std::pair<bool, uint32_t> walkAgain( const std::string& aFolder, git_repository* aRepo, const git_oid& aHead )
{
    // A new graph has nothing in memory, so the commits it did not have to read can only have come
    // from files. It does not call SaveCache, and tests can call this repeatedly against the same
    // file.
    VCS_COMMIT_GRAPH     graph( aFolder );
    std::vector<git_oid> order;
    EXPECT_TRUE( graph.TopologicalOrder( aRepo, aHead, order ) );
    EXPECT_EQ( libraryOrder( aRepo, aHead ), historyOids( order ) );
    return { graph.UsedCache(), graph.CommitsRead() };
}
} // namespace


TEST_F( VcsHistoryOrder, EqualsLibraryWalkOnGeneratedHistories )
{
    // Each seed a history; each walked from several commits, with and without the file.
    for( unsigned seed : { 1u, 2u, 3u, 4u, 5u, 6u } )
    {
        SCOPED_TRACE( "seed " + std::to_string( seed ) );
        TEST_REPO            repo;
        HISTORY_MAKER        maker( repo.Repo() );
        std::mt19937         random( seed );
        std::vector<git_oid> made = maker.Random( random, 400, 1600000000 );
        // All three are walked with one graph, so the later walks start from what the earlier ones
        // loaded and must not be misled by it.
        std::vector<git_oid> heads = { made.back(), made[made.size() / 2], made[made.size() - 7] };

        // Without the file first: once written it stays in the repository, and the reading of
        // plain commits could no longer be tested.
        for( bool withFile : { false, true } )
        {
            SCOPED_TRACE( withFile ? "commit-graph file" : "commits read" );

            // The file holds what the last commit reaches. Another head may lie beside that line,
            // and its walk then mixes commits from the file with commits read one by one.
            if( withFile )
                writeCommitGraph( repo.Repo(), { made.back() } );

            VCS_COMMIT_GRAPH graph;

            for( const git_oid& head : heads )
            {
                std::vector<git_oid> order;
                ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
                EXPECT_EQ( withFile, graph.UsedCommitGraphFile() );
                EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
            }
        }
    }
}


TEST_F( VcsHistoryOrder, CommitsMissingFromTheFileAreReadAndWrongFilesAreLeftAside )
{
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 11 );
    std::vector<git_oid> made = maker.Random( random, 200, 1700000000 );

    // The file knows the commits below one a third down the history; the rest came after it
    // was written. The odd date is on a commit half-way down the file's part.
    std::vector<git_oid> all;
    ASSERT_TRUE( GitRevwalkOrder( repo.Repo(), made.back(), all ) );
    // The order runs newest first, so a third of the list stands before this commit: of 180
    // commits, 60. Those 60 are missing from the file for certain, as a commit does not come after
    // its parents in this order.
    const git_oid        fileTip = all[all.size() / 3];
    std::vector<git_oid> inFile;
    ASSERT_TRUE( GitRevwalkOrder( repo.Repo(), fileTip, inFile ) );
    // Taken from the file tip's own walk, so it is surely in the file and on the way of a walk
    // from the newest commit.
    const git_oid odd = inFile[inFile.size() / 2];

    struct FILE_CASE
    {
        const char*                                         name;
        // An empty function leaves the dates as the commits have them; commitGraphLayer tests for
        // it before calling.
        std::function<uint64_t( const git_oid&, uint64_t )> date;
        bool                                                fileUsed;
    };

    // The large date, 2^34 - 5, still fits the 34 bits of the format, so it reaches the reader as
    // given. In both odd cases a single entry is wrong among many right ones, and the file as a
    // whole must be given up while the order stays right.
    const FILE_CASE cases[] = {
        { "dates as the commits have them", nullptr, true },
        { "a date of zero", [&]( const git_oid& aId, uint64_t aDate ) { return git_oid_equal( &aId, &odd ) ? 0 : aDate; },
          false },
        { "a date past what both read alike",
          [&]( const git_oid& aId, uint64_t aDate ) { return git_oid_equal( &aId, &odd ) ? ( 1ull << 34 ) - 5 : aDate; },
          false },
    };

    for( const FILE_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        writeCommitGraph( repo.Repo(), { fileTip }, c.date );

        // A new graph for each case, so that a file refused in one case doesn't weigh on the next.
        VCS_COMMIT_GRAPH     graph;
        std::vector<git_oid> order;
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), order ) );
        EXPECT_EQ( c.fileUsed, graph.UsedCommitGraphFile() );
        EXPECT_EQ( libraryOrder( repo.Repo(), made.back() ), historyOids( order ) );
    }

    // A chain of files, the newest commits on top; then a chain whose top file names another
    // file below it than the chain has. The single file, there as well, would go first.
    std::remove( ( std::string( git_repository_path( repo.Repo() ) ) + "objects/info/commit-graph" ).c_str() );

    for( bool broken : { false, true } )
    {
        SCOPED_TRACE( broken ? "chain with a wrong base" : "chain" );
        // The first tip is last in the order and so a root, which makes the lowest file hold a
        // single commit. The second adds what the middle commit reaches, and the top file takes
        // the rest.
        writeCommitGraphChain( repo.Repo(), { all[all.size() - 1], all[all.size() / 2], made.back() }, broken );

        VCS_COMMIT_GRAPH     graph;
        std::vector<git_oid> order;

        // The second head is asked of the same graph: a chain taken must serve again, and a chain
        // refused must not come back into use.
        for( const git_oid& head : { made.back(), all[all.size() / 3] } )
        {
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
            EXPECT_EQ( !broken, graph.UsedCommitGraphFile() );
            EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
        }
    }

    // Garbage in place of the file: the commits are read.
    std::string path = std::string( git_repository_path( repo.Repo() ) ) + "objects/info/commit-graph";
    // The broken chain of the last round is still in place, so neither the single file nor the
    // chain can serve and the commits have to be read.
    std::ofstream( path, std::ios::binary | std::ios::trunc ) << "CGPH\1\1\3\0 not a graph";

    VCS_COMMIT_GRAPH     graph;
    std::vector<git_oid> order;
    ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), order ) );
    EXPECT_FALSE( graph.UsedCommitGraphFile() );
    EXPECT_EQ( libraryOrder( repo.Repo(), made.back() ), historyOids( order ) );
}


TEST_F( VcsHistoryOrder, LevelsInTheFileChangeNoOrderAndAWrongEntryMattersOnlyWhereReached )
{
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 23 );
    std::vector<git_oid> made = maker.Random( random, 300, 1650000000 );
    const git_oid        tip = made.back();
    // Made before the tip, so no walk from here can reach the tip. The case of the wrong date
    // below depends on that.
    const git_oid        older = made[made.size() / 2];

    // The nodes are laid out by level; levels that cannot be right leave them to the walk.
    struct LEVEL_CASE
    {
        const char* name;
        GRAPH_LEVEL level;
    };

    // Levels only help to lay out the nodes, so none of these may change the order or make the
    // reader give up the file. Turned upside down, a child gets a lower level than its parent;
    // with 300 commits the true level is at most 300, so 1000 less it stays positive. 0x3fffffff
    // is the highest level 30 bits can hold.
    const LEVEL_CASE cases[] = {
        { "levels as git writes them", nullptr },
        { "no levels, as a writer that computes none", []( const git_oid&, uint32_t ) { return 0u; } },
        { "every level alike", []( const git_oid&, uint32_t ) { return 1u; } },
        { "levels upside down", []( const git_oid&, uint32_t aLevel ) { return 1000u - aLevel; } },
        { "one level above any count of commits",
          [&]( const git_oid& aId, uint32_t aLevel ) { return git_oid_equal( &aId, &older ) ? 0x3fffffffu : aLevel; } },
    };

    for( const LEVEL_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // All commits made are passed as tips, so the file holds them whether the last one reaches
        // them or not. That is why no head below needs a commit read.
        writeCommitGraph( repo.Repo(), made, nullptr, c.level );

        VCS_COMMIT_GRAPH graph;

        for( const git_oid& head : { tip, older, made[made.size() - 3] } )
        {
            std::vector<git_oid> order;
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
            EXPECT_TRUE( graph.UsedCommitGraphFile() );
            // Zero reads shows more than the order does: odd levels must not send the walk quietly
            // back to the commits.
            EXPECT_EQ( 0u, graph.CommitsRead() );
            EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
        }
    }

    // A date the file has wrong on the newest commit: a walk from below it keeps to the file, one
    // through it reads the commits instead.
    writeCommitGraph( repo.Repo(), made,
                      [&]( const git_oid& aId, uint64_t aDate ) { return git_oid_equal( &aId, &tip ) ? 0 : aDate; } );

    for( bool throughIt : { false, true } )
    {
        SCOPED_TRACE( throughIt ? "walk through the wrong entry" : "walk below it" );
        // A graph for each round, so each meets the file without anything learnt in the other.
        VCS_COMMIT_GRAPH     graph;
        std::vector<git_oid> order;
        const git_oid&       head = throughIt ? tip : older;

        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
        // The entry counts only when a walk reaches it: from below, the file remains in use
        // although one of its dates is wrong.
        EXPECT_EQ( !throughIt, graph.UsedCommitGraphFile() );
        EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
    }

    // A walk called off before it starts leaves the file to the next one.
    writeCommitGraph( repo.Repo(), made );

    VCS_COMMIT_GRAPH     graph;
    std::vector<git_oid> order;
    // Set before the call, so the walk is called off at once and no timing is involved.
    std::atomic<bool>    cancel( true );
    EXPECT_FALSE( graph.TopologicalOrder( repo.Repo(), tip, order, &cancel ) );

    cancel = false;
    // The same graph and the same flag, now cleared. If the cancelled call had marked the file as
    // unusable, commits would be read here and the next two checks would fail.
    ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), tip, order, &cancel ) );
    EXPECT_TRUE( graph.UsedCommitGraphFile() );
    EXPECT_EQ( 0u, graph.CommitsRead() );
    EXPECT_EQ( libraryOrder( repo.Repo(), tip ), historyOids( order ) );
}


TEST_F( VcsHistoryOrder, RewrittenFileIsReadAgain )
{
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 21 );
    std::vector<git_oid> first = maker.Random( random, 60, 1700000000 );

    writeCommitGraph( repo.Repo(), { first.back() } );

    // Kept through the whole test: it has loaded nodes by the first file's positions and must not
    // carry them over to the second file.
    VCS_COMMIT_GRAPH     graph;
    std::vector<git_oid> order;
    ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), first.back(), order ) );

    // Another history in the same repository, a file of both: positions of the first file mean
    // other commits now.
    std::mt19937         other( 22 );
    // The maker starts again from an empty list, so this history has its own root and other times
    // and shares no commit with the first. Its ids fall among the first ones when sorted, which
    // shifts the positions.
    std::vector<git_oid> second = maker.Random( other, 80, 1650000000 );
    writeCommitGraph( repo.Repo(), { first.back(), second.back() } );

    // The new history comes first, then the head already walked under the old positions; a mix of
    // the two would show in either order.
    for( const git_oid& head : { second.back(), first.back() } )
    {
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
        EXPECT_TRUE( graph.UsedCommitGraphFile() );
        EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
    }
}


TEST_F( VcsHistoryOrder, UnreadableCommitLeavesTheAnswerToTheLibrary )
{
    TEST_REPO     repo;
    HISTORY_MAKER maker( repo.Repo() );
    git_oid       base = maker.Commit( {}, 1000 );
    git_oid       tip = maker.Commit( { base }, 2000 );

    // A parent that is not there, as in a shallow clone: the library's walk fails, and so the
    // history is empty as before.
    git_oid missing;
    // A well-formed id for which the repository has no object.
    git_oid_fromstr( &missing, "1234567890123456789012345678901234567890" );
    git_odb* odb = nullptr;
    git_repository_odb( &odb, repo.Repo() );
    // Written as raw text because HISTORY_MAKER looks its parents up and could not name one that
    // is missing. The tree is git's empty tree, which the maker's constructor has stored. The
    // other parent, tip, does exist, so only one side of the merge is broken.
    std::string text = "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\nparent " + historyOid( tip ) + "\nparent "
                       + historyOid( missing ) + "\nauthor A <a@example.com> 3000 +0000\n"
                       + "committer A <a@example.com> 3000 +0000\n\nbroken\n";
    git_oid broken;
    ASSERT_EQ( 0, git_odb_write( &broken, odb, text.data(), text.size(), GIT_OBJECT_COMMIT ) );

    // A commit without an author line below the head: libgit2's walk takes it (its commit reader,
    // which the head goes through, would not).
    std::string authorless = "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\nparent " + historyOid( tip )
                             + "\ncommitter A <a@example.com> 4000 +0000\n\nno author\n";
    git_oid noAuthor;
    ASSERT_EQ( 0, git_odb_write( &noAuthor, odb, authorless.data(), authorless.size(), GIT_OBJECT_COMMIT ) );
    // On top of the commit without an author stands a complete one, so the head itself can be
    // looked up and the odd commit is met during the walk.
    std::string aboveText = "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\nparent " + historyOid( noAuthor )
                            + "\nauthor A <a@example.com> 5000 +0000\ncommitter A <a@example.com> 5000 +0000\n\nabove\n";
    git_oid above;
    ASSERT_EQ( 0, git_odb_write( &above, odb, aboveText.data(), aboveText.size(), GIT_OBJECT_COMMIT ) );
    git_odb_free( odb );

    VCS_COMMIT_GRAPH     graph;
    std::vector<git_oid> order;
    EXPECT_FALSE( graph.TopologicalOrder( repo.Repo(), broken, order ) );
    // A walk that fails must not leave a partial order behind, although it could have reached tip
    // and base.
    EXPECT_TRUE( order.empty() );

    std::vector<git_oid> library;
    // Confirms that libgit2 fails on this head as well, which is what the graph's answer is meant
    // to match.
    EXPECT_FALSE( GitRevwalkOrder( repo.Repo(), broken, library ) );

    // The same graph after its failure, over the commits tip and base that the broken head also
    // leads to.
    ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), above, order ) );
    EXPECT_EQ( libraryOrder( repo.Repo(), above ), historyOids( order ) );
    // above, the commit without an author, tip and base.
    EXPECT_EQ( 4u, order.size() );

    // Through the bridge: an empty history for the broken head, as libgit2's walk gave.
    maker.SetHead( "main", broken );
    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );
    // The failure must arrive as an empty array, the value a caller gets for a page without
    // commits.
    EXPECT_EQ( json::array(), bridge.GetHistory( 50, 0 ) );
}


TEST_F( VcsHistoryOrder, PagesTogetherAreOneWalkAndEachHeadIsWalkedOnce )
{
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 31 );
    std::vector<git_oid> made = maker.Random( random, 300, 1700000000 );
    maker.SetHead( "main", made.back() );

    GIT_VCS_BRIDGE bridge;
    ASSERT_TRUE( bridge.OpenRepo( repo.Path() ) );

    // Asks for pages until one comes back short. If the total is a multiple of the page size, that
    // is an empty page after the last full one.
    auto allPages = [&]( int aPageSize )
    {
        std::vector<std::string> hashes;

        for( int offset = 0;; offset += aPageSize )
        {
            json page = bridge.GetHistory( aPageSize, offset );

            for( const json& commit : page )
                hashes.push_back( commit["hash"] );

            if( static_cast<int>( page.size() ) < aPageSize )
                return hashes;
        }
    };

    // Compared as one list, a commit repeated or skipped where two pages meet shows as a
    // difference.
    std::vector<std::string> expected = libraryOrder( repo.Repo(), made.back() );

    // Size 1 puts a page border between any two commits and ends on an empty page; 301 is more
    // than the 300 commits made, so the first page holds everything.
    for( int pageSize : { 1, 7, 50, 301 } )
        EXPECT_EQ( expected, allPages( pageSize ) );

    // The walk started when the repository opened; the pages used it.
    EXPECT_EQ( 1, bridge.HistoryOrders()->WalksStarted() );

    // HEAD moves: a branch elsewhere, then back; each head is walked once and kept.
    maker.SetHead( "side", made[100] );
    // The bridge is not told that HEAD has moved; it has to see this when the page is asked for.
    EXPECT_EQ( libraryOrder( repo.Repo(), made[100] ), allPages( 40 ) );
    EXPECT_EQ( 2, bridge.HistoryOrders()->WalksStarted() );

    maker.SetHead( "main", made.back() );
    EXPECT_EQ( expected, allPages( 40 ) );
    // Still two after going back to the first head: its order was kept while the other one was in
    // use.
    EXPECT_EQ( 2, bridge.HistoryOrders()->WalksStarted() );

    // A new commit on top: its own order, with it first.
    git_oid top = maker.Commit( { made.back(), made[5] }, 1700000000 - 100 );
    maker.SetHead( "main", top );
    // The new commit's time is a hundred seconds before the base time, which makes it older than
    // all its ancestors. It must come first all the same, since it is the child.
    EXPECT_EQ( libraryOrder( repo.Repo(), top ), allPages( 40 ) );
    EXPECT_EQ( 3, bridge.HistoryOrders()->WalksStarted() );
}


TEST_F( VcsHistoryOrder, WalkOnItsWayGivesWayToAnotherHeadAndToTheEnd )
{
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 41 );
    // Large enough to give a walk in the background some work, so that the calls right after
    // Prepare have a chance to meet it on its way.
    std::vector<git_oid> made = maker.Random( random, 1500, 1700000000 );
    std::string          gitDir = git_repository_path( repo.Repo() );

    {
        VCS_HISTORY_ORDERS orders( gitDir );
        // Starts the walk and leaves its result unread, so the next request comes while it may
        // still be running. The checks hold for either case: finished or not, the other head needs
        // a walk of its own.
        orders.Prepare( made.back() );

        // Asked for another head meanwhile: that head's order, whatever the first walk had done.
        VCS_HISTORY_ORDERS::ORDER order = orders.Get( made[700] );
        EXPECT_EQ( libraryOrder( repo.Repo(), made[700] ), historyOids( *order ) );
        // One for the prepared head and one for the head asked for.
        EXPECT_EQ( 2, orders.WalksStarted() );

        // The first head once more: walked again, as its walk gave way.
        EXPECT_EQ( libraryOrder( repo.Repo(), made.back() ), historyOids( *orders.Get( made.back() ) ) );
        // Back to the second head after the first was walked again; the answer has to belong to
        // the head named in the call, not to the latest walk.
        EXPECT_EQ( libraryOrder( repo.Repo(), made[700] ), historyOids( *orders.Get( made[700] ) ) );
    }

    // Gone while walking: the worker stops and is waited for.
    for( int i = 0; i < 5; ++i )
    {
        // Destroyed at the end of each round, right after the walk was asked for. Several rounds
        // let the end fall on different moments of the worker's start and walk.
        VCS_HISTORY_ORDERS orders( gitDir );
        orders.Prepare( made.back() );
    }

    // An order handed out outlives the orders it came from.
    VCS_HISTORY_ORDERS::ORDER kept;
    {
        VCS_HISTORY_ORDERS orders( gitDir );
        kept = orders.Get( made[10] );
    }
    EXPECT_EQ( libraryOrder( repo.Repo(), made[10] ), historyOids( *kept ) );
}


TEST_F( VcsHistoryOrder, CacheGivesAnotherGraphTheOrderWithoutReadingCommits )
{
    // One folder for both seeds, so the second repository finds the first one's file there and
    // must not take it for its own.
    TEMP_DIR          cacheDir;
    const std::string folder = cacheDir.PathUtf8();

    for( unsigned seed : { 51u, 52u } )
    {
        SCOPED_TRACE( "seed " + std::to_string( seed ) );
        TEST_REPO             repo;
        HISTORY_MAKER         maker( repo.Repo() );
        std::mt19937          random( seed );
        std::vector<git_oid>  made = maker.Random( random, 400, 1600000000 );
        // Listed before any walk, to compare with afterwards.
        std::set<std::string> repoFiles = filesBelow( repo.PathUtf8() );
        std::vector<git_oid>  first;

        {
            VCS_COMMIT_GRAPH graph( folder );
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), first ) );
            EXPECT_FALSE( graph.UsedCache() );
            // There is no commit-graph file here, so each commit of the order has to be read, and
            // read once.
            EXPECT_EQ( first.size(), graph.CommitsRead() );
            EXPECT_TRUE( graph.SaveCache() );

            // Nothing learnt since.
            EXPECT_FALSE( graph.SaveCache() );
        }

        // In the cache folder, none in the repository.
        EXPECT_TRUE( std::filesystem::is_regular_file( VCS_COMMIT_GRAPH::CachePath( folder, repo.Repo() ) ) );
        EXPECT_EQ( repoFiles, filesBelow( repo.PathUtf8() ) );

        VCS_COMMIT_GRAPH graph( folder );

        // Taken from the first walk's order and not from the list of commits made, so the saved
        // file is sure to hold them and all that they reach.
        for( const git_oid& head : { first.front(), first[first.size() / 2], first[first.size() - 7] } )
        {
            std::vector<git_oid> order;
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
            EXPECT_TRUE( graph.UsedCache() );
            EXPECT_FALSE( graph.UsedCommitGraphFile() );
            EXPECT_EQ( 0u, graph.CommitsRead() );
            EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
        }

        // Everything came from the file, so there is nothing new to write.
        EXPECT_FALSE( graph.SaveCache() );
    }
}


TEST_F( VcsHistoryOrder, CommitsAfterTheCacheAreReadAndTheFileRewrittenWhenWorthIt )
{
    TEMP_DIR             cacheDir;
    const std::string    folder = cacheDir.PathUtf8();
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 81 );
    std::vector<git_oid> made = maker.Random( random, 300, 1700000000 );
    std::vector<git_oid> all;
    ASSERT_TRUE( GitRevwalkOrder( repo.Repo(), made.back(), all ) );

    // A side line the first graph walks and later ones do not.
    git_oid side = all[all.size() / 2];

    // Thirty commits in a line that branches off half-way down; the newest main commit does not
    // reach them.
    for( int i = 0; i < 30; ++i )
        side = maker.Commit( { side }, 1700000100 + i );

    {
        VCS_COMMIT_GRAPH     graph( folder );
        std::vector<git_oid> order;
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), order ) );
        // The second walk on the same graph adds the side line to what it knows, so the one save
        // below covers both.
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), side, order ) );
        EXPECT_TRUE( graph.SaveCache() );
    }

    // New commits on top, merging old ones in, some older than their parents.
    auto onTop = [&]( git_oid aTip, int aCount )
    {
        for( int i = 0; i < aCount; ++i )
        {
            std::vector<git_oid> parents = { aTip };

            // Of each five commits the third is a merge. Its second parent comes from the history
            // already walked, so it brings in no commit the cache lacks and the number of reads
            // equals the number of commits added.
            if( i % 5 == 2 )
                parents.push_back( all[random() % all.size()] );

            // Each third commit is dated 200 seconds back and so is older than its parent. The tip
            // is a copy that moves up with each round; the caller gets the last one.
            aTip = maker.Commit( parents, 1700000050 + ( i % 3 == 0 ? -200 : i ) );
        }

        return aTip;
    };

    git_oid top = onTop( made.back(), 40 );

    {
        VCS_COMMIT_GRAPH     graph( folder );
        std::vector<git_oid> order;
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), top, order ) );
        EXPECT_EQ( libraryOrder( repo.Repo(), top ), historyOids( order ) );
        EXPECT_TRUE( graph.UsedCache() );
        // Exactly the new ones: the rest, old commits merged in included, came from the file.
        EXPECT_EQ( 40u, graph.CommitsRead() );

        // Forty new to the file's two hundred or so: worth writing again.
        EXPECT_TRUE( graph.SaveCache() );
    }

    // Nothing left to read, so the rewritten file holds the forty as well as the old commits.
    EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( folder, repo.Repo(), top ) );

    // The side line was not walked, yet the file kept it.
    EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( folder, repo.Repo(), side ) );

    // A few more: read on each walk, the file left as it is.
    git_oid newer = onTop( top, 3 );

    {
        VCS_COMMIT_GRAPH     graph( folder );
        std::vector<git_oid> order;
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), newer, order ) );
        EXPECT_EQ( libraryOrder( repo.Repo(), newer ), historyOids( order ) );
        EXPECT_EQ( 3u, graph.CommitsRead() );
        // Three new commits are too few to rewrite the file for, forty above were enough. The test
        // fixes no limit between the two.
        EXPECT_FALSE( graph.SaveCache() );
    }

    // The same three are read again, which shows that the file was left alone.
    EXPECT_EQ( std::make_pair( true, 3u ), walkAgain( folder, repo.Repo(), newer ) );
}


TEST_F( VcsHistoryOrder, CacheBesideTheCommitGraphFileHoldsWhatTheFileDoesNot )
{
    TEMP_DIR             cacheDir;
    const std::string    folder = cacheDir.PathUtf8();
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 71 );
    std::vector<git_oid> made = maker.Random( random, 300, 1700000000 );
    std::string          graphFile = std::string( git_repository_path( repo.Repo() ) ) + "objects/info/commit-graph";

    // git's file has the older part; the newer part is read and kept in the cache.
    std::vector<git_oid> all;
    ASSERT_TRUE( GitRevwalkOrder( repo.Repo(), made.back(), all ) );
    std::vector<git_oid> inFile;
    // What the tip of git's file reaches, and so what that file will hold. All of it is part of
    // the full order, so the sizes can be subtracted.
    ASSERT_TRUE( GitRevwalkOrder( repo.Repo(), all[all.size() / 3], inFile ) );
    writeCommitGraph( repo.Repo(), { all[all.size() / 3] } );

    {
        VCS_COMMIT_GRAPH     graph( folder );
        std::vector<git_oid> order;
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), order ) );
        // The two sources divide the history without overlap: if the whole order has 270 commits
        // and git's file 180 of them, 90 are read.
        EXPECT_EQ( all.size() - inFile.size(), graph.CommitsRead() );
        EXPECT_TRUE( graph.SaveCache() );
    }

    VCS_COMMIT_GRAPH     graph( folder );
    std::vector<git_oid> order;
    ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), order ) );
    // Both must be in use: neither file alone holds the whole history, and no commit was read.
    EXPECT_TRUE( graph.UsedCommitGraphFile() );
    EXPECT_TRUE( graph.UsedCache() );
    EXPECT_EQ( 0u, graph.CommitsRead() );
    EXPECT_EQ( libraryOrder( repo.Repo(), made.back() ), historyOids( order ) );

    // git's file rewritten with every commit (its positions now mean others), then gone: the
    // cache still gives its part, and what only git's file had is read.
    writeCommitGraph( repo.Repo(), { made.back() } );

    // Asked of the graph that was loaded with the older git file, whose positions no longer fit.
    for( const git_oid& head : { made.back(), all[all.size() / 2] } )
    {
        ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
        EXPECT_EQ( 0u, graph.CommitsRead() );
        EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
    }

    std::remove( graphFile.c_str() );
    // With git's file gone, the reads are exactly the commits it held: the cache was given only
    // what had been read, not what came from git's file.
    EXPECT_EQ( std::make_pair( true, static_cast<uint32_t>( inFile.size() ) ),
               walkAgain( folder, repo.Repo(), made.back() ) );
}


TEST_F( VcsHistoryOrder, CacheFileNotAsWrittenIsLeftAsideAndReplaced )
{
    TEMP_DIR             cacheDir;
    const std::string    folder = cacheDir.PathUtf8();
    TEST_REPO            repo;
    TEST_REPO            other;
    HISTORY_MAKER        maker( repo.Repo() );
    HISTORY_MAKER        otherMaker( other.Repo() );
    std::mt19937         random( 81 );
    std::vector<git_oid> made = maker.Random( random, 200, 1700000000 );
    std::mt19937         sameRandom( 81 );
    // The same seed and base time give the same commits with the same ids, so the two cache files
    // differ in the repository they name and not in the history they hold.
    std::vector<git_oid> otherMade = otherMaker.Random( sameRandom, 200, 1700000000 );
    const std::string    path = VCS_COMMIT_GRAPH::CachePath( folder, repo.Repo() );
    // Taken from libgit2's walk, as not all of the 200 commits made need be reachable from the
    // last.
    const uint32_t       count = static_cast<uint32_t>( libraryOrder( repo.Repo(), made.back() ).size() );

    walkAndSave( folder, repo.Repo(), made.back() );
    const std::string good = readBytes( path );

    // The same commits in another repository: its file names that repository.
    walkAndSave( folder, other.Repo(), otherMade.back() );
    const std::string othersFile = readBytes( VCS_COMMIT_GRAPH::CachePath( folder, other.Repo() ) );
    // Makes sure the two histories are the same. Otherwise the other repository's file could be
    // refused for its commits and not for its path.
    ASSERT_TRUE( git_oid_equal( &made.back(), &otherMade.back() ) );

    std::string otherVersion = good;
    // One more than the present value, so the case still holds when the version is raised. The
    // checksum is then made right again, which leaves the version as the only thing wrong.
    otherVersion[8] = static_cast<char>( otherVersion[8] + 1 );
    uint64_t checksum = VCS_HISTORY_CACHE::Checksum( reinterpret_cast<const unsigned char*>( otherVersion.data() ),
                                                     otherVersion.size() - 8 );
    std::memcpy( &otherVersion[otherVersion.size() - 8], &checksum, sizeof( checksum ) );

    std::string changed = good;
    // A single bit two thirds into the file, with the checksum left as it was.
    changed[good.size() * 2 / 3] = static_cast<char>( changed[good.size() * 2 / 3] ^ 1 );

    const std::pair<const char*, std::string> cases[] = {
        { "cut short", good.substr( 0, good.size() / 2 ) },
        { "cut by its last byte", good.substr( 0, good.size() - 1 ) },
        { "a bit changed", changed },
        { "another version", otherVersion },
        { "another repository's", othersFile },
        { "empty", std::string() },
        { "no cache file at all", "not a history\n" },
    };

    for( const auto& [name, bytes] : cases )
    {
        SCOPED_TRACE( name );
        // Each case starts from its own bytes in place of the good file the round before has left.
        replaceFile( path, bytes );

        {
            VCS_COMMIT_GRAPH     graph( folder );
            std::vector<git_oid> order;
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made.back(), order ) );
            EXPECT_EQ( libraryOrder( repo.Repo(), made.back() ), historyOids( order ) );
            EXPECT_FALSE( graph.UsedCache() );
            EXPECT_EQ( count, graph.CommitsRead() );
            // The commits were read instead, so there is something to save, and the damaged file
            // is overwritten.
            EXPECT_TRUE( graph.SaveCache() );
        }

        EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( folder, repo.Repo(), made.back() ) );
    }
}


TEST_F( VcsHistoryOrder, CacheThatDisagreesWithTheCommitsGivesNoWrongOrder )
{
    TEMP_DIR             cacheDir;
    const std::string    folder = cacheDir.PathUtf8();
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 91 );
    std::vector<git_oid> made = maker.Random( random, 200, 1700000000 );
    const git_oid        head = made.back();
    std::vector<git_oid> all;
    ASSERT_TRUE( GitRevwalkOrder( repo.Repo(), head, all ) );
    // Two thirds down the order, far enough from the head that the walk meets the altered entry
    // late, with many nodes already taken from the cache.
    const git_oid        deep = all[all.size() * 2 / 3];
    const std::string    path = VCS_COMMIT_GRAPH::CachePath( folder, repo.Repo() );

    struct WRONG_CASE
    {
        const char*  name;
        CACHE_CHANGE change;
    };

    // Encode computes the checksum after the change, so these files pass as whole and only their
    // content is wrong. The first two differ from the head commit itself; the third makes the head
    // an ancestor of itself, for which no topological order exists.
    const WRONG_CASE cases[] = {
        { "the head's time", [&]( const git_oid& aId, int64_t& aTime, std::vector<git_oid>& )
          {
              if( git_oid_equal( &aId, &head ) )
                  aTime -= 100000;
          } },
        { "the head's parents", [&]( const git_oid& aId, int64_t&, std::vector<git_oid>& aParents )
          {
              if( git_oid_equal( &aId, &head ) )
                  aParents.pop_back();
          } },
        { "a loop back to the head", [&]( const git_oid& aId, int64_t&, std::vector<git_oid>& aParents )
          {
              if( git_oid_equal( &aId, &deep ) )
                  aParents.push_back( head );
          } },
    };

    for( const WRONG_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        replaceFile( path, cacheBytes( repo.Repo(), head, c.change ) );

        {
            VCS_COMMIT_GRAPH     graph( folder );
            std::vector<git_oid> order;
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), head, order ) );
            EXPECT_EQ( libraryOrder( repo.Repo(), head ), historyOids( order ) );
            // The disagreement must discard the whole cache, not just the altered entry, as
            // nothing vouches for the others.
            EXPECT_FALSE( graph.UsedCache() );

            // The same graph again: the file found wrong stays aside.
            ASSERT_TRUE( graph.TopologicalOrder( repo.Repo(), made[made.size() - 3], order ) );
            EXPECT_EQ( libraryOrder( repo.Repo(), made[made.size() - 3] ), historyOids( order ) );
            EXPECT_FALSE( graph.UsedCache() );
            // What was read from the commits replaces the wrong file, although that one was whole
            // by its checksum.
            EXPECT_TRUE( graph.SaveCache() );
        }

        EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( folder, repo.Repo(), head ) );
    }

    // Written from what libgit2 reads, the same file is taken.
    replaceFile( path, cacheBytes( repo.Repo(), head ) );
    // The counterpart to the cases above: the same helper without a change gives a file that is
    // used, so they were refused for the change and not for how the file was made.
    EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( folder, repo.Repo(), head ) );
}


TEST_F( VcsHistoryOrder, CacheOfAnotherRepositoryPathIsNotUsed )
{
    TEMP_DIR             cacheDir;
    TEMP_DIR             copyDir;
    const std::string    folder = cacheDir.PathUtf8();
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 101 );
    std::vector<git_oid> made = maker.Random( random, 150, 1700000000 );
    std::vector<git_oid> order = walkAndSave( folder, repo.Repo(), made.back() );

    // A copy of the repository elsewhere: the same commits, its own file.
    std::filesystem::copy( repo.PathUtf8(), copyDir.PathUtf8(), std::filesystem::copy_options::recursive );
    git_repository* copy = nullptr;
    // Opened by hand, so it is also freed by hand at the end of the test.
    ASSERT_EQ( 0, git_repository_open( &copy, copyDir.PathUtf8().c_str() ) );

    // The file's name depends on the repository's path, so a copy does not overwrite the
    // original's cache.
    EXPECT_NE( VCS_COMMIT_GRAPH::CachePath( folder, repo.Repo() ), VCS_COMMIT_GRAPH::CachePath( folder, copy ) );
    // The copy has the same commits, yet all of them are read again: the cache goes by place, not
    // by content.
    EXPECT_EQ( std::make_pair( false, static_cast<uint32_t>( order.size() ) ), walkAgain( folder, copy, made.back() ) );
    // The original's file still serves after the copy was walked.
    EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( folder, repo.Repo(), made.back() ) );
    git_repository_free( copy );
}


TEST_F( VcsHistoryOrder, WindowOpenedAgainFindsTheCacheInTheUsersCacheFolder )
{
    TEMP_DIR             home;
    // Set before the first bridge and before Folder is asked, and in force for the whole test, so
    // the user's real cache folder is not touched.
    SCOPED_ENV           cacheHome( wxS( "XDG_CACHE_HOME" ), home.Path() );
    TEST_REPO            repo;
    HISTORY_MAKER        maker( repo.Repo() );
    std::mt19937         random( 111 );
    std::vector<git_oid> made = maker.Random( random, 250, 1700000000 );
    maker.SetHead( "main", made.back() );

    std::set<std::string>    repoFiles = filesBelow( repo.PathUtf8() );
    std::vector<std::string> expected = libraryOrder( repo.Repo(), made.back() );

    // Stands for one window: the bridge lives only inside the call, so when the hashes are
    // returned it is gone, and only files can carry anything over to the next call.
    auto history = [&]()
    {
        GIT_VCS_BRIDGE bridge;
        EXPECT_TRUE( bridge.OpenRepo( repo.Path() ) );

        std::vector<std::string> hashes;

        // A page of 1000 is more than the 250 commits made, so one page holds the whole history.
        for( const json& commit : bridge.GetHistory( 1000, 0 ) )
            hashes.push_back( commit["hash"] );

        return hashes;
    };

    EXPECT_EQ( expected, history() );

    // Written by the walk's worker before the window's bridge went.
    const std::string path = VCS_COMMIT_GRAPH::CachePath( VCS_HISTORY_CACHE::Folder(), repo.Repo() );
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the path begins with the temporary home.
    EXPECT_EQ( 0u, path.rfind( home.PathUtf8() + "/", 0 ) );
    ASSERT_TRUE( std::filesystem::is_regular_file( path ) );
    EXPECT_EQ( repoFiles, filesBelow( repo.PathUtf8() ) );
    EXPECT_EQ( std::make_pair( true, 0u ), walkAgain( VCS_HISTORY_CACHE::Folder(), repo.Repo(), made.back() ) );

    // The next window: the same history, nothing left beside the file.
    auto written = std::filesystem::last_write_time( path );
    EXPECT_EQ( expected, history() );
    // An unchanged time shows that the second window, having learnt nothing new, did not write the
    // file again.
    EXPECT_EQ( written, std::filesystem::last_write_time( path ) );
    EXPECT_EQ( 1u, filesBelow( home.PathUtf8() ).size() );
}
