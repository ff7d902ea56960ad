/*
 * Deletes a directory tree and reports trouble by return value and by text added to aErrors, when
 * given.
 */
#include <dir_utils.h>

#include <filesystem>
#include <system_error>

#include <wx/translation.h>


bool RmDirRecursive( const wxString& aPath, wxString* aErrors )
{
    // UTF-8 whatever the C library's locale.
    std::filesystem::path path( aPath.utf8_string() );

    // Refuses an empty path and a bare root such as "/", which has no relative part.
    if( path.empty() || path == path.root_path() || !path.has_relative_path() )
    {
        if( aErrors )
            *aErrors += wxString::Format( _( "Refusing to remove '%s'." ), aPath );

        return false;
    }

    std::error_code error;
    // A path that doesn't exist is no error, so it counts as success; a failure may leave the tree
    // partly removed.
    std::filesystem::remove_all( path, error );

    if( error )
    {
        if( aErrors )
        {
            *aErrors += wxString::Format( _( "Could not remove '%s': %s" ), aPath,
                                          wxString::FromUTF8( error.message() ) );
        }

        return false;
    }

    return true;
}
