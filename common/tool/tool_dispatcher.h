#ifndef TOOL_DISPATCHER_H
#define TOOL_DISPATCHER_H

#include <memory>
#include <optional>
#include <vector>

#include <wx/event.h>

#include <math/vector2d.h>
#include <tool/tool_event.h>

class TOOL_MANAGER;
class wxKeyboardState;

namespace QOGFX
{
class VIEW;
}


/**
 * Turns the toolkit's input events of one frame into tool events for its tool manager: button
 * presses, releases, clicks, double clicks and drags, pointer motion, wheel turns with modifiers,
 * key presses and the cancel request of Escape. Menu events go to the action menu they belong to.
 * Every event is marked skipped, or not, for the toolkit's own processing.
 */
class TOOL_DISPATCHER : public wxEvtHandler
{
public:
    /// The state of one mouse button.
    struct BUTTON_STATE
    {
        BUTTON_STATE( int aButton, const wxEventType& aDownEvent, const wxEventType& aUpEvent,
                      const wxEventType& aDblClickEvent );

        /// Whether the button is held now; an unknown button is reported and counts as up.
        bool GetState() const;

        /// Back to idle.
        void Reset();

        bool        dragging;         ///< moved beyond the drag threshold while held
        bool        pressed;          ///< seen going down and not yet up
        VECTOR2D    dragOrigin;       ///< world position at the press that began the gesture
        VECTOR2D    dragOriginScreen; ///< the same in canvas pixels
        VECTOR2D    downPosition;     ///< world position at the latest press
        int         button;           ///< the button's bit (BUT_LEFT ...)
        wxEventType downEvent;
        wxEventType upEvent;
        wxEventType dblClickEvent;
        long long   downTimestamp; ///< local time in milliseconds of the latest press
    };

    explicit TOOL_DISPATCHER( TOOL_MANAGER* aToolMgr );
    virtual ~TOOL_DISPATCHER();

    TOOL_DISPATCHER( const TOOL_DISPATCHER& ) = delete;
    TOOL_DISPATCHER& operator=( const TOOL_DISPATCHER& ) = delete;

    /// Forgets every held button and drag without sending anything.
    virtual void ResetState();

    /// Handles one toolkit event and marks it skipped when the toolkit should process it further.
    virtual void DispatchWxEvent( wxEvent& aEvent );

    /// The key-press or cancel event of a key event; none for a lone modifier key, which is then
    /// skipped. aKeyIsSpecial tells whether the key is one of the page keys.
    std::optional<TOOL_EVENT> GetToolEvent( wxKeyEvent* aKeyEvent, bool* aKeyIsSpecial );

private:
    /// Press, release, click, double click and drag of button aIndex; true when an event was sent.
    bool handleMouseButton( wxEvent& aEvent, int aIndex, bool aMotion );

    /// Clicks every button recorded as held that is up by now.
    void releaseStuckButtons();

    static int decodeModifiers( const wxKeyboardState* aState );

    QOGFX::VIEW* getView();

    static bool isMouseClick( wxEventType aType );
    static bool isKeyModifierOnly( int aKeyCode );
    static bool isKeySpecialCode( int aKeyCode );

    /// Keypad arrows and page keys as their main keyboard twins.
    static int translateSpecialCode( int aKeyCode );

    int                                        m_sysDragMinX;
    int                                        m_sysDragMinY;
    VECTOR2D                                   m_lastMousePos;
    VECTOR2D                                   m_lastMousePosScreen;
    std::vector<std::unique_ptr<BUTTON_STATE>> m_buttons;
    TOOL_MANAGER*                              m_toolMgr;
};

#endif
