#ifndef HOTKEY_CYCLE_POPUP_H
#define HOTKEY_CYCLE_POPUP_H

#include <vector>

#include <dialogs/eda_view_switcher_base.h>

class EDA_DRAW_FRAME;
class wxTimer;

/**
 * Stay-on-top popup of a drawing frame that shows the choices of a cycling hot key with the one
 * now selected. It hides itself 500 ms after the last ShowSelection and gives the keyboard focus
 * back to the canvas; keys typed while it has the focus go to the canvas.
 */
class HOTKEY_CYCLE_POPUP : public EDA_VIEW_SWITCHER_BASE
{
public:
    /// Time the popup stays up after the last ShowSelection.
    static constexpr int CLOSE_DELAY_MS = 500;

    explicit HOTKEY_CYCLE_POPUP( EDA_DRAW_FRAME* aParent );
    ~HOTKEY_CYCLE_POPUP() override;

    /// Shows aTitle over aItems with the entry aSelection (at most the last one) selected, and
    /// (re)starts the close timer. Only the first call of a run shows and centres the popup.
    void ShowSelection( const wxString& aTitle, const std::vector<wxString>& aItems, int aSelection );

protected:
    /// Passes typed keys to the frame's canvas.
    bool TryBefore( wxEvent& aEvent ) override;

    wxTimer*        m_closeTimer;
    EDA_DRAW_FRAME* m_drawFrame;
};

#endif
