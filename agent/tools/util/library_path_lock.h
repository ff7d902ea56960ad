#ifndef LIBRARY_PATH_LOCK_H
#define LIBRARY_PATH_LOCK_H

#include <mutex>

#include <wx/string.h>

/**
 * Holds the lock of one library file or library table for the whole of a read, change and write,
 * so two tools changing the same file at once never write from a stale copy. Paths are compared
 * after making them absolute and normalised; the locks live as long as the program.
 */
std::unique_lock<std::mutex> LockLibraryPath( const wxString& aPath );

#endif
