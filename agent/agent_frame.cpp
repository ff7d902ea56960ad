#include <agent_frame.h>

#include <eda_units.h>


AGENT_FRAME::AGENT_FRAME( QOWAY* aQoway, wxWindow* aParent ) :
        QOWAY_PLAYER( aQoway, aParent, FRAME_AGENT, wxS( "Agent" ), wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_FRAME_STYLE, wxS( "agent_frame_name" ), unityScale )
{
}


AGENT_FRAME::~AGENT_FRAME() = default;
