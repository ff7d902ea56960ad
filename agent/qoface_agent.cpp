#include <qoface_agent.h>

#include <wx/app.h>

#include <agent_frame.h>


QOFACE_AGENT::~QOFACE_AGENT()
{
    m_agentFrame.Release();
}


wxWindow* QOFACE_AGENT::CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits )
{
    if( aClassId != FRAME_AGENT )
        return nullptr;

    // A window whose destruction is scheduled is left to finish it.
    if( AGENT_FRAME* frame = m_agentFrame.get();
        frame && !frame->IsBeingDeleted() && !wxPendingDelete.Member( frame ) )
    {
        return frame;
    }

    AGENT_FRAME* frame = buildFrame( aParent, aQoway );
    m_agentFrame = frame;
    return frame;
}


AGENT_FRAME* QOFACE_AGENT::buildFrame( wxWindow* aParent, QOWAY* aQoway )
{
    return new AGENT_FRAME( aQoway, aParent );
}
