/*
 * Supplies the condition that accepts a selection without looking at it.
 */
#include <selection/selection_conditions.h>


bool SELECTION_CONDITIONS::ShowAlways( const SELECTION& aSelection )
{
    return true;
}
