#ifndef TEST_ROOT_RIGHTS_H
#define TEST_ROOT_RIGHTS_H

#include <grp.h>
#include <unistd.h>

/// Drops root's rights, which would make every file writable.
inline bool dropRootRights()
{
    if( geteuid() != 0 )
        return true;

    return setgroups( 0, nullptr ) == 0 && setgid( 65534 ) == 0 && setuid( 65534 ) == 0;
}

#endif
