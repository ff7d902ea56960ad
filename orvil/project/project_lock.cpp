/*
 * Decides who may use a project that is guarded by a lock file, and builds the names shown and
 * stored for it. ResolveProjectLock works in stages, from a valid lock through a silent takeover
 * to asking the user, and stops at the first that settles the matter.
 */
#include <project/project_lock.h>

#include <wx/intl.h>

#include <file_ext.h>
#include <lockfile.h>


// The project's own extension stays part of the name, so "amp.a" and "amp.b" in one folder get
// different lock files.
wxFileName ProjectLockFileName( const wxFileName& aProjectFile )
{
    wxFileName lockName( aProjectFile );
    lockName.SetName( wxString::FromUTF8( FILEEXT::LockFilePrefix ) + aProjectFile.GetName() );
    lockName.SetExt( aProjectFile.GetExt() + wxS( "." ) + wxString::FromUTF8( FILEEXT::LockFileExtension ) );
    return lockName;
}


bool ResolveProjectLock( LOCKFILE& aLock, const wxString& aFullPath, const PROJECT_LOCK_QUESTIONS& aQuestions,
                         bool* aUserOverrode )
{
    if( aLock.IsValid() )
        return true;

    if( aLock.IsHeldByCurrentUser() )
    {
        // An unset callback counts as no other instance running.
        bool otherRuns = aQuestions.otherInstanceRuns ? aQuestions.otherInstanceRuns() : false;

        if( !otherRuns )
            aLock.OverrideLock( true );
    }

    // Asks the lock again, because a takeover may not have made it valid; in that case the user is
    // asked.
    if( aLock.IsValid() )
        return true;

    wxString msg = wxString::Format( _( "Project '%s' is already open by '%s' at '%s'." ), aFullPath,
                                     aLock.GetOwnerUser(), aLock.GetOwnerHost() );

    // An unset callback counts as a refusal, so the owner keeps the lock.
    if( !aQuestions.askOverride || !aQuestions.askOverride( msg ) )
        return false;

    aLock.OverrideLock( true );

    // Written only here, never reset to false and not set by the silent takeover, so the caller
    // must initialise it.
    if( aUserOverrode )
        *aUserOverrode = true;

    return true;
}


wxString ProjectFrameTitle( const wxString& aFullName, bool aReadOnly )
{
    // Tested first because an empty path would otherwise give an empty title.
    if( aFullName.IsEmpty() )
        return _( "[no project loaded]" );

    // Drops folder and extension: "/work/amp.x" becomes "amp", or "amp [Read Only]" when
    // read-only.
    wxString title = wxFileName( aFullName ).GetName();

    if( aReadOnly )
        title += wxS( " " ) + _( "[Read Only]" );

    return title;
}
