#ifndef PANEL_GIT_REPOS_H
#define PANEL_GIT_REPOS_H

#include <wx/panel.h>

/// The "Version Control" preferences page.
class PANEL_GIT_REPOS : public wxPanel
{
public:
    explicit PANEL_GIT_REPOS( wxWindow* aParent );
};

#endif
