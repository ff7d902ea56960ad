#ifndef QOFACE_AGENT_H
#define QOFACE_AGENT_H

#include <type_traits>

#include <wx/weakref.h>

#include <agent_frame.h>
#include <qoface_base.h>

/// The agent module's object: serves FRAME_AGENT only and keeps at most one live agent window,
/// which it observes but never owns.
class QOFACE_AGENT : public QOFACE_BASE
{
public:
    QOFACE_AGENT() :
            QOFACE_BASE( "agent", FACE_AGENT )
    {
    }

    ~QOFACE_AGENT() override;

    bool OnQofaceStart( PGM_BASE* aProgram, int aCtlBits, QOWAY* aQoway ) override
    {
        startCommon( aCtlBits );
        return true;
    }

    void OnQofaceEnd() override { endCommon(); }

    /// The live agent window for FRAME_AGENT (a new one when there is none, or the one there is
    /// being deleted); null for any other type. An exception of the window's constructor passes
    /// on and leaves the observed window as it was.
    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits = 0 ) override;

    void* IfaceOrAddress( int aDataId ) override { return nullptr; }

    /// The window observed now, or null.
    AGENT_FRAME* CurrentFrame() const { return m_agentFrame.get(); }

protected:
    /// Builds a window; tests make it throw.
    virtual AGENT_FRAME* buildFrame( wxWindow* aParent, QOWAY* aQoway );

private:
    wxWeakRef<AGENT_FRAME> m_agentFrame;
};

#endif
