/*
 * Builds a small project with a real local-history repository and adds commits to it directly
 * through libgit2, so tests can choose messages and times. The constructor makes the first
 * snapshot through LOCAL_HISTORY, and AddCommit() then builds on whatever HEAD names.
 */
#include "history_fixture.h"

#include <ctime>

#include <gtest/gtest.h>

#include <local_history.h>


HISTORY_PROJECT::HISTORY_PROJECT()
{
    git_libgit2_init();
    WriteTextFile( m_dir.File( wxS( "demo.orvil_pro" ) ), "{}\n" );
    WriteTextFile( m_dir.File( wxS( "demo.orvil_sch" ) ), "(schematic)\n" );

    LOCAL_HISTORY history;
    EXPECT_TRUE( history.CommitFullProjectSnapshot( m_dir.Path(), wxS( "Initial snapshot" ) ) );
    m_firstHash = history.GetHeadHash( m_dir.Path() );
    EXPECT_FALSE( m_firstHash.IsEmpty() );
}


wxString HISTORY_PROJECT::HistoryDir() const
{
    return LOCAL_HISTORY::HistoryPath( m_dir.Path() );
}


// The calls are chained, so the first failure skips the rest and the hash stays empty, which fails
// the test. The pointers start as null, so the frees below also work after a partial run. Naming
// HEAD as the reference to update and the old head as parent puts each commit on top.
wxString HISTORY_PROJECT::AddCommit( const std::string& aMessage, git_time_t aTime )
{
    git_repository* repo = nullptr;
    git_commit*     head = nullptr;
    git_tree*       tree = nullptr;
    git_signature*  sig = nullptr;
    git_oid         headOid;
    git_oid         newOid;
    wxString        hash;

    if( git_repository_open( &repo, HistoryDir().utf8_str() ) == 0
        && git_reference_name_to_id( &headOid, repo, "HEAD" ) == 0
        && git_commit_lookup( &head, repo, &headOid ) == 0 && git_commit_tree( &tree, head ) == 0
        && git_signature_new( &sig, "Tester", "tester@localhost", aTime, 0 ) == 0 )
    {
        const git_commit* parents[1] = { head };

        if( git_commit_create( &newOid, repo, "HEAD", sig, sig, nullptr, aMessage.c_str(), tree, 1, parents ) == 0 )
            hash = wxString::FromUTF8( git_oid_tostr_s( &newOid ) );
    }

    git_signature_free( sig );
    git_tree_free( tree );
    git_commit_free( head );
    git_repository_free( repo );
    EXPECT_FALSE( hash.IsEmpty() ) << "cannot add commit " << aMessage;
    return hash;
}


git_time_t NowSeconds()
{
    return static_cast<git_time_t>( std::time( nullptr ) );
}


std::string LocalTimeText( git_time_t aTime, const char* aFormat )
{
    std::time_t t = static_cast<std::time_t>( aTime );
    std::tm     local{};
    localtime_r( &t, &local );

    char buffer[128];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    size_t n = std::strftime( buffer, sizeof( buffer ), aFormat, &local );
    return std::string( buffer, n );
}


wxString LooseObjectPath( const wxString& aRepoDir, const wxString& aHash )
{
    // Git stores a loose object under the first two digits of its hash: abcd12... lies in
    // objects/ab/cd12...
    return aRepoDir + wxS( "/objects/" ) + aHash.Left( 2 ) + wxS( "/" ) + aHash.Mid( 2 );
}
