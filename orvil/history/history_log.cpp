/*
 * Copies commits out of a Git repository through libgit2 and formats them for display.
 * ReadHistoryLog walks back from HEAD and stores each readable commit in a HISTORY_ENTRY, which
 * owns its texts, so no libgit2 object outlives the call. The formatting functions work on such
 * copied values alone.
 */
#include <history/history_log.h>

#include <mutex>

#include <git2.h>
#include <wx/intl.h>

#include <local_history.h>

namespace
{
void ensureGit()
{
    static std::once_flag once;
    // libgit2 must be initialised before its other calls; call_once also makes a concurrent first
    // reader wait until that is done.
    std::call_once( once, [] { git_libgit2_init(); } );
}


wxString fromGit( const char* aText )
{
    // Invalid UTF-8 converts to an empty text.
    return aText ? wxString::FromUTF8( aText ) : wxString();
}
} // namespace


std::vector<HISTORY_ENTRY> ReadHistoryLog( const wxString& aProjectFolder )
{
    std::vector<HISTORY_ENTRY> entries;

    // Without a project there is no history; an empty folder must not mean the working folder.
    if( aProjectFolder.IsEmpty() )
        return entries;

    wxCharBuffer repoPath = LOCAL_HISTORY::HistoryPath( aProjectFolder ).mb_str();

    if( !repoPath.data() || repoPath.length() == 0 )
        return entries;

    ensureGit();

    git_repository* repo = nullptr;

    if( git_repository_open( &repo, repoPath.data() ) != 0 )
        return entries;

    git_revwalk* walker = nullptr;

    if( git_revwalk_new( &walker, repo ) != 0 )
    {
        git_repository_free( repo );
        return entries;
    }

    // Fails when HEAD has no commit yet. The walker exists by now, so it is freed as well, before
    // its repository.
    if( git_revwalk_push_head( walker ) != 0 )
    {
        git_revwalk_free( walker );
        git_repository_free( repo );
        return entries;
    }

    git_oid oid;

    // An error ends the loop just as the end of the walk does; entries read so far are kept.
    while( git_revwalk_next( &oid, walker ) == 0 )
    {
        git_commit* commit = nullptr;

        if( git_commit_lookup( &commit, repo, &oid ) != 0 )
            continue;

        HISTORY_ENTRY entry;
        // git_oid_tostr_s returns a buffer that later calls reuse, so the text is copied at once.
        entry.hash = wxString::FromUTF8( git_oid_tostr_s( git_commit_id( commit ) ) );
        entry.summary = fromGit( git_commit_summary( commit ) );
        entry.message = fromGit( git_commit_message( commit ) );
        // Git counts seconds, wxDateTime milliseconds; the product needs 64 bits.
        entry.time = wxDateTime( wxLongLong( static_cast<wxLongLong_t>( git_commit_time( commit ) ) ) * 1000 );
        entries.push_back( std::move( entry ) );

        git_commit_free( commit );
    }

    git_revwalk_free( walker );
    git_repository_free( repo );
    return entries;
}


wxString HistoryTimeText( const wxDateTime& aTime, const wxDateTime& aNow )
{
    // Division drops the remainder: 59 s gives 0, and a time ahead of aNow also ends as "Moments
    // ago". 90 minutes are still shown as minutes, 150 as 2 hours, and from 1440 on the date is
    // shown.
    wxLongLong_t minutes = ( aNow.GetValue() - aTime.GetValue() ).GetValue() / 60000;

    if( minutes <= 0 )
        return _( "Moments ago" );

    if( minutes <= 90 )
        return wxString::Format( _( "%d minutes ago" ), static_cast<int>( minutes ) );

    if( minutes < 1440 )
        return wxString::Format( _( "%d hours ago" ), static_cast<int>( minutes / 60 ) );

    return aTime.Format();
}


wxString HistoryTitle( const wxString& aMessage )
{
    return aMessage.BeforeFirst( '\n' );
}


wxString HistoryTooltip( const HISTORY_ENTRY& aEntry )
{
    wxString tip = aEntry.message;

    if( !tip.EndsWith( wxS( "\n" ) ) )
        tip += wxS( "\n" );

    tip += wxS( "\n" );
    tip += aEntry.time.Format( wxS( "%Y-%m-%d" ) ) + wxS( "T" ) + aEntry.time.Format( wxS( "%H:%M:%S" ) );
    return tip;
}
