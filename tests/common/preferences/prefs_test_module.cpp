// A small module for the preferences tests: builds a named panel for any class id it is asked
// for, hands out two actions, and throws where its control says.
#include <algorithm>
#include <stdexcept>

#include <wx/panel.h>

#include <qoface_base.h>
#include <tool/tool_action.h>

#include "prefs_test_module.h"

namespace
{
TOOL_ACTION s_first( "prefstest.Module.first" );
TOOL_ACTION s_second( "prefstest.Module.second" );

class PREFS_TEST_QOFACE : public QOFACE_BASE
{
public:
    PREFS_TEST_QOFACE() :
            QOFACE_BASE( "prefs_test_module" )
    {
        // Only the addresses are taken here. s_first and s_second stand above s_qoface in the same
        // file, so they are already built when this runs.
        m_control.actions = { &s_first, &s_second };
    }

    bool OnQofaceStart( PGM_BASE* aProgram, int aCtlBits, QOWAY* aQoway ) override
    {
        // The count rises before the comparison: with throwOnStart = 2 the first start passes and
        // the second throws. The default 0 never matches, because the first value compared is 1.
        if( ++m_control.starts == m_control.throwOnStart )
            throw std::runtime_error( "module start failed" );

        return true;
    }

    void OnQofaceEnd() override {}

    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits ) override
    {
        // Recorded ahead of the missing-id check, so an id that gets no window still shows up in
        // the requests.
        m_control.windowRequests.push_back( aClassId );

        const std::vector<int>& missing = m_control.missingIds;

        if( std::find( missing.begin(), missing.end(), aClassId ) != missing.end() )
            return nullptr;

        return new wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                            wxString::Format( wxS( "panel %d" ), aClassId ) );
    }

    void* IfaceOrAddress( int aDataId ) override { return aDataId == 0 ? &m_control : nullptr; }

    void GetActions( std::vector<TOOL_ACTION*>& aActions ) const override
    {
        // Throws before anything is appended, so a failed call leaves aActions as it was.
        if( ++m_control.actionCalls == m_control.throwOnActions )
            throw std::runtime_error( "module actions failed" );

        aActions.insert( aActions.end(), m_control.actions.begin(), m_control.actions.end() );
    }

private:
    // Mutable because GetActions() is const but still has to count its calls.
    mutable PREFS_TEST_MODULE_CONTROL m_control;
};

PREFS_TEST_QOFACE s_qoface;
} // namespace


QOFACE_BASE& Qoface()
{
    return s_qoface;
}


// C linkage keeps the name unmangled for lookup by symbol, and default visibility exports it even
// when the build hides symbols.
extern "C" __attribute__( ( visibility( "default" ) ) ) QOFACE* QOFACE_1( int* aVersion )
{
    if( aVersion )
        *aVersion = QOFACE_VERSION;

    return &s_qoface;
}
