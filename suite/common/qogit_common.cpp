#include <qogit_common.h>

#include <git2.h>


QOGIT_COMMON::QOGIT_COMMON( git_repository* aRepository ) :
        m_cancel( false ),
        m_repo( aRepository ),
        m_passwordLookedUp( false )
{
}


QOGIT_COMMON::~QOGIT_COMMON()
{
    if( m_repo )
        git_repository_free( m_repo );
}


void QOGIT_COMMON::UpdateCurrentBranchInfo()
{
    m_currentBranch.clear();

    git_reference* head = nullptr;

    if( !m_repo || git_repository_head( &head, m_repo ) != 0 )
        return;

    if( git_reference_is_branch( head ) )
        m_currentBranch = wxString::FromUTF8( git_reference_shorthand( head ) );

    git_reference_free( head );
}
