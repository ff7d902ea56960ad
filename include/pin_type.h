/*
 * Numbers the pin kinds consecutively from 0 (PT_INPUT) to 11 (PT_NC), so inserting one shifts
 * those after it.
 */
#ifndef PIN_TYPE_H
#define PIN_TYPE_H

/// Electrical kinds of symbol pins.
enum class ELECTRICAL_PINTYPE : int
{
    PT_INPUT = 0,
    PT_OUTPUT,
    PT_BIDI,
    PT_TRISTATE,
    PT_PASSIVE,
    PT_NIC,
    PT_UNSPECIFIED,
    PT_POWER_IN,
    PT_POWER_OUT,
    PT_OPENCOLLECTOR,
    PT_OPENEMITTER,
    PT_NC
};

#endif
