/*
 * Declares a preferences form as a base class: the controls are protected pointers and the event
 * handlers are virtual, so a derived page reads the controls directly and overrides the handlers
 * it needs.
 */
#ifndef PANEL_PLUGIN_SETTINGS_BASE_H
#define PANEL_PLUGIN_SETTINGS_BASE_H

#include <dialogs/resettable_panel.h>

// Forward declarations are enough for pointers and references; a source file that calls into these
// controls must include their wx headers itself.
class wxButton;
class wxCheckBox;
class wxFileDirPickerEvent;
class wxFilePickerCtrl;
class wxStaticLine;
class wxStaticText;

/// Form of the "Plugins" page: the local API switch and the Python interpreter.
class PANEL_PLUGIN_SETTINGS_BASE : public RESETTABLE_PANEL
{
public:
    PANEL_PLUGIN_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                                const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxSize( -1, -1 ),
                                long aStyle = wxTAB_TRAVERSAL, const wxString& aName = wxEmptyString );

    ~PANEL_PLUGIN_SETTINGS_BASE() override;

protected:
    wxStaticText*     m_apiHeading;
    wxStaticLine*     m_apiLine;
    wxStaticText*     m_apiDescription;
    wxCheckBox*       m_cbEnableApi;
    wxStaticText*     m_pythonHeading;
    wxStaticLine*     m_pythonLine;
    wxStaticText*     m_interpreterLabel;
    wxFilePickerCtrl* m_pythonInterpreter;
    wxButton*         m_btnDetectAutomatically;
    wxStaticText*     m_stPythonStatus;
    wxStaticText*     m_stApiStatus;

    // Skip() lets wxWidgets go on looking for a handler when no derived class overrides this one;
    // an override that does not call it ends the event there.
    virtual void onApiSwitchClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onInterpreterPicked( wxFileDirPickerEvent& aEvent );
    virtual void onDetectInterpreterClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
};

#endif
