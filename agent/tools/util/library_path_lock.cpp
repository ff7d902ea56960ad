/*
 * Hands out one mutex per normalised path from a registry that is filled on demand and shared by
 * all callers. The mutexes are not recursive, so a thread that holds a path's lock must not ask
 * for it again.
 */
#include <tools/util/library_path_lock.h>

#include <map>
#include <memory>

#include <wx/filename.h>


std::unique_lock<std::mutex> LockLibraryPath( const wxString& aPath )
{
    static std::mutex                                         registryMutex;
    static std::map<wxString, std::unique_ptr<std::mutex>>    locks;

    wxFileName name( aPath );
    name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE );

    std::mutex* lock = nullptr;

    {
        // Guards only the lookup. It is released before the wait below, so a thread waiting for
        // one file does not hold up callers that want another.
        std::lock_guard<std::mutex> guard( registryMutex );
        std::unique_ptr<std::mutex>& slot = locks[name.GetFullPath()];

        if( !slot )
            slot = std::make_unique<std::mutex>();

        // The pointer outlives the guard because entries are not erased from the map.
        lock = slot.get();
    }

    return std::unique_lock<std::mutex>( *lock );
}
