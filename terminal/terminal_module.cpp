// The module file "_terminal.qoface": its one module object and the entry the switchboard takes
// it from.
#include "terminal.h"

QOFACE_TERMINAL QOFACE_TERMINAL::qoface;


QOFACE_BASE& Qoface()
{
    return QOFACE_TERMINAL::qoface;
}


extern "C" __attribute__( ( visibility( "default" ) ) ) QOFACE* QOFACE_1( int* aVersion )
{
    if( aVersion )
        *aVersion = QOFACE_VERSION;

    return &QOFACE_TERMINAL::qoface;
}
