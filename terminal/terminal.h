#ifndef TERMINAL_H
#define TERMINAL_H

#include <qoface_base.h>

/**
 * The terminal module object: serves terminal windows, a new one for every request. It keeps no
 * reference to the windows it makes.
 */
class QOFACE_TERMINAL : public QOFACE_BASE
{
public:
    QOFACE_TERMINAL() :
            QOFACE_BASE( "terminal", FACE_TERMINAL )
    {
    }

    bool OnQofaceStart( PGM_BASE* aProgram, int aCtlBits, QOWAY* aQoway ) override
    {
        startCommon( aCtlBits );
        return true;
    }

    void OnQofaceEnd() override { endCommon(); }

    /// A terminal window for FRAME_TERMINAL, null for any other class. An exception while the
    /// window is built is logged by its kind and passed on.
    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits = 0 ) override;

    void* IfaceOrAddress( int aDataId ) override { return nullptr; }

    /// The module's one instance, in the module file.
    static QOFACE_TERMINAL qoface;

protected:
    /// Builds the window; tests make it throw.
    virtual wxWindow* buildFrame( wxWindow* aParent, QOWAY* aQoway );
};

#endif
