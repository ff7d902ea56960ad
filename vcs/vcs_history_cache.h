#ifndef VCS_HISTORY_CACHE_H
#define VCS_HISTORY_CACHE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <git2/oid.h>

/// The program's own file of the commits a walk read from a repository's objects: for each its
/// id, parents and commit time, as VCS_COMMIT_GRAPH read them. One file per repository in the
/// user's cache folder, named by a hash of the repository's git folder, which the file also holds.
/// An id fixes a commit's parents and time, so what the file says never goes stale.
///
/// The file: a header (magic, version, counts, the git folder), a fan-out of the first id byte, the
/// records sorted by id (as positions), the records (id, first parent, parent count, time) in the
/// order of the walk that wrote them, so that the next walk reads them front to back, and the
/// parents as positions of records; a checksum of all of it last; numbers in this machine's byte
/// order. An id whose commit was not read (a parent the walk did not reach) has a record without
/// parents or time. The file is mapped and checked whole when read: anything unexpected and it is
/// not used.
class VCS_HISTORY_CACHE
{
public:
    /// One commit to write: parents in a list of ids beside it.
    struct COMMIT
    {
        git_oid  oid{};
        int64_t  time = 0;
        uint32_t firstParent = 0;
        uint32_t parentCount = 0;
    };

    /// The folder the files go in: the one set with SetFolder, else "vcs-history" in the user's
    /// cache folder.
    static std::string Folder();

    /// Puts the files in aFolder (tests, benches); empty gives back the default.
    static void SetFolder( const std::string& aFolder );

    /// The file of the repository whose git folder is aGitDir, in aFolder.
    static std::string PathFor( const std::string& aFolder, const std::string& aGitDir );

    /// The file's bytes for aCommits (kept in this order, best a walk's; the first of an id
    /// counts), whose parents are listed in aParents.
    static std::string Encode( const std::string& aGitDir, std::vector<COMMIT> aCommits,
                               const std::vector<git_oid>& aParents );

    /// The checksum the file ends with, of all that comes before it.
    static uint64_t Checksum( const unsigned char* aData, size_t aSize );

    /// The file at aPath, mapped; null when it is missing, not of aGitDir, or not as written.
    static std::unique_ptr<VCS_HISTORY_CACHE> Read( const std::string& aPath, const std::string& aGitDir );

    ~VCS_HISTORY_CACHE();

    VCS_HISTORY_CACHE( const VCS_HISTORY_CACHE& ) = delete;
    VCS_HISTORY_CACHE& operator=( const VCS_HISTORY_CACHE& ) = delete;

    /// Records in the file, with parents and time or not.
    uint32_t Count() const { return m_count; }

    /// Records with parents and time.
    uint32_t KnownCount() const { return m_known; }

    /// The position of aOid, or UINT32_MAX.
    uint32_t Find( const git_oid& aOid ) const;

    const unsigned char* Id( uint32_t aPosition ) const { return m_records + size_t( aPosition ) * RECORD_SIZE; }

    /// Whether the commit at aPosition has its parents and time here.
    bool Known( uint32_t aPosition ) const { return ParentCount( aPosition ) != NO_RECORD; }

    int64_t Time( uint32_t aPosition ) const
    {
        int64_t time;
        std::memcpy( &time, m_records + size_t( aPosition ) * RECORD_SIZE + RECORD_TIME, sizeof( time ) );
        return time;
    }

    uint32_t ParentCount( uint32_t aPosition ) const { return record( aPosition, RECORD_PARENT_COUNT ); }

    /// The position of the aIndex-th parent of the commit at aPosition (below Count()).
    uint32_t Parent( uint32_t aPosition, uint32_t aIndex ) const
    {
        uint32_t value;
        std::memcpy( &value, m_parents + ( size_t( record( aPosition, RECORD_FIRST_PARENT ) ) + aIndex ) * 4,
                     sizeof( value ) );
        return value;
    }

    static constexpr size_t RECORD_SIZE = 36;

private:
    static constexpr uint32_t NO_RECORD = UINT32_MAX;
    static constexpr size_t   RECORD_FIRST_PARENT = 20;
    static constexpr size_t   RECORD_PARENT_COUNT = 24;
    static constexpr size_t   RECORD_TIME = 28;

    VCS_HISTORY_CACHE() = default;

    uint32_t record( uint32_t aPosition, size_t aOffset ) const
    {
        uint32_t value;
        std::memcpy( &value, m_records + size_t( aPosition ) * RECORD_SIZE + aOffset, sizeof( value ) );
        return value;
    }

    bool parse( const std::string& aGitDir );

    void*                m_data = nullptr;
    size_t               m_size = 0;
    uint32_t             m_count = 0;
    uint32_t             m_known = 0;
    const unsigned char* m_fanout = nullptr;
    const unsigned char* m_sorted = nullptr;
    const unsigned char* m_records = nullptr;
    const unsigned char* m_parents = nullptr;
};

#endif
