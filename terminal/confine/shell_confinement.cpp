/*
 * Builds a Landlock ruleset and a seccomp filter in advance, then turns both on for the calling
 * process. Prepare asks for the kernel's ABI, derives from it the rights to handle, adds one rule
 * for each path it can open, and copies the filter into memory. Apply then needs only the ruleset
 * descriptor and that copy, so Prepare must have succeeded first. Rights and structure sizes
 * follow the ABI number because a kernel refuses bits it does not know.
 */
#include "shell_confinement.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Rights of newer ABIs than the system headers may know.
constexpr __u64 FS_REFER = 1ULL << 13;                  // ABI 2
constexpr __u64 FS_TRUNCATE = 1ULL << 14;               // ABI 3
constexpr __u64 FS_IOCTL_DEV = 1ULL << 15;              // ABI 5
constexpr __u64 SCOPE_ABSTRACT_UNIX_SOCKET = 1ULL << 0; // ABI 6
constexpr __u64 SCOPE_SIGNAL = 1ULL << 1;               // ABI 6

constexpr __u64 FS_EXECUTE = 1ULL << 0;
constexpr __u64 FS_WRITE_FILE = 1ULL << 1;
constexpr __u64 FS_READ_FILE = 1ULL << 2;
constexpr __u64 FS_READ_DIR = 1ULL << 3;
constexpr __u64 FS_MAKE_CHAR = 1ULL << 6;
constexpr __u64 FS_MAKE_SOCK = 1ULL << 9;
constexpr __u64 FS_MAKE_BLOCK = 1ULL << 11;

/// The ruleset attribute of the newest ABI; older kernels take it while the fields they do not
/// know stay zero.
struct RULESET_ATTR
{
    __u64 handledAccessFs;
    __u64 handledAccessNet;
    __u64 scoped;
};

// Packed to 12 bytes, the kernel's own layout; natural alignment would pad it to 16.
struct PATH_BENEATH_ATTR
{
    __u64 allowedAccess;
    __s32 parentFd;
} __attribute__( ( packed ) );

// Handing out a reference lets SetAbiProbe replace the very function that LandlockAbi consults.
std::function<int()>& abiProbe()
{
    static std::function<int()> probe;
    return probe;
}


__u64 handledFs( int aAbi )
{
    // Bits 0 to 12, the thirteen file rights of ABI 1. Later rights are added only from the ABI
    // that knows them, or making the ruleset would fail.
    __u64 rights = ( 1ULL << 13 ) - 1;

    if( aAbi >= 2 )
        rights |= FS_REFER;

    if( aAbi >= 3 )
        rights |= FS_TRUNCATE;

    if( aAbi >= 5 )
        rights |= FS_IOCTL_DEV;

    return rights;
}


/// Rights that make sense on a file rather than a folder.
__u64 fileRights( __u64 aRights )
{
    // The kernel refuses a rule that grants folder rights, such as listing or creating entries, on
    // something that is not a folder.
    return aRights & ( FS_EXECUTE | FS_WRITE_FILE | FS_READ_FILE | FS_TRUNCATE | FS_IOCTL_DEV );
}


std::string errnoText( const std::string& aWhat )
{
    return aWhat + ": " + std::strerror( errno );
}


/// The filter as classic BPF, built by libseccomp and copied out so that loading it needs no
/// allocation.
bool buildFilter( std::vector<sock_filter>& aFilter, std::string& aError )
{
    // What no rule below names stays allowed.
    scmp_filter_ctx ctx = seccomp_init( SCMP_ACT_ALLOW );

    if( !ctx )
    {
        aError = "the system call filter could not be made";
        return false;
    }

    // No new privileges is set by Apply itself, before the ruleset.
    seccomp_attr_set( ctx, SCMP_FLTATR_CTL_NNP, 0 );

    // libseccomp returns 0 or a negative code, so OR-ing the results leaves rc non-zero if one
    // rule failed, and a single check suffices.
    int rc = 0;

    // Unix-domain sockets reach the session bus, the secret store and the program's API socket,
    // which file rules do not cover.
    rc |= seccomp_rule_add( ctx, SCMP_ACT_ERRNO( EACCES ), SCMP_SYS( socket ), 1, SCMP_A0( SCMP_CMP_EQ, AF_UNIX ) );

    // io_uring can open sockets without the socket call.
    rc |= seccomp_rule_add( ctx, SCMP_ACT_ERRNO( ENOSYS ), SCMP_SYS( io_uring_setup ), 0 );
    rc |= seccomp_rule_add( ctx, SCMP_ACT_ERRNO( ENOSYS ), SCMP_SYS( io_uring_enter ), 0 );
    rc |= seccomp_rule_add( ctx, SCMP_ACT_ERRNO( ENOSYS ), SCMP_SYS( io_uring_register ), 0 );

    // Typing into a terminal outside.
    rc |= seccomp_rule_add( ctx, SCMP_ACT_ERRNO( EPERM ), SCMP_SYS( ioctl ), 1,
                            SCMP_A1( SCMP_CMP_MASKED_EQ, 0xffffffffu, TIOCSTI ) );
    // The mask compares only the low 32 bits of the request, since the kernel ignores the upper
    // half of this argument.
    rc |= seccomp_rule_add( ctx, SCMP_ACT_ERRNO( EPERM ), SCMP_SYS( ioctl ), 1,
                            SCMP_A1( SCMP_CMP_MASKED_EQ, 0xffffffffu, TIOCLINUX ) );

    if( rc != 0 )
    {
        seccomp_release( ctx );
        aError = "the system call filter could not be made";
        return false;
    }

    // The export writes only to a descriptor, so an in-memory file takes it without touching the
    // disk.
    int fd = memfd_create( "orvil-filter", MFD_CLOEXEC );

    if( fd < 0 || seccomp_export_bpf( ctx, fd ) != 0 )
    {
        if( fd >= 0 )
            close( fd );

        seccomp_release( ctx );
        aError = "the system call filter could not be exported";
        return false;
    }

    seccomp_release( ctx );

    struct stat info = {};
    fstat( fd, &info );
    // One instruction is 8 bytes: an export of 160 bytes gives 20 entries.
    aFilter.resize( static_cast<size_t>( info.st_size ) / sizeof( sock_filter ) );
    // Reads from offset 0 explicitly, because the export left the file position at the end.
    bool ok = pread( fd, aFilter.data(), aFilter.size() * sizeof( sock_filter ), 0 )
              == static_cast<ssize_t>( aFilter.size() * sizeof( sock_filter ) );
    close( fd );

    if( !ok || aFilter.empty() )
    {
        aError = "the system call filter could not be read back";
        return false;
    }

    return true;
}
} // namespace


int SHELL_CONFINEMENT::LandlockAbi()
{
    if( abiProbe() )
        return abiProbe()();

    // With this flag, a null attribute and size 0, the call returns the ABI number instead of
    // making a ruleset. An error, as on a kernel without Landlock, becomes 0.
    long abi = syscall( SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION );
    return abi < 0 ? 0 : static_cast<int>( abi );
}


void SHELL_CONFINEMENT::SetAbiProbe( std::function<int()> aProbe )
{
    abiProbe() = std::move( aProbe );
}


std::string SHELL_CONFINEMENT::MissingSupportText()
{
    return "the kernel offers no Landlock file confinement (it needs Linux 5.13 or newer with Landlock "
           "among its enabled security modules, the boot option lsm=...,landlock)";
}


std::string SHELL_CONFINEMENT::Describe( int aAbi )
{
    std::string text = "Landlock ABI " + std::to_string( aAbi ) + ", Unix-domain sockets refused";

    // The notes add up: ABI 1 gets all three, ABI 4 only the one on signals.
    if( aAbi < 2 )
        text += "; files cannot be moved between folders (no refer right before ABI 2)";

    if( aAbi < 3 )
        text += "; known limit: truncate(2) of a file outside is not covered before ABI 3";

    if( aAbi < 6 )
        text += "; signals to processes outside are not scoped before ABI 6";

    text += "; known limit: mode, owner and times of files outside can still be changed (Landlock does not "
            "cover them); /proc is out of reach, so tools such as ps do not work";
    return text;
}


SHELL_CONFINEMENT::PREPARED::~PREPARED()
{
    // Closing the descriptor does not lift a confinement already applied.
    if( m_rulesetFd >= 0 )
        close( m_rulesetFd );
}


bool SHELL_CONFINEMENT::PREPARED::Prepare( const RULES& aRules, std::string& aError )
{
    m_abi = LandlockAbi();

    if( m_abi <= 0 )
    {
        aError = MissingSupportText();
        return false;
    }

    __u64 handled = handledFs( m_abi );

    RULESET_ATTR attr = {};
    attr.handledAccessFs = handled;

    if( m_abi >= 6 )
        attr.scoped = SCOPE_ABSTRACT_UNIX_SOCKET | SCOPE_SIGNAL;

    // Passes only the fields the ABI knows: 8 bytes for ABI 1 to 3, 16 for 4 and 5, 24 from 6 on.
    size_t attrSize = m_abi >= 6 ? sizeof( RULESET_ATTR ) : m_abi >= 4 ? 2 * sizeof( __u64 ) : sizeof( __u64 );
    long   fd = syscall( SYS_landlock_create_ruleset, &attr, attrSize, 0 );

    if( fd < 0 )
    {
        aError = errnoText( "the Landlock ruleset could not be made" );
        return false;
    }

    // A repeated Prepare drops the earlier ruleset only once the new one exists.
    if( m_rulesetFd >= 0 )
        close( m_rulesetFd );

    m_rulesetFd = static_cast<int>( fd );

    const __u64 readRights = FS_EXECUTE | FS_READ_FILE | FS_READ_DIR;
    // Includes reading and executing, but not creating device nodes or sockets.
    const __u64 writeRights = handled & ~( FS_MAKE_CHAR | FS_MAKE_BLOCK | FS_MAKE_SOCK );

    auto addRule = [&]( const std::string& aPath, __u64 aRights ) -> bool
    {
        // O_PATH only names the file for the rule, so no read permission on it is needed.
        int pathFd = open( aPath.c_str(), O_PATH | O_CLOEXEC );

        // A path that is missing or out of reach counts as success: without a rule it gains no
        // access. Other errors end Prepare.
        if( pathFd < 0 )
            return errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == ENXIO;

        struct stat info = {};
        fstat( pathFd, &info );

        PATH_BENEATH_ATTR rule = {};
        rule.allowedAccess = ( S_ISDIR( info.st_mode ) ? aRights : fileRights( aRights ) ) & handled;
        rule.parentFd = pathFd;

        long rc = syscall( SYS_landlock_add_rule, m_rulesetFd, LANDLOCK_RULE_PATH_BENEATH, &rule, 0 );
        // Saved because close may change errno, which errnoText reads.
        int  err = errno;
        close( pathFd );

        if( rc != 0 )
        {
            errno = err;
            aError = errnoText( "the Landlock rule for " + aPath + " could not be added" );
            return false;
        }

        return true;
    };

    for( const std::string& path : aRules.readable )
    {
        if( !addRule( path, readRights ) )
            return false;
    }

    // Rights within one ruleset add up, so a path in both lists gets the union.
    for( const std::string& path : aRules.writable )
    {
        if( !addRule( path, writeRights ) )
            return false;
    }

    if( !buildFilter( m_filter, aError ) )
        return false;

    m_program.len = static_cast<unsigned short>( m_filter.size() );
    // Points into m_filter's buffer, so the vector must not change between here and Apply.
    m_program.filter = m_filter.data();
    return true;
}


bool SHELL_CONFINEMENT::PREPARED::Apply() const
{
    // On a new object, a Prepare that failed at a path rule leaves a descriptor but an empty
    // filter, hence both tests.
    if( m_rulesetFd < 0 || m_filter.empty() )
    {
        errno = EINVAL;
        return false;
    }

    // Must come first: without it an unprivileged process may neither restrict itself with
    // Landlock nor load a filter.
    if( prctl( PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0 ) != 0 )
        return false;

    if( syscall( SYS_landlock_restrict_self, m_rulesetFd, 0 ) != 0 )
        return false;

    // If this fails, the two steps before it have already taken effect and cannot be undone.
    return syscall( SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &m_program ) == 0;
}
