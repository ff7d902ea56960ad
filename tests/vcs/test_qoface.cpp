// The module object of the test program, for the window built inside it.
#include <qoface_base.h>

namespace
{
class VCS_TESTS_QOFACE : public QOFACE_BASE
{
public:
    VCS_TESTS_QOFACE() : QOFACE_BASE( "vcs_tests", FACE_VCS ) {}

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};
} // namespace


QOFACE_BASE& Qoface()
{
    static VCS_TESTS_QOFACE module;
    return module;
}
