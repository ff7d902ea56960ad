/*
 * Carries out the user's choice for auto-save files: copy them over the saved files, delete them,
 * or keep them as separately named copies. ApplyAutosaveRecovery handles the entries one at a
 * time, and both copying choices go through copyOver, which replaces the target only once the
 * whole copy has been written. An auto-save file is deleted only after its copy succeeded or when
 * the user discards it.
 */
#include <autosave_recovery.h>

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/file.h>
#include <wx/log.h>

namespace
{
/// Writes a copy of aSource to aTarget through a temporary file beside it, so that aTarget is
/// either the old file or the whole copy. A target that exists but may not be written is left.
bool copyOver( const wxString& aSource, const wxString& aTarget )
{
    // Mutes the messages of wxWidgets in this scope; the caller logs one error instead.
    wxLogNull quiet;

    if( !wxFileName::FileExists( aSource ) )
        return false;

    if( wxFileName::Exists( aTarget ) && !wxFileName::IsFileWritable( aTarget ) )
        return false;

    wxFFile in( aSource, wxS( "rb" ) );

    if( !in.IsOpened() )
        return false;

    // Leaving without Commit discards the temporary file, so a failed read or write does not touch
    // aTarget.
    wxTempFile out( aTarget );

    if( !out.IsOpened() )
        return false;

    char buffer[65536];

    while( !in.Eof() )
    {
        size_t count = in.Read( buffer, sizeof( buffer ) );

        if( in.Error() || ( count > 0 && !out.Write( buffer, count ) ) )
            return false;
    }

    return out.Commit();
}
} // namespace


wxString RecoveredCopyTimeStamp( const wxDateTime& aTime )
{
    if( !aTime.IsValid() )
        return wxS( "unknown-time" );

    return aTime.Format( wxS( "%Y-%m-%d_%H%M%S" ), wxDateTime::Local );
}


wxString RecoveredCopyPath( const wxString& aSavedFile, const wxString& aAutosaveFile )
{
    wxDateTime time;

    if( wxFileName::FileExists( aAutosaveFile ) )
        time = wxFileName( aAutosaveFile ).GetModificationTime();
    else
        time = wxDateTime::Now();

    wxFileName     saved( aSavedFile );
    const wxString base = saved.GetName() + wxS( ".recovered." ) + RecoveredCopyTimeStamp( time );

    wxFileName candidate( saved );
    candidate.SetName( base );

    // SetName leaves folder and extension alone: "a.recovered.T.ext" is tried first, then
    // "a.recovered.T.1.ext".
    for( int counter = 1; candidate.Exists(); ++counter )
        candidate.SetName( wxString::Format( wxS( "%s.%d" ), base, counter ) );

    return candidate.GetFullPath();
}


void ApplyAutosaveRecovery( const std::vector<AUTOSAVE_ENTRY>& aEntries, int aAction )
{
    for( const auto& [autosaveFile, savedFile] : aEntries )
    {
        switch( aAction )
        {
        case AUTOSAVE_RESTORE:
            if( copyOver( autosaveFile, savedFile ) )
                wxRemoveFile( autosaveFile );
            else
                wxLogError( _( "Failed to recover auto-saved file '%s'." ), savedFile );

            break;

        case AUTOSAVE_KEEP_CURRENT:
            if( wxFileName::FileExists( autosaveFile ) )
                wxRemoveFile( autosaveFile );

            break;

        case AUTOSAVE_KEEP_BOTH:
        {
            wxString copyPath = RecoveredCopyPath( savedFile, autosaveFile );

            if( copyOver( autosaveFile, copyPath ) )
                wxRemoveFile( autosaveFile );
            else
                wxLogError( _( "Failed to write recovered file '%s'." ), copyPath );

            break;
        }

        // Cancelling, or an unknown action, ends the loop at the first entry with no file touched.
        default:
            return;
        }
    }
}
