#include <preferences/panel_agent_settings.h>


PANEL_AGENT_SETTINGS::PANEL_AGENT_SETTINGS( wxWindow* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL )
{
}
