#ifndef TEST_PCM_DIALOG_STAND_IN_H
#define TEST_PCM_DIALOG_STAND_IN_H

class DIALOG_PCM;

/// A dialog pointer the manager only compares and passes on, never dereferences.
inline DIALOG_PCM* dialogStandIn()
{
    static int standIn = 0;
    return reinterpret_cast<DIALOG_PCM*>( &standIn );
}

#endif
