// The module object of the test program: a plain module record.
#include "plain_qoface.h"


QOFACE_BASE& Qoface()
{
    static PLAIN_QOFACE module( "agent_window_tests" );
    return module;
}
