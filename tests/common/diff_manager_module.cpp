// A module holding its own copy of the common library: its diff manager is its own.
#include <diff_manager.h>

#include "frame_ui/plain_qoface.h"


QOFACE_BASE& Qoface()
{
    static PLAIN_QOFACE module( "diff_manager_test_module" );
    return module;
}


/// The diff manager of this module, as the test program loading it sees it.
extern "C" __attribute__( ( visibility( "default" ) ) ) void* DiffManagerOfModule()
{
    return &DIFF_MANAGER::GetInstance();
}
