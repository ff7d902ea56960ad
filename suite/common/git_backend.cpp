/*
 * Keeps the process-wide git backend pointer, null until set and not owned here, and wraps
 * libgit2's start and stop.
 */
#include <git_backend.h>

#include <git2.h>

namespace
{
GIT_BACKEND* s_backend = nullptr;
}


void LIBGIT_BACKEND::Init()
{
    git_libgit2_init();
}


void LIBGIT_BACKEND::Shutdown()
{
    git_libgit2_shutdown();
}


void SetGitBackend( GIT_BACKEND* aBackend )
{
    s_backend = aBackend;
}


GIT_BACKEND* GetGitBackend()
{
    return s_backend;
}
