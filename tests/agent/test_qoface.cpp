// The module object of the test program: a plain module record (the web view panel that the
// page bridge drives reaches the frame code that asks for it).
#include "plain_qoface.h"


QOFACE_BASE& Qoface()
{
    static PLAIN_QOFACE module( "agent_tests" );
    return module;
}
