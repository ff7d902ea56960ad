/*
 * Records changes in call order; returning the commit lets calls be chained.
 */
#include <commit.h>


COMMIT& COMMIT::Stage( EDA_ITEM* aItem, CHANGE_TYPE aType, BASE_SCREEN* aScreen, STAGE_SCOPE aScope )
{
    m_changes.push_back( CHANGE{ aItem, aType, aScreen, aScope } );
    return *this;
}
