#ifndef GRID_MENU_H
#define GRID_MENU_H

#include <tool/action_menu.h>

class VIEW_TOOLS_HOST;
class wxArrayString;
struct WINDOW_SETTINGS;

/// Menu id of the first grid entry; entry i has this id plus i.
constexpr int ID_GRID_MENU_FIRST = 6255;

/// Submenu "Grid" of a drawing frame: the grid-origin item and one check item per grid of the
/// frame's settings, the grid in use checked. A choice selects that grid preset.
class GRID_MENU : public ACTION_MENU
{
public:
    explicit GRID_MENU( VIEW_TOOLS_HOST* aParent );

    void UpdateTitle() override;

    /// Appends to aItems one text per grid of aCfg: the optional name and ": ", the sizes in the
    /// frame's primary units, and in parentheses in its secondary units.
    static void BuildChoiceList( wxArrayString* aItems, WINDOW_SETTINGS* aCfg, VIEW_TOOLS_HOST* aParent );

protected:
    ACTION_MENU*   create() const override;
    OPT_TOOL_EVENT eventHandler( const wxMenuEvent& aEvent ) override;
    void           update() override;

private:
    VIEW_TOOLS_HOST* m_parent;
};

#endif
