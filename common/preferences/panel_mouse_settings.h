#ifndef PANEL_MOUSE_SETTINGS_H
#define PANEL_MOUSE_SETTINGS_H

#include <preferences/panel_mouse_settings_base.h>

class COMMON_SETTINGS;

/// Modifier keys of the three rows of the scroll grid, as key codes (0 for none), and the two
/// reverse flags.
struct SCROLL_MODIFIER_SET
{
    int  zoomModifier = 0;
    int  panHModifier = 0;
    int  panVModifier = 0;
    bool reverseZoom = false;
    bool reversePanH = false;
};


/// The "Mouse and Touchpad" preferences page: centring, auto-pan, zoom speed, drag gestures and
/// the scroll grid, in which no two rows may share a modifier.
class PANEL_MOUSE_SETTINGS : public PANEL_MOUSE_SETTINGS_BASE
{
public:
    explicit PANEL_MOUSE_SETTINGS( wxWindow* aParent );

    bool TransferDataToWindow() override;

    /// Writes every field of the page; false, writing nothing, while two scroll rows share a key.
    bool TransferDataFromWindow() override;

    /// Shows the settings' defaults; changes no setting.
    void ResetPanel() override;

protected:
    void onScrollModifierRadio( wxCommandEvent& aEvent ) override;
    void onMousePresetButton( wxCommandEvent& aEvent ) override;
    void onTrackpadPresetButton( wxCommandEvent& aEvent ) override;

    void loadSettings( const COMMON_SETTINGS& aSettings );

    /// The grid's three modifiers; both reverse flags false.
    SCROLL_MODIFIER_SET readScrollModifiers();

    /// Selects the member set's modifiers in the grid and its reverse flags in the two boxes.
    void showScrollModifiers();

    static bool isScrollSetValid( const SCROLL_MODIFIER_SET& aSet );

    SCROLL_MODIFIER_SET m_currentScrollMod;

private:
    void applyScrollPreset( const SCROLL_MODIFIER_SET& aSet, bool aHorizontalPan );
    void updateScrollWarning();
};

#endif
