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
