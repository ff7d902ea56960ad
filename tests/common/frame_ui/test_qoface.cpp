// The module object of the test program: a plain module record named "common_tests" that the
// tests fill as they need.
#include "plain_qoface.h"


QOFACE_BASE& Qoface()
{
    static PLAIN_QOFACE module( "common_tests" );
    return module;
}
