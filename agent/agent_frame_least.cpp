// Least form of the welcome card, which sending and the history list rely on.
#include <agent_frame.h>


wxString AGENT_FRAME::ShowOnboarding()
{
    return wxEmptyString;
}
