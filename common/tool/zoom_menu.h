#ifndef ZOOM_MENU_H
#define ZOOM_MENU_H

#include <tool/action_menu.h>

class VIEW_TOOLS_HOST;

/// Menu id of the first zoom entry; entry i has this id plus i.
constexpr int ID_ZOOM_MENU_FIRST = 6156;

/// Number of zoom entries that fit below the first grid id.
constexpr int ZOOM_MENU_MAX_ENTRIES = 99;

/// Submenu "Zoom" of a drawing frame: one check item per zoom factor of the frame's settings,
/// those near the present zoom checked. A choice zooms to that preset.
class ZOOM_MENU : public ACTION_MENU
{
public:
    explicit ZOOM_MENU( VIEW_TOOLS_HOST* aParent );

    void UpdateTitle() override;

protected:
    ACTION_MENU*   create() const override;
    OPT_TOOL_EVENT eventHandler( const wxMenuEvent& aEvent ) override;
    void           update() override;

private:
    VIEW_TOOLS_HOST* m_parent;
};

#endif
