/*
 * Tells whether a path can be written and words the refusal, checking the name itself before
 * asking the file system.
 */
#include <write_permission.h>

#include <wx/filename.h>
#include <wx/translation.h>


wxString WritePermissionProblem( const wxFileName& aFileName )
{
    wxFileName fn = aFileName;

    // Without this a bare name such as "a.txt" would have an empty path and be refused below.
    if( fn.HasName() && fn.GetPath().IsEmpty() )
        fn.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );

    if( !fn.IsOk() )
    {
        wxFAIL_MSG( wxS( "File name object is invalid.  Bad programmer!" ) );
        return wxS( "?" );
    }

    if( fn.GetPath().IsEmpty() )
    {
        wxFAIL_MSG( wxS( "File name object path <" ) + fn.GetFullPath()
                    + wxS( "> is not set.  Bad programmer!" ) );
        return wxS( "?" );
    }

    // A folder is tested directly; an existing file by its own permission, a new one by its
    // folder's.
    if( !fn.HasName() && !fn.HasExt() )
    {
        if( !fn.IsDirWritable() )
            return wxString::Format( _( "Insufficient permissions to folder '%s'." ), fn.GetPath() );
    }
    else if( fn.FileExists() ? !fn.IsFileWritable() : !fn.IsDirWritable() )
    {
        return wxString::Format( _( "Insufficient permissions to save file '%s'." ), fn.GetFullPath() );
    }

    return wxEmptyString;
}
