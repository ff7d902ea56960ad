#include <preferences/panel_git_repos.h>


PANEL_GIT_REPOS::PANEL_GIT_REPOS( wxWindow* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL )
{
}
