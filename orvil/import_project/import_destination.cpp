/*
 * Sorts a destination folder into one of four states and creates a missing one, so that the import
 * can go on, warn or ask again.
 */
#include <import_project/import_destination.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

IMPORT_DESTINATION ClassifyImportDestination( const wxString& aDir )
{
    if( !wxFileName::DirExists( aDir ) )
        return IMPORT_DESTINATION::MISSING;

    if( !wxFileName::IsDirWritable( aDir ) )
        return IMPORT_DESTINATION::NOT_WRITABLE;

    wxLogNull quiet;
    wxDir     dir( aDir );
    wxString  name;

    if( !dir.IsOpened() || !dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ) )
        return IMPORT_DESTINATION::EMPTY;

    return IMPORT_DESTINATION::NOT_EMPTY;
}


bool CreateImportDestination( const wxString& aDir )
{
    wxLogNull quiet;
    // On Unix-like systems the umask narrows the 0777.
    return wxMkdir( aDir, 0777 ) && wxFileName::DirExists( aDir );
}
