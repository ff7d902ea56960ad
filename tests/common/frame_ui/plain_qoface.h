#ifndef PLAIN_QOFACE_H
#define PLAIN_QOFACE_H

#include <qoface_base.h>

/// A module object with the given name and id whose start and end run only the common steps.
class PLAIN_QOFACE : public QOFACE_BASE
{
public:
    explicit PLAIN_QOFACE( const char* aName, FACE_T aId = FACE_UNKNOWN ) : QOFACE_BASE( aName, aId ) {}

    bool OnQofaceStart( PGM_BASE*, int aCtlBits, QOWAY* ) override
    {
        startCommon( aCtlBits );
        return true;
    }

    void      OnQofaceEnd() override { endCommon(); }
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }
};

#endif
