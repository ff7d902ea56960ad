#ifndef PANEL_SPACEMOUSE_H
#define PANEL_SPACEMOUSE_H

#include <preferences/panel_spacemouse_base.h>

class COMMON_SETTINGS;

/// The "SpaceMouse" preferences page.
class PANEL_SPACEMOUSE : public PANEL_SPACEMOUSE_BASE
{
public:
    explicit PANEL_SPACEMOUSE( wxWindow* aParent );

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Shows the settings' defaults; changes no setting.
    void ResetPanel() override;

protected:
    void loadSettings( const COMMON_SETTINGS& aSettings );
};

#endif
