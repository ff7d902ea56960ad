/*
 * Routes toolkit assertions either to a recorder or into a test failure. The installed handler
 * looks at a shared stack of live recorders, which their constructors and destructors maintain,
 * and gives the record to the newest one. With an empty stack the running test fails.
 */
#include "assert_recorder.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

namespace
{
// The stack is created on first use, so it exists whenever a recorder or the handler needs it.
std::vector<ASSERT_RECORDER*>& recorders()
{
    static std::vector<ASSERT_RECORDER*> stack;
    return stack;
}

void testAssertHandler( const wxString& aFile, int aLine, const wxString& aFunc, const wxString& aCond,
                        const wxString& aMsg )
{
    // The toolkit's own wake-up pipe bookkeeping: forked test children and signals of ended child
    // processes share that pipe, so its reader may find two bytes. Harmless, and not ours.
    if( aFile.EndsWith( wxS( "wakeuppipe.cpp" ) ) && aCond == wxS( "size == 1" ) )
        return;

    ASSERT_RECORD record{ aFile, aLine, aFunc, aCond, aMsg };

    if( !recorders().empty() )
    {
        recorders().back()->Add( record );
        return;
    }

    ADD_FAILURE() << "Unexpected assertion in " << aFunc.ToStdString() << " (" << aFile.ToStdString() << ":"
                  << aLine << "): " << aCond.ToStdString() << " " << aMsg.ToStdString();
}
} // namespace


ASSERT_RECORDER::ASSERT_RECORDER()
{
    recorders().push_back( this );
}


ASSERT_RECORDER::~ASSERT_RECORDER()
{
    auto& stack = recorders();
    // Removal goes by address rather than from the top, so recorders may be destroyed in any
    // order.
    stack.erase( std::remove( stack.begin(), stack.end(), this ), stack.end() );
}


bool ASSERT_RECORDER::Has( const wxString& aFunction, const wxString& aCondition,
                           const wxString& aMessagePart ) const
{
    // A single record must meet all given conditions; matches spread over several records do not
    // count.
    for( const ASSERT_RECORD& r : m_records )
    {
        if( !aFunction.IsEmpty() && r.function != aFunction )
            continue;

        if( !aCondition.IsEmpty() && r.condition != aCondition )
            continue;

        if( !aMessagePart.IsEmpty() && !r.message.Contains( aMessagePart ) )
            continue;

        return true;
    }

    return false;
}


wxString ASSERT_RECORDER::Describe() const
{
    wxString text;

    for( const ASSERT_RECORD& r : m_records )
        text << r.function << wxS( " | " ) << r.condition << wxS( " | " ) << r.message << wxS( "\n" );

    return text;
}


void InstallTestAssertHandler()
{
    wxSetAssertHandler( testAssertHandler );
}
