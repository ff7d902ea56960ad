#ifndef SCOPED_LANDLOCK_ABI_H
#define SCOPED_LANDLOCK_ABI_H

#include <shell_confinement.h>

/// Makes the confinement see aAbi as the kernel's Landlock ABI for the life of the object.
struct SCOPED_LANDLOCK_ABI
{
    explicit SCOPED_LANDLOCK_ABI( int aAbi ) { SHELL_CONFINEMENT::SetAbiProbe( [aAbi]() { return aAbi; } ); }
    ~SCOPED_LANDLOCK_ABI() { SHELL_CONFINEMENT::SetAbiProbe( nullptr ); }

    SCOPED_LANDLOCK_ABI( const SCOPED_LANDLOCK_ABI& ) = delete;
    SCOPED_LANDLOCK_ABI& operator=( const SCOPED_LANDLOCK_ABI& ) = delete;
};

#endif
