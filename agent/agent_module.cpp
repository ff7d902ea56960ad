// The module file "_agent.qoface": its one module object and the entry the switchboard takes it
// from.
#include <qoface_agent.h>

namespace
{
QOFACE_AGENT s_agentQoface;
}


QOFACE_BASE& Qoface()
{
    return s_agentQoface;
}


extern "C" __attribute__( ( visibility( "default" ) ) ) QOFACE* QOFACE_1( int* aVersion )
{
    if( aVersion )
        *aVersion = QOFACE_VERSION;

    return &s_agentQoface;
}
