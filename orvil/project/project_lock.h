#ifndef ORVIL_PROJECT_LOCK_H
#define ORVIL_PROJECT_LOCK_H

#include <functional>

#include <wx/filename.h>
#include <wx/string.h>

class LOCKFILE;

/// Name of the lock file that guards aProjectFile: same folder, prefixed name, lock extension.
wxFileName ProjectLockFileName( const wxFileName& aProjectFile );

/// Answers a lock check needs from outside: whether another instance of the program runs, and
/// whether the user overrides a lock held by someone else (given the message to show).
struct PROJECT_LOCK_QUESTIONS
{
    std::function<bool()>                  otherInstanceRuns;
    std::function<bool( const wxString& )> askOverride;
};

/**
 * Tries to get aLock valid for aFullPath: a stale lock of the current user is taken over when no
 * other instance runs; a foreign lock is taken over only when the user agrees.
 *
 * @param aUserOverrode set when the user chose to override another party's lock.
 * @return false when the lock stays with its owner.
 */
bool ResolveProjectLock( LOCKFILE& aLock, const wxString& aFullPath, const PROJECT_LOCK_QUESTIONS& aQuestions,
                         bool* aUserOverrode = nullptr );

/// The manager frame's title for the project file aFullName ("[no project loaded]" when empty).
wxString ProjectFrameTitle( const wxString& aFullName, bool aReadOnly );

#endif
