#ifndef MANAGER_CONTROL_PLANS_H
#define MANAGER_CONTROL_PLANS_H

#include <optional>
#include <vector>

#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <qoid.h>

class PROJECT_FILE;
struct SUB_PROJECT_INFO;

/// The project file to open for aChosen, a name from the open dialog: made absolute (".", ".." and
/// "~" resolved); nothing when no such file exists or its extension is not a project extension
/// exactly as written ("orvil_pro" or "pro").
std::optional<wxString> PlanChosenProject( const wxString& aChosen );

/// The project file a new project gets for aChosen, the name from the new-project dialog: an
/// extension other than the project extension stays part of the name, the project extension is
/// set, the path made absolute (".", ".." and "~" resolved), and with aCreateNewDir a folder named
/// like the project is put in between.
wxFileName PlanNewProjectFile( const wxString& aChosen, bool aCreateNewDir );

/// Puts aFolder at the front of the recent templates aRecent, without a second entry of it, and
/// keeps at most the five most recent.
void RememberRecentTemplate( std::vector<wxString>& aRecent, const wxString& aFolder );

/// Where the agent window and the editor beside it go on a display's usable area.
struct AGENT_LAYOUT
{
    wxRect editor;
    wxRect agent;
};

/// The agent takes 500 pixels at the right of aUsable, or a third of a width of 1499 or less;
/// the editor the rest.
AGENT_LAYOUT PlanAgentLayout( const wxRect& aUsable );

/// The text that names a sub-board in choosers: its label (else its name), three blanks and its
/// relative path.
wxString SubBoardLabel( const SUB_PROJECT_INFO& aSubBoard );

/// The entries of a sub-board chooser, in the container's order.
struct SUB_BOARD_CHOICES
{
    std::vector<wxString> labels;
    std::vector<QOID>     ids;
    int                   active = 0; ///< index of the sub-board whose project is aCurrentProject
};

/**
 * The sub-boards of aContainer for a chooser. With aMarkActive, the entry whose resolved project
 * file is exactly aCurrentProject is marked with a bullet and becomes the active index (the last
 * such entry when several are).
 */
SUB_BOARD_CHOICES PlanSubBoardChoices( PROJECT_FILE& aContainer, const wxString& aCurrentProject, bool aMarkActive );

#endif
