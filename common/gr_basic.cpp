#include <gr_basic.h>

static bool g_forceBlackPen = false;


void GRForceBlackPen( bool aFlagForce )
{
    g_forceBlackPen = aFlagForce;
}


bool GetGRForceBlackPenState()
{
    return g_forceBlackPen;
}
