/*
 * Checks memory-mapped coroutine stacks and the control transfers made on them. Handlers run
 * inside Call until they return or leave through jumpOut; Resume continues them, and both report
 * whether the coroutine is still running. RunMainStack lends control back to the thread's own
 * stack for one function. The helpers below change the configured stack size, record trace lines
 * and ask the kernel which addresses are mapped. Scenarios that end in a fault or lower the
 * address space limit run through RunInChild, and the test then judges the child's result code.
 */
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/log.h>

#include <advanced_config.h>
#include <coroutine/coroutine.h>
#include <trace_helpers.h>

#include "assert_recorder.h"
#include "test_env.h"

namespace
{
struct EVENT
{
    // Handlers receive the event by reference, so a test can change this between resumptions and
    // the suspended handler reads the new value.
    int value = 0;
};

using TEST_COROUTINE = COROUTINE<int, const EVENT&>;

// 64 pages of 4096 bytes; with one guard page the mapping is 262144 + 4096 = 266240 bytes.
const int STACK_SIZE = 262144;

/// Sets the configured coroutine stack size for the life of the object.
class SCOPED_STACK_SIZE
{
public:
    // The old value is read in the initializer, before the body overwrites it. Nested objects
    // therefore restore correctly as they are destroyed in reverse order.
    explicit SCOPED_STACK_SIZE( int aSize ) : m_old( cfg().m_CoroutineStackSize ) { cfg().m_CoroutineStackSize = aSize; }
    ~SCOPED_STACK_SIZE() { cfg().m_CoroutineStackSize = m_old; }

private:
    // The configuration object itself is not const; only its accessor is.
    static ADVANCED_CFG& cfg() { return const_cast<ADVANCED_CFG&>( ADVANCED_CFG::GetCfg() ); }

    int m_old;
};


/// Collects the coroutine trace lines while alive.
class TRACE_CAPTURE : public wxLog
{
public:
    TRACE_CAPTURE()
    {
        // The call hands back the previous target, which must be kept because the destructor
        // reinstalls it. The trace mask is needed as well, since wxLog drops trace messages whose
        // mask is not enabled.
        m_old = wxLog::SetActiveTarget( this );
        wxLog::AddTraceMask( orvilTraceCoroutineStack );
    }

    ~TRACE_CAPTURE() override
    {
        wxLog::RemoveTraceMask( orvilTraceCoroutineStack );
        // The previous target has to be back before this object is gone, or wxLog would go on
        // holding a pointer to it.
        wxLog::SetActiveTarget( m_old );
    }

    // One entry per trace record, in order of arrival and without the mask prefix.
    std::vector<std::string> m_lines;

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& aInfo ) override
    {
        // The log puts the mask in front of the text.
        wxString text = aMsg;
        // StartsWith writes the remainder to its second argument only on a match, so a message
        // without the prefix keeps its full text.
        text.StartsWith( wxString::Format( wxS( "(%s) " ), orvilTraceCoroutineStack ), &text );

        if( aLevel == wxLOG_Trace )
            m_lines.push_back( text.ToStdString() );
    }

private:
    wxLog* m_old;
};


/// An address in the frame of the caller's current stack.
__attribute__( ( noinline ) ) const char* stackHere()
{
    // Being kept out of line gives this function a frame of its own on whichever stack the caller
    // is using. After the return the address serves only as a number to compare or probe, not as
    // memory to read.
    return static_cast<const char*>( __builtin_frame_address( 0 ) );
}


// Probes without touching the memory: mincore fails for an address range that is not mapped. What
// it writes to residency does not matter here, only whether it succeeded. A guard page counts as
// mapped too, although it cannot be accessed.
bool isMapped( const void* aAddress )
{
    const uintptr_t page = COROUTINE_STACK::PageSize();
    // mincore demands a page-aligned start. With 4096-byte pages, 0x7012 is rounded down to
    // 0x7000.
    void*           start = reinterpret_cast<void*>( reinterpret_cast<uintptr_t>( aAddress ) & ~( page - 1 ) );
    unsigned char   residency = 0;

    return mincore( start, page, &residency ) == 0;
}


// Compares the address with the stack the thread library reports for the calling thread. A
// coroutine runs on a separate mapping, so its frames fall outside this range even though the
// thread is the same.
bool onMainStack( const void* aAddress )
{
    pthread_attr_t attr;
    void*          low = nullptr;
    size_t         size = 0;

    pthread_getattr_np( pthread_self(), &attr );
    pthread_attr_getstack( &attr, &low, &size );
    pthread_attr_destroy( &attr );

    return aAddress >= low && aAddress < static_cast<const char*>( low ) + size;
}


// One line of /proc/self/maps. The range is half open, so end is the first address after it, and a
// start of 0 stands for "not found".
struct VMA
{
    uintptr_t   start = 0;
    uintptr_t   end = 0;
    std::string perms;
};

/// The mapping of this process that holds aAddress; an empty one when none does.
VMA findMapping( uintptr_t aAddress )
{
    std::ifstream maps( "/proc/self/maps" );
    std::string   line;

    while( std::getline( maps, line ) )
    {
        std::istringstream in( line );
        VMA                vma;
        // Takes the '-' between the two hexadecimal addresses, as in "1000-3000 rw-p", so that the
        // second one can be read as a number of its own.
        char               dash = 0;

        in >> std::hex >> vma.start >> dash >> vma.end >> vma.perms;

        if( aAddress >= vma.start && aAddress < vma.end )
            return vma;
    }

    return VMA();
}


/// Lets this process map only aHeadroom more bytes than it has mapped now.
void limitAddressSpace( size_t aHeadroom )
{
    // The first number in statm is the total size of the process's address space, counted in
    // pages.
    std::ifstream statm( "/proc/self/statm" );
    size_t        pages = 0;
    statm >> pages;

    rlim_t limit = pages * COROUTINE_STACK::PageSize() + aHeadroom;
    // The hard limit drops together with the soft one, and an unprivileged process cannot raise it
    // again. Callers therefore do this only inside RunInChild, where later tests are not affected.
    rlimit rl{ limit, limit };
    ASSERT_EQ( setrlimit( RLIMIT_AS, &rl ), 0 );
}
} // namespace


// The requested size is rounded up to whole pages and one guard page is added. For 4097 bytes that
// is two pages, 8192, plus 4096, which gives 12288.
TEST( CoroutineStack, MappingIsUsableSizeInWholePagesPlusGuardPage )
{
    if( COROUTINE_STACK::PageSize() != 4096 )
        GTEST_SKIP() << "the lengths below are for 4096-byte pages";

    struct CASE
    {
        int    size;
        size_t length;
    };

    // The sizes sit on both sides of a page boundary: 4096 still fits in one usable page, while
    // 4097 needs a second one.
    const CASE cases[] = {
        { 1, 8192 },         { 1000, 8192 },  { 4096, 8192 },
        { 4097, 12288 },     { 8192, 12288 }, { STACK_SIZE, 266240 },
    };

    for( const CASE& c : cases )
    {
        COROUTINE_STACK stack;
        stack.Map( c.size );

        EXPECT_EQ( COROUTINE_STACK::MappingLength( c.size ), c.length ) << c.size;
        EXPECT_EQ( stack.Length(), c.length ) << c.size;
        // The difference covers the guard page as well, so Base is the lowest address of the whole
        // mapping and Top is one past its highest byte.
        EXPECT_EQ( static_cast<char*>( stack.Top() ) - static_cast<char*>( stack.Base() ), (ptrdiff_t) c.length );
    }
}


// Stacks grow downwards, so the inaccessible page has to be the lowest one. The rows test both of
// its ends and every byte above it, which would expose a guard that is misplaced by even one byte.
TEST( CoroutineStack, LowestPageFaultsTheRestIsWritable )
{
    const size_t page = COROUTINE_STACK::PageSize();
    const size_t length = COROUTINE_STACK::MappingLength( STACK_SIZE );

    struct CASE
    {
        const char* what;
        size_t      from;
        size_t      to;
        bool        faults;
    };

    // Each row writes the half-open byte range from..to, counted from Base. With 4096-byte pages
    // the second row touches only byte 4095, the last one before the usable part.
    const CASE cases[] = {
        { "every usable byte", page, length, false },
        { "highest guard byte", page - 1, page, true },
        { "lowest guard byte", 0, 1, true },
    };

    for( const CASE& c : cases )
    {
        int rc = RunInChild(
                [&]
                {
                    // The fault itself ends the child, not a sanitizer's report of it.
                    signal( SIGSEGV, SIG_DFL );

                    COROUTINE_STACK stack;
                    stack.Map( STACK_SIZE );
                    memset( static_cast<char*>( stack.Base() ) + c.from, 0x5a, c.to - c.from );
                } );

        // A child killed by a signal is reported as 128 plus the signal number, which for SIGSEGV
        // on Linux is 128 + 11 = 139.
        EXPECT_EQ( rc, c.faults ? 128 + SIGSEGV : 0 ) << c.what;
    }
}


// Mapping again must release the earlier stack, but only once the new one exists. A failed Map has
// to leave base, length and memory as they were.
TEST( CoroutineStack, NewMappingReplacesHeldOneAndFailureKeepsIt )
{
    const size_t page = COROUTINE_STACK::PageSize();

    COROUTINE_STACK stack;
    stack.Map( 8192 );
    // Points at the lowest usable byte, just above the guard page.
    const char* first = static_cast<const char*>( stack.Base() ) + page;

    stack.Map( 8192 );
    const char* second = static_cast<const char*>( stack.Base() ) + page;
    // Can only hold if the second mapping lies elsewhere, as it does when the first is still held
    // while the second is made.
    EXPECT_FALSE( isMapped( first ) );
    EXPECT_TRUE( isMapped( second ) );

    int rc = RunInChild(
            [&]
            {
                limitAddressSpace( 1 << 20 );
                // 64 MiB cannot fit into the 1 MiB of headroom, so the mapping fails for certain
                // while small allocations still have room.
                EXPECT_THROW( stack.Map( 64 << 20 ), std::bad_alloc );
                EXPECT_EQ( stack.Base(), second - page );
                EXPECT_EQ( stack.Length(), COROUTINE_STACK::MappingLength( 8192 ) );
                EXPECT_TRUE( isMapped( second ) );
            } );
    EXPECT_EQ( rc, 0 );
}


TEST( Coroutine, FunctionThatReturnsAtOnce )
{
    SCOPED_STACK_SIZE size( STACK_SIZE );
    EVENT             event{ 5 };
    const EVENT*      seen = nullptr;
    const char*       frame = nullptr;

    // Held by pointer so that the test can destroy the coroutine halfway through and then look at
    // its stack's address.
    auto cor = std::make_unique<TEST_COROUTINE>(
            [&]( const EVENT& aEvent )
            {
                seen = &aEvent;
                frame = stackHere();
                return aEvent.value + 2;
            } );

    EXPECT_FALSE( cor->Running() );
    EXPECT_EQ( cor->ReturnValue(), 0 );

    // False means that the handler has already finished, so there is nothing to resume.
    EXPECT_FALSE( cor->Call( event ) );
    EXPECT_FALSE( cor->Running() );
    // The handler returned 5 + 2.
    EXPECT_EQ( cor->ReturnValue(), 7 );
    // The same object arrives, not a copy, which is what lets a test pass news to a suspended
    // handler through the event.
    EXPECT_EQ( seen, &event );

    // It ran on a stack of its own, which lives as long as the coroutine.
    EXPECT_FALSE( onMainStack( frame ) );
    EXPECT_TRUE( isMapped( frame ) );
    cor.reset();
    // Destroying the coroutine unmaps its stack, so no pointer into a handler's frame may be used
    // after that.
    EXPECT_FALSE( isMapped( frame ) );
}


TEST( Coroutine, SuspendsTwiceThenFinishes )
{
    SCOPED_STACK_SIZE        size( STACK_SIZE );
    std::vector<std::string> log;
    // The handler needs the coroutine to call jumpOut, but the coroutine is built from the
    // handler. The pointer is filled in after construction and must be set before Call.
    TEST_COROUTINE*          self = nullptr;
    EVENT                    event{ 1 };

    TEST_COROUTINE cor(
            [&]( const EVENT& aEvent )
            {
                log.push_back( "start " + std::to_string( aEvent.value ) );
                self->jumpOut();
                log.push_back( "woken " + std::to_string( aEvent.value ) );
                self->jumpOut();
                log.push_back( "woken " + std::to_string( aEvent.value ) );
                return 3;
            } );
    self = &cor;

    // Call comes back at the first jumpOut with the handler's frame intact. The return value stays
    // 0 until the handler really returns.
    EXPECT_TRUE( cor.Call( event ) );
    EXPECT_TRUE( cor.Running() );
    EXPECT_EQ( cor.ReturnValue(), 0 );

    // The resumer leaves what the handler needs where it reads it.
    event.value = 2;
    EXPECT_TRUE( cor.Resume() );
    event.value = 3;
    EXPECT_FALSE( cor.Resume() );

    EXPECT_FALSE( cor.Running() );
    EXPECT_EQ( cor.ReturnValue(), 3 );
    EXPECT_EQ( log, ( std::vector<std::string>{ "start 1", "woken 2", "woken 3" } ) );
}


// Functions passed to RunMainStack have to be served both by Call and by Resume, whichever last
// entered the handler. Each must finish before the handler's next statement, as the interleaved
// log entries show.
TEST( Coroutine, MainStackFunctionsRunInOrderBeforeHandlerGoesOn )
{
    for( bool enteredByResume : { false, true } )
    {
        SCOPED_STACK_SIZE        size( STACK_SIZE );
        std::vector<std::string> log;
        TEST_COROUTINE*          self = nullptr;
        EVENT                    event;

        auto onMain = [&]( const char* aName )
        {
            // The name is captured by value because the parameter is gone by the time the inner
            // function runs; the log outlives both and is captured by reference.
            return [&log, aName]
            {
                log.push_back( std::string( aName ) + ( onMainStack( stackHere() ) ? " on main" : " elsewhere" ) );
            };
        };

        TEST_COROUTINE cor(
                [&]( const EVENT& )
                {
                    if( enteredByResume )
                        self->jumpOut();

                    log.push_back( onMainStack( stackHere() ) ? "handler on main" : "handler" );
                    self->RunMainStack( onMain( "first" ) );
                    log.push_back( "after first" );
                    self->RunMainStack( onMain( "second" ) );
                    log.push_back( "after second" );
                    return 9;
                } );
        self = &cor;

        // Only the Resume variant waits before its first log entry, so Call returns true there and
        // false when the handler runs straight through.
        EXPECT_EQ( cor.Call( event ), enteredByResume );

        if( enteredByResume )
        {
            EXPECT_FALSE( cor.Resume() );
        }

        EXPECT_EQ( cor.ReturnValue(), 9 );
        // Plain "handler" shows that the body was off the thread's own stack, while "on main"
        // shows that the passed functions were on it.
        EXPECT_EQ( log, ( std::vector<std::string>{ "handler", "first on main", "after first", "second on main",
                                                    "after second" } ) )
                << ( enteredByResume ? "entered by Resume" : "entered by Call" );
    }
}


// While a waits inside RunMainStack, its function resumes b and lets it finish. Control must then
// return to a, so switching between coroutines may not disturb the state of the one that is
// waiting.
TEST( Coroutine, MainStackFunctionCanDriveAnotherCoroutine )
{
    SCOPED_STACK_SIZE        size( STACK_SIZE );
    std::vector<std::string> log;
    TEST_COROUTINE*          a = nullptr;
    TEST_COROUTINE*          b = nullptr;
    EVENT                    event;

    TEST_COROUTINE first(
            [&]( const EVENT& )
            {
                log.push_back( "a starts" );
                a->jumpOut();
                log.push_back( "a woken" );
                a->RunMainStack(
                        [&]
                        {
                            log.push_back( "main resumes b" );
                            EXPECT_FALSE( b->Resume() );
                        } );
                log.push_back( "a ends" );
                return 1;
            } );
    TEST_COROUTINE second(
            [&]( const EVENT& )
            {
                log.push_back( "b starts" );
                b->jumpOut();
                log.push_back( "b ends" );
                return 2;
            } );
    a = &first;
    b = &second;

    EXPECT_TRUE( first.Call( event ) );
    EXPECT_TRUE( second.Call( event ) );
    EXPECT_FALSE( first.Resume() );

    EXPECT_FALSE( first.Running() );
    EXPECT_FALSE( second.Running() );
    EXPECT_EQ( first.ReturnValue(), 1 );
    EXPECT_EQ( second.ReturnValue(), 2 );
    EXPECT_EQ( log, ( std::vector<std::string>{ "a starts", "b starts", "a woken", "main resumes b", "b ends",
                                                "a ends" } ) );
}


// An exception must not travel out of the handler's stack into the caller. It ends the coroutine
// with return value 0 and one recorded report, whether it was thrown during Call or during Resume.
TEST( Coroutine, ExceptionLeavingHandlerEndsItAndIsReported )
{
    struct CASE
    {
        const char*                       what;
        // When set, the handler suspends once before the throw, which moves the exception from
        // Call into Resume.
        bool                              waitFirst;
        std::function<void()>             thrower; ///< empty: the handler itself is empty
        int                               result;
        const char*                       message; ///< null: nothing is reported
    };

    const CASE cases[] = {
        { "standard exception", false, [] { throw std::runtime_error( "gate jammed" ); }, 0, "gate jammed" },
        { "after a wait", true, [] { throw std::runtime_error( "late failure" ); }, 0, "late failure" },
        { "other exception", false, [] { throw 42; }, 0, "unknown exception" },
        { "empty handler", false, nullptr, 0, "bad_function_call" },
        { "caught inside the handler", true,
          []
          {
              try
              {
                  throw std::runtime_error( "handled" );
              }
              catch( const std::exception& )
              {
              }
          },
          4, nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_STACK_SIZE size( STACK_SIZE );
        ASSERT_RECORDER   recorder;
        TEST_COROUTINE*   self = nullptr;
        EVENT             event;
        std::function<int( const EVENT& )> handler;

        // For the row without a thrower the handler stays empty, and calling it raises
        // std::bad_function_call.
        if( c.thrower )
        {
            handler = [&]( const EVENT& )
            {
                if( c.waitFirst )
                    self->jumpOut();

                c.thrower();
                return 4;
            };
        }

        TEST_COROUTINE cor( handler );
        self = &cor;

        bool running = cor.Call( event );

        if( c.waitFirst )
        {
            EXPECT_TRUE( running ) << c.what;
            // Nothing may be reported yet, since the handler has only reached its wait.
            EXPECT_EQ( recorder.Count(), 0u ) << c.what;
            running = cor.Resume();
        }

        EXPECT_FALSE( running ) << c.what;
        EXPECT_FALSE( cor.Running() ) << c.what;
        EXPECT_EQ( cor.ReturnValue(), c.result ) << c.what;

        if( c.message )
        {
            EXPECT_EQ( recorder.Count(), 1u ) << c.what << "\n" << recorder.Describe();
            EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, c.message ) ) << c.what << "\n"
                                                                                    << recorder.Describe();
        }
        else
        {
            EXPECT_EQ( recorder.Count(), 0u ) << c.what << "\n" << recorder.Describe();
        }
    }
}


// The empty function is invoked on the main stack, so its exception comes out of Call to the
// caller. One that leaves a handler is reported instead and does not get that far.
TEST( Coroutine, EmptyMainStackFunctionThrowsOnMainStack )
{
    SCOPED_STACK_SIZE size( STACK_SIZE );
    TEST_COROUTINE*   self = nullptr;
    EVENT             event;

    TEST_COROUTINE cor(
            [&]( const EVENT& )
            {
                self->RunMainStack( nullptr );
                return 1;
            } );
    self = &cor;

    EXPECT_THROW( cor.Call( event ), std::bad_function_call );
}


TEST( Coroutine, StackSizeIsTakenAtConstructionAndGuarded )
{
    const char* frame = nullptr;
    EVENT       event;

    SCOPED_STACK_SIZE                size( STACK_SIZE );
    std::unique_ptr<TEST_COROUTINE>  cor = std::make_unique<TEST_COROUTINE>(
            [&]( const EVENT& )
            {
                frame = stackHere();
                return 0;
            } );

    // Changes the setting between construction and Call. A stack sized at Call time would be four
    // times larger and break the depth bound below.
    SCOPED_STACK_SIZE later( 4 * STACK_SIZE );
    EXPECT_FALSE( cor->Call( event ) );

    // The usable part of the stack is a mapping of its own, with the guard page right below.
    const uintptr_t page = COROUTINE_STACK::PageSize();
    VMA             usable = findMapping( reinterpret_cast<uintptr_t>( frame ) );
    // The byte just under the usable range belongs to whatever is mapped directly below it.
    VMA             guard = findMapping( usable.start - 1 );

    ASSERT_NE( usable.start, 0u );
    EXPECT_EQ( usable.perms.substr( 0, 3 ), "rw-" );
    EXPECT_EQ( guard.perms.substr( 0, 3 ), "---" );
    // Compared with "at most" because the kernel may show neighbouring mappings with equal
    // permissions as one longer range.
    EXPECT_LE( guard.start, usable.start - page );

    // The handler's first frame sits near the top of STACK_SIZE usable bytes.
    const uintptr_t depth = reinterpret_cast<uintptr_t>( frame ) - usable.start;
    EXPECT_LE( depth, (uintptr_t) STACK_SIZE );
    // The depth is counted from the lowest usable byte, so a frame 1000 bytes below the top gives
    // 262144 - 1000 = 261144, which is above the bound of 245760.
    EXPECT_GT( depth, (uintptr_t) STACK_SIZE - 16384 );
}


namespace
{
// Written by the handler and read in the signal handler; volatile keeps the store from being
// dropped or delayed past the recursion.
volatile uintptr_t s_handlerFrame = 0;
// As the compiler must reread the limit each time, it cannot assume that the recursion never ends.
volatile int       s_depthLimit = INT_MAX;

// Turns the position of the fault into an exit code. It must not return, because the faulting
// instruction would then run again and fault again.
void onStackFault( int, siginfo_t* aInfo, void* )
{
    const uintptr_t fault = reinterpret_cast<uintptr_t>( aInfo->si_addr );
    // The subtraction is unsigned, so a fault above the frame wraps to a huge number and fails the
    // upper bound of the range check.
    const uintptr_t below = s_handlerFrame - fault;
    char            text[128];
    int             len = snprintf( text, sizeof text, "fault %zu bytes below the handler's frame\n", (size_t) below );

    if( len > 0 )
        (void) !write( STDERR_FILENO, text, len );

    // Faulting on the guard page: just past the usable bytes below the handler's first frame.
    bool onGuard = below > (uintptr_t) STACK_SIZE - 16384 && below <= (uintptr_t) STACK_SIZE + getpagesize();
    // With 4096-byte pages the accepted distance is above 245760 and at most 266240 bytes. 42
    // means the guard page was hit, 43 a fault anywhere else.
    _exit( onGuard ? 42 : 43 );
}

__attribute__( ( noinline ) ) int recurse( int aDepth )
{
    // Volatile storage makes each call use at least 256 bytes of stack, so some 1024 nested calls
    // are enough to fill it. The steps stay far smaller than a page and cannot jump over the
    // guard.
    volatile char pad[256];
    pad[0] = static_cast<char>( aDepth );

    if( aDepth >= s_depthLimit )
        return 0;

    // Using the result after the call returns keeps the compiler from turning the recursion into a
    // loop, which would use no stack.
    pad[1] = static_cast<char>( recurse( aDepth + 1 ) );
    return pad[0] + pad[1];
}
} // namespace


TEST( Coroutine, RunawayRecursionFaultsOnGuardPage )
{
    int rc = RunInChild(
            []
            {
                static char altStack[64 * 1024];
                stack_t     alt{};
                alt.ss_sp = altStack;
                alt.ss_size = sizeof altStack;
                // Once the coroutine's stack is exhausted, the kernel has no room there for the
                // signal frame. SA_ONSTACK below moves the handler to this separate buffer.
                sigaltstack( &alt, nullptr );

                struct sigaction action{};
                action.sa_sigaction = onStackFault;
                action.sa_flags = SA_SIGINFO | SA_ONSTACK;
                sigaction( SIGSEGV, &action, nullptr );

                SCOPED_STACK_SIZE size( STACK_SIZE );
                EVENT             event;
                TEST_COROUTINE    cor(
                        []( const EVENT& )
                        {
                            s_handlerFrame = reinterpret_cast<uintptr_t>( stackHere() );
                            return recurse( 0 );
                        } );

                cor.Call( event );
                // Reached only if the recursion ended without a fault; the code differs from both
                // of the signal handler's codes.
                _exit( 3 );
            } );

    EXPECT_EQ( rc, 42 );
}


// Each Call needs a new 4 MiB stack, which the 1 MiB of headroom cannot hold. The failure has to
// reach the caller before the handler starts, both for a coroutine that never ran and for one that
// still holds a stack.
TEST( Coroutine, FailedStackMappingRunsNothing )
{
    int rc = RunInChild(
            []
            {
                SCOPED_STACK_SIZE size( 4 << 20 );
                EVENT             event;
                int               runs = 0;
                const char*       frame = nullptr;
                auto              handler = [&]( const EVENT& )
                {
                    ++runs;
                    frame = stackHere();
                    return 5;
                };

                // Both coroutines are built before the limit is lowered, so the failures come from
                // Call and not from construction.
                auto           used = std::make_unique<TEST_COROUTINE>( handler );
                TEST_COROUTINE fresh( handler );

                EXPECT_FALSE( used->Call( event ) );
                ASSERT_TRUE( isMapped( frame ) );

                limitAddressSpace( 1 << 20 );

                EXPECT_THROW( fresh.Call( event ), std::bad_alloc );
                EXPECT_FALSE( fresh.Running() );

                // A failed new stack leaves the one held before in place.
                EXPECT_THROW( used->Call( event ), std::bad_alloc );
                EXPECT_FALSE( used->Running() );
                // The 5 from the first run survives, and the run counter below confirms that
                // neither failed Call entered the handler.
                EXPECT_EQ( used->ReturnValue(), 5 );
                EXPECT_EQ( runs, 1 );
                EXPECT_TRUE( isMapped( frame ) );

                used.reset();
                EXPECT_FALSE( isMapped( frame ) );
            } );

    EXPECT_EQ( rc, 0 );
}


TEST( Coroutine, TracesEachSwitch )
{
    SCOPED_STACK_SIZE size( STACK_SIZE );
    TEST_COROUTINE*   self = nullptr;
    EVENT             event;

    TEST_COROUTINE cor(
            [&]( const EVENT& )
            {
                self->RunMainStack( [] {} );
                self->jumpOut();
                return 0;
            } );
    self = &cor;

    // Created after the coroutine, so only lines from Call and Resume are collected.
    TRACE_CAPTURE capture;
    EXPECT_TRUE( cor.Call( event ) );
    EXPECT_FALSE( cor.Resume() );

    // The first jumpIn enters the handler, and the second goes back into it after the main stack
    // function, which adds no jumpOut line of its own. Of the two jumpOut lines, the first is the
    // explicit wait and the last is the handler's return.
    const std::vector<std::string> expected = {
        "COROUTINE::Call (from root)",   "COROUTINE::doCall", "COROUTINE::jumpIn", "COROUTINE::jumpIn",
        "COROUTINE::jumpOut",            "COROUTINE::Resume (from root)",          "COROUTINE::jumpIn",
        "COROUTINE::jumpOut",
    };
    EXPECT_EQ( capture.m_lines, expected );
}
