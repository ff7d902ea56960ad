#include <advanced_config.h>

ADVANCED_CFG::ADVANCED_CFG() :
        m_CoroutineStackSize( 256 * 4096 ),
        m_DisplayItemIds( 0 )
{
}


const ADVANCED_CFG& ADVANCED_CFG::GetCfg()
{
    static ADVANCED_CFG cfg;
    return cfg;
}
