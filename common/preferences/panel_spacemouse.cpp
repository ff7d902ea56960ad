#include <preferences/panel_spacemouse.h>


PANEL_SPACEMOUSE::PANEL_SPACEMOUSE( wxWindow* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL )
{
}
