// The module object of the test program: a plain module record named "common_tests" that the
// tests fill as they need.
#include <qoface_base.h>

#include "ui_test_frame.h"

namespace
{
class COMMON_TESTS_QOFACE : public QOFACE_BASE
{
public:
    COMMON_TESTS_QOFACE() : QOFACE_BASE( "common_tests" ) {}

    bool OnQofaceStart( PGM_BASE*, int aCtlBits, QOWAY* ) override
    {
        startCommon( aCtlBits );
        return true;
    }

    void      OnQofaceEnd() override { endCommon(); }
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};
} // namespace


QOFACE_BASE& Qoface()
{
    static COMMON_TESTS_QOFACE module;
    return module;
}
