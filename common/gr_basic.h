#ifndef GR_BASIC_H
#define GR_BASIC_H

/// While set, everything printed on a device context is black (pictures grey).
void GRForceBlackPen( bool aFlagForce );
bool GetGRForceBlackPenState();

#endif
