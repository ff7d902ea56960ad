#ifndef COROUTINE_H
#define COROUTINE_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/context/detail/fcontext.hpp>
#include <wx/debug.h>
#include <wx/log.h>

#include <advanced_config.h>
#include <trace_helpers.h>

#if defined( __SANITIZE_ADDRESS__ )
#define ORVIL_ASAN_FIBERS 1
#elif defined( __has_feature )
#if __has_feature( address_sanitizer )
#define ORVIL_ASAN_FIBERS 1
#endif
#endif

#ifdef ORVIL_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

/**
 * The machine stack of one coroutine: an anonymous private mapping whose lowest page is made
 * inaccessible, so that a handler running past the end of its stack faults at once instead of
 * overwriting the memory below.
 */
class COROUTINE_STACK
{
public:
    COROUTINE_STACK() = default;
    ~COROUTINE_STACK();

    COROUTINE_STACK( const COROUTINE_STACK& ) = delete;
    COROUTINE_STACK& operator=( const COROUTINE_STACK& ) = delete;

    /// The system's page size, asked of the system once.
    static size_t PageSize();

    /// Bytes mapped for aUsableSize usable bytes: the size made up to whole pages, plus the guard page.
    static size_t MappingLength( int aUsableSize );

    /**
     * Maps a fresh stack for aUsableSize bytes and guards its lowest page. The stack held until
     * now is unmapped once the new one exists.
     * @throw std::bad_alloc when the mapping fails; the held stack then stays as it was.
     */
    void Map( int aUsableSize );

    void*  Base() const { return m_base; }
    size_t Length() const { return m_length; }
    void*  Top() const { return static_cast<char*>( m_base ) + m_length; }

private:
    /// Makes aLength bytes at aAddress inaccessible; traces and goes on unguarded on failure.
    static void guardMemory( void* aAddress, size_t aLength );

    void unmap();

    void*  m_base = nullptr;
    size_t m_length = 0;
};


/**
 * A function run on a stack of its own, on the calling thread. It can suspend itself (jumpOut)
 * and be resumed later from the main stack, and it can have a function run on the main stack
 * (RunMainStack) while it waits. Tool handlers run this way so that they can wait for further
 * events in the middle of their code.
 *
 * Call and Resume are made from the main stack only, jumpOut and RunMainStack from inside the
 * running function only, and a finished coroutine is never resumed.
 *
 * An exception leaving the function ends it as if it had returned a default value; it is
 * reported as an assertion once the main stack has control again.
 */
template <typename ReturnType, typename ArgType>
class COROUTINE
{
public:
    explicit COROUTINE( std::function<ReturnType( ArgType )> aEntry ) :
            m_stacksize( ADVANCED_CFG::GetCfg().m_CoroutineStackSize ),
            m_func( std::move( aEntry ) )
    {
    }

    ~COROUTINE() = default;

    COROUTINE( const COROUTINE& ) = delete;
    COROUTINE& operator=( const COROUTINE& ) = delete;

    /**
     * Starts the function on a fresh stack with aArg, which the caller keeps alive as long as the
     * coroutine can run.
     * @return true when the function suspended, false when it has finished.
     * @throw std::bad_alloc when no stack can be mapped; nothing has run then.
     */
    bool Call( ArgType aArg )
    {
        wxLogTrace( orvilTraceCoroutineStack, wxT( "COROUTINE::Call (from root)" ) );

        ROOT_CONTEXT root;
        SWITCH_ARGS  args{ FROM_ROOT, this, &root };

        return runMainStackRequests( doCall( &args, aArg ) );
    }

    /**
     * Continues a suspended coroutine where it suspended.
     * @return true when it suspended again, false when it has finished.
     */
    bool Resume()
    {
        wxLogTrace( orvilTraceCoroutineStack, wxT( "COROUTINE::Resume (from root)" ) );

        ROOT_CONTEXT root;
        SWITCH_ARGS  args{ FROM_ROOT, this, &root };

        return runMainStackRequests( jumpIn( &args ) );
    }

    /// Suspends the running coroutine and goes back to the main stack; returns when resumed.
    void jumpOut()
    {
        wxLogTrace( orvilTraceCoroutineStack, wxT( "COROUTINE::jumpOut" ) );

        SWITCH_ARGS args{ FROM_ROUTINE, nullptr, nullptr };

        // A finished coroutine never comes back: its fake stack goes with it.
        startSwitch( m_running ? &m_fakeStack : nullptr, m_mainStackBottom, m_mainStackSize );
        enterFrom( boost::context::detail::jump_fcontext( m_caller, &args ) );
    }

    /// From inside the running coroutine: runs aFunc on the main stack and returns after it has.
    void RunMainStack( std::function<void()> aFunc )
    {
        m_callContext->mainStackFunction = std::move( aFunc );

        // The main stack runs the function and comes back with this same record.
        SWITCH_ARGS args{ CONTINUE_AFTER_ROOT, this, m_callContext };
        startSwitch( &m_fakeStack, m_mainStackBottom, m_mainStackSize );
        enterFrom( boost::context::detail::jump_fcontext( *m_callContext->mainStackContext, &args ) );
    }

    /// True from the start of the function until it has returned.
    bool Running() const { return m_running; }

    /// What the function returned; a default value until then.
    ReturnType ReturnValue() const { return m_retVal; }

private:
    using CONTEXT = boost::context::detail::fcontext_t;
    using ARG_VALUE = std::remove_reference_t<ArgType>;

    enum SWITCH_TYPE : int32_t
    {
        FROM_ROOT = 0,          ///< switch made from the main stack
        FROM_ROUTINE = 1,       ///< switch made from inside the coroutine
        CONTINUE_AFTER_ROOT = 2 ///< the coroutine asks for a function to run on the main stack
    };

    /// The main-stack call (Call or Resume) that currently drives the coroutine.
    struct ROOT_CONTEXT
    {
        CONTEXT*              mainStackContext = nullptr;
        std::function<void()> mainStackFunction;
    };

    /// Passed by pointer through every switch.
    struct SWITCH_ARGS
    {
        SWITCH_TYPE   type;
        COROUTINE*    destination;
        ROOT_CONTEXT* context;
    };

    SWITCH_ARGS* doCall( SWITCH_ARGS* aArgs, ArgType aArg )
    {
        m_args = &aArg;

        wxLogTrace( orvilTraceCoroutineStack, wxT( "COROUTINE::doCall" ) );

        m_stack.Map( m_stacksize );
        m_callee = boost::context::detail::make_fcontext( m_stack.Top(), m_stack.Length(), callerStub );
        m_running = true;

        return jumpIn( aArgs );
    }

    /// Switches from the main stack into the coroutine; returns the record it comes back with.
    SWITCH_ARGS* jumpIn( SWITCH_ARGS* aArgs )
    {
        wxLogTrace( orvilTraceCoroutineStack, wxT( "COROUTINE::jumpIn" ) );

        startSwitch( &m_mainFakeStack, m_stack.Base(), m_stack.Length() );
        auto transfer = boost::context::detail::jump_fcontext( m_callee, aArgs );
        finishSwitch( m_mainFakeStack, nullptr, nullptr );
        m_callee = transfer.fctx;
        return static_cast<SWITCH_ARGS*>( transfer.data );
    }

    /// Main-stack side: serves the coroutine's requests until it suspends or finishes.
    bool runMainStackRequests( SWITCH_ARGS* aArgs )
    {
        while( aArgs->type == CONTINUE_AFTER_ROOT )
        {
            aArgs->context->mainStackFunction();
            aArgs->type = FROM_ROOT;
            aArgs = aArgs->destination->jumpIn( aArgs );
        }

        if( m_escaped )
            reportEscapedException();

        return m_running;
    }

    /// Coroutine side: takes over the main stack's context and root from a switch into it.
    void enterFrom( boost::context::detail::transfer_t aTransfer )
    {
        finishSwitch( m_fakeStack, &m_mainStackBottom, &m_mainStackSize );

        SWITCH_ARGS* args = static_cast<SWITCH_ARGS*>( aTransfer.data );

        m_caller = aTransfer.fctx;
        m_callContext = args->context;

        if( args->type == FROM_ROOT )
            m_callContext->mainStackContext = &m_caller;
    }

    /// First code on the new stack. Never returns: a finished coroutine is never resumed.
    static void callerStub( boost::context::detail::transfer_t aTransfer )
    {
        COROUTINE* cor = static_cast<SWITCH_ARGS*>( aTransfer.data )->destination;
        ReturnType result = ReturnType();

        cor->enterFrom( aTransfer );

        // Unwinding cannot cross into the main stack: an exception escaping here would end the
        // program. It ends the handler instead, and the main stack reports it.
        try
        {
            result = cor->m_func( *cor->m_args );
        }
        catch( ... )
        {
            cor->m_escaped = std::current_exception();
        }

        cor->m_running = false;
        cor->m_retVal = result;
        cor->jumpOut();
    }

    // AddressSanitizer is told of every stack switch, so that it checks the right stack.
    static void startSwitch( void** aFakeStack, const void* aBottom, size_t aSize )
    {
#ifdef ORVIL_ASAN_FIBERS
        __sanitizer_start_switch_fiber( aFakeStack, aBottom, aSize );
#endif
    }

    static void finishSwitch( void* aFakeStack, const void** aOldBottom, size_t* aOldSize )
    {
#ifdef ORVIL_ASAN_FIBERS
        __sanitizer_finish_switch_fiber( aFakeStack, aOldBottom, aOldSize );
#endif
    }

    void reportEscapedException()
    {
        std::string what = "unknown exception";

        try
        {
            std::rethrow_exception( std::exchange( m_escaped, nullptr ) );
        }
        catch( const std::exception& e )
        {
            what = e.what();
        }
        catch( ... )
        {
        }

        wxFAIL_MSG( wxString::Format( wxT( "Exception escaped a coroutine: %s" ), wxString::FromUTF8( what ) ) );
    }

    COROUTINE_STACK                      m_stack;
    int                                  m_stacksize;
    std::function<ReturnType( ArgType )> m_func;
    bool                                 m_running = false;
    ARG_VALUE*                           m_args = nullptr;
    CONTEXT                              m_caller = nullptr;      ///< main stack, saved by jumpIn
    ROOT_CONTEXT*                        m_callContext = nullptr; ///< the call driving the coroutine
    CONTEXT                              m_callee = nullptr;      ///< the coroutine, saved by its last switch out
    ReturnType                           m_retVal = ReturnType();
    std::exception_ptr                   m_escaped;
    void*                                m_fakeStack = nullptr;       ///< sanitizer state of the coroutine
    void*                                m_mainFakeStack = nullptr;   ///< sanitizer state of the main stack
    const void*                          m_mainStackBottom = nullptr; ///< learnt on each switch in
    size_t                               m_mainStackSize = 0;
};

#endif
