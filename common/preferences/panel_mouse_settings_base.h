/*
 * Declares the form's controls and the handlers that a derived page may override. Only pointers to
 * the wx controls are held, so forward declarations are enough, and code that calls a control
 * includes its wx header itself. The constructor sets the pointers, and the panel destroys the
 * controls as their parent window, so a derived class uses them but must not delete them.
 */
#ifndef PANEL_MOUSE_SETTINGS_BASE_H
#define PANEL_MOUSE_SETTINGS_BASE_H

#include <vector>

#include <dialogs/resettable_panel.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSlider;
class wxStaticBitmap;
class wxStaticText;

/// Form of the "Mouse and Touchpad" page: creates and lays out the controls and routes the scroll
/// grid's radio buttons and the two preset buttons to overridable handlers.
class PANEL_MOUSE_SETTINGS_BASE : public RESETTABLE_PANEL
{
public:
    PANEL_MOUSE_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                               const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                               long aStyle = wxTAB_TRAVERSAL, const wxString& aName = wxEmptyString );
    ~PANEL_MOUSE_SETTINGS_BASE() override;

protected:
    // Skip() lets the event go on to further handlers; an override that does not call it ends the
    // event there.
    virtual void onScrollModifierRadio( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onMousePresetButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onTrackpadPresetButton( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxCheckBox*     m_checkZoomCenter;
    wxCheckBox*     m_checkAutoPan;
    wxCheckBox*     m_checkZoomAcceleration;
    wxSlider*       m_zoomSpeed;
    wxCheckBox*     m_checkAutoZoomSpeed;
    wxSlider*       m_autoPanSpeed;
    wxChoice*       m_choiceLeftButtonDrag;
    wxChoice*       m_choiceMiddleButtonDrag;
    wxChoice*       m_choiceRightButtonDrag;
    wxChoice*       m_choicePanMoveKey;
    wxStaticText*   m_scrollLabel;
    wxStaticBitmap* m_scrollWarning;
    // The four buttons of a row form one radio group, so choosing one clears the others of that
    // row and leaves the other rows alone.
    wxRadioButton*  m_rbZoomNone;
    wxRadioButton*  m_rbZoomCtrl;
    wxRadioButton*  m_rbZoomShift;
    wxRadioButton*  m_rbZoomAlt;
    wxCheckBox*     m_checkZoomReverse;
    wxRadioButton*  m_rbPanVNone;
    wxRadioButton*  m_rbPanVCtrl;
    wxRadioButton*  m_rbPanVShift;
    wxRadioButton*  m_rbPanVAlt;
    wxRadioButton*  m_rbPanHNone;
    wxRadioButton*  m_rbPanHCtrl;
    wxRadioButton*  m_rbPanHShift;
    wxRadioButton*  m_rbPanHAlt;
    wxCheckBox*     m_checkPanHReverse;
    wxCheckBox*     m_checkEnablePanH;
    wxButton*       m_mouseDefaults;
    wxButton*       m_trackpadDefaults;

private:
    std::vector<wxRadioButton*> scrollRadios() const;
};

#endif
